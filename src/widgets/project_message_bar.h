#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

namespace veltrion {

// A transient message at the bottom of a page: one line of text on a dark
// bar, without action, hidden again after displayDurationMs. A new message
// replaces the shown one and starts its time afresh.
class ProjectMessageBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int displayDurationMs = 4000;

    explicit ProjectMessageBar(QWidget* parent = nullptr);

    void showMessage(const QString& text);
    // A message that stays durationMs; its text carries key as its
    // objectName (the plain text's name when key is empty).
    void showNotice(const QString& text, int durationMs, const QString& key = {});
    // The text shown, or the last one shown once hidden.
    QString text() const;

private:
    QLabel* label_;
    QTimer* hideTimer_;
};

}  // namespace veltrion
