#pragma once

#include "models/wire_color.h"

#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QIcon>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;

namespace veltrion {

// The 24 x 24 swatch of a colour with a black border of 1 pixel: filled
// with its one value, a left-to-right gradient through two or more, empty
// for none.
QIcon wireColorSwatch(const WireColor& color);

// The fill of a colour swatch in rect: its one colour, a left-to-right
// gradient through two or more, no brush for none.
QBrush colorSwatchBrush(const std::vector<QColor>& colors, const QRectF& rect);
// The same for the colours of a list model's role (a QVariantList of QColor).
QBrush colorSwatchBrush(const QVariant& colors, const QRectF& rect);

// A dropdown of a palette: one entry per colour (swatch and localised
// name). The colour shown selects the entry equal to it; a colour outside
// the palette is shown as an extra entry after it. Only a user's choice of
// a palette entry is reported, never a change made from the model.
class WireColorComboBox final : public QComboBox {
public:
    WireColorComboBox(std::vector<WireColor> palette, QWidget* parent = nullptr);

    // Shows the colour; a colour outside the palette gets an entry of its
    // own after the palette's.
    void setColor(const WireColor& color);
    void setColors(std::vector<WireColor> palette);
    void setOnChanged(std::function<void(const WireColor&)> onChanged) { onChanged_ = std::move(onChanged); }

private:
    void fill();

    std::vector<WireColor> palette_;
    std::optional<WireColor> color_;
    std::function<void(const WireColor&)> onChanged_;
};

struct CableColorPickerArguments {
    WireColor color = basicWireColor(u"Grey");
    std::function<void(const WireColor&)> onChanged{};
    // English caption; none shows "Cable color".
    std::optional<QString> label{};
};

// The captioned colour dropdown of the cable panel over the basic colours.
class CableColorPicker final : public QWidget {
public:
    explicit CableColorPicker(CableColorPickerArguments arguments, QWidget* parent = nullptr);
    void setArguments(CableColorPickerArguments arguments);
    WireColorComboBox* comboBox() const { return comboBox_; }

private:
    QLabel* caption_;
    WireColorComboBox* comboBox_;
};

struct WireColorPickerArguments {
    WireColor color = basicWireColor(u"Grey");
    std::function<void(const WireColor&)> onChanged{};
    // The palette offered; none offers the basic colours.
    std::optional<std::vector<WireColor>> colors{};
    // English caption, shown before the dropdown followed by ":".
    std::optional<QString> label{};
};

// A colour dropdown in one row with an inline caption.
class WireColorPicker final : public QWidget {
public:
    explicit WireColorPicker(WireColorPickerArguments arguments, QWidget* parent = nullptr);
    void setArguments(WireColorPickerArguments arguments);
    WireColorComboBox* comboBox() const { return comboBox_; }

private:
    QLabel* caption_;
    WireColorComboBox* comboBox_;
};

}  // namespace veltrion
