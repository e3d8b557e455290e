#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QToolButton;

namespace veltrion {

// What a resize handle does and shows.
struct PanelResizeHandleFields {
    // Called on every horizontal drag update with that update's distance in
    // logical pixels; none makes the handle inert.
    std::function<void(double)> onDragDelta{};
    // Called when a horizontal drag ends.
    std::function<void()> onDragEnd{};
    double width = 8;
    // Tooltip and accessible name of the expand button.
    std::optional<QString> tooltip{};
    std::optional<QIcon> icon{};
    // When given, the handle shows an expand button instead of its grip.
    std::function<void()> onExpand{};
};

// The strip between two workspace columns: a grip that resizes the column
// on its left by dragging, or, while that column is collapsed, a button
// that expands it.
class PanelResizeHandle final : public QWidget {
    Q_OBJECT

public:
    static constexpr int gripWidth = 2;
    static constexpr int gripHeight = 32;
    static constexpr int expandIconSize = 18;

    explicit PanelResizeHandle(QWidget* parent = nullptr);

    void setFields(PanelResizeHandleFields fields);
    const PanelResizeHandleFields& fields() const { return fields_; }
    double handleWidth() const { return fields_.width; }
    // The expand button; hidden without an expand callback.
    QToolButton& expandButton() const { return *expandButton_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void placeExpandButton();

    PanelResizeHandleFields fields_;
    QToolButton* expandButton_;
    bool pressed_ = false;
    bool dragging_ = false;
    double lastX_ = 0;
};

}  // namespace veltrion
