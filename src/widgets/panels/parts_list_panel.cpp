/*
 * Shows the material lines of a project as cards and lets the user assign a purchased part to a
 * line. buildRows generates the lines afresh, keeps them in lines_ and returns a summary row plus
 * one row per line, whose card is composed by a function of its own. A button click arrives as a
 * key, is matched against lines_ and opens a dialog. When that is accepted, applyAssignment stores
 * the result for the sources of the line, rebuilds the panel and calls the changed callback.
 */
#include "widgets/fixed_text.h"
#include "widgets/panels/parts_list_panel.h"

#include "bom/bom_generator.h"
#include "document/generated_description_formatter.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "l10n/technical_text.h"
#include "models/cable_project.h"
#include "utils/length_display_formatter.h"
#include "utils/number_text.h"
#include "utils/text.h"
#include "widgets/dialogs/part_assignment_dialog.h"

#include <cmath>

namespace veltrion {

namespace {

// The key is built from the first source, so a line needs at least one. The cards and the click
// handler both call this function, which is how a click finds its line again.
QString buttonKeyOf(const BomItem& line) {
    return QStringLiteral("assign-part-") + line.sources().front().stableKey();
}

QString pieceNumber(double value) {
    // Whole numbers are printed without decimals; the bound keeps the cast within the range of
    // long long.
    if (value == std::floor(value) && std::abs(value) < 1e15) return QString::number(static_cast<long long>(value));
    // Six decimals are written and the surplus is cut: 0.500000 becomes 0.5. The loop stops at the
    // point, so zeros of the whole part survive, and a point left at the end goes as well.
    QString text = toFixed(value, 6);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}

}  // namespace

QString partsListQuantityLabel(const BomQuantity& quantity, LengthDisplaySystem system) {
    if (quantity.unit() == BomUnit::millimetre) return formatLengthDisplay(system, quantity.value());
    // The singular needs exactly 1, so 0 reads "0 pcs".
    return pieceNumber(quantity.value()) + (quantity.value() == 1.0 ? QStringLiteral(" pc") : QStringLiteral(" pcs"));
}

QStringList commercialLines(const PurchasedPartAssignment& assignment) {
    // Holds pointers to the texts instead of copies; they are used within this call, while the
    // assignment is alive. The order here is the order on the card.
    const std::pair<const char*, const QString*> texts[] = {
        {"Product / Type: ", &assignment.productName()},
        {"Manufacturer: ", &assignment.manufacturer()},
        {"Manufacturer Part Number: ", &assignment.manufacturerPartNumber()},
        {"Supplier: ", &assignment.supplier()},
        {"Supplier Part Number: ", &assignment.supplierPartNumber()},
        {"Internal / ERP Part Number: ", &assignment.internalPartNumber()},
    };
    QStringList lines;
    for (const auto& [prefix, text] : texts) {
        if (!isBlank(*text)) lines << QString::fromLatin1(prefix) + *text;
    }
    return lines;
}

QString bomCategoryName(BomItemCategory category) {
    switch (category) {
    case BomItemCategory::cable:
        return QStringLiteral("Cable");
    case BomItemCategory::singleWire:
        return QStringLiteral("Individual Wire");
    case BomItemCategory::connector:
        return QStringLiteral("Connector");
    case BomItemCategory::contact:
        return QStringLiteral("Contact");
    case BomItemCategory::backshell:
        return QStringLiteral("Backshell");
    case BomItemCategory::boot:
        return QStringLiteral("Boot");
    case BomItemCategory::heatShrink:
        return QStringLiteral("Heat Shrink");
    case BomItemCategory::harnessCovering:
        return QStringLiteral("Harness Covering");
    case BomItemCategory::terminal:
        return QStringLiteral("Terminal");
    }
    // With no default label, a compiler that checks enum switches can report a category added
    // without a name. A value outside the cases gives an empty string.
    return {};
}

PartsListPanel::PartsListPanel(QWidget* parent)
    : CardPanel(QStringLiteral("parts-list-panel"), QStringLiteral("parts-list-scroll"),
                CardPanelTexts{.title = QStringLiteral("Parts List"),
                               .subtitle = QStringLiteral("Project materials"),
                               .failure = {QStringLiteral("The parts list could not be generated."),
                                           QStringLiteral("Die Stückliste konnte nicht erstellt werden."),
                                           QStringLiteral("while generating the parts list")}},
                parent) {
    connect(&listView(), &CardListView::buttonClicked, this, [this](const QString& key) {
        // This second owner keeps the list alive during the loop, even if a rebuild replaces
        // lines_ meanwhile. A key that matches no line does nothing.
        const std::shared_ptr<const std::vector<BomItem>> lines = lines_;
        for (const BomItem& line : *lines) {
            if (buttonKeyOf(line) == key) {
                const BomItem copy = line;
                editAssignment(copy);
                return;
            }
        }
    });
}

void PartsListPanel::setConfig(PartsListPanelConfig config) {
    // Has to be compared before the move below. The project is compared by address, so an edit
    // inside the same project is not noticed here, and the callback is left out because
    // std::function has no comparison; a new one is stored without a rebuild.
    const bool same = config.project == config_.project && config.gaugeSystem == config_.gaugeSystem &&
                      config.lengthSystem == config_.lengthSystem;
    config_ = std::move(config);
    if (!same) markProjectChanged();
}

// Dereferences the project, so one must be set; editAssignment checks that before it calls this.
QString PartsListPanel::displayDescription(const BomItem& line) const {
    const std::shared_ptr<const AppLocalizations> l10n = AppLocalizationsContext::application().l10n();
    return GeneratedDescriptionFormatter(*l10n).bomItem(line, *config_.project, config_.gaugeSystem,
                                                        config_.lengthSystem);
}

std::vector<LazyCardRow> PartsListPanel::buildRows() {
    // Emptied first: if there is no project, or generating throws, the key of an old button finds
    // no line of the previous build.
    lines_ = std::make_shared<const std::vector<BomItem>>();
    if (config_.project == nullptr) return {};
    const CableProject* projectPointer = config_.project;
    const std::shared_ptr<const AppLocalizations> l10n = AppLocalizationsContext::application().l10n();
    const AppLocalizations& texts = *l10n;
    const auto shared = std::make_shared<const std::vector<BomItem>>(BomGenerator::generate(*projectPointer));
    lines_ = shared;
    const std::vector<BomItem>& lines = *shared;
    const WireGaugeDisplaySystem gaugeSystem = config_.gaugeSystem;
    const LengthDisplaySystem lengthSystem = config_.lengthSystem;

    std::vector<LazyCardRow> rows;
    if (lines.empty()) {
        rows.push_back(LazyCardRow::of(CardRow{
            .key = QStringLiteral("parts-list-empty"),
            .lines = {CardLine{.text = technicalText(texts, QStringLiteral("No materials listed")),
                               .style = CardTextStyle::semiBold},
                      CardLine{.text = technicalText(
                                   texts, QStringLiteral("The current project has no supported material items for the Parts List.")),
                               .style = CardTextStyle::muted}}}));
        return rows;
    }
    // One row more than there are lines, for the summary.
    rows.reserve(lines.size() + 1);
    const int lineCount = static_cast<int>(lines.size());
    const bool english = isEnglish(texts);
    rows.push_back(LazyCardRow::of(CardRow{
        .key = QStringLiteral("parts-list-summary"),
        .kind = CardRowKind::summary,
        .lines = {CardLine{.text = english ? pluralText(texts.localeName(), lineCount, {}, u"1 material item", u" material items")
                                           : pluralText(texts.localeName(), lineCount, {}, u"1 Materialposition",
                                                        u" Materialpositionen"),
                           .style = CardTextStyle::semiBold,
                           .key = QStringLiteral("parts-list-count")}},
        .icon = CardIcon{.role = AppIconRole::inventoryBox}}));
    for (std::size_t index = 0; index < lines.size(); ++index) {
        // Keys come from the first source and not from the index, so a line keeps its key when
        // other lines appear before it.
        const QString firstKey = lines[index].sources().front().stableKey();
        const QString key = QStringLiteral("parts-list-item-") + firstKey;
        // The function may run after buildRows has returned, so it captures by value: shared keeps
        // the lines alive and l10n the texts. The project is a plain pointer and must still exist
        // when the card is composed. The display systems are those of this build, not whatever
        // config_ holds later.
        rows.push_back(lazyRow(key, buttonKeyOf(lines[index]),
                               [shared, index, key, firstKey, l10n, projectPointer, gaugeSystem, lengthSystem] {
        const AppLocalizations& texts = *l10n;
        const bool english = isEnglish(texts);
        const BomItem& line = (*shared)[index];
        const GeneratedDescriptionFormatter formatter(texts);
        CardRow row{.key = key};
        row.lines.push_back({.text = technicalText(texts, bomCategoryName(line.category())).toUpper(),
                             .style = CardTextStyle::overline});
        row.lines.push_back({.text = formatter.bomItem(line, *projectPointer, gaugeSystem, lengthSystem),
                             .style = CardTextStyle::semiBold});
        if (line.assignment()) {
            for (const QString& text : commercialLines(*line.assignment())) {
                row.lines.push_back({.text = text, .style = CardTextStyle::body});
            }
            for (const CustomPartField& field : line.assignment()->customFields()) {
                row.lines.push_back({.text = technicalText(texts, field.name() + QStringLiteral(": ") + field.value()),
                                     .style = CardTextStyle::body,
                                     .key = QStringLiteral("part-custom-field-") + firstKey + QLatin1Char('-') + field.name()});
            }
        }
        if (line.needsReview()) {
            row.lines.push_back({.text = technicalText(texts, QStringLiteral("Needs review")),
                                 .style = CardTextStyle::chip,
                                 .key = QStringLiteral("assignment-needs-review"),
                                 .icon = AppIconRole::review});
        }
        // Applications are the sources of the line: one with three sources reads "3 applications"
        // beside its quantity.
        const int sourceCount = static_cast<int>(line.sources().size());
        const QString applications =
            english ? pluralText(texts.localeName(), sourceCount, {}, u"1 application", u" applications")
                    : pluralText(texts.localeName(), sourceCount, {}, u"1 Verwendung", u" Verwendungen");
        row.lines.push_back({.text = partsListQuantityLabel(line.quantity(), lengthSystem),
                             .style = CardTextStyle::semiBold,
                             .key = QStringLiteral("parts-list-quantity-") + firstKey,
                             .trailing = applications});
        row.button = CardButton{.key = buttonKeyOf(line),
                                .text = line.assignment() ? fixedText(texts, QStringLiteral("Edit assignment"),
                                                                 QStringLiteral("Zuordnung bearbeiten"))
                                                          : fixedText(texts, QStringLiteral("Assign part"),
                                                                 QStringLiteral("Teil zuordnen"))};
        return row;
        }));
    }
    return rows;
}

void PartsListPanel::editAssignment(const BomItem& line) {
    // One dialog at a time. dialog_ is a QPointer, so it turns null by itself once the closed
    // dialog is deleted, and the next click gets through.
    if (dialog_ != nullptr || config_.project == nullptr) return;
    PartAssignmentDialogContent content{.categoryName = bomCategoryName(line.category()),
                                        .description = displayDescription(line),
                                        .quantityText = partsListQuantityLabel(line.quantity(), config_.lengthSystem),
                                        .sourceCount = static_cast<int>(line.sources().size()),
                                        .assignment = line.assignment()};
    auto* dialog = new PartAssignmentDialog(content, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog_ = dialog;
    // Remembered at opening, so that applyAssignment can tell whether the panel has since been
    // given another project.
    const CableProject* project = config_.project;
    // The line is captured as a copy because a rebuild can replace lines_ while the dialog is
    // open. With this panel as the context object, the connection ends when the panel is
    // destroyed.
    connect(dialog, &QDialog::finished, this, [this, dialog, line, project](int code) {
        // Cancelling, or accepting without a result, stores nothing.
        if (code != QDialog::Accepted || !dialog->result()) return;
        applyAssignment(line, project, *dialog->result());
    });
    // Returns at once; the outcome arrives through finished, which is why that is connected first.
    dialog->open();
}

void PartsListPanel::applyAssignment(const BomItem& line, const CableProject* project,
                                     const PurchasedPartAssignment& assignment) {
    // The page may have moved on while the dialog was open: a result for a
    // panel no longer shown, or for another project, is dropped.
    if (!isVisible() || config_.project == nullptr || config_.project != project) return;
    try {
        // Each source gets the same assignment, together with the fingerprint of the line as it
        // was when the dialog opened. An exception ends the loop, and sources already handled are
        // not rolled back here, so the refresh and the callback below run in that case too.
        for (const MaterialRequirementSource& source : line.sources()) {
            config_.project->storePurchasedPartAssignment(source, assignment, line.fingerprint());
        }
    } catch (...) {
        reportError(std::current_exception(), QStringLiteral("while storing a purchased-part assignment"));
    }
    refreshNow();
    // Called once per result, however many sources the line has. Calling an empty std::function
    // would throw, hence the check.
    if (config_.changed) config_.changed();
}

}  // namespace veltrion
