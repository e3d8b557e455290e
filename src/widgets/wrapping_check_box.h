#pragma once

#include <QCheckBox>

namespace veltrion {

// A checkbox whose text wraps at word boundaries where the width runs out,
// the box beside its first line; a click anywhere on it toggles it, as on
// a plain checkbox.
class WrappingCheckBox final : public QCheckBox {
public:
    explicit WrappingCheckBox(QWidget* parent = nullptr);
    explicit WrappingCheckBox(const QString& text, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    // Where the text starts, right of the box and its gap.
    int textOffset() const;
    int lineHeight() const;
    // The row of the box and the text's first line, and where in it the
    // text starts.
    int firstRowHeight() const;
    int textTop() const;
};

}  // namespace veltrion
