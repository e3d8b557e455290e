#pragma once

#include "painters/cable_body_painter.h"
#include "painters/cable_end_markers.h"
#include "painters/cable_painter.h"
#include "painters/cable_scene_parts.h"
#include "painters/group_heat_shrinks.h"
#include "painters/heat_shrink_label.h"
#include "painters/linear_dimension.h"
#include "painters/placement_board.h"
#include "painters/wire_group_shields.h"
#include "painters/wire_group_visual_layout.h"
#include "painters/wire_painter.h"

#include <QRectF>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace veltrion {

// What the wire painter drew, on the board: its entries and dimensions,
// and the pieces of each side's wires (which keep the paint alive).
void enterWireRun(PlacementBoard& board, const std::shared_ptr<const WirePaint>& wires);

// What the body's dimensions are placed clear of, as the board holds it
// when they are placed: the texts, parts and marks beside them, the
// dimensions placed before, the sleeves, the drain references and
// brackets, and a digest of everything else on the board (a predecessor's
// placement is taken over only where all of it is the same).
struct BodyDimensionSurroundings {
    std::vector<QRectF> obstacles;
    std::vector<LinearDimensionLayout> dimensions;
    std::vector<QRectF> heatShrinks;
    std::vector<QRectF> marks;
    std::vector<QRectF> leaders;
    // The markers, boxes and names drawn over the dimensions' lines.
    std::vector<QRectF> drawnOver;
    std::array<std::size_t, 2> boardDigest{};

    friend bool operator==(const BodyDimensionSurroundings&, const BodyDimensionSurroundings&) = default;
};

// The annotations the cable drawing places once its wires are drawn, in
// the order the scene draws them: the cable sleeves' labels, the cable
// sleeves' and the group shields' dimensions, the end markers and
// identifications, the cable's identification, the body's and the group
// sleeves' dimensions. Each step asks the scene's board what it keeps clear
// of, by kind, and whether its candidate would hide a text or be hidden
// (PlacementBoard::hidesOrIsHidden), and enters what it placed: no step
// hands another a list of what it placed.
class CableAnnotations {
public:
    CableAnnotations(const CablePainterValues& values, const SceneBeforeWires& before,
                     std::shared_ptr<const WirePaint> wires, PlacementBoard& board);

    // The cable sleeves' labels, moved along their sleeves off what the
    // wires drew over them, drawn.
    void placeAndDrawCableSleeveLabels(QPainter& canvas);
    // The cable sleeves' and the group shields' dimensions, then the end
    // markers and identifications.
    void placeDimensionsMarkersAndIdentifications();
    // The identifications' leaders, and the markers' leaders that pass
    // under the labels placed after them: drawn before those labels.
    void drawLeaders(QPainter& canvas) const;
    // The cable's identification above the jacket, placed and drawn.
    void placeAndDrawCableIdentification(QPainter& canvas);
    // What the body's dimensions keep clear of, for the body painter and for
    // taking a predecessor's placement over.
    BodyDimensionSurroundings bodyDimensionSurroundings() const;
    // Whether the board refuses one of the body's dimensions where it stands.
    bool refusesBodyDimension(const LinearDimensionLayout& layout) const;
    // Where the cable's identification stands, when it is shown.
    std::optional<QRectF> cableIdentification() const;
    // The body's dimensions as placed, entered.
    void enterBodyDimensions(std::vector<LinearDimensionLayout> placed);
    // The group sleeves' dimensions, each by its sleeve.
    void placeGroupSleeveDimensions();
    // Every placed dimension's lines (extension lines passing under the
    // texts drawn before them), then their labels.
    void drawDimensions(QPainter& canvas) const;
    void drawMarkersAndIdentifications(QPainter& canvas) const;

    // The first phase of the visual bounds: every rectangle, empty or not,
    // of what was drawn before the texts.
    QRectF boundsOfPartsBeforeTexts(const std::vector<QRectF>& wireDimensionBounds) const;
    // The second phase: what the scene drew, empty rectangles left out.
    void uniteBounds(QRectF& bounds, const std::vector<QRectF>& wireDimensionBounds) const;

private:
    std::vector<LinearDimensionLayout> placeGroupShieldDimensions(
        const std::vector<LinearDimensionLayout>& provisionalSleeveDimensions) const;
    std::vector<LinearDimensionLayout> groupSleeveDimensions() const;
    void placeMarkers();
    void placeIdentifications();

    const CablePainterValues& v_;
    const SceneBeforeWires& before_;
    std::shared_ptr<const WirePaint> wires_;
    PlacementBoard& board_;

    std::array<std::vector<std::optional<PreparedHeatShrinkLabel>>, 2> cableSleeveLabels_;
    std::vector<LinearDimensionLayout> cableSleeveDimensions_;
    std::vector<LinearDimensionLayout> groupShieldDimensions_;
    std::vector<PreparedCableEndMarker> markers_;
    std::vector<PreparedCableEndIdentification> identifications_;
    QRectF cableIdentification_;
    std::vector<LinearDimensionLayout> bodyDimensions_;
    std::vector<LinearDimensionLayout> groupSleeveDimensions_;
};

// Where the wires cross the outer end of each side's jacket cut-out, where
// the body measures them.
WireSpansAtCuts wireSpansAtCuts(const CablePainterValues& v, const CableBodyPainter& body, const WirePaint& wires);

}  // namespace veltrion
