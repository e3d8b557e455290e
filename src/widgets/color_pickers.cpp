/*
 * Draws wire colours as swatches and offers them in drop-downs. WireColorComboBox holds the
 * palette, the shown colour and the callback; the two pickers put a caption to it and pass their
 * arguments on. Data goes in through setColors and setColor, and a choice comes out through the
 * callback alone. The combo box relies on item i being palette entry i, with at most one further
 * item after them for a colour the palette lacks.
 */
#include "widgets/color_pickers.h"

#include "l10n/app_localizations_context.h"
#include "l10n/color_name_localization.h"
#include "widgets/editor_text.h"
#include "widgets/fixed_text.h"
#include "widgets/wrapping_layouts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>

namespace veltrion {

namespace {

constexpr int swatchSize = 24;

QLabel* makeBoldCaption(QWidget* parent, int pixelSize) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setWeight(QFont::Bold);
    // Zero keeps the size the label inherited.
    if (pixelSize > 0) font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

}  // namespace

QBrush colorSwatchBrush(const std::vector<QColor>& colors, const QRectF& rect) {
    if (colors.empty()) return Qt::NoBrush;
    // One colour needs no gradient, and returning here keeps the division by size() - 1 below from
    // dividing by zero.
    if (colors.size() == 1) return colors.front();
    QLinearGradient gradient(rect.topLeft(), rect.topRight());
    // Spreads the colours evenly from left to right, the first at 0 and the last at 1: three
    // colours sit at 0, 0.5 and 1 and blend into each other between.
    for (std::size_t i = 0; i < colors.size(); ++i)
        gradient.setColorAt(double(i) / double(colors.size() - 1), colors[i]);
    return gradient;
}

QBrush colorSwatchBrush(const QVariant& colors, const QRectF& rect) {
    std::vector<QColor> values;
    // A variant that cannot be read as a list gives an empty one, and so no brush.
    for (const QVariant& color : colors.toList()) values.push_back(color.value<QColor>());
    return colorSwatchBrush(values, rect);
}

QIcon wireColorSwatch(const WireColor& color) {
    QPixmap pixmap(swatchSize, swatchSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Leaves one pixel free on each side for the outline: with a swatch of 24 the fill covers 1 to
    // 23.
    const QRectF inner(1, 1, swatchSize - 2, swatchSize - 2);
    std::vector<QColor> values;
    for (const ArgbColor argb : color.colors()) values.push_back(QColor::fromRgba(argb));
    painter.fillRect(inner, colorSwatchBrush(values, inner));
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel offset centres the 1 px pen on the outermost pixels, so the outline is sharp
    // and lies around the fill instead of over it.
    painter.drawRect(QRectF(0.5, 0.5, swatchSize - 1, swatchSize - 1));
    // The painter must let go of the pixmap before the icon is made from it.
    painter.end();
    return QIcon(pixmap);
}

WireColorComboBox::WireColorComboBox(std::vector<WireColor> palette, QWidget* parent)
    : QComboBox(parent), palette_(std::move(palette)) {
    setIconSize(QSize(swatchSize, swatchSize));
    // As wide as the longest colour name with its swatch: a cut name
    // ("Green/Y…") reads as another colour.
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    fill();
    // activated is the user's choice only; index changes from setColor are
    // never reported.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= int(palette_.size()) || !onChanged_) return;
        // Colour and callback are both copied before the call, because the callback may set new
        // arguments on the picker, which replaces palette_ and onChanged_ while it is still
        // running.
        const WireColor chosen = palette_[std::size_t(index)];
        const auto onChanged = onChanged_;
        onChanged(chosen);
    });
}

void WireColorComboBox::fill() {
    const auto l10n = AppLocalizationsContext::application().l10n();
    // Removes the extra entry too; setColor at the end adds it again if the remembered colour is
    // still outside the new palette.
    clear();
    for (const WireColor& color : palette_) {
        addItem(wireColorSwatch(color), localizedWireColorName(*l10n, color));
    }
    if (color_.has_value()) setColor(*color_);
}

void WireColorComboBox::setColors(std::vector<WireColor> palette) {
    // An unchanged palette keeps its items and selection, so setting the same arguments again does
    // not rebuild the list.
    if (palette == palette_) return;
    palette_ = std::move(palette);
    fill();
}

void WireColorComboBox::setColor(const WireColor& color) {
    // Remembered even when the palette lacks it, so that fill can restore the selection after the
    // items are rebuilt.
    color_ = color;
    const auto found = std::find(palette_.begin(), palette_.end(), color);
    const int paletteSize = int(palette_.size());
    // A colour outside the palette (a file's "Red" of another shade than the
    // list's) is shown as an entry of its own after the palette's, so the
    // dropdown never reads blank while the wire has a colour. The entry is
    // no choice: picking it reports nothing, and it goes once the colour
    // is one of the palette.
    if (found == palette_.end()) {
        const auto l10n = AppLocalizationsContext::application().l10n();
        const QString name = localizedWireColorName(*l10n, color);
        // The extra entry sits at index paletteSize: with 12 palette colours it is item 12, the
        // 13th. If it is there already it is rewritten in place, so a second unknown colour does
        // not add another.
        if (count() > paletteSize) {
            setItemIcon(paletteSize, wireColorSwatch(color));
            setItemText(paletteSize, name);
        } else {
            addItem(wireColorSwatch(color), name);
        }
        if (currentIndex() != paletteSize) setCurrentIndex(paletteSize);
        return;
    }
    // The palette entry is selected before the extra one is removed; removing the current item
    // first would make the combo box pick another one by itself in between.
    const int index = int(found - palette_.begin());
    if (currentIndex() != index) setCurrentIndex(index);
    while (count() > paletteSize) removeItem(count() - 1);
}

CableColorPicker::CableColorPicker(CableColorPickerArguments arguments, QWidget* parent)
    : QWidget(parent), caption_(makeBoldCaption(this, 0)), comboBox_(new WireColorComboBox(basicWireColors(), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(caption_);
    layout->addWidget(comboBox_);
    setArguments(std::move(arguments));
}

void CableColorPicker::setArguments(CableColorPickerArguments arguments) {
    // A label given by the caller replaces the built-in caption, which comes in English and
    // German.
    caption_->setText(arguments.label.has_value() ? screenText(*arguments.label)
                                                  : fixedText(QStringLiteral("Cable color"), QStringLiteral("Kabelfarbe")));
    comboBox_->setOnChanged(std::move(arguments.onChanged));
    comboBox_->setColor(arguments.color);
}

WireColorPicker::WireColorPicker(WireColorPickerArguments arguments, QWidget* parent)
    : QWidget(parent), caption_(makeBoldCaption(this, 16)), comboBox_(new WireColorComboBox(basicWireColors(), this)) {
    // The caption beside the dropdown, or above it in a narrow column.
    auto* layout = new FieldRowLayout(caption_, comboBox_, this);
    layout->setSpacing(4);
    layout->setControlFills(true);
    setArguments(std::move(arguments));
}

void WireColorPicker::setArguments(WireColorPickerArguments arguments) {
    // Without a label the caption is hidden and its old text stays unused; unlike the cable
    // picker, there is no default caption here.
    caption_->setVisible(arguments.label.has_value());
    if (arguments.label.has_value()) caption_->setText(screenText(*arguments.label) + u':');
    // The palette goes in before the colour, so that the colour is looked up in the list it
    // belongs to. Without colours of its own the picker returns to the basic ones, even if an
    // earlier call had set others.
    comboBox_->setColors(arguments.colors.value_or(basicWireColors()));
    comboBox_->setOnChanged(std::move(arguments.onChanged));
    comboBox_->setColor(arguments.color);
}

}  // namespace veltrion
