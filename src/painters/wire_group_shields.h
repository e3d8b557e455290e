#pragma once

#include "models/wire_group.h"
#include "painters/prepared_cable_body.h"
#include "painters/prepared_wire_group_envelope.h"
#include "painters/wire_group_visual_layout.h"
#include "painters/wire_path_map.h"
#include "utils/ordered_map.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace veltrion {

class Wire;

using WireGroupEnvelopeMap = InsertionOrderedMap<QString, PreparedWireGroupEnvelope>;

// The twisted conductor paths that replace the straight breakouts of
// twisted pairs and quads, per side, and each twisted group's envelope.
struct PreparedTwistedPathReplacements {
    WirePathMap pathsByWireIdA;
    WirePathMap pathsByWireIdB;
    WireGroupEnvelopeMap envelopesByGroupIdA;
    WireGroupEnvelopeMap envelopesByGroupIdB;
};

// Every twisted pair and quad of `groups`, on each side where it qualifies
// (see prepareTwistedPair), in group order. Base paths are the wires'
// straight breakouts on that side; the envelope scale comes from the
// horizontal extent of the group's first member's breakout.
PreparedTwistedPathReplacements prepareTwistedPathReplacements(const std::vector<std::shared_ptr<WireGroup>>& groups,
                                                               const WirePathMap& basePathsA,
                                                               const WirePathMap& basePathsB,
                                                               const WireValueMap& strokeWidthsByWireId,
                                                               const WireValueMap& laneYsByWireId,
                                                               const std::vector<std::shared_ptr<Wire>>& wires);

// What each twisted group's paths and envelopes were prepared from, and
// what they came to (immutable once made).
class TwistedGroupPreparations;

// As above; takes over from `previous` (when given) the paths and
// envelopes of every group whose inputs are the same (the group's own
// values and its members' positions, breakouts, lanes, stroke widths and
// straight paths), so an edit of one wire or one group prepares that group
// alone. `prepared`, when given, receives what this preparation was made
// from, for the next one.
PreparedTwistedPathReplacements prepareTwistedPathReplacements(
    const std::vector<std::shared_ptr<WireGroup>>& groups, const WirePathMap& basePathsA,
    const WirePathMap& basePathsB, const WireValueMap& strokeWidthsByWireId, const WireValueMap& laneYsByWireId,
    const std::vector<std::shared_ptr<Wire>>& wires, const TwistedGroupPreparations* previous,
    std::shared_ptr<const TwistedGroupPreparations>* prepared);

// As above, shared. `basis` (when not null) stands for the straight paths,
// stroke widths and lanes and for the wires' ids in order: a caller passes
// the same basis again only with the same maps and ids. Where `previous`
// was made on the same basis, only the groups' own values and their
// members' breakouts are compared, and the replacements of `previous` are
// handed on, or copied with the entries of the groups prepared again
// replaced in place, instead of being put together anew.
std::shared_ptr<const PreparedTwistedPathReplacements> prepareTwistedPathReplacements(
    const std::vector<std::shared_ptr<WireGroup>>& groups, const WirePathMap& basePathsA,
    const WirePathMap& basePathsB, const WireValueMap& strokeWidthsByWireId, const WireValueMap& laneYsByWireId,
    const std::vector<std::shared_ptr<Wire>>& wires, const std::shared_ptr<const TwistedGroupPreparations>& previous,
    const std::shared_ptr<const void>& basis, std::shared_ptr<const TwistedGroupPreparations>* prepared);

// How a group shield type is drawn.
struct GroupShieldPatternLayers {
    // A translucent fill with a single hatch.
    bool foilLayer = false;
    // 0, 1 (the foil's hatch) or 2 (a braid's cross-hatch).
    int hatchDirections = 0;
    // A second, inner outline on straight runs.
    bool innerOutline = false;

    friend bool operator==(const GroupShieldPatternLayers&, const GroupShieldPatternLayers&) = default;
};

GroupShieldPatternLayers groupShieldPatternLayers(GroupShieldType type);

// 2 for a shield type with an inner outline on a straight run, else 1.
int groupShieldOuterContourCount(GroupShieldType type, bool followsTwist);

// The two straight rectangles of one run of member lanes.
struct WireGroupShieldRunRects {
    QRectF left;
    QRectF right;

    friend bool operator==(const WireGroupShieldRunRects&, const WireGroupShieldRunRects&) = default;
};

// One pair of rectangles per run of member lanes: 5 above and below a
// single lane, 7 around several, from 8 inside the jacket to the drawn
// shield length outside it.
std::vector<WireGroupShieldRunRects> wireGroupShieldRunRects(const WireGroupVisualLayout& layout,
                                                             const std::vector<double>& laneYsByWireIndex);

// One shield per shielded layout, in layout order: along the twist when
// the group has an envelope on both sides, covering the share of the twist
// that the drawn shield length is of the shortest breakout; otherwise
// straight around each run of member lanes on both sides.
std::vector<PreparedWireGroupShield> prepareWireGroupShields(const std::vector<WireGroupVisualLayout>& layouts,
                                                             const WireGroupEnvelopeMap& envelopesA,
                                                             const WireGroupEnvelopeMap& envelopesB,
                                                             const std::vector<double>& laneYsByWireIndex);

// The shield dimensions of the layouts that stand by their shields
// (`shieldDimensionByShield`) moved onto their shields: each spans the
// shield's drawn extent outside the jacket, just above its first
// rectangle (below it when the rectangle lies below `cableCentreY`), with
// extension lines from its outline. Doing it again changes nothing.
void placeGroupShieldDimensionsByShields(std::vector<WireGroupVisualLayout>& layouts,
                                         const std::vector<PreparedWireGroupShield>& shields, double cableCentreY);

// A shield dimension that placement moved across its shield, its line now
// on the other side of the shield's rectangle from its extension origins,
// reaches the near side instead: the origins mirrored about the
// rectangle's middle, so that the extension lines do not cross the shield.
// Any other dimension comes back unchanged.
// The shield dimension measured from the shield's other side: its line and
// its extension origins mirrored about the middle of the shield's
// rectangle; none for a dimension without origins on a shield.
std::optional<LinearDimensionLayout> groupShieldDimensionOnOtherSide(
    const LinearDimensionLayout& dimension, const std::vector<PreparedWireGroupShield>& shields);

LinearDimensionLayout groupShieldDimensionFromItsSide(const LinearDimensionLayout& dimension,
                                                      const std::vector<PreparedWireGroupShield>& shields);

// A shield dimension without extension lines that stands more than two
// dimension lanes from the nearest of its shield's rectangles on its side
// (side A when `sideA`), or nearer but with a tick beside that
// rectangle's span (laid out from the jacket's edge, where a twisted
// shield ends short of it), would float off what it measures: it reaches
// that rectangle's outline with extension lines, as a dimension by its
// shield does, its line cut to the rectangle's span where it reaches past
// it. Any other comes back unchanged.
LinearDimensionLayout groupShieldDimensionReachingItsShield(const LinearDimensionLayout& placed,
                                                            const PreparedWireGroupShield& shield, bool sideA);

// Every rectangle of side A, then of side B, of every shield.
void drawWireGroupShields(QPainter& canvas, const std::vector<PreparedWireGroupShield>& shields);

// The shield pattern of one rectangle: rounded by up to 5, a foil fill and
// hatch, a braid cross-hatch, the outline and, where the type asks for it
// on a straight run, an inner outline. Nothing for an empty rectangle or
// shield type none.
void drawGroupShieldPattern(QPainter& canvas, const QRectF& rect, GroupShieldType type, bool followsTwist);

}  // namespace veltrion
