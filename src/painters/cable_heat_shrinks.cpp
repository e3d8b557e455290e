/*
 * Turns the heat shrinks of one cable end into sleeve rectangles in drawing coordinates, paints
 * them, and finds places for their labels. Preparation is a pure step that both the sleeve drawing
 * and the later label pass run for themselves, so the two must get the same body rectangle, list,
 * side and length for their indices to agree. Labels are either painted with their sleeves or left
 * for a second pass, which runs once the caller knows what else was drawn. That pass searches on
 * the sleeve first, then beside it, and asks the caller's callback about each place. The callback
 * holds the knowledge of other parts; the code here keeps no state between calls.
 */
#include "painters/cable_heat_shrinks.h"

#include "rendering/drawing_part.h"

#include "painters/part_geometry.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <functional>
#include <cmath>

namespace veltrion {

std::optional<PreparedCableHeatShrink> prepareCableHeatShrink(const QRectF& bodyRect, const HeatShrink& heatShrink,
                                                              CableSide side, double jacketBodyLength) {
    if (heatShrink.targetType() != HeatShrinkTargetType::cable) return std::nullopt;
    const double lengthMm = heatShrink.lengthMm();
    const double offsetMm = heatShrink.offsetFromCableBodyMm();
    // The comparisons are written so that a NaN fails them, and the division below cannot meet a
    // zero length. The offset has no sign check because a negative one is allowed.
    if (isEmptyRect(bodyRect) || !(std::isfinite(jacketBodyLength) && jacketBodyLength > 0) ||
        !(std::isfinite(lengthMm) && lengthMm > 0) || !std::isfinite(offsetMm)) {
        return std::nullopt;
    }
    // Drawing units per millimetre: a body 1000 wide that stands for 500 mm gives 2.
    const double scale = bodyRect.width() / jacketBodyLength;
    if (!(std::isfinite(scale) && scale > 0)) return std::nullopt;

    // Both ends measure the offset inwards, but x0 is the left edge, so side b also subtracts the
    // sleeve's length. With a body from 100 to 1100, scale 2, offset 10 and length 30, side a
    // spans 120 to 180 and side b 1020 to 1080.
    const double x0 = side == CableSide::a ? bodyRect.left() + offsetMm * scale
                                           : bodyRect.right() - offsetMm * scale - lengthMm * scale;
    const QRectF rect(QPointF(x0, bodyRect.top() - PreparedCableHeatShrink::overhang),
                      QPointF(x0 + lengthMm * scale, bodyRect.bottom() + PreparedCableHeatShrink::overhang));
    // Finite inputs can still overflow in the products above, so the result is checked again.
    if (!isFiniteRect(rect) || isEmptyRect(rect)) return std::nullopt;

    PreparedCableHeatShrink sleeve;
    sleeve.sleeveRRect = RoundedRect{rect, PreparedCableHeatShrink::cornerRadius};
    sleeve.bounds = rect;
    sleeve.fillColor = heatShrinkSleeveColor(heatShrink.color());
    sleeve.isGreenYellow = heatShrink.color() == HeatShrinkColor::greenYellow;
    sleeve.label = prepareHeatShrinkLabel(rect.center(), heatShrink.color(), heatShrink.label(), rect.height(),
                                          rect.width());
    return sleeve;
}

// Skipped heat shrinks leave no gap, so an index into the result is not an index into
// `heatShrinks`.
std::vector<PreparedCableHeatShrink> prepareCableHeatShrinks(const QRectF& bodyRect,
                                                             const std::vector<HeatShrink>& heatShrinks,
                                                             CableSide side, double jacketBodyLength) {
    std::vector<PreparedCableHeatShrink> sleeves;
    for (const HeatShrink& heatShrink : heatShrinks) {
        if (auto sleeve = prepareCableHeatShrink(bodyRect, heatShrink, side, jacketBodyLength)) {
            sleeves.push_back(std::move(*sleeve));
        }
    }
    return sleeves;
}

namespace {

}  // namespace

// `index` counts prepared sleeves from zero, so the first on side a is named "cable sleeve A1".
// The sleeve and its later label are joined by this name, so both drawing passes must number them
// alike.
QString cableSleeveOwner(CableSide side, std::size_t index) {
    return QStringLiteral("cable sleeve %1%2").arg(side == CableSide::a ? u'A' : u'B').arg(index + 1);
}

std::optional<PreparedHeatShrinkLabel> cableHeatShrinkLabelClearOf(const PreparedCableHeatShrink& sleeve,
                                                                   std::span<const QRectF> obstacles) {
    // Obstacles that are not finite are ignored instead of blocking every place.
    return cableHeatShrinkLabelClearOf(sleeve, [&](const QRectF& text) {
        return std::any_of(obstacles.begin(), obstacles.end(),
                           [&](const QRectF& obstacle) { return isFiniteRect(obstacle) && rectsOverlap(text, obstacle); });
    });
}

namespace {

// The text's rectangle of `label` centred at `centre`, grown by 1.
QRectF textAt(const PreparedHeatShrinkLabel& label, QPointF centre) {
    return inflatedRect(label.localBounds().translated(centre), 1);
}

// The nearest centre up or down the sleeve from `start`, a step of the
// label's height and 2 at a time, whose text stays inside `inside` and is
// not taken.
std::optional<QPointF> freeCentreAlong(const PreparedHeatShrinkLabel& label, QPointF start, const QRectF& inside,
                                       const std::function<bool(const QRectF& text)>& taken) {
    // The search moves only vertically, so the width is checked once. The tolerance lets text
    // exactly as wide as the sleeve pass despite rounding.
    const QRectF across = label.localBounds().translated(start);
    if (across.left() < inside.left() - 1e-9 || across.right() > inside.right() + 1e-9) return std::nullopt;
    const QRectF first = textAt(label, start);
    if (first.top() >= inside.top() && first.bottom() <= inside.bottom() && !taken(first)) return start;
    const double step = label.localBounds().height() + 2;
    // The loop below ends only when a step leaves the sleeve. A zero step would stay on a taken
    // place for ever, and a NaN would never compare as outside.
    if (!(step > 0) || !std::isfinite(step)) return std::nullopt;
    // Tries up before down at each distance: a label 10 high steps by 12, giving -12, +12, -24,
    // +24. One direction may run out while the other goes on; the search stops when both are
    // outside.
    for (int k = 1;; ++k) {
        bool within = false;
        for (const double sign : {-1.0, 1.0}) {
            const QPointF centre = start + QPointF(0, sign * step * k);
            const QRectF text = textAt(label, centre);
            if (text.top() < inside.top() || text.bottom() > inside.bottom()) continue;
            within = true;
            if (!taken(text)) return centre;
        }
        if (!within) return std::nullopt;
    }
}

// The nearest place above or below the sleeve's `inside` where `label`,
// with its leader from the sleeve's edge, is not taken.
std::optional<PreparedHeatShrinkLabel> besideSleeve(const PreparedHeatShrinkLabel& label, const QRectF& inside,
                                                    CableSleeveLabelPlace place, const CableSleeveLabelTaken& taken) {
    constexpr double gap = 3;
    const QSizeF size = label.localBounds().size();
    const double rowStep = size.height() + 2;
    const double columnStep = size.width() / 2 + 2;
    struct Place {
        QPointF centre;
        double edge;
        double distance;
    };
    std::vector<Place> places;
    // Six rows above and below with thirteen columns each make 156 candidates, which bounds the
    // search however crowded the paper is.
    for (int row = 0; row < 6; ++row) {
        for (const double sign : {-1.0, 1.0}) {
            const double edge = sign < 0 ? inside.top() : inside.bottom();
            // The extra 1 is the margin textAt adds, so the grown text of the first row lies
            // exactly `gap` from the edge. For a height of 10 the rows lie 9, 21, 33 and so on
            // from it.
            const double dy = gap + size.height() / 2 + 1 + row * rowStep;
            for (int column = -6; column <= 6; ++column) {
                const double dx = column * columnStep;
                // The distance is measured from the text's near side to the sleeve, and the
                // horizontal part is zero while the two overlap in width. With a sleeve 60 wide
                // and text 40 by 10, column 3 of the first row scores hypot(16, 4), about 16.5, so
                // the second row straight above, at 16, comes before it.
                places.push_back({QPointF(inside.center().x() + dx, edge + sign * dy), edge,
                                  std::hypot(std::max(0.0, std::abs(dx) - inside.width() / 2 - size.width() / 2),
                                             dy - size.height() / 2)});
            }
        }
    }
    // Ties are common, since columns overlapping the sleeve score alike. The stable sort keeps
    // them in the order they were added: above before below, then left to right.
    std::stable_sort(places.begin(), places.end(),
                     [](const Place& a, const Place& b) { return a.distance < b.distance; });
    // Leaders start on the straight part of the edge, clear of the rounded corners. On a sleeve
    // narrower than two radii the max makes both ends equal, because std::clamp needs its lower
    // bound not to exceed the upper.
    const double anchorLeft = inside.left() + PreparedCableHeatShrink::cornerRadius;
    const double anchorRight = std::max(anchorLeft, inside.right() - PreparedCableHeatShrink::cornerRadius);
    for (const Place& candidate : places) {
        PreparedHeatShrinkLabel at = label;
        at.position = candidate.centre;
        const QRectF text = textAt(at, at.position);
        // The leader is set before `taken` is asked, so the callback can judge it along with the
        // text.
        at.leader = heatShrinkLabelLeader(
            QPointF(std::clamp(text.center().x(), anchorLeft, anchorRight), candidate.edge), text);
        if (!taken(at, text, place)) return at;
    }
    return std::nullopt;
}

}  // namespace

std::optional<PreparedHeatShrinkLabel> cableHeatShrinkLabelClearOf(
    const PreparedCableHeatShrink& sleeve, const std::function<bool(const QRectF& text)>& taken) {
    std::optional<PreparedHeatShrinkLabel> label = sleeve.label;
    // A turned label is left alone because the search works with its unturned bounds.
    if (!label || label->angleRadians != 0) return label;
    if (const std::optional<QPointF> centre = freeCentreAlong(*label, label->position, sleeve.sleeveRRect.rect, taken)) {
        label->position = *centre;
    }
    return label;
}

std::optional<PreparedHeatShrinkLabel> cableHeatShrinkLabelPlaced(const PreparedCableHeatShrink& sleeve,
                                                                  const HeatShrink& heatShrink,
                                                                  const CableSleeveLabelTaken& taken) {
    // From here on a sleeve that has an unturned label gets one back in every case; the steps
    // below only decide where and how.
    const std::optional<PreparedHeatShrinkLabel>& fitted = sleeve.label;
    if (!fitted || fitted->angleRadians != 0) return fitted;
    const QRectF inside = sleeve.sleeveRRect.rect;
    // On the sleeve: its centre line, then, where a sleeve drawn over it
    // or a part leaves only a strip of it, at either end of it, smaller
    // where the strip is narrower than the text.
    std::vector<PreparedHeatShrinkLabel> onSleeve{*fitted};
    // The order of `onSleeve` is the order of preference: full width at the centre and both ends,
    // then for each smaller share both ends before the centre.
    for (const double share : {1.0, 0.75, 0.5, 0.35}) {
        const double width = fitted->size.width() * share;
        std::optional<PreparedHeatShrinkLabel> smaller =
            share == 1.0 ? fitted
                         : prepareHeatShrinkLabel(fitted->position, heatShrink.color(), heatShrink.label(),
                                                  inside.height(), width);
        // A label cut down to its ellipsis says nothing.
        if (!smaller || smaller->text == sleeveLabelEllipsis()) break;
        // A label prepared afresh does not know the plate or halo the caller gave the sleeve's own
        // label, so they are carried over.
        smaller->backgroundColor = fitted->backgroundColor;
        smaller->haloColor = fitted->haloColor;
        smaller->haloWidth = fitted->haloWidth;
        // Half the text plus textAt's margin; the further 0.5 keeps the grown text just inside the
        // end. Text 40 wide on a sleeve starting at 100 is centred at 121.5, and its grown left
        // side lies at 100.5.
        const double half = smaller->localBounds().width() / 2 + 1;
        for (const double x : {inside.left() + half + 0.5, inside.right() - half - 0.5}) {
            // An end place this close to the centre would repeat the first entry.
            if (share == 1.0 && std::abs(x - fitted->position.x()) < 0.5) continue;
            PreparedHeatShrinkLabel at = *smaller;
            at.position.setX(x);
            onSleeve.push_back(at);
        }
        if (share != 1.0) onSleeve.push_back(*smaller);
    }
    for (PreparedHeatShrinkLabel& label : onSleeve) {
        // `label` still has its starting position while places are tried; only `text` follows the
        // search, so the callback must take the location from `text`.
        const auto takenHere = [&](const QRectF& text) { return taken(label, text, CableSleeveLabelPlace::onSleeve); };
        if (const std::optional<QPointF> centre = freeCentreAlong(label, label.position, inside, takenHere)) {
            label.position = *centre;
            return label;
        }
    }
    // Off the sleeve, above or below it, in dark text on the paper with a
    // leader from the sleeve's edge, the nearest place first; smaller where
    // the whole text finds no room.
    const std::optional<PreparedHeatShrinkLabel> whole = prepareHeatShrinkLabel(
        fitted->position, HeatShrinkColor::transparent, heatShrink.label(), inside.height(), 1e6);
    // The place is the outer loop, so smaller text clear of the kept room is preferred to whole
    // text inside it.
    for (const CableSleeveLabelPlace place : {CableSleeveLabelPlace::beside, CableSleeveLabelPlace::besideInKeptRoom}) {
        for (const double share : {1.0, 0.75, 0.5}) {
            if (!whole) break;
            std::optional<PreparedHeatShrinkLabel> sized =
                share == 1.0 ? whole
                             : prepareHeatShrinkLabel(fitted->position, HeatShrinkColor::transparent,
                                                      heatShrink.label(), inside.height(), whole->size.width() * share);
            // Ends the shrinking for this kind of place only; the next kind starts again with the
            // whole text.
            if (!sized) break;
            sized->backgroundColor.reset();
            sized->style.color = argbColor(heatShrinkDarkLabelText);
            if (std::optional<PreparedHeatShrinkLabel> beside = besideSleeve(*sized, inside, place, taken)) return beside;
        }
    }
    // Where wires fill the paper around the sleeve (a fan into a tall
    // connector): the whole text on a white plate over them, which reads
    // better than a label cut down on its sleeve over the wires.
    if (whole) {
        PreparedHeatShrinkLabel plated = *whole;
        plated.backgroundColor = QColor(Qt::white);
        plated.style.color = argbColor(heatShrinkDarkLabelText);
        if (std::optional<PreparedHeatShrinkLabel> beside =
                besideSleeve(plated, inside, CableSleeveLabelPlace::besideOnPlate, taken)) {
            return beside;
        }
    }
    const auto takenOnSleeve = [&](const PreparedHeatShrinkLabel& label, const QRectF& text) {
        return taken(label, text, CableSleeveLabelPlace::onSleeve);
    };
    // Where no place is free this leaves the label at its prepared position, so a result always
    // exists.
    std::optional<PreparedHeatShrinkLabel> last =
        cableHeatShrinkLabelClearOf(sleeve, [&](const QRectF& text) { return takenOnSleeve(*fitted, text); });
    // A plate that lets through what lies under it, or a halo alone, would
    // show it through the text: the last resort hides it.
    if (last && !last->onOpaquePlate() && takenOnSleeve(*last, textAt(*last, last->position))) {
        // Only the alpha of an existing plate changes, so it keeps its colour. A label with
        // neither plate nor halo is left as it is.
        if (last->backgroundColor) {
            last->backgroundColor->setAlpha(255);
        } else if (last->haloColor) {
            last->backgroundColor = QColor(Qt::white);
        }
    }
    return last;
}

std::vector<std::optional<PreparedHeatShrinkLabel>> laterCableHeatShrinkLabels(
    const QRectF& bodyRect, const std::vector<HeatShrink>& heatShrinks, CableSide side, double jacketBodyLength,
    const std::function<bool(std::size_t index, const PreparedHeatShrinkLabel& label, const QRectF& text,
                             CableSleeveLabelPlace place)>& taken,
    const std::function<void(std::size_t index, const PreparedHeatShrinkLabel& label)>& placed) {
    std::vector<PreparedCableHeatShrink> sleeves;
    // Runs parallel to `sleeves`, so made[i] is the source of sleeves[i]. The pointers refer into
    // the caller's list, which must stay unchanged during the call, callbacks included.
    std::vector<const HeatShrink*> made;
    for (const HeatShrink& heatShrink : heatShrinks) {
        if (auto sleeve = prepareCableHeatShrink(bodyRect, heatShrink, side, jacketBodyLength)) {
            sleeves.push_back(std::move(*sleeve));
            made.push_back(&heatShrink);
        }
    }
    std::vector<std::optional<PreparedHeatShrinkLabel>> labels;
    labels.reserve(sleeves.size());
    for (std::size_t i = 0; i < sleeves.size(); ++i) {
        PreparedCableHeatShrink& sleeve = sleeves[i];
        // Drawn after the wires, which leave the jacket under the sleeve: a
        // plate of the sleeve's colour keeps the label readable where they
        // run under it (and shows nothing where they do not).
        if (sleeve.label && !sleeve.label->backgroundColor && !sleeve.label->haloColor && !sleeve.isGreenYellow) {
            // Changes only this function's copy of the sleeve. Striped sleeves are left out
            // because their fillColor is not what is painted.
            sleeve.label->backgroundColor = argbColor(sleeve.fillColor);
        }
        std::optional<PreparedHeatShrinkLabel> label = cableHeatShrinkLabelPlaced(
            sleeve, *made[i],
            [&](const PreparedHeatShrinkLabel& candidate, const QRectF& text, CableSleeveLabelPlace place) {
                return taken(i, candidate, text, place);
            });
        // Reported before the next sleeve is searched, so that `taken` can count this label as an
        // obstacle for it.
        if (label && placed) placed(i, *label);
        // An empty entry is kept too, so that labels[i] stays with sleeve i.
        labels.push_back(std::move(label));
    }
    return labels;
}

void drawLaterCableHeatShrinkLabels(QPainter& canvas, CableSide side,
                                    const std::vector<std::optional<PreparedHeatShrinkLabel>>& labels) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const DrawingPartScope part(canvas, DrawingPartKind::heatShrink, cableSleeveOwner(side, i));
        drawHeatShrinkLabel(canvas, labels[i]);
    }
}

// Gives the upright box around a possibly turned label. The transform turns the local rectangle
// about its origin first and moves it to the position afterwards, though the calls stand in the
// other order.
QRectF heatShrinkLabelRect(const PreparedHeatShrinkLabel& label) {
    QTransform turned;
    turned.translate(label.position.x(), label.position.y());
    turned.rotateRadians(label.angleRadians);
    const QRectF local = label.backgroundColor ? label.plateBounds() : label.localBounds();
    // The halo is centred on the text's outline, so only half its width reaches outwards: a halo 2
    // wide adds 1 on each side.
    return inflatedRect(turned.mapRect(local), label.haloColor ? label.haloWidth / 2 : 0);
}

void drawCableHeatShrinks(QPainter& canvas, const QRectF& bodyRect, const std::vector<HeatShrink>& heatShrinks,
                          CableSide side, double jacketBodyLength, CableHeatShrinkLabels labels) {
    const std::vector<PreparedCableHeatShrink> sleeves =
        prepareCableHeatShrinks(bodyRect, heatShrinks, side, jacketBodyLength);
    for (std::size_t i = 0; i < sleeves.size(); ++i) {
        const PreparedCableHeatShrink& sleeve = sleeves[i];
        const DrawingPartScope part(canvas, DrawingPartKind::heatShrink,
                                    labels == CableHeatShrinkLabels::later ? cableSleeveOwner(side, i) : QString());
        {
            const PainterStateScope state(canvas);
            canvas.setRenderHint(QPainter::Antialiasing, true);
            // The outline is a full fill that the inner shape then covers, leaving a ring as wide
            // as outlineWidth.
            canvas.fillPath(sleeve.sleeveRRect.toPath(), argbColor(sleeve.outlineColor));
            // The radius shrinks with the rectangle, from 4 to 2.75, so the ring keeps its width
            // round the corners.
            const RoundedRect inner{inflatedRect(sleeve.sleeveRRect.rect, -sleeve.outlineWidth),
                                    sleeve.sleeveRRect.radius - sleeve.outlineWidth};
            // A sleeve 2 wide would have an inner width of -0.5, so it shows in the outline colour
            // alone.
            if (!isEmptyRect(inner.rect)) {
                if (sleeve.isGreenYellow) {
                    drawGreenYellowShapePattern(canvas, inner.toPath(), inner.rect);
                } else {
                    canvas.fillPath(inner.toPath(), argbColor(sleeve.fillColor));
                }
            }
        }
        // Drawn inside the sleeve's part scope, so that the label belongs to the same part.
        if (labels == CableHeatShrinkLabels::drawn) drawHeatShrinkLabel(canvas, sleeve.label);
    }
}

}  // namespace veltrion
