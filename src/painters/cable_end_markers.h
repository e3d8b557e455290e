#pragma once

#include "models/cable_end_marker.h"
#include "models/conductor_endpoint_reference.h"
#include "models/wire_color.h"
#include "rendering/drawing_text.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class QPainter;

namespace veltrion {

// An end marker at one end of the jacket J: a flag above J, a tag below it
// or a wrap-around band across it, with its text and leader line.
struct PreparedCableEndMarker {
    CableEndMarkerType type = CableEndMarkerType::flag;
    WireColor color = basicWireColor(u"White");
    // rect with corner radius 3.
    QPainterPath path;
    QRectF rect;
    // Where the leader leaves the marker (a band: the anchor).
    QPointF leaderStart;
    // Where the leader meets the jacket.
    QPointF anchor;
    // None when the trimmed text is empty.
    std::optional<DrawingTextLayout> textLayout;
    // The text's size centred on rect; the zero rectangle without text.
    QRectF textRect;
    // Everything painted; an obstacle for later placements.
    QRectF bounds;
    // Whether the leader, with no clear place near, crosses one of the
    // texts or lines it was to keep clear of: it is then drawn before the
    // labels placed after the markers, whose plates keep those readable.
    bool leaderUnderLabels = false;
};

// A boxed identification text stacked above one end of the jacket with a
// leader to the jacket's top corner (or, moved clear of dimension lines,
// near that end).
struct PreparedCableEndIdentification {
    QRectF boxRect;
    QRectF textRect;
    // The box's bottom corner towards the cable's middle (a moved box: the
    // corner nearest the jacket's end, on the side towards the jacket).
    QPointF leaderStart;
    // The jacket's top corner at that side (a box moved below the jacket:
    // its bottom corner).
    QPointF anchor;
    // The box and the leader, inflated by 0.5.
    QRectF bounds;
    DrawingTextLayout textLayout;
};

// What an identification covers, for the placements after it: its box and
// its leader line in short pieces, each inflated by 0.5. A long slanted
// leader does not claim the whole rectangle it spans.
std::vector<QRectF> cableEndIdentificationCover(const PreparedCableEndIdentification& identification);

// The markers' zone at one end of the jacket: 0.34 of its width, 210..260.
QRectF cableEndMarkerZone(const QRectF& jacket, CableSide side);
// Where `count` markers of a side stand when nothing pushes them further
// out: the zone, from the highest flag lane they can take to the lowest
// tag lane, with their leaders.
QRectF cableEndMarkerReach(const QRectF& jacket, CableSide side, std::size_t count);

// The places the wrap-around bands among `markers` may take at one end of
// the jacket: a band stands at the zone's jacket end or at its inner end,
// whichever is clear once the wires' parts are placed, so both are given
// (none without a band). What is printed on the jacket there would be cut
// by the band.
std::vector<QRectF> cableEndMarkerBandPlaces(const QRectF& jacket, const std::vector<CableEndMarker>& markers,
                                             CableSide side);

// The marker text laid out at size 11 within `maxWidth`, or at size 8 when
// that had to be cut.
DrawingTextLayout endMarkerTextPainter(const QString& text, double maxWidth);

// The markers of one side in their order. Each type fills its own slots:
// even slots at the jacket's end of the zone, odd ones at its inner end,
// two per lane. A marker that meets an obstacle or an earlier marker of the
// side (grown by 3) tries the zone's other end; flags then climb and tags
// descend lane by lane (34 apart) until clear, and a band takes the nearest
// clear place along the zone from its own slot (the other slot where none
// is). Obstacles with an edge that
// is not finite are left out of the test, so the search always ends.
// Where a flag's or tag's leader would then meet one of `leaderObstacles`
// (texts and dimension lines placed before), the marker takes the nearest
// lane, at either end of the zone, where neither its body nor its leader
// meets anything, and keeps its place where no lane near is clear (its
// leader then passes under the labels drawn later).
std::vector<PreparedCableEndMarker> prepareCableEndMarkers(const QRectF& jacket,
                                                           const std::vector<CableEndMarker>& markers,
                                                           const std::vector<QRectF>& obstacles, CableSide side,
                                                           std::span<const QRectF> leaderObstacles = {});

// What a side's markers are placed among, as the drawing tells it.
struct CableEndMarkerSurroundings {
    // Whether a marker's body may not stand on `body`: something placed
    // before it lies there.
    std::function<bool(const QRectF& body)> taken = {};
    // Whether a leader along the thin rectangle `leader` would meet a text
    // or a dimension's line placed before it.
    std::function<bool(const QRectF& leader)> leaderMeets = {};
};
// The same, among what the surroundings tell.
std::vector<PreparedCableEndMarker> prepareCableEndMarkers(const QRectF& jacket,
                                                           const std::vector<CableEndMarker>& markers, CableSide side,
                                                           const CableEndMarkerSurroundings& around);

// A line from `from` to `to` that passes under `texts` (drawn before it):
// what of it lies under them is left out.
void drawLinePassingUnder(QPainter& canvas, QPointF from, QPointF to, std::span<const QRectF> texts);

// Every marker with its leader, but for the leaders that pass under labels
// (drawn before by `drawCableEndMarkerLeadersUnderLabels`); a leader passes
// under `textsUnder`.
void drawCableEndMarkers(QPainter& canvas, const std::vector<PreparedCableEndMarker>& markers,
                         std::span<const QRectF> textsUnder = {});
// The leaders (and a tag's attachment circle) of the markers whose leaders
// pass under labels: drawn before those labels, and under `textsUnder`.
void drawCableEndMarkerLeadersUnderLabels(QPainter& canvas, const std::vector<PreparedCableEndMarker>& markers,
                                          std::span<const QRectF> textsUnder = {});

// What stands around a jacket end when its identifications are placed.
struct IdentificationSurroundings {
    // The texts placed before (those of the side's half), which a leader
    // passes beside.
    std::span<const QRectF> texts = {};
    // The lines and ticks of the dimensions placed before, as thin
    // rectangles, which a leader never meets.
    std::span<const QRectF> dimensionLines = {};
    // Their extension lines, as rectangles reaching a little to either
    // side: a leader may cross one, not run along it.
    std::span<const QRectF> extensionLines = {};
    // Where the extension lines of dimensions placed after the boxes will
    // rise, fixed by what they measure: a leader does not run along them
    // either (a box whose leader would takes the nearest clear place above
    // the jacket's end, where it leaves the lanes below to the body's
    // dimensions), but a box may stand on them (the dimension then finds
    // another place).
    std::span<const QRectF> laterExtensionLines = {};
    // What neither a moved box nor its leader may meet (connectors,
    // markers, splices, sleeves, texts drawn over nothing); the jacket is
    // one of them anyway. A part beside the jacket's end whose bounds
    // reach over it, holding the corner a leader runs to, counts only
    // beside the jacket.
    std::span<const QRectF> solids = {};
    // Labels drawn over the leaders on their plates, which hide a leader
    // passing under them: a moved box keeps off them, and its leader passes
    // beside them where it can.
    std::span<const QRectF> plates = {};
    // What else a moved box may not cover (the wires' labels and end
    // hardware), where its leader may pass. The dimensions count by their
    // lines, extension lines and labels, not by the rectangles they span.
    std::span<const QRectF> boxObstacles = {};
    // Whether a wire passes under a rectangle, which a moved box then
    // would hide.
    std::function<bool(const QRectF&)> wiresUnder = {};
    // Whether the drawing refuses a box at a place: it would hide a text
    // or a part placed before it, or be hidden by one drawn after it. A
    // box refused at its own place takes the nearest place around the
    // jacket's end that is not.
    std::function<bool(const QRectF& box)> refused = {};
};

// The identifications with text, stacked upward from 14 above the highest
// obstacle of the side's half of the drawing (or the jacket's top). A
// box's leader passes beside the boxes below it and beside the texts of
// its half placed before it: where it would cross one, the box moves
// outward as far as that takes, up to sixteen dimension lanes; where it
// crosses none, the box keeps its place. Nor does the leader meet a
// dimension's line or tick, run through a part, run straight down the
// jacket's end or cross a text it could not pass: where it would, the box
// takes the nearest place around the jacket's end where neither it nor its
// leader meets one, a text, a wire or a part (above the end, or below it
// with its leader to the jacket's bottom corner); where none is clear, it
// keeps its place.
std::vector<PreparedCableEndIdentification> prepareCableEndIdentifications(
    const QRectF& jacket, const std::vector<CableEndIdentification>& identifications,
    const std::vector<QRectF>& obstacles, CableSide side, const IdentificationSurroundings& around = {});

// The boxes with their texts and, unless `leaders` is false, their leader
// lines first.
void drawCableEndIdentifications(QPainter& canvas, const std::vector<PreparedCableEndIdentification>& identifications,
                                 bool leaders = true);
// The leader lines alone: drawn before the dimensions and labels placed
// after the identifications, whose plates then keep their texts readable
// where a long leader passes under them. Under `labelsOver`, labels drawn
// before that stand among the wires the leader crosses, the leader is
// hidden as their plates hide the wires.
void drawCableEndIdentificationLeaders(QPainter& canvas,
                                       const std::vector<PreparedCableEndIdentification>& identifications,
                                       std::span<const QRectF> labelsOver = {});

// The cable identification text, bold 14, cut to `maxWidth`.
DrawingTextLayout cableIdentificationPainter(const QString& text, double maxWidth);

// The box of the cable identification, centred 8 above the jacket; the
// zero rectangle for a blank id. When the box would overlap one of
// `obstacles` (markers and identifications placed before it), it takes the
// next free place along the body: shifted sideways in steps of 8, nearest
// first and to the right on a tie, as long as it stays over the jacket,
// then the same one lane of its height further up.
QRectF cableIdentificationBounds(const QString& cableId, const QRectF& jacket, std::span<const QRectF> obstacles = {});
// The same, the box moved on where it is `taken`.
QRectF cableIdentificationBounds(const QString& cableId, const QRectF& jacket,
                                 const std::function<bool(const QRectF& box)>& taken);

void drawCableIdentification(QPainter& canvas, const QString& cableId, const QRectF& jacket,
                             std::span<const QRectF> obstacles = {});
// The cable identification in the box cableIdentificationBounds gave.
void drawCableIdentificationIn(QPainter& canvas, const QString& cableId, const QRectF& box);

}  // namespace veltrion
