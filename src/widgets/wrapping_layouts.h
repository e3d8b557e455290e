#pragma once

#include <QLayout>
#include <QList>

class QLabel;

namespace veltrion {

// A paragraph drawn from the top left and wrapped at word boundaries.
inline constexpr int wrappedTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// Widgets side by side in their preferred widths, continued on the next
// line where the width runs out (rows of buttons), so that none is cut off
// in a narrow column. A widget wider than the whole width gets the whole
// width.
class FlowLayout final : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 8);
    ~FlowLayout() override;

    // Segments (of a segmented choice) share one line in equal widths where
    // they all fit, else each takes a line of its own across the width.
    void setSegmented(bool segmented) { segmented_ = segmented; }

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in the rectangle (only measures without apply) and
    // answers the height they take.
    int arrange(const QRect& rect, bool apply) const;
    int arrangeSegments(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
    bool segmented_ = false;
};

// A caption and its control: side by side (the caption left, the control
// at its preferred width on the right) where both fit in one line, else
// the caption above the control, wrapped at word boundaries, with the
// control across the width when it can grow.
class FieldRowLayout final : public QLayout {
public:
    FieldRowLayout(QLabel* label, QWidget* control, QWidget* parent = nullptr);
    ~FieldRowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

    // Whether the caption and the control share a line at the width.
    bool fitsBeside(int width) const;
    // Side by side, the caption keeps its own width and the control takes
    // the rest of the line (instead of its preferred width at the right).
    void setControlFills(bool fills) { controlFills_ = fills; }

private:
    int labelLineWidth() const;
    int arrange(const QRect& rect, bool apply) const;

    QLabel* label_;
    QLayoutItem* labelItem_;
    QLayoutItem* controlItem_;
    bool controlFills_ = false;
};

// A widget holding the label and the control in a FieldRowLayout.
QWidget* makeFieldRow(QLabel* label, QWidget* control, QWidget* parent);

}  // namespace veltrion
