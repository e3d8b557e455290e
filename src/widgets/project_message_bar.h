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
    // The text shown, or the last one shown once hidden.
    QString text() const;

private:
    QLabel* label_;
    QTimer* hideTimer_;
};

}  // namespace veltrion
