#pragma once

#include "models/conductor_endpoint_reference.h"
#include "models/conductor_preparation.h"
#include "models/engineering_review.h"
#include "utils/length_display_preferences.h"

#include <QFrame>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace veltrion {

class CableProject;
class ConductorPreparationReleaseResult;
class EngineeringReviewCard;
class PreparationLengthField;
class WireEnd;
template <typename Widget>
class KeyedWidgetList;

// The message of a preparation issue in the active catalogue, with "0" as
// the minimum of the "greater than" texts.
QString preparationIssueMessage(ConductorPreparationIssue issue);

// "Strip length is required for this termination." for stripped and tinned
// ends; none for the others.
std::optional<QString> requiredStripMessage(TerminationType type);
// "Tinning length is required for a tinned end." for tinned ends.
std::optional<QString> requiredTinMessage(TerminationType type);

// The first strip issue (negative, not positive, exceeded by the tinning)
// of strip length x with the end's stored termination and tinning length.
std::optional<QString> stripValidationMessage(double stripMm, const WireEnd& wireEnd);
// The first tinning issue (negative, not positive, strip not positive,
// exceeding the strip) of tinning length x with the end's stored strip
// length and termination.
std::optional<QString> tinValidationMessage(double tinningMm, const WireEnd& wireEnd);

// The message under a field for its (untrimmed) text: the required message
// when blank, "Enter a finite, non-negative number." when it is no length,
// else the validation message of the value.
std::optional<QString> stripDraftValidationMessage(const QString& text, const WireEnd& wireEnd,
                                                   LengthDisplaySystem system);
std::optional<QString> tinDraftValidationMessage(const QString& text, const WireEnd& wireEnd,
                                                 LengthDisplaySystem system);

// The reviews of the project about the preparation of this conductor end
// (the four legacy preparation codes on this very endpoint, whatever their
// status), in the project's order.
std::vector<EngineeringReview> preparationReviewsFor(const CableProject& project,
                                                     const ConductorEndpointReference& endpoint);
// The card title of a review code ("Legacy length conflict", ...; another
// code stands for itself). English in both languages.
QString preparationReviewTitle(const QString& code);
// "Cable core w1, Side A" or "SingleWire sw1, Side B". English in both
// languages.
QString endpointLabel(const ConductorEndpointReference& endpoint);

// The status line of a release result: "Ready", "Invalid preparation" or
// "Review required" in the active catalogue.
QString releaseStatusLine(const ConductorPreparationReleaseResult& result);
// The sentence under the status line.
QString releaseStatusExplanation(const ConductorPreparationReleaseResult& result);

struct ConductorPreparationEditorArguments {
    // A new prefix means another wire end: drafts and messages start afresh.
    QString keyPrefix{};
    // The live wire end; its stored values are read when the editor is
    // updated and when it reports.
    std::shared_ptr<const WireEnd> wireEnd{};
    // Committed lengths in mm; none: not specified.
    std::function<void(std::optional<double>)> onStripLengthChanged{};
    std::function<void(std::optional<double>)> onTinningLengthChanged{};
    LengthDisplaySystem lengthDisplaySystem = LengthDisplaySystem::metric;
    // With both: the release status and the review cards of the endpoint.
    const CableProject* project = nullptr;
    std::optional<ConductorEndpointReference> endpoint{};
    std::function<void(const QString&)> onAcknowledgeReview{};
    std::function<void(const QString&)> onResolveReview{};
};

// The strip and tinning lengths of one wire end with, when the project and
// the endpoint are given, the end's release status and its preparation
// reviews. A length is reported only when committed (Enter or leaving the
// field) with an open draft and valid or blank; typing shows the message at
// once and reports nothing. The editor remembers what it reported and keeps
// the typed text when the model echoes it back.
class ConductorPreparationEditor final : public QWidget {
    Q_OBJECT

public:
    explicit ConductorPreparationEditor(ConductorPreparationEditorArguments arguments, QWidget* parent = nullptr);
    ~ConductorPreparationEditor() override;

    // The owner's update after a model change.
    void setArguments(ConductorPreparationEditorArguments arguments);
    const ConductorPreparationEditorArguments& arguments() const { return arguments_; }

    QLineEdit* stripField() const;
    QLineEdit* tinField() const;
    const std::optional<QString>& stripError() const { return strip_.error; }
    const std::optional<QString>& tinError() const { return tin_.error; }
    // The text shown under a field (empty when none).
    QString stripErrorText() const;
    QString tinErrorText() const;
    bool stripDraftOpen() const { return strip_.draftOpen; }
    bool tinDraftOpen() const { return tin_.draftOpen; }

    // Null without project or endpoint.
    QFrame* releaseStatusBox() const { return releaseStatus_->isHidden() ? nullptr : releaseStatus_; }
    QLabel* releaseStatusLineLabel() const { return releaseLine_; }
    QLabel* releaseStatusExplanationLabel() const { return releaseExplanation_; }
    EngineeringReviewCard* reviewCard(const QString& reviewId) const;

private:
    struct FieldState {
        PreparationLengthField* field = nullptr;
        bool draftOpen = false;
        std::optional<double> pendingMm{};
        bool awaitingEcho = false;
        // The stored value as last shown.
        std::optional<double> shownMm{};
        // The message under the field.
        std::optional<QString> error{};
    };

    // Typing in a field: the draft opens and the message shows at once.
    void change(FieldState& state);
    // Enter or leaving the field: an open draft that is blank or valid is
    // reported.
    void commit(FieldState& state);
    void setError(FieldState& state, std::optional<QString> error);
    std::optional<QString> messageOf(const FieldState& state) const;
    std::optional<QString> stripMessage() const;
    std::optional<QString> tinMessage() const;
    void report(FieldState& state, const std::optional<double>& storedMm, const std::optional<double>& value,
                const std::function<void(std::optional<double>)>& callback);
    // Both fields show the stored values without drafts or messages.
    void resetFields();
    void refreshLabels();
    void refreshRelease();

    ConductorPreparationEditorArguments arguments_;
    FieldState strip_;
    FieldState tin_;
    QLabel* heading_;
    QLabel* note_;
    QFrame* releaseStatus_;
    QLabel* releaseLine_;
    QLabel* releaseExplanation_;
    QVBoxLayout* reviewLayout_;
    std::unique_ptr<KeyedWidgetList<EngineeringReviewCard>> reviewCards_;
};

}  // namespace veltrion
