#pragma once

#include <QComboBox>

namespace veltrion {

// A dropdown whose shown entry wraps at word boundaries where the width
// runs out (a long entry in a narrow column) instead of being cut off. It
// is as tall as its tallest entry needs at its width, so that choosing
// another entry never moves what stands below it.
class WrappingComboBox final : public QComboBox {
public:
    explicit WrappingComboBox(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the entry's text is drawn in a dropdown of the size.
    QRect textRectAt(QSize size) const;
    bool fitsInOneLine(const QString& text, int textWidth) const;
};

}  // namespace veltrion
