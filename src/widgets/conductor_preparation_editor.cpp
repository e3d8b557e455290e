/*
 * Lets a user edit the strip and tinning lengths of one wire end, and shows beside them whether
 * that end is released and which preparation reviews concern it. Typing runs through the field's
 * callbacks into change(), which judges the draft at once; Enter or loss of focus runs into
 * commit(), which passes a blank or valid draft on through report(). The owner answers with
 * setArguments(), where each field tells its own echoed value from a change made elsewhere. Both
 * fields are judged against the stored wire end, so a new strip length can alter the verdict on a
 * tinning draft. The free functions hold the message and status rules and keep no state.
 */
#include "widgets/conductor_preparation_editor.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "models/conductor_preparation_release.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "utils/enum_info.h"
#include "utils/length_display_formatter.h"
#include "widgets/editor_text.h"
#include "widgets/engineering_review_card.h"
#include "widgets/fixed_text.h"
#include "widgets/keyed_widget_list.h"
#include "widgets/length_editor.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace veltrion {

// One length field of the editor: caption, unit, placeholder and message
// line of the shared length field, with the editor deciding what typing
// and committing do. Enter and leaving the field both commit.
class PreparationLengthField final : public LengthEditorBase {
public:
    // The filter is set on the inner line edit, because focus and resize events arrive there and
    // not at this widget.
    PreparationLengthField(QWidget* parent, std::function<void()> onTyped, std::function<void()> onCommit)
        : LengthEditorBase(parent), onTyped_(std::move(onTyped)), onCommit_(std::move(onCommit)) {
        field()->installEventFilter(this);
    }

    // Label, system and hint are stored before placeHint(), which may have to call applyView()
    // again with the same values. The help passed here is the one last shown; placeHint() then
    // corrects it if the new hint or width calls for another.
    void showView(const QString& label, const QString& key, LengthDisplaySystem system, const QString& hint) {
        label_ = label;
        system_ = system;
        hint_ = screenText(hint);
        applyView(label, key, system, shownHelp_, std::nullopt, true);
        placeHint();
    }
    // The text with the caret at its end; the message goes.
    void replaceText(const QString& text) { resetToModel(text); }
    // None takes the message away.
    void showMessage(const std::optional<QString>& message) { setDraftError(message); }

protected:
    void typed() override { onTyped_(); }
    void submitted() override { onCommit_(); }

    // Leaving the field after Enter ends in a second commit, which does nothing because the first
    // one closed the draft. The event still goes on to the base class, so the field handles it as
    // usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A popup of the field itself (its context menu) is no leaving.
        if (watched == field() && event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            onCommit_();
        if (watched == field() && event->type() == QEvent::Resize) placeHint();
        return LengthEditorBase::eventFilter(watched, event);
    }

private:
    // The hint stands in the empty field where it fits whole, else on the
    // help line below it, so that it is never cut.
    void placeHint() {
        // The room for text is the field's width less what the edit needs around an empty text.
        // With a field of 200 pixels of which 20 are taken, a hint of 170 becomes the placeholder
        // and one of 230 goes to the help line.
        const int room = field()->width() - lineEditWidthShowing(*field(), {QString()});
        const bool fits = QFontMetrics(field()->font()).horizontalAdvance(hint_) <= room;
        const QString placeholder = fits ? hint_ : QString();
        // Set only on a difference, since this runs on every resize of the field.
        if (field()->placeholderText() != placeholder) field()->setPlaceholderText(placeholder);
        const std::optional<QString> help = fits ? std::nullopt : std::optional(hint_);
        if (help != shownHelp_) {
            // Remembered before applyView(): the help line can change the layout and resize the
            // field, and a nested placeHint() must already find the new state, or it would apply
            // the same help again.
            shownHelp_ = help;
            applyView(label_, field()->objectName(), system_, help, std::nullopt, true);
        }
    }

    QString label_;
    LengthDisplaySystem system_ = LengthDisplaySystem::metric;
    QString hint_;
    // The help line last handed to applyView(); none while the hint fits in the field.
    std::optional<QString> shownHelp_;
    std::function<void()> onTyped_;
    std::function<void()> onCommit_;
};

namespace {

constexpr QRgb releasedColor = 0xFFE8F5E9;
constexpr QRgb blockedColor = 0xFFFFF3E0;

// The order of wanted sets the priority, not the order in which the validation lists its issues.
// Issues not in wanted yield no message here, so each field speaks only of what concerns it.
std::optional<QString> firstIssueMessage(const ConductorPreparationValidation& validation,
                                         std::initializer_list<ConductorPreparationIssue> wanted) {
    const auto& issues = validation.issues();
    for (const ConductorPreparationIssue issue : wanted) {
        if (std::find(issues.begin(), issues.end(), issue) != issues.end()) return preparationIssueMessage(issue);
    }
    return std::nullopt;
}

QString numberMessage() {
    return fixedText(QStringLiteral("Enter a finite, non-negative number."),
                     QStringLiteral("Geben Sie eine endliche, nicht negative Zahl ein."));
}

// The message of a field's text; validate judges a parsed value.
std::optional<QString> draftMessage(const QString& text, LengthDisplaySystem system,
                                    const std::optional<QString>& requiredMessage,
                                    const std::function<std::optional<QString>(double)>& validate) {
    // Blank is judged before parsing, because it means "unknown" and not a bad number. For a
    // tinned end "  " gives the required message, "abc" the number message, and a parsed length
    // whatever validate says. A null requiredMessage makes blank acceptable.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return requiredMessage;
    const std::optional<double> parsed = parseLengthInputToMillimetres(trimmed, system);
    if (!parsed) return numberMessage();
    return validate(*parsed);
}

// None stands both for blank and for text that is no length. commit() gets here only with blank or
// valid text, so there none means that the user cleared the value.
std::optional<double> parsedOrNone(const QString& text, LengthDisplaySystem system) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return parseLengthInputToMillimetres(trimmed, system);
}

// Exact, for telling a model change: NaN always differs.
bool sameStored(const std::optional<double>& a, const std::optional<double>& b) {
    // Two missing values are equal, and a missing one differs from every number, zero included:
    // none against 0 is a change, since zero is an explicit value.
    if (a.has_value() != b.has_value()) return false;
    return !a.has_value() || *a == *b;
}

// Also true without any blocker. One blocker of another kind makes it false, and the review cards
// then may not be resolved.
bool onlyReviewBlockers(const ConductorPreparationReleaseResult& result) {
    return std::all_of(result.blockers().begin(), result.blockers().end(), [](ConductorPreparationReleaseBlocker blocker) {
        return blocker == ConductorPreparationReleaseBlocker::activeEngineeringReview;
    });
}

// Gives callers an end to read when the owner passed none. The reference to a given end lasts only
// as long as its shared pointer, so it must not be used after arguments_ has been replaced.
const WireEnd& endOrPlain(const std::shared_ptr<const WireEnd>& wireEnd) {
    static const WireEnd plainEnd;
    return wireEnd ? *wireEnd : plainEnd;
}

}  // namespace

QString preparationIssueMessage(ConductorPreparationIssue issue) {
    const QString name = enumName(issue);
    return AppLocalizationsContext::application().l10n()->generatedPreparationProblem(name, QStringLiteral("0"), name);
}

// Serves as the message for a blank strip field; for the termination types that return none, a
// blank field shows no message.
std::optional<QString> requiredStripMessage(TerminationType type) {
    if (type != TerminationType::stripped && type != TerminationType::tinned) return std::nullopt;
    return fixedText(QStringLiteral("Strip length is required for this termination."),
                     QStringLiteral("Für diese Endbearbeitung ist eine Abisolierlänge erforderlich."));
}

std::optional<QString> requiredTinMessage(TerminationType type) {
    if (type != TerminationType::tinned) return std::nullopt;
    return fixedText(QStringLiteral("Tinning length is required for a tinned end."),
                     QStringLiteral("Für ein verzinntes Ende ist eine Verzinnungslänge erforderlich."));
}

// Only the strip length is the candidate; termination and tinning length come from the stored end,
// not from a draft in the other field. The termination is dereferenced unchecked, so the end must
// have one.
std::optional<QString> stripValidationMessage(double stripMm, const WireEnd& wireEnd) {
    using Issue = ConductorPreparationIssue;
    return firstIssueMessage(
        validateConductorPreparation(stripMm, wireEnd.termination->type(), wireEnd.tinningLengthMm),
        {Issue::stripLengthNegative, Issue::positiveStripLengthRequired, Issue::tinningExceedsStripLength});
}

// The mirror of the strip check, with the stored strip length as the other side. A strip length
// that is not positive is reported here too, ahead of the comparison of the two lengths.
std::optional<QString> tinValidationMessage(double tinningMm, const WireEnd& wireEnd) {
    using Issue = ConductorPreparationIssue;
    return firstIssueMessage(
        validateConductorPreparation(wireEnd.stripLengthMm, wireEnd.termination->type(), tinningMm),
        {Issue::tinningLengthNegative, Issue::positiveTinningLengthRequired, Issue::positiveStripLengthRequired,
         Issue::tinningExceedsStripLength});
}

std::optional<QString> stripDraftValidationMessage(const QString& text, const WireEnd& wireEnd,
                                                   LengthDisplaySystem system) {
    return draftMessage(text, system, requiredStripMessage(wireEnd.termination->type()),
                        [&wireEnd](double value) { return stripValidationMessage(value, wireEnd); });
}

std::optional<QString> tinDraftValidationMessage(const QString& text, const WireEnd& wireEnd,
                                                 LengthDisplaySystem system) {
    return draftMessage(text, system, requiredTinMessage(wireEnd.termination->type()),
                        [&wireEnd](double value) { return tinValidationMessage(value, wireEnd); });
}

std::vector<EngineeringReview> preparationReviewsFor(const CableProject& project,
                                                     const ConductorEndpointReference& endpoint) {
    // A review must match both the endpoint and one of the codes; its status is not looked at.
    const auto& codes = legacyPreparationReviewCodes();
    std::vector<EngineeringReview> reviews;
    for (EngineeringReview& review : project.engineeringReviews()) {
        if (review.endpoint() == endpoint && std::find(codes.begin(), codes.end(), review.code()) != codes.end())
            reviews.push_back(std::move(review));
    }
    return reviews;
}

QString preparationReviewTitle(const QString& code) {
    if (code == u"LEGACY_PREPARATION_LENGTH_CONFLICT") return QStringLiteral("Legacy length conflict");
    if (code == u"LEGACY_REQUIRED_STRIP_LENGTH_UNKNOWN") return QStringLiteral("Strip length requires confirmation");
    if (code == u"LEGACY_CONNECTOR_STRIP_LENGTH_UNKNOWN")
        return QStringLiteral("Connector preparation requires confirmation");
    if (code == u"LEGACY_CONNECTOR_STANDALONE_TERMINATION")
        return QStringLiteral("Connector and standalone termination conflict");
    return code;
}

QString endpointLabel(const ConductorEndpointReference& endpoint) {
    const QString member = endpoint.memberKind == ProjectMemberKind::cableRun ? QStringLiteral("Cable core")
                                                                              : QStringLiteral("SingleWire");
    return member + u' ' + endpoint.conductorId + QStringLiteral(", Side ") +
           (endpoint.side == CableSide::a ? QStringLiteral("A") : QStringLiteral("B"));
}

QString releaseStatusLine(const ConductorPreparationReleaseResult& result) {
    using Blocker = ConductorPreparationReleaseBlocker;
    const auto& blockers = result.blockers();
    const auto localizations = AppLocalizationsContext::application().l10n();
    if (blockers.empty()) return localizations->generatedPreparationTerm(u"ready", QStringLiteral("Ready"));
    // The graver blockers win: an end with both an invalid preparation and an active review reads
    // "Invalid preparation". What remains after this test is the review blocker.
    if (blockers.contains(Blocker::endpointMissing) || blockers.contains(Blocker::invalidPreparation))
        return screenText(QStringLiteral("Invalid preparation"));
    return localizations->generatedPreparationTerm(u"reviewRequired", QStringLiteral("Review required"));
}

QString releaseStatusExplanation(const ConductorPreparationReleaseResult& result) {
    using Blocker = ConductorPreparationReleaseBlocker;
    const auto& blockers = result.blockers();
    if (blockers.empty())
        return fixedText(QStringLiteral("This conductor endpoint is ready."),
                         QStringLiteral("Dieser Leiterendpunkt ist bereit."));
    // Splits what the status line shows as one: a missing endpoint gets its own sentence and is
    // tested first, since the lengths of an end that is gone no longer matter.
    if (blockers.contains(Blocker::endpointMissing))
        return fixedText(QStringLiteral("The conductor endpoint no longer exists."),
                         QStringLiteral("Der Leiterendpunkt ist nicht mehr vorhanden."));
    if (blockers.contains(Blocker::invalidPreparation))
        return fixedText(QStringLiteral("The strip/tinning values do not satisfy preparation requirements."),
                         QStringLiteral("Die Abisolier- und Verzinnungswerte erfüllen die Anforderungen an die "
                                        "Leitervorbereitung nicht."));
    return fixedText(QStringLiteral("An unresolved or acknowledged engineering review remains active."),
                     QStringLiteral("Eine ungelöste oder bestätigte technische Prüfung ist weiterhin aktiv."));
}

ConductorPreparationEditor::ConductorPreparationEditor(ConductorPreparationEditorArguments arguments, QWidget* parent)
    : QWidget(parent), arguments_(std::move(arguments)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    heading_ = makeBoldLabel(QString(), this);
    layout->addWidget(heading_);
    note_ = makeHelpLabel(this);
    layout->addWidget(note_);

    // The callbacks hand over the member strip_ itself. messageOf() and commit() tell the two
    // fields apart by address, so a copy of a FieldState would be taken for the tinning field.
    strip_.field = new PreparationLengthField(this, [this] { change(strip_); }, [this] { commit(strip_); });
    layout->addWidget(strip_.field);
    tin_.field = new PreparationLengthField(this, [this] { change(tin_); }, [this] { commit(tin_); });
    layout->addWidget(tin_.field);

    releaseStatus_ = new QFrame(this);
    // The style sheet set in refreshRelease() selects by this property, so the background reaches
    // this frame and not the labels in it, which are frames as well.
    releaseStatus_->setProperty("preparationReleaseStatus", true);
    auto* releaseLayout = new QVBoxLayout(releaseStatus_);
    releaseLayout->setContentsMargins(12, 10, 12, 10);
    releaseLayout->setSpacing(4);
    releaseLine_ = makeBoldLabel(QString(), releaseStatus_);
    releaseLayout->addWidget(releaseLine_);
    releaseExplanation_ = new QLabel(releaseStatus_);
    releaseExplanation_->setTextFormat(Qt::PlainText);
    releaseExplanation_->setWordWrap(true);
    releaseLayout->addWidget(releaseExplanation_);
    layout->addWidget(releaseStatus_);

    reviewLayout_ = new QVBoxLayout;
    reviewLayout_->setContentsMargins(0, 0, 0, 0);
    reviewLayout_->setSpacing(8);
    layout->addLayout(reviewLayout_);
    reviewCards_ = std::make_unique<KeyedWidgetList<EngineeringReviewCard>>(reviewLayout_);

    // The fields, the status box and the card list must exist before these calls, which fill them
    // from arguments_.
    refreshLabels();
    resetFields();
    refreshRelease();
}

// The child widgets are deleted by the QWidget base destructor, after strip_, tin_ and arguments_
// are gone. A focus loss at that point would call commit() on destroyed members, so the filters
// are taken off while the fields still live.
ConductorPreparationEditor::~ConductorPreparationEditor() {
    // Leaving a field commits it; the widgets going away must not.
    strip_.field->field()->removeEventFilter(strip_.field);
    tin_.field->field()->removeEventFilter(tin_.field);
}

QLineEdit* ConductorPreparationEditor::stripField() const {
    return strip_.field->field();
}

QLineEdit* ConductorPreparationEditor::tinField() const {
    return tin_.field->field();
}

QString ConductorPreparationEditor::stripErrorText() const {
    return strip_.field->shownError();
}

QString ConductorPreparationEditor::tinErrorText() const {
    return tin_.field->shownError();
}

EngineeringReviewCard* ConductorPreparationEditor::reviewCard(const QString& reviewId) const {
    return reviewCards_->find(reviewId);
}

void ConductorPreparationEditor::setArguments(ConductorPreparationEditorArguments arguments) {
    // Compared before arguments_ is overwritten. A new display system counts like a new end,
    // because a draft typed in the old unit would be read as a different length in the new one.
    const bool anotherEnd = arguments.keyPrefix != arguments_.keyPrefix ||
                            arguments.lengthDisplaySystem != arguments_.lengthDisplaySystem;
    arguments_ = std::move(arguments);
    refreshLabels();
    if (anotherEnd) {
        resetFields();
    } else {
        const WireEnd& end = endOrPlain(arguments_.wireEnd);
        // Brings one field in line with its stored value and returns whether its own report came
        // back. If a commit reported 5 mm and the model now holds 5, the typed "5.0" stays as it
        // is; a later update to 7 differs from the shown 5 and replaces the text. If the stored
        // value is the one already shown, an open draft survives, so an update caused by the other
        // field does not disturb typing.
        const auto follow = [this](FieldState& state, const std::optional<double>& storedMm) {
            bool echoArrived = false;
            if (state.awaitingEcho && sameStored(storedMm, state.pendingMm)) {
                // Our own report came back: the typed text stays.
                state.awaitingEcho = false;
                echoArrived = true;
            } else if (!sameStored(storedMm, state.shownMm)) {
                // Changed elsewhere: the model's value replaces the draft.
                state.field->replaceText(lengthModelText(arguments_.lengthDisplaySystem, storedMm));
                state.draftOpen = false;
                state.error.reset();
            }
            // Taken over on every path, so that the next update is compared with the latest stored
            // value.
            state.shownMm = storedMm;
            return echoArrived;
        };
        // The strip field goes first. With a strip length of 5 and a typed tinning of 8 the
        // tinning field complains; once a strip length of 10 is echoed, the draft is judged anew
        // and the complaint goes.
        const bool stripEcho = follow(strip_, end.stripLengthMm);
        // The tinning checks read the strip length: a typed tinning text is
        // judged again against the new one.
        if (stripEcho && tin_.draftOpen) setError(tin_, tinMessage());
        // Runs after the recheck, so a tinning length changed elsewhere still replaces the draft
        // together with its new message.
        follow(tin_, end.tinningLengthMm);
    }
    refreshRelease();
}

void ConductorPreparationEditor::refreshLabels() {
    const QString heading = screenText(QStringLiteral("Conductor preparation"));
    if (heading_->text() != heading) heading_->setText(heading);
    showLineText(note_, screenText(QStringLiteral("Blank means unknown. Zero is an explicit value.")));
    const QString& prefix = arguments_.keyPrefix;
    const LengthDisplaySystem system = arguments_.lengthDisplaySystem;
    strip_.field->showView(QStringLiteral("Strip length"), prefix + QStringLiteral("-strip-length"), system,
                           QStringLiteral("Authoritative bare-conductor length"));
    tin_.field->showView(QStringLiteral("Tinning length"), prefix + QStringLiteral("-tinning-length"), system,
                         QStringLiteral("Tinned portion within the stripped length"));
}

void ConductorPreparationEditor::resetFields() {
    const WireEnd& end = endOrPlain(arguments_.wireEnd);
    const LengthDisplaySystem system = arguments_.lengthDisplaySystem;
    // The pending report is dropped too; otherwise a value reported for the previous end could
    // pass for an echo on this one.
    for (FieldState* state : {&strip_, &tin_}) {
        state->draftOpen = false;
        state->awaitingEcho = false;
        state->pendingMm.reset();
        state->error.reset();
    }
    strip_.shownMm = end.stripLengthMm;
    tin_.shownMm = end.tinningLengthMm;
    strip_.field->replaceText(lengthModelText(system, end.stripLengthMm));
    tin_.field->replaceText(lengthModelText(system, end.tinningLengthMm));
}

std::optional<QString> ConductorPreparationEditor::stripMessage() const {
    return stripDraftValidationMessage(stripField()->text(), endOrPlain(arguments_.wireEnd),
                                       arguments_.lengthDisplaySystem);
}

std::optional<QString> ConductorPreparationEditor::tinMessage() const {
    return tinDraftValidationMessage(tinField()->text(), endOrPlain(arguments_.wireEnd), arguments_.lengthDisplaySystem);
}

// The argument must be strip_ or tin_ itself, as the address decides.
std::optional<QString> ConductorPreparationEditor::messageOf(const FieldState& state) const {
    return &state == &strip_ ? stripMessage() : tinMessage();
}

// state.error mirrors what the field shows, so an equal message is not applied again on each
// keystroke.
void ConductorPreparationEditor::setError(FieldState& state, std::optional<QString> error) {
    if (error == state.error) return;
    state.error = std::move(error);
    state.field->showMessage(state.error);
}

void ConductorPreparationEditor::change(FieldState& state) {
    state.draftOpen = true;
    setError(state, messageOf(state));
}

void ConductorPreparationEditor::commit(FieldState& state) {
    // Only typing opens a draft. Passing through a field without typing therefore reports nothing,
    // and the stored value is not replaced by its own rounded display text.
    if (!state.draftOpen) return;
    const QString text = state.field->field()->text();
    std::optional<QString> message = messageOf(state);
    const bool valid = !message.has_value();
    setError(state, std::move(message));
    // Blank passes even where a length is required: the required message stays visible, but
    // "unknown" is reported. Any other text with a message stops here with its draft still open,
    // so it can be corrected and committed again.
    if (!text.trimmed().isEmpty() && !valid) return;
    // Closed before the report, because the callback may move the focus and so bring on another
    // commit of the same text.
    state.draftOpen = false;
    const WireEnd& end = endOrPlain(arguments_.wireEnd);
    const bool strip = &state == &strip_;
    report(state, strip ? end.stripLengthMm : end.tinningLengthMm, parsedOrNone(text, arguments_.lengthDisplaySystem),
           strip ? arguments_.onStripLengthChanged : arguments_.onTinningLengthChanged);
}

void ConductorPreparationEditor::report(FieldState& state, const std::optional<double>& storedMm,
                                        const std::optional<double>& value,
                                        const std::function<void(std::optional<double>)>& callback) {
    // Text that comes to the stored value, such as "5.0" over a stored 5, is no change. Nothing is
    // sent and no echo is awaited.
    if (sameTechnicalValue(storedMm, value)) return;
    // Both are set before the callback, which may call setArguments() before it returns; the echo
    // must be recognised even then. storedMm may refer into the wire end that such an update
    // releases, so it is not read after this point.
    state.pendingMm = value;
    state.awaitingEcho = true;
    // The callback may update this editor: take a copy first.
    const auto copy = callback;
    runUserAction("Conductor preparation", [&] {
        if (copy) copy(value);
    });
}

void ConductorPreparationEditor::refreshRelease() {
    // Without a project or an endpoint the box is hidden, and releaseStatusBox() returns null on
    // that ground. The rest still runs with no reviews, so that cards of an earlier endpoint do
    // not stay.
    const bool shown = arguments_.project != nullptr && arguments_.endpoint.has_value();
    releaseStatus_->setVisible(shown);
    std::vector<EngineeringReview> reviews;
    bool canResolve = false;
    if (shown) {
        const ConductorEndpointReference& endpoint = *arguments_.endpoint;
        const ConductorPreparationReleaseResult result =
            ConductorPreparationReleaseProjection::evaluate(*arguments_.project, endpoint);
        const QString line = releaseStatusLine(result);
        // Set on each refresh, as the key prefix can change with the arguments.
        releaseStatus_->setObjectName(arguments_.keyPrefix + QStringLiteral("-release-status"));
        // name() gives the colour as #rrggbb without its alpha, so 0xFFE8F5E9 enters the style
        // sheet as #e8f5e9.
        releaseStatus_->setStyleSheet(QStringLiteral("QFrame[preparationReleaseStatus=\"true\"] { background: %1; "
                                                     "border-radius: 8px; }")
                                          .arg(QColor::fromRgba(result.isEligible() ? releasedColor : blockedColor)
                                                   .name()));
        releaseStatus_->setAccessibleName(fixedText(QStringLiteral("Preparation release status: "),
                                                    QStringLiteral("Freigabestatus der Leitervorbereitung: ")) +
                                          line);
        releaseLine_->setText(line);
        releaseExplanation_->setText(releaseStatusExplanation(result));
        reviews = preparationReviewsFor(*arguments_.project, endpoint);
        // Reviews may be resolved only when nothing else blocks the end; an invalid length has to
        // be put right first.
        canResolve = onlyReviewBlockers(result);
    }
    // The ids run parallel to reviews, so the index passed to the update function below finds the
    // review of its card.
    std::vector<QString> ids;
    ids.reserve(reviews.size());
    for (const EngineeringReview& review : reviews) ids.push_back(review.id());
    const auto onAcknowledge = arguments_.onAcknowledgeReview;
    const auto onResolve = arguments_.onResolveReview;
    reviewCards_->sync(
        ids,
        [this](const QString& id) {
            // Created with empty callbacks; the update step supplies them, together with the
            // review.
            return new EngineeringReviewCard(QStringLiteral("preparation-review-") + id, {}, {}, this);
        },
        [&](EngineeringReviewCard& card, int index) {
            const EngineeringReview& review = reviews[std::size_t(index)];
            // Renewed on every sync, since a card kept from before would otherwise go on calling
            // the callbacks of the previous arguments.
            card.setCallbacks(onAcknowledge, onResolve);
            card.setReview(review,
                           {.title = preparationReviewTitle(review.code()),
                            .subtitle = review.endpoint() ? endpointLabel(*review.endpoint()) : QString(),
                            .body = review.explanation()},
                           canResolve);
        });
}

}  // namespace veltrion
