/*
 * Asks for millimetres or inches before a workbook export. The constructor builds a fixed-size
 * window in German or English with two exclusive radio buttons, and both accessors derive the unit
 * from the state of the imperial button. The open function shows the dialog without blocking and
 * passes the choice to a callback when the dialog finishes, so callers go on from that callback
 * and not after the call.
 */
#include "export/excel_export_settings_dialog.h"

#include "document/export_text_catalog.h"
#include "export/export_dialog_parts.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veltrion {
namespace {

using namespace Qt::StringLiterals;

constexpr int excelContentWidth = 420;
constexpr int headingGap = 8;

}  // namespace

ExcelExportSettingsDialog::ExcelExportSettingsDialog(const ExportTextCatalog& texts, QWidget* parent)
    : QDialog(parent) {
    const bool german = texts.isGerman();
    const auto tr = [german](const QString& english, const QString& germanText) {
        return german ? germanText : english;
    };
    setWindowTitle(tr(u"Export Excel"_s, u"Excel exportieren"_s));
    setModal(true);

    auto* content = new QWidget;
    content->setFixedWidth(excelContentWidth);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    contentLayout->addWidget(makeDialogHeading(tr(u"Length unit"_s, u"Längeneinheit"_s)));
    contentLayout->addSpacing(headingGap);

    metric_ = new QRadioButton(tr(u"Metric (mm)"_s, u"Metrisch (mm)"_s));
    metric_->setObjectName(u"excel-unit-metric"_s);
    imperial_ = new QRadioButton(u"Imperial (in)"_s);
    imperial_->setObjectName(u"excel-unit-imperial"_s);
    auto* group = new QButtonGroup(this);
    group->addButton(metric_);
    group->addButton(imperial_);
    // Exactly one button is checked from the start, and the exclusive group keeps it so;
    // selectedLengthSystem can therefore treat "not imperial" as metric.
    metric_->setChecked(true);
    contentLayout->addWidget(metric_);
    contentLayout->addWidget(imperial_);
    auto* subtitle = new QLabel(tr(u"Alternative unit for structured length data"_s,
                                   u"Alternative Einheit für strukturierte Längendaten"_s));
    subtitle->setWordWrap(true);
    // Indents the text by the height of a radio button, roughly the room its round indicator
    // takes, so a 20 pixel button gives a 20 pixel margin.
    subtitle->setContentsMargins(imperial_->sizeHint().height(), 0, 0, 0);
    // Disabled only to draw the text in the muted palette colour.
    subtitle->setEnabled(false);
    contentLayout->addWidget(subtitle);
    contentLayout->addStretch();

    auto* scroll = new QScrollArea;
    scroll->setWidget(content);
    scroll->setWidgetResizable(false);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll->setFixedWidth(excelContentWidth + 2);
    // The scroll area does not resize its content, so the column must take its own size here, once
    // it is filled. The minimum height below then shows the whole column.
    content->adjustSize();
    scroll->setMinimumHeight(content->sizeHint().height());

    auto* cancel = new QPushButton(tr(u"Cancel"_s, u"Abbrechen"_s));
    cancel->setObjectName(u"excel-export-cancel"_s);
    // Without this, Cancel would become the default button when focused, and Enter would cancel
    // instead of export.
    cancel->setAutoDefault(false);
    auto* confirm = new QPushButton(tr(u"Export"_s, u"Exportieren"_s));
    confirm->setObjectName(u"excel-export-confirm"_s);
    confirm->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(cancel);
    actions->addWidget(confirm);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll);
    layout->addLayout(actions);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

LengthDisplaySystem ExcelExportSettingsDialog::selectedLengthSystem() const {
    return imperial_->isChecked() ? LengthDisplaySystem::imperial : LengthDisplaySystem::metric;
}

std::optional<LengthDisplaySystem> ExcelExportSettingsDialog::chosenLengthSystem() const {
    // A dialog that was not opened yet also gives nothing, because QDialog starts with the result
    // 0, which is Rejected.
    if (result() != QDialog::Accepted || isVisible()) return std::nullopt;
    return selectedLengthSystem();
}

ExcelExportSettingsDialog* openExcelExportSettingsDialog(
    const ExportTextCatalog& texts, QWidget* parent,
    std::function<void(std::optional<LengthDisplaySystem>)> onClosed) {
    // The returned pointer is valid only until the dialog closes, so callers must not keep it
    // beyond onClosed.
    auto* dialog = new ExcelExportSettingsDialog(texts, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Reading the dialog here is still possible: WA_DeleteOnClose defers the deletion to the event
    // loop. An empty onClosed is allowed.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, onClosed = std::move(onClosed)](int result) {
        if (onClosed)
            onClosed(result == QDialog::Accepted ? std::optional(dialog->selectedLengthSystem()) : std::nullopt);
    });
    dialog->open();
    return dialog;
}

}  // namespace veltrion
