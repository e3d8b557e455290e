#pragma once

#include <QPushButton>

namespace veltrion {

// A push button whose text wraps at word boundaries where the width runs
// out (a long label in a narrow column), its icon beside the first line;
// where its text fits in one line it is drawn as a plain button.
class WrappingPushButton final : public QPushButton {
public:
    explicit WrappingPushButton(QWidget* parent = nullptr);
    explicit WrappingPushButton(const QString& text, QWidget* parent = nullptr);
    WrappingPushButton(const QIcon& icon, const QString& text, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The button's size around contents of the size, as the style frames them.
    QSize sizeAround(QSize contents) const;
    // The room the icon and its gap take before the text.
    int iconRoom() const;
    // The width left for the text in a button of the width.
    int textWidthAt(int width) const;
    bool wrapsAt(int width) const;
};

}  // namespace veltrion
