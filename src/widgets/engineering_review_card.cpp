/*
 * Builds the card's widgets once in the constructor and fills them later from the stored review.
 * setReview and setCallbacks store what they are given and end in refresh, which derives the
 * button keys, the status line and what is visible or enabled. A click goes through report, which
 * passes the review's ID to the stored callback. The card does not change the status itself: a new
 * one shows after the next setReview.
 */
#include "widgets/engineering_review_card.h"

#include "widgets/editor_text.h"
#include "widgets/fixed_text.h"
#include "widgets/wrapping_push_button.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltrion {

namespace {

// Laid out as 0xAARRGGBB: the leading FF is full opacity, and name() in the constructor turns the
// rest into "#fff3e0" for the style sheet.
constexpr QRgb reviewCardColor = 0xFFFFF3E0;

// Plain text format keeps markup in a review's text visible as typed; by default a QLabel would
// detect and render it.
QLabel* makeTextLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

}  // namespace

QString reviewStatusLabel(EngineeringReviewStatus status) {
    switch (status) {
    case EngineeringReviewStatus::unresolved:
        return fixedText(QStringLiteral("Unresolved"), QStringLiteral("Ungeklärt"));
    case EngineeringReviewStatus::acknowledged:
        return fixedText(QStringLiteral("Acknowledged"), QStringLiteral("Bestätigt"));
    case EngineeringReviewStatus::resolved:
        return fixedText(QStringLiteral("Resolved"), QStringLiteral("Gelöst"));
    }
    // Reached only for a value outside the enumerators above; the label is then a null string.
    return {};
}

EngineeringReviewCard::EngineeringReviewCard(const QString& key, Callback onAcknowledge, Callback onResolve,
                                             QWidget* parent)
    : QFrame(parent), onAcknowledge_(std::move(onAcknowledge)), onResolve_(std::move(onResolve)) {
    setObjectName(key);
    // Review IDs hold colons, which an ID selector cannot take.
    setProperty("engineeringReviewCard", true);
    setStyleSheet(QStringLiteral("QFrame[engineeringReviewCard=\"true\"] { background: %1; border-radius: 12px; }")
                      .arg(QColor::fromRgba(reviewCardColor).name()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    title_ = makeBoldLabel(QString(), this);
    title_->setWordWrap(true);
    layout->addWidget(title_);
    subtitle_ = makeTextLabel(this);
    layout->addWidget(subtitle_);
    status_ = makeTextLabel(this);
    layout->addWidget(status_);
    body_ = makeTextLabel(this);
    layout->addWidget(body_);
    buttons_ = new QWidget(this);
    auto* row = new QHBoxLayout(buttons_);
    row->setContentsMargins(0, 0, 0, 0);
    acknowledge_ = new WrappingPushButton(screenText(QStringLiteral("Acknowledge")), buttons_);
    resolve_ = new WrappingPushButton(screenText(QStringLiteral("Resolve")), buttons_);
    resolve_->setStyleSheet(QStringLiteral("QPushButton:enabled { background: %1; color: white; }")
                                .arg(primaryColor().name()));
    row->addWidget(acknowledge_);
    row->addWidget(resolve_);
    row->addStretch(1);
    layout->addWidget(buttons_);
    connect(acknowledge_, &QPushButton::clicked, this, [this] { report(onAcknowledge_); });
    connect(resolve_, &QPushButton::clicked, this, [this] { report(onResolve_); });
}

void EngineeringReviewCard::setReview(EngineeringReview review, EngineeringReviewCardContent content, bool resolvable) {
    review_ = std::move(review);
    resolvable_ = resolvable;
    title_->setText(content.title);
    showLineText(subtitle_, content.subtitle);
    body_->setText(content.body);
    refresh();
}

// The buttons' enabled state depends on whether a callback is there, so new callbacks need a
// refresh even when the review stays the same.
void EngineeringReviewCard::setCallbacks(Callback onAcknowledge, Callback onResolve) {
    onAcknowledge_ = std::move(onAcknowledge);
    onResolve_ = std::move(onResolve);
    refresh();
}

// The parameter refers to onAcknowledge_ or onResolve_ itself, so without the copy a setCallbacks
// made during the call would replace the function while it runs.
void EngineeringReviewCard::report(const Callback& callback) {
    if (!review_) return;
    // The callback may update or drop this card: take copies first.
    const Callback copy = callback;
    const QString id = review_->id();
    runUserAction("Engineering review", [&] {
        if (copy) copy(id);
    });
}

void EngineeringReviewCard::refresh() {
    // Before the first setReview there is no ID to build the keys from; a click in that state ends
    // at the same check in report.
    if (!review_) return;
    const QString& id = review_->id();
    acknowledge_->setObjectName(QStringLiteral("acknowledge-") + id);
    resolve_->setObjectName(QStringLiteral("resolve-") + id);
    const EngineeringReviewStatus status = review_->status();
    status_->setText(QStringLiteral("Status: ") + reviewStatusLabel(status));
    buttons_->setVisible(status != EngineeringReviewStatus::resolved);
    // An acknowledged review can still be resolved: with both callbacks set and resolvable_ true,
    // this button is then disabled and the next one enabled.
    acknowledge_->setEnabled(status == EngineeringReviewStatus::unresolved && bool(onAcknowledge_));
    resolve_->setEnabled(status != EngineeringReviewStatus::resolved && resolvable_ && bool(onResolve_));
}

}  // namespace veltrion
