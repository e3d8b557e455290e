/*
 * Turns the cut list generated from a project into card rows: a summary, the pieces to cut, and
 * one row per conductor with the preparation of its two ends. buildRows runs the generator once
 * and shares the immutable result with the row functions, which turn an entry into text only when
 * they are called. The label functions above it are free functions that receive the localizations
 * and the length system as arguments, so they hold no state. A row function relies on the project
 * pointer from the panel's config and on the localizations captured when the rows were built.
 */
#include "widgets/fixed_text.h"
#include "widgets/panels/cut_list_panel.h"

#include "cut_list/conductor_preparation_format.h"
#include "cut_list/cut_list_generator.h"
#include "document/generated_description_formatter.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "l10n/technical_text.h"
#include "models/cable_project.h"
#include "utils/enum_info.h"
#include "utils/length_display_formatter.h"
#include "utils/text.h"
#include "widgets/app_theme.h"
#include "widgets/wire_end_termination_editor.h"

#include <QRegularExpression>

namespace veltrion {

namespace {

// Gives the English name only; buildRows passes it through technicalText for the language and then
// puts it in upper case. The switch has no default, so a compiler that checks enum switches can
// point out a category added later.
QString cutCategoryName(CutItemCategory category) {
    switch (category) {
    case CutItemCategory::cable:
        return QStringLiteral("Cable");
    case CutItemCategory::singleWire:
        return QStringLiteral("Individual Wire");
    case CutItemCategory::heatShrink:
        return QStringLiteral("Heat Shrink");
    case CutItemCategory::braidedSleeve:
        return QStringLiteral("Braided Sleeve");
    case CutItemCategory::conduit:
        return QStringLiteral("Conduit");
    }
    // Reached only by a value outside the listed categories, which yields an empty heading rather
    // than undefined behaviour.
    return {};
}

// Stands in for a section's entries when there are none, so the section heading is not left
// without content. The key names which of the two sections is empty.
CardRow emptyRow(const QString& key, const QString& text) {
    return CardRow{.key = key, .lines = {CardLine{.text = text, .style = CardTextStyle::muted}}};
}

}  // namespace

QString cutListSummaryLabel(int itemCount, int preparationCount, const AppLocalizations& localizations) {
    return localizations.generatedCutSummary(itemCount, preparationCount);
}

QString cutLengthLabel(const CutLength& length, LengthDisplaySystem system) {
    return formatLengthDisplay(system, length.millimetres());
}

// Only the exact form is translated, because the pattern is anchored at both ends and is
// case-sensitive. In German "Core 12" captures "12" and becomes "Ader 12", while "Core 12a" or
// "core 12" comes back as it was.
QString localizedCoreLabel(const AppLocalizations& localizations, const QString& label) {
    // Static, so the pattern is built on the first call and reused for the rows that follow.
    static const QRegularExpression corePattern(QStringLiteral("^Core ([0-9]+)$"));
    const QRegularExpressionMatch match = corePattern.match(label);
    if (!match.hasMatch()) return label;
    return fixedText(localizations, QStringLiteral("Core "), QStringLiteral("Ader ")) + match.captured(1);
}

// Collects the parts in a list and joins them at the end, so an optional part that is left out
// leaves no stray separator. Termination, strip and status are present for every existing end;
// tin, shield, connector and insulation depend on the data.
QString endPreparationLabel(const std::optional<EndPreparation>& end, LengthDisplaySystem system,
                            const AppLocalizations& localizations) {
    const bool english = isEnglish(localizations);
    const QString notAvailable = QStringLiteral("Not available");
    // An absent end is a normal case and gives a text of its own. The return also guards the code
    // below, which dereferences the optional without checking again.
    if (!end) return english ? notAvailable : localizations.screenshotUiTerm(u"not_available", notAvailable);

    QStringList parts;
    parts << localizedTerminationTypeLabel(end->terminationType(), localizations);
    parts << localizations.generatedManufacturingTerm(u"strip", QStringLiteral("Strip")) + QLatin1Char(' ') +
                 preparationLengthText(end->stripLengthMm(), system, localizations);
    // Either condition is enough. A tinned end shows the tin part even with no length recorded,
    // and preparationLengthText then receives the empty value; another termination shows it only
    // when a tinning length exists.
    if (end->terminationType() == TerminationType::tinned || end->tinningLengthMm()) {
        parts << localizations.generatedManufacturingTerm(u"tin", QStringLiteral("Tin")) + QLatin1Char(' ') +
                     preparationLengthText(end->tinningLengthMm(), system, localizations);
    }
    if (end->individualShield()) {
        const QString shield = QStringLiteral("Individual shield");
        parts << (english ? shield : localizations.technicalUiText(u"individual_shield_present", shield)) +
                     QLatin1Char(' ') + individualShieldPreparationText(end->individualShield(), system, localizations);
    }
    // The connector part has two independent fallbacks. With reference "X1" and no cavity it reads
    // "X1 / ?"; with a missing or blank reference and cavity "3" the generic word takes its place,
    // as in "Connector / 3" in English.
    if (end->connectionKind() == ConductorConnectionKind::connector) {
        const std::optional<QString>& reference = end->connectorReference();
        const QString connector = reference && !isBlank(*reference)
                                      ? *reference
                                      : localizations.generatedManufacturingTerm(u"connector", QStringLiteral("Connector"));
        parts << connector + QStringLiteral(" / ") + end->cavityDesignation().value_or(QStringLiteral("?"));
    }
    parts << preparationStatusText(*end, system, localizations);
    // Whether an end is insulated is stated only for termination types that can be either, so the
    // other types do not show a meaningless "uninsulated".
    if (supportsInsulation(end->terminationType())) {
        parts << (end->insulated() ? fixedText(localizations, QStringLiteral("insulated"), QStringLiteral("isoliert"))
                                   : fixedText(localizations, QStringLiteral("uninsulated"), QStringLiteral("nicht isoliert")));
    }
    return parts.join(QStringLiteral(" · "));
}

// The base class receives the object names and texts; the three failure strings are, in order, the
// English message, the German message and the context of the error.
CutListPanel::CutListPanel(QWidget* parent)
    : ConfiguredCardPanel(QStringLiteral("cut-list-panel"), QStringLiteral("cut-list-scroll"),
                          CardPanelTexts{.title = QStringLiteral("Cut List"),
                                         .subtitle = QStringLiteral("Cutting & wire preparation"),
                                         .failure = {QStringLiteral("The cut list could not be generated."),
                                                     QStringLiteral("Die Zuschnittliste konnte nicht erstellt werden."),
                                                     QStringLiteral("while generating the cut list")}},
                          parent) {}

// Builds the rows in display order. Keys and row count are settled here, while the texts of items
// and preparations are left to the row functions.
std::vector<LazyCardRow> CutListPanel::buildRows() {
    if (config_.project == nullptr) return {};
    // The row functions capture this raw pointer, which does not keep the project alive, so the
    // project has to outlive the rows built from it.
    const CableProject* projectPointer = config_.project;
    const std::shared_ptr<const AppLocalizations> l10n = AppLocalizationsContext::application().l10n();
    const AppLocalizations& texts = *l10n;
    const LengthDisplaySystem system = config_.lengthSystem;
    // The result lives on the heap under shared ownership because the row functions need it after
    // this function has returned. It is const, so an index captured by a row keeps naming the same
    // entry.
    const auto shared = std::make_shared<const CutListResult>(CutListGenerator::generate(*projectPointer));
    const CutListResult& result = *shared;

    std::vector<LazyCardRow> rows;
    // The 5 covers the summary, two section headings and up to two empty-section rows. With 3
    // items and 2 preparations, 10 places are reserved and 8 are used.
    rows.reserve(result.items().size() + result.preparations().size() + 5);
    rows.push_back(LazyCardRow::of(CardRow{
        .key = QStringLiteral("cut-list-summary"),
        .kind = CardRowKind::summary,
        .lines = {CardLine{.text = cutListSummaryLabel(static_cast<int>(result.items().size()),
                                                       static_cast<int>(result.preparations().size()), texts),
                           .style = CardTextStyle::semiBold,
                           .key = QStringLiteral("cut-list-summary-label")}},
        .icon = CardIcon{.role = AppIconRole::scissors}}));

    rows.push_back(LazyCardRow::of(
        sectionRow(QStringLiteral("cut-list-section-items"), technicalText(texts, QStringLiteral("RAW MATERIAL CUTS")))));
    if (result.items().empty()) {
        rows.push_back(LazyCardRow::of(emptyRow(QStringLiteral("cut-list-items-empty"),
                                                fixedText(texts, QStringLiteral("No cut items available"),
                                                     QStringLiteral("Keine Zuschnittpositionen verfügbar")))));
    }
    // The key is computed here for each item, so it is known without running the row function. It
    // comes from the source's stable key and not from the position in the list.
    for (std::size_t index = 0; index < result.items().size(); ++index) {
        const QString key = QStringLiteral("cut-item-") + result.items()[index].source().stableKey();
        // Everything is captured by value, since references to this function's locals would dangle
        // once it returns. Copying the shared pointers keeps the result and the localizations
        // alive for as long as the row function exists.
        rows.push_back(lazyRow(key, {}, [shared, index, key, l10n, projectPointer, system] {
        const CableProject& project = *projectPointer;
        const AppLocalizations& texts = *l10n;
        const GeneratedDescriptionFormatter formatter(texts);
        const CutItem& item = shared->items()[index];
        CardRow row{.key = key};
        // Upper case is applied after the translation, because technicalText is given the name in
        // its normal spelling.
        row.lines.push_back({.text = technicalText(texts, cutCategoryName(item.category())).toUpper(),
                             .style = CardTextStyle::overline});
        if (item.instanceLabel()) row.lines.push_back({.text = *item.instanceLabel(), .style = CardTextStyle::title});
        row.lines.push_back({.text = formatter.cutItem(item, project), .style = CardTextStyle::body});
        // Items without an associated purchased part skip this block and go straight from the
        // description to the cut length.
        if (const auto association =
                project.purchasedPartAssociationFor(item.source().materialRequirementSource())) {
            const PurchasedPartAssignment& assignment = association->assignment();
            // The table points at the assignment's own strings instead of copying them. That holds
            // because the association stays in scope for the whole block.
            const std::pair<const char*, const QString*> commercial[] = {
                {"Manufacturer: ", &assignment.manufacturer()},
                {"Product / Type: ", &assignment.productName()},
                {"Manufacturer Part Number: ", &assignment.manufacturerPartNumber()},
            };
            for (const auto& [prefix, text] : commercial) {
                // A blank field drops its whole line, so a prefix such as "Manufacturer: " is not
                // shown with nothing after it.
                if (isBlank(*text)) continue;
                row.lines.push_back({.text = technicalText(texts, QString::fromLatin1(prefix) + *text),
                                     .style = CardTextStyle::muted});
            }
        }
        row.lines.push_back(
            {.text = technicalText(texts, fixedText(texts, QStringLiteral("Cut length: "), QStringLiteral("Zuschnittlänge: ")) +
                                              cutLengthLabel(item.length(), system)),
             .style = CardTextStyle::semiBold});
        return row;
        }));
    }

    rows.push_back(LazyCardRow::of(sectionRow(QStringLiteral("cut-list-section-preparations"),
                                              technicalText(texts, QStringLiteral("CONDUCTOR PREPARATION")))));
    if (result.preparations().empty()) {
        rows.push_back(LazyCardRow::of(emptyRow(QStringLiteral("cut-list-preparations-empty"),
                                                fixedText(texts, QStringLiteral("No wire preparation data available"),
                                                     QStringLiteral("Keine Adervorbereitungsdaten verfügbar")))));
    }
    // One row covers both ends of a conductor. Its key is made from endpoint A's member kind,
    // member id and conductor id and leaves the side out; the ends are told apart by the keys of
    // their lines.
    for (std::size_t index = 0; index < result.preparations().size(); ++index) {
        const ConductorEndpointReference& endpoint = result.preparations()[index].endpointA();
        const QString key = QStringLiteral("conductor-preparation-") + enumName(endpoint.memberKind) +
                            QLatin1Char('-') + endpoint.memberId + QLatin1Char('-') + endpoint.conductorId;
        rows.push_back(lazyRow(key, {}, [shared, index, key, l10n, system] {
        const AppLocalizations& texts = *l10n;
        const ConductorPreparation& preparation = shared->preparations()[index];
        const QString sideA = fixedText(texts, QStringLiteral("Side A"), QStringLiteral("Seite A"));
        const QString sideB = fixedText(texts, QStringLiteral("Side B"), QStringLiteral("Seite B"));
        CardRow row{.key = key};
        row.lines.push_back({.text = localizedCoreLabel(texts, preparation.displayLabel()), .style = CardTextStyle::title});
        // Builds the line of one end, so both sides share the same layout and key scheme. The
        // reference captures are sound because the lambda is used only within this row function.
        // An absent side B gets the key "end-preparation-b-missing".
        const auto endLine = [&](const std::optional<EndPreparation>& end, const QString& side, const QString& label) {
            return CardLine{.text = endPreparationLabel(end, system, texts),
                            .style = CardTextStyle::body,
                            .key = QStringLiteral("end-preparation-") + side + QLatin1Char('-') +
                                   (end ? enumName(end->terminationType()) : QStringLiteral("missing")),
                            .label = label,
                            .labelWidth = 54};
        };
        row.lines.push_back(endLine(preparation.sideA(), QStringLiteral("a"), sideA));
        row.lines.push_back(endLine(preparation.sideB(), QStringLiteral("b"), sideB));
        return row;
        }));
    }
    return rows;
}

}  // namespace veltrion
