/*
 * Shows a text in a dark bar and hides the bar again when a single-shot timer runs out. Both entry
 * points end in showNotice, which fills the label, brings the bar above its sibling widgets and
 * starts the timer.
 */
#include "widgets/project_message_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

namespace veltrion {

ProjectMessageBar::ProjectMessageBar(QWidget* parent)
    : QWidget(parent), label_(new QLabel(this)), hideTimer_(new QTimer(this)) {
    setObjectName(QStringLiteral("project-message-bar"));
    // A QWidget subclass paints its style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#project-message-bar { background: #323232; border-radius: 4px; }"
                                 "#project-message-bar QLabel { color: white; }"));
    label_->setObjectName(QStringLiteral("project-message-text"));
    label_->setWordWrap(true);
    // Markup characters in a message are shown as typed instead of being read as rich text.
    label_->setTextFormat(Qt::PlainText);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->addWidget(label_);
    hideTimer_->setSingleShot(true);
    hideTimer_->setInterval(displayDurationMs);
    connect(hideTimer_, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

void ProjectMessageBar::showMessage(const QString& text) { showNotice(text, displayDurationMs); }

void ProjectMessageBar::showNotice(const QString& text, int durationMs, const QString& key) {
    label_->setObjectName(key.isEmpty() ? QStringLiteral("project-message-text") : key);
    label_->setText(text);
    show();
    raise();
    // The duration given here replaces the timer's interval, so a 10000 ms notice is not cut off
    // at 4000.
    hideTimer_->start(durationMs);
}

QString ProjectMessageBar::text() const {
    return label_->text();
}

}  // namespace veltrion
