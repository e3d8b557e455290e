#pragma once

#include "models/conductor_endpoint_reference.h"
#include "models/heat_shrink.h"
#include "models/wire_color.h"
#include "painters/heat_shrink_label.h"
#include "painters/rounded_rect.h"

#include <QRectF>

#include <functional>
#include <optional>
#include <span>
#include <vector>

class QPainter;

namespace veltrion {

// A sleeve shrunk over one cable end, laid over the jacket body a little
// taller than it.
struct PreparedCableHeatShrink {
    static constexpr double cornerRadius = 4;
    // How far the sleeve stands out above and below the body.
    static constexpr double overhang = 6;

    RoundedRect sleeveRRect;
    // The sleeve's outer rectangle: its obstacle and visual-bounds rectangle.
    QRectF bounds;
    ArgbColor fillColor = 0;
    ArgbColor outlineColor = heatShrinkOutlineColor;
    double outlineWidth = 1.25;
    // Painted with green and yellow stripes instead of fillColor.
    bool isGreenYellow = false;
    std::optional<PreparedHeatShrinkLabel> label;

    friend bool operator==(const PreparedCableHeatShrink&, const PreparedCableHeatShrink&) = default;
};

// The sleeve of a heat shrink over the cable at one end of the body
// rectangle (the jacket's outerRect), which stands for jacketBodyLength
// millimetres. The offset runs from the body end inwards; a negative one
// moves the sleeve out past the end. None for another target, a length
// that is not finite and positive, an offset that is not finite, an empty
// body or a sleeve that comes out degenerate.
std::optional<PreparedCableHeatShrink> prepareCableHeatShrink(const QRectF& bodyRect, const HeatShrink& heatShrink,
                                                              CableSide side, double jacketBodyLength);

// The sleeves of one cable end in list order; heat shrinks without a sleeve
// are left out.
std::vector<PreparedCableHeatShrink> prepareCableHeatShrinks(const QRectF& bodyRect,
                                                             const std::vector<HeatShrink>& heatShrinks,
                                                             CableSide side, double jacketBodyLength);

// Prepares the sleeves afresh and paints them in list order: the outline
// colour as a fill, the sleeve colour (or stripes) over it 1.25 inside, then
// the label, which is drawn even when the sleeve is too thin for a fill.
// Without their labels where those are drawn later, clear of the parts
// drawn after the sleeves.
enum class CableHeatShrinkLabels { drawn, later };
void drawCableHeatShrinks(QPainter& canvas, const QRectF& bodyRect, const std::vector<HeatShrink>& heatShrinks,
                          CableSide side, double jacketBodyLength,
                          CableHeatShrinkLabels labels = CableHeatShrinkLabels::drawn);

// The name of a cable sleeve's part: the sleeve and its label drawn later
// are one part.
QString cableSleeveOwner(CableSide side, std::size_t index);

// The sleeve's label moved off what is `taken` (parts drawn after the
// sleeve, texts): the nearest place up or down the sleeve, a step of the
// label's height and 2 at a time, whose text (grown by 1) is not taken and
// stays inside the sleeve; where none is free, or the label is turned, it
// stays at the centre.
std::optional<PreparedHeatShrinkLabel> cableHeatShrinkLabelClearOf(
    const PreparedCableHeatShrink& sleeve, const std::function<bool(const QRectF& text)>& taken);
// The same, clear of `obstacles`.
std::optional<PreparedHeatShrinkLabel> cableHeatShrinkLabelClearOf(const PreparedCableHeatShrink& sleeve,
                                                                   std::span<const QRectF> obstacles);

// Where a cable sleeve's label is tried: on its sleeve; beside it on the
// paper with a leader, clear of the room kept for what is placed later;
// there too, where what is placed later makes way for it; beside it on a
// white plate of its own that hides the wires under it.
enum class CableSleeveLabelPlace { onSleeve, beside, besideInKeptRoom, besideOnPlate };
// Whether a label of a cable sleeve may stand where `text` (its text's
// rectangle grown by 1) lies.
using CableSleeveLabelTaken =
    std::function<bool(const PreparedHeatShrinkLabel& label, const QRectF& text, CableSleeveLabelPlace place)>;

// The sleeve's label where nothing `taken` is: on the sleeve as
// cableHeatShrinkLabelClearOf moves it; then at either end of the sleeve,
// the text made smaller (by its own fitting rule) where that is what
// leaves room; then off the sleeve above or below it, dark on the paper,
// with a leader from the sleeve's edge, the nearest place first, smaller
// where the whole text finds no room, first clear of the room kept for
// later, then in it, then on a white plate over the wires; where none is
// free, where cableHeatShrinkLabelClearOf leaves it, on a plate that hides
// what lies under it where that place is taken.
std::optional<PreparedHeatShrinkLabel> cableHeatShrinkLabelPlaced(const PreparedCableHeatShrink& sleeve,
                                                                  const HeatShrink& heatShrink,
                                                                  const CableSleeveLabelTaken& taken);

// The labels left for later by drawCableHeatShrinks, in the sleeves' order
// (none for a sleeve without one), each placed by cableHeatShrinkLabelPlaced
// clear of what is `taken` for the sleeve at that index and, on a sleeve of
// one colour, on a plate of that colour that hides the wires running under
// it. `placed` hears of each label where it stays before the next one is
// placed.
std::vector<std::optional<PreparedHeatShrinkLabel>> laterCableHeatShrinkLabels(
    const QRectF& bodyRect, const std::vector<HeatShrink>& heatShrinks, CableSide side, double jacketBodyLength,
    const std::function<bool(std::size_t index, const PreparedHeatShrinkLabel& label, const QRectF& text,
                             CableSleeveLabelPlace place)>& taken,
    const std::function<void(std::size_t index, const PreparedHeatShrinkLabel& label)>& placed = {});
// Those labels, each marked as part of its sleeve.
void drawLaterCableHeatShrinkLabels(QPainter& canvas, CableSide side,
                                    const std::vector<std::optional<PreparedHeatShrinkLabel>>& labels);

// Where a sleeve's label stands: its text turned with it, with its halo.
QRectF heatShrinkLabelRect(const PreparedHeatShrinkLabel& label);

}  // namespace veltrion
