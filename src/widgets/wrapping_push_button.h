#pragma once

#include <QPushButton>

namespace veltrion {

// A push button whose text wraps at word boundaries where the width runs
// out (a long label in a narrow column), its icon beside the first line;
// where its text fits in one line it is drawn as a plain button. Given
// more height than its text needs (in a row beside something taller) it
// is drawn, and takes clicks, at the height it needs, centred.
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
    bool hitButton(const QPoint& pos) const override;

private:
    // The button's size around contents of the size, as the style frames them.
    QSize sizeAround(QSize contents) const;
    // The room the icon and its gap take before the text.
    int iconRoom() const;
    // The width left for the text in a button of the width.
    int textWidthAt(int width) const;
    bool wrapsAt(int width) const;
    // Where the button is drawn: its height as far as its text needs it.
    QRect face() const;
};

}  // namespace veltrion
