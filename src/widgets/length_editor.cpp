/*
 * Edits a length as text while the owner keeps the value in millimetres. Typing opens a draft;
 * Enter or leaving the field submits it, which parses the text, runs the validator and then either
 * shows an error with the draft still open or closes the draft and hands the new value to the
 * owner. The owner answers through setArguments, which decides whether the field's text is
 * replaced from the model. The base class holds the widgets, the draft state and both error
 * sources, and the two editors add their own rules for submitting, the second one also accepting
 * an empty field as no value.
 */
#include "widgets/length_editor.h"

#include "utils/length_display_formatter.h"
#include "widgets/editor_text.h"
#include "widgets/fixed_text.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace veltrion {

namespace {

// The unit box inside the field is at least this wide.
constexpr int unitBoxWidth = 42;

// Exact comparison for the outside-change rule: NaN always counts as changed.
bool valueChanged(double before, double after) {
    return !(before == after);
}

// Gaining or losing a value counts as a change; two empty values do not.
bool valueChanged(const std::optional<double>& before, const std::optional<double>& after) {
    if (before.has_value() != after.has_value()) return true;
    return before.has_value() && valueChanged(*before, *after);
}

}  // namespace

// The tolerance is relative with a floor: near 1000 it is 1e-9, and for magnitudes up to 1 it
// stays at 1e-12. This absorbs rounding from unit conversion, so that resubmitting an unchanged
// length is not reported as an edit. NaN equals nothing, not even itself.
bool sameTechnicalValue(double a, double x) {
    if (std::isnan(a) || std::isnan(x)) return false;
    if (a == x) return true;
    return std::abs(a - x) <= std::max(1e-12 * std::max(std::abs(a), std::abs(x)), 1e-12);
}

// Two empty values are the same; an empty one differs from every number, 0 included.
bool sameTechnicalValue(const std::optional<double>& a, const std::optional<double>& x) {
    if (!a.has_value() || !x.has_value()) return a.has_value() == x.has_value();
    return sameTechnicalValue(*a, *x);
}

// Gives an empty text both for no value and for a value the formatter cannot express.
QString lengthModelText(LengthDisplaySystem system, const std::optional<double>& valueMm) {
    if (!valueMm.has_value()) return QString();
    return formatLengthNumber(system, *valueMm).value_or(QString());
}

QString invalidLengthMessage() {
    return QStringLiteral("Enter a valid length.");
}

// Returns nullopt when the length is acceptable. The finite check also turns away NaN and
// infinity, and zero itself passes.
std::optional<QString> atLeastZeroLengthError(LengthDisplaySystem system, double valueMm) {
    if (std::isfinite(valueMm) && valueMm >= 0) return std::nullopt;
    const QString zero = formatLengthDisplay(system, 0);
    return fixedText(QStringLiteral("Enter a length of at least ") + zero + u'.',
                     QStringLiteral("Geben Sie eine Länge von mindestens ") + zero + QStringLiteral(" ein."));
}

QStringList widestLengthTexts(LengthDisplaySystem system) {
    // A field shows a length with every decimal the model text has: up to
    // six in millimetres, two in inches and six for what is smaller than
    // a hundredth of an inch.
    if (system == LengthDisplaySystem::imperial)
        return {QStringLiteral("3937.01"), QStringLiteral("0.003937")};
    // The same upper length as the imperial sample: 100000 mm is about 3937.01 in. Which text is
    // wider depends on the font, so the caller measures both.
    return {QStringLiteral("100000"), QStringLiteral("99999.999999")};
}

// Rebuilt here because QLineEdit's own initStyleOption is protected and the field is measured from
// outside.
QStyleOptionFrame lineEditFrameOption(const QLineEdit& field) {
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.rect = field.rect();
    option.lineWidth = field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    return option;
}

// For a widest text of 60.2 pixels and a right text margin of 42, the content width is 61 + 1 + 4
// + 42 = 108, with contents margins of 0; the style then adds its frame.
int lineEditWidthShowing(const QLineEdit& field, const QStringList& texts) {
    // As QLineEdit sizes itself: the text, its own margin of 2 on each
    // side, the text and contents margins, and the style's frame around.
    constexpr int lineEditMargin = 2;
    const QFontMetricsF metrics(field.font());
    double widest = 0;
    for (const QString& text : texts) widest = std::max(widest, metrics.horizontalAdvance(text));
    const QMargins text = field.textMargins();
    const QMargins contents = field.contentsMargins();
    // The cursor after the last character takes a pixel of its own.
    const int width = int(std::ceil(widest)) + 1 + 2 * lineEditMargin + text.left() + text.right() +
                      contents.left() + contents.right();
    const QStyleOptionFrame option = lineEditFrameOption(field);
    return field.style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, field.sizeHint().height()), &field)
        .width();
}

LengthEditorBase::LengthEditorBase(QWidget* parent)
    : QWidget(parent),
      caption_(makeCaptionLabel(QString(), this)),
      field_(new QLineEdit(this)),
      unit_(new QLabel(field_)),
      help_(makeHelpLabel(this)),
      error_(makeErrorLabel(this)) {
    caption_->hide();
    unit_->setObjectName(QStringLiteral("length-unit"));
    unit_->setMinimumWidth(unitBoxWidth);
    unit_->setAlignment(Qt::AlignCenter);
    // Lets a click on the unit reach the field below it.
    unit_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* fieldLayout = new QHBoxLayout(field_);
    fieldLayout->setContentsMargins(0, 0, 4, 0);
    fieldLayout->addStretch(1);
    fieldLayout->addWidget(unit_);
    // The unit label lies over the field, so this margin keeps room for it beside the text.
    field_->setTextMargins(0, 0, unitBoxWidth, 0);
    field_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(caption_);
    layout->addWidget(field_);
    layout->addWidget(help_);
    layout->addWidget(error_);

    // textEdited is the user's typing only. Enter commits, and so does the
    // focus leaving the field (seen by the filter, which knows why it
    // left); a field without a draft ignores both, so Enter followed by
    // leaving commits once.
    connect(field_, &QLineEdit::textEdited, this, [this] { typed(); });
    // Unlike textEdited, this also fires for setText, so a value set by the owner can widen the
    // field too.
    connect(field_, &QLineEdit::textChanged, this, [this] { updateFieldWidth(); });
    connect(field_, &QLineEdit::returnPressed, this, [this] { submitted(); });
    field_->installEventFilter(this);
    updateFieldWidth();
}

bool LengthEditorBase::eventFilter(QObject* watched, QEvent* event) {
    // Each of these can change the font metrics or the frame the minimum width was computed from.
    if (watched == field_ && (event->type() == QEvent::Polish || event->type() == QEvent::FontChange ||
                              event->type() == QEvent::StyleChange))
        updateFieldWidth();
    // Opening a popup such as the field's context menu also takes the focus, but the user is still
    // editing, so the draft stays open.
    if (watched == field_ && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && hasDraft_) {
        // As with Enter, the owner may rebuild this editor but not delete
        // it while the field's event runs.
        submitted();
    }
    return QWidget::eventFilter(watched, event);
}

// Reading clears the flag, so one commit is answered at most once. If the user has started typing
// again since the commit, the result is false and the new draft is not overwritten.
bool LengthEditorBase::takeOwnerAnswerPending() {
    const bool pending = ownerAnswerPending_ && !hasDraft_;
    ownerAnswerPending_ = false;
    return pending;
}

// An error in the text being edited hides the owner's error, which shows again once the draft
// error is cleared.
QString LengthEditorBase::shownError() const {
    if (draftError_.has_value()) return *draftError_;
    return ownerError_.value_or(QString());
}

// Leaves the field's text alone, so it can run while a draft is open.
void LengthEditorBase::applyView(const std::optional<QString>& label, const QString& fieldKey,
                                 LengthDisplaySystem system, const std::optional<QString>& helpText,
                                 const std::optional<QString>& errorText, bool enabled) {
    const QString caption = label.has_value() && !label->isEmpty() ? screenText(*label) : QString();
    caption_->setText(caption);
    caption_->setVisible(!caption.isEmpty());
    field_->setObjectName(fieldKey);
    unit_->setText(system == LengthDisplaySystem::metric ? QStringLiteral("mm") : QStringLiteral("in"));
    // The sample texts depend on the unit, so the minimum width has to be measured again.
    if (system != system_) {
        system_ = system;
        updateFieldWidth();
    }
    field_->setEnabled(enabled);
    showLineText(help_, helpText.value_or(QString()));
    ownerError_ = errorText;
    refreshErrorLine();
}

// setText does not emit textEdited, so putting the model text back does not open a new draft.
void LengthEditorBase::resetToModel(const QString& modelText) {
    hasDraft_ = false;
    draftError_.reset();
    field_->setText(modelText);
    field_->setCursorPosition(modelText.size());
    refreshErrorLine();
}

void LengthEditorBase::setDraftError(std::optional<QString> error) {
    draftError_ = std::move(error);
    refreshErrorLine();
}

// Keeps the typed text in the field; the caller decides whether the model text replaces it.
void LengthEditorBase::closeDraft() {
    hasDraft_ = false;
    setDraftError(std::nullopt);
}

// A width of 0 or less means no preference. updateGeometry makes the parent layout ask for the
// size hint again.
void LengthEditorBase::setPreferredWidth(int width) {
    preferredWidth_ = width;
    updateGeometry();
}

QSize LengthEditorBase::sizeHint() const {
    QSize hint = QWidget::sizeHint();
    if (preferredWidth_ > 0) hint.setWidth(std::max(preferredWidth_, minimumSizeHint().width()));
    return hint;
}

void LengthEditorBase::updateFieldWidth() {
    // A longer text than a length of the field's range (a stored length of
    // kilometres) widens the field too, so that no value shows cut.
    field_->setMinimumWidth(lineEditWidthShowing(*field_, widestLengthTexts(system_) << field_->text()));
}

void LengthEditorBase::refreshErrorLine() {
    showLineText(error_, shownError());
}

LengthEditor::LengthEditor(LengthEditorArguments arguments, QWidget* parent)
    : LengthEditorBase(parent), arguments_(std::move(arguments)) {
    refreshView(true);
}

// With a draft open over 10 mm, new arguments that still say 10 leave the typed text alone, while
// 11 discards the draft and shows the new value. The comparison is exact, so even a tiny
// difference replaces the text.
void LengthEditor::setArguments(LengthEditorArguments arguments) {
    const bool modelChanged = valueChanged(arguments_.valueMm, arguments.valueMm) ||
                              arguments_.lengthDisplaySystem != arguments.lengthDisplaySystem;
    // The old value handed back after a commit: the owner refused it.
    const bool refused = takeOwnerAnswerPending();
    arguments_ = std::move(arguments);
    refreshView(modelChanged || refused);
}

void LengthEditor::refreshView(bool resetText) {
    applyView(arguments_.label, arguments_.fieldKey, arguments_.lengthDisplaySystem, arguments_.helpText,
              arguments_.errorText, arguments_.enabled);
    if (resetText) resetToModel(modelText());
}

QString LengthEditor::modelText() const {
    return lengthModelText(arguments_.lengthDisplaySystem, arguments_.valueMm);
}

// The owner hears of a draft at its first edit, not at every key. Any further edit removes the
// draft error, and the text is checked again when submitted.
void LengthEditor::typed() {
    if (!hasDraft()) {
        openDraft();
        if (arguments_.onDraftChanged) arguments_.onDraftChanged(true);
    }
    if (draftError().has_value()) setDraftError(std::nullopt);
}

// The validator sees parsed numbers only. After an error the draft stays open, so the text is kept
// and the next Enter or loss of focus checks it again.
void LengthEditor::submitted() {
    if (!hasDraft()) return;
    const std::optional<double> parsed =
        parseLengthInputToMillimetres(field()->text(), arguments_.lengthDisplaySystem);
    std::optional<QString> error;
    if (!parsed.has_value()) {
        error = arguments_.invalidMessage;
    } else if (arguments_.validator) {
        error = arguments_.validator(*parsed);
    }
    if (error.has_value()) {
        setDraftError(std::move(error));
        return;
    }
    // Closed before the callbacks run: if one of them moves the focus, the filter finds no draft
    // and does not submit a second time.
    closeDraft();
    // The callbacks may rebuild this editor: take what they need first.
    const auto onDraftChanged = arguments_.onDraftChanged;
    const auto onChanged = arguments_.onChanged;
    if (onDraftChanged) onDraftChanged(false);
    // Nothing new to report, but the typed form may differ from the model's, so the text is put
    // back to the formatted one.
    if (sameTechnicalValue(arguments_.valueMm, *parsed)) {
        resetToModel(modelText());
    } else if (onChanged) {
        // Set before the call, because the owner may answer with setArguments from inside
        // onChanged. If it hands the old value back, the flag makes the refused text give way to
        // the model text.
        awaitOwnerAnswer();
        onChanged(*parsed);
    }
}

NullableLengthEditor::NullableLengthEditor(NullableLengthEditorArguments arguments, QWidget* parent)
    : LengthEditorBase(parent), arguments_(std::move(arguments)) {
    refreshView(true);
}

void NullableLengthEditor::setArguments(NullableLengthEditorArguments arguments) {
    const bool modelChanged = valueChanged(arguments_.valueMm, arguments.valueMm) ||
                              arguments_.lengthDisplaySystem != arguments.lengthDisplaySystem;
    // Taken on its own line, not inside the condition below, so the flag is cleared even when the
    // model has changed.
    const bool refused = takeOwnerAnswerPending();
    arguments_ = std::move(arguments);
    refreshView(modelChanged || refused);
}

void NullableLengthEditor::refreshView(bool resetText) {
    applyView(arguments_.label, arguments_.fieldKey, arguments_.lengthDisplaySystem, arguments_.helpText,
              arguments_.errorText, true);
    if (resetText) resetToModel(modelText());
}

QString NullableLengthEditor::modelText() const {
    return lengthModelText(arguments_.lengthDisplaySystem, arguments_.valueMm);
}

// This editor has no draft callback, so opening the draft again at each edit needs no check.
void NullableLengthEditor::typed() {
    openDraft();
    if (draftError().has_value()) setDraftError(std::nullopt);
}

void NullableLengthEditor::submitted() {
    if (!hasDraft()) return;
    const QString text = field()->text().trimmed();
    std::optional<double> value;
    bool parsedOk = true;
    // Blank text skips the parser and leaves the value empty, which is a valid entry here. The
    // validator still receives it and can refuse it.
    if (!text.isEmpty()) {
        value = parseLengthInputToMillimetres(text, arguments_.lengthDisplaySystem);
        parsedOk = value.has_value();
    }
    std::optional<QString> error;
    if (!parsedOk) {
        error = invalidLengthMessage();
    } else if (arguments_.validator) {
        error = arguments_.validator(value);
    }
    if (error.has_value()) {
        setDraftError(std::move(error));
        return;
    }
    closeDraft();
    // Also true for blank text over an empty model, where resetting removes any typed spaces.
    if (sameTechnicalValue(arguments_.valueMm, value)) {
        resetToModel(modelText());
    } else if (arguments_.onChanged) {
        // The copy keeps the function alive if the owner replaces arguments_ while it runs.
        const auto onChanged = arguments_.onChanged;
        awaitOwnerAnswer();
        onChanged(value);
    }
}

}  // namespace veltrion
