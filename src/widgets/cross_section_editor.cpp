/*
 * Edits one conductor size, shown and typed in mm² or as an AWG gauge. Typing only marks the text
 * as edited; Enter or leaving the field runs submitted(), which parses the text and either stores
 * an error or hands the value to the owner's callback. The owner answers through setArguments(),
 * where edited_ and ownerAnswerPending_ decide with the changed inputs whether the typed text
 * stays or the model text replaces it. refreshView() updates everything around the text,
 * showModelText() the text itself.
 */
#include "widgets/cross_section_editor.h"

#include "utils/metric_awg_display_equivalent.h"
#include "utils/wire_gauge_conversion.h"
#include "utils/wire_gauge_display_formatter.h"
#include "widgets/editor_text.h"
#include "widgets/fixed_text.h"
#include "widgets/length_editor.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>

namespace veltrion {

namespace {

// Used twice: as the least width of the unit label and as the text margin that keeps typed text
// from running under it.
constexpr int suffixBoxWidth = 42;

// The callback and the field key are left out, so a rebuild that brings only a new callback or key
// does not discard typed text.
bool inputsChanged(const CrossSectionEditorArguments& before, const CrossSectionEditorArguments& after) {
    return before.wireGaugeDisplaySystem != after.wireGaugeDisplaySystem ||
           !(before.crossSectionMm2 == after.crossSectionMm2) || before.awg != after.awg ||
           before.useAwg != after.useAwg;
}

}  // namespace

CrossSectionEditor::CrossSectionEditor(CrossSectionEditorArguments arguments, QWidget* parent)
    : QWidget(parent),
      arguments_(std::move(arguments)),
      caption_(makeCaptionLabel(screenText(QStringLiteral("Cross-section")), this)),
      field_(new QLineEdit(this)),
      suffix_(new QLabel(QStringLiteral("mm²"), field_)),
      error_(makeErrorLabel(this)),
      note_(makeHelpLabel(this)) {
    note_->setObjectName(QStringLiteral("cross-section-approximation"));
    suffix_->setMinimumWidth(suffixBoxWidth);
    suffix_->setAlignment(Qt::AlignCenter);
    // Clicks on the unit pass through to the field and place the cursor there.
    suffix_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* fieldLayout = new QHBoxLayout(field_);
    fieldLayout->setContentsMargins(0, 0, 4, 0);
    fieldLayout->addStretch(1);
    fieldLayout->addWidget(suffix_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(caption_);
    layout->addWidget(field_);
    layout->addWidget(error_);
    layout->addWidget(note_);

    connect(field_, &QLineEdit::returnPressed, this, [this] { submitted(); });
    // textEdited comes only from the user's input, while textChanged also follows setText(). So
    // showing the model text adapts the width but does not count as typing.
    connect(field_, &QLineEdit::textEdited, this, [this] { edited_ = true; });
    connect(field_, &QLineEdit::textChanged, this, [this] { updateFieldWidth(); });
    field_->installEventFilter(this);
    refreshView();
    showModelText();
}

QStringList CrossSectionEditor::widestTexts(WireGaugeDisplaySystem system) {
    // Areas up to 1000 mm² with their decimals, and every gauge with the
    // placeholder.
    if (system == WireGaugeDisplaySystem::awg) return {QStringLiteral("40"), QStringLiteral("AWG")};
    return {QStringLiteral("999.99"), QStringLiteral("0.0001")};
}

void CrossSectionEditor::updateFieldWidth() {
    // A text longer than an area of the field's range (a stored area of
    // thousands of mm²) widens the field, so that no value shows cut.
    field_->setMinimumWidth(
        lineEditWidthShowing(*field_, widestTexts(arguments_.wireGaugeDisplaySystem) << field_->text()));
}

bool CrossSectionEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && (event->type() == QEvent::Polish || event->type() == QEvent::FontChange ||
                              event->type() == QEvent::StyleChange))
        updateFieldWidth();
    // Leaving the field commits what was typed, as Enter does; a field
    // nobody typed in reports nothing.
    if (watched == field_ && event->type() == QEvent::FocusOut && edited_ &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        submitted();
    // The filter only watches: the field still receives each event unless the base class stops it.
    return QWidget::eventFilter(watched, event);
}

void CrossSectionEditor::setArguments(CrossSectionEditorArguments arguments) {
    // Compared before the move below overwrites the old arguments.
    const bool changed = inputsChanged(arguments_, arguments);
    // A report was waiting for its answer and nothing has been typed since. Example: the model
    // holds 2.5, the user submits 4 and the owner rebuilds with 2.5. No input changed, but this is
    // true, so the field goes back to 2.5. With newer typing in the field, the text is left alone.
    const bool refused = ownerAnswerPending_ && !edited_;
    ownerAnswerPending_ = false;
    arguments_ = std::move(arguments);
    if (changed || refused) {
        draftError_.reset();
        showModelText();
    }
    refreshView();
}

void CrossSectionEditor::showModelText() {
    edited_ = false;
    // setText() does not emit textEdited, so edited_ stays false.
    field_->setText(modelText());
    field_->setCursorPosition(field_->text().size());
}

int CrossSectionEditor::displayGauge() const {
    if (arguments_.useAwg && arguments_.awg >= minimumAwg && arguments_.awg <= maximumAwg) return arguments_.awg;
    return metricAwgDisplayEquivalent(arguments_.crossSectionMm2).awg;
}

bool CrossSectionEditor::isApproximation() const {
    return arguments_.wireGaugeDisplaySystem == WireGaugeDisplaySystem::awg && !arguments_.useAwg;
}

QString CrossSectionEditor::modelText() const {
    if (arguments_.wireGaugeDisplaySystem == WireGaugeDisplaySystem::awg) return QString::number(displayGauge());
    return formatMetricCrossSection(arguments_.crossSectionMm2);
}

// Leaves the field's text and edited_ alone, so it can run while the user is in the middle of
// typing.
void CrossSectionEditor::refreshView() {
    const bool awgDisplay = arguments_.wireGaugeDisplaySystem == WireGaugeDisplaySystem::awg;
    field_->setObjectName(arguments_.fieldKey);
    suffix_->setVisible(!awgDisplay);
    field_->setTextMargins(0, 0, awgDisplay ? 0 : suffixBoxWidth, 0);
    updateFieldWidth();
    field_->setPlaceholderText(awgDisplay ? QStringLiteral("AWG") : QString());
    field_->setInputMethodHints(awgDisplay ? Qt::ImhDigitsOnly : Qt::ImhFormattedNumbersOnly);
    showLineText(error_, draftError_.value_or(QString()));
    const QString gauge = QString::number(displayGauge());
    showLineText(note_, isApproximation()
                            ? fixedText(QStringLiteral("≈ AWG ") + gauge +
                                            QStringLiteral(" (display approximation; submit to apply)"),
                                        QStringLiteral("≈ AWG ") + gauge +
                                            QStringLiteral(" (Anzeigeannäherung; zum Anwenden bestätigen)"))
                            : QString());
}

void CrossSectionEditor::submitted() {
    // Cleared before anything is reported, so a focus loss during the callback does not submit
    // again. After a refused text it also means that leaving the field stays silent until
    // something new is typed.
    edited_ = false;
    const QString text = field_->text().trimmed();
    // A copy, because the owner may call setArguments() from within the callback, which would
    // replace the stored function while it is running.
    const auto onChanged = arguments_.onChanged;
    if (arguments_.wireGaugeDisplaySystem == WireGaugeDisplaySystem::metric) {
        // Digits with an optional fraction after a point or a comma; signs, exponents and group
        // separators do not match.
        static const QRegularExpression pattern(QStringLiteral("^\\d+(?:[.,]\\d+)?$"));
        bool parsed = false;
        double value = 0;
        if (pattern.match(text).hasMatch()) {
            QString number = text;
            const qsizetype comma = number.indexOf(u',');
            if (comma >= 0) number[comma] = u'.';
            value = number.toDouble(&parsed);
        }
        // Zero fits the pattern and is refused only here, as is a run of digits too long for a
        // double.
        if (parsed && std::isfinite(value) && value > 0) {
            draftError_.reset();
            refreshView();
            // Set before the call, since the owner's answer may arrive while the callback still
            // runs.
            ownerAnswerPending_ = true;
            // No gauge goes along: the size was typed as an area.
            if (onChanged) onChanged(value, std::nullopt);
            return;
        }
        draftError_ = QStringLiteral("Enter a positive cross-section.");
        refreshView();
        return;
    }
    bool parsed = false;
    // Fails for an empty text and for fractions such as "4.5", which then get the error below.
    const int gauge = text.toInt(&parsed);
    if (parsed && gauge >= minimumAwg && gauge <= maximumAwg) {
        // A gauge in range always has a finite, positive area.
        const double area = effectiveCrossSectionMm2(gauge, true, 0).value_or(0);
        draftError_.reset();
        refreshView();
        ownerAnswerPending_ = true;
        if (onChanged) onChanged(area, gauge);
        return;
    }
    draftError_ = QStringLiteral("Enter a whole AWG value from 0 to 40.");
    refreshView();
}

}  // namespace veltrion
