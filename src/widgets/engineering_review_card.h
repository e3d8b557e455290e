#pragma once

#include "models/engineering_review.h"

#include <QFrame>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace veltrion {

// The status word of a review: "Unresolved" / "Ungeklärt", "Acknowledged" /
// "Bestätigt", "Resolved" / "Gelöst".
QString reviewStatusLabel(EngineeringReviewStatus status);

// What a review card shows besides the review's status. The texts are
// shown as they stand.
struct EngineeringReviewCardContent {
    QString title{};
    // A line between the title and the status, hidden when empty.
    QString subtitle{};
    QString body{};
};

// One engineering review on an amber card: bold title, optional subtitle,
// "Status: " and the status word, the body and, until the review is
// resolved, the buttons "Acknowledge" (enabled while it is unresolved and
// there is an acknowledge callback) and "Resolve" (enabled while resolvable
// and there is a resolve callback), keyed "acknowledge-" and "resolve-"
// followed by the review ID.
class EngineeringReviewCard final : public QFrame {
    Q_OBJECT

public:
    using Callback = std::function<void(const QString&)>;

    EngineeringReviewCard(const QString& key, Callback onAcknowledge, Callback onResolve, QWidget* parent = nullptr);

    void setReview(EngineeringReview review, EngineeringReviewCardContent content, bool resolvable);
    void setCallbacks(Callback onAcknowledge, Callback onResolve);

    const EngineeringReview& review() const { return *review_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* subtitleLabel() const { return subtitle_; }
    QLabel* statusLabel() const { return status_; }
    QLabel* bodyLabel() const { return body_; }
    QPushButton* acknowledgeButton() const { return acknowledge_; }
    QPushButton* resolveButton() const { return resolve_; }

private:
    void refresh();
    void report(const Callback& callback);

    std::optional<EngineeringReview> review_;
    bool resolvable_ = false;
    Callback onAcknowledge_;
    Callback onResolve_;
    QLabel* title_;
    QLabel* subtitle_;
    QLabel* status_;
    QLabel* body_;
    QWidget* buttons_;
    QPushButton* acknowledge_;
    QPushButton* resolve_;
};

}  // namespace veltrion
