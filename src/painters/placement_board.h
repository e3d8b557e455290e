#pragma once

#include "painters/dimension_placement.h"
#include "painters/linear_dimension.h"
#include "rendering/rect_grid.h"

#include <QRectF>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace veltrion {

// What a place on the drawing holds, as the placements ask for it. A text
// with an opaque plate of its own (a group's name, a sleeve's label, an
// identification's box) is a plate, a dimension's label a dimension label
// (the dimension placements keep the dimensions apart by their own rule);
// a text drawn
// straight over what lies under it (a splice's reference, the print on the
// jacket) is a text. Everything else is a shape of its kind.
enum class BoardKind : std::uint8_t {
    text,
    plate,
    dimensionLabel,  // a dimension's label on its plate
    body,            // the cable's body: jacket, exposed shields, windows
    dimensionLine,  // a dimension's line with its ticks
    extensionLine,
    leader,     // from an identification or a marker to the jacket
    bracket,    // a group's brackets
    reference,  // a drain reference, from a drain label to its wire
    wire,
    connector,  // a connector's housing, backshell and boot, with its texts on them
    part,       // splices, shield terminations, end hardware
    shield,    // the shields of groups and of single wires, over their wires
    sleeve,    // heat shrinks over the cable, groups and wires
    marker,    // an end marker's body with its text
    covering,  // harness coverings
    note,      // what a layer over the cable draws in its area
    reserved,  // room kept for what is placed later
    // Where an end marker's band, placed later, stands over the jacket
    // whatever lies there: kept for the band alone (the markers' wider kept
    // room is `reserved`).
    markerBand,
    // The outline of a part as drawn where it is no rectangle (a
    // backshell narrowing to the cable), over the part's own entries, for
    // the questions that need the shape itself: it hides nothing they do
    // not.
    outline,
};
inline constexpr std::size_t boardKindCount = 20;

// A set of kinds.
class BoardKinds {
public:
    constexpr BoardKinds() = default;
    constexpr BoardKinds(BoardKind kind) : bits_(bit(kind)) {}  // NOLINT: a kind is a set of one
    constexpr BoardKinds(std::initializer_list<BoardKind> kinds) {
        for (const BoardKind kind : kinds) bits_ |= bit(kind);
    }
    constexpr bool has(BoardKind kind) const { return (bits_ & bit(kind)) != 0; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr std::uint32_t bits() const { return bits_; }
    friend constexpr BoardKinds operator|(BoardKinds a, BoardKinds b) { return fromBits(a.bits_ | b.bits_); }
    friend constexpr BoardKinds operator-(BoardKinds a, BoardKinds b) { return fromBits(a.bits_ & ~b.bits_); }
    friend constexpr bool operator==(BoardKinds, BoardKinds) = default;

private:
    static constexpr std::uint32_t bit(BoardKind kind) { return std::uint32_t{1} << static_cast<unsigned>(kind); }
    static constexpr BoardKinds fromBits(std::uint32_t bits) {
        BoardKinds kinds;
        kinds.bits_ = bits;
        return kinds;
    }
    std::uint32_t bits_ = 0;
};

namespace board_kinds {
// The kinds that carry a text a reader must be able to read.
inline constexpr BoardKinds texts{BoardKind::text, BoardKind::plate, BoardKind::dimensionLabel, BoardKind::marker};
// Every kind but the room kept for later placements.
inline constexpr BoardKinds drawn{BoardKind::text,   BoardKind::plate,         BoardKind::dimensionLabel,
                                  BoardKind::body,
                                  BoardKind::dimensionLine, BoardKind::extensionLine, BoardKind::leader,
                                  BoardKind::bracket, BoardKind::reference, BoardKind::wire,
                                  BoardKind::connector,
                                  BoardKind::part,
                                  BoardKind::shield,  BoardKind::sleeve,    BoardKind::marker,
                                  BoardKind::covering, BoardKind::note};
// The lines of the dimensions.
inline constexpr BoardKinds dimensionLines{BoardKind::dimensionLine, BoardKind::extensionLine};
// Bodies drawn filled.
inline constexpr BoardKinds bodies{BoardKind::connector, BoardKind::part, BoardKind::sleeve, BoardKind::marker,
                                   BoardKind::covering};
}  // namespace board_kinds

// The order in which the cable drawing's layers are painted: what a later
// layer paints covers what an earlier one painted.
enum class SceneLayer : std::uint8_t {
    body,
    coverings,
    cableSleeves,
    groupShields,
    underWires,  // brackets and drain references
    wires,
    wireParts,  // individual shields, group and wire sleeves with their labels, end hardware
    wireDimensions,
    splices,
    cableSleeveLabels,
    connectors,
    shieldTerminations,
    spliceReferences,
    leaders,
    cableIdentification,
    dimensionLines,
    dimensionLabels,
    groupLabels,
    markers,
    identifications,
    over,  // layers over the cable drawing
};

// Whose a thing on the board is: a text may lie on what belongs to the
// same part (a dimension's label on its line, a sleeve's label on its
// sleeve, a wire's dimension over its wire). 0 belongs to nothing.
using BoardOwner = std::uint32_t;
// The owner of a part known by its id (a wire, a sleeve, a splice):
// stable for the same id, so that what an edit did not reach compares
// equal.
BoardOwner boardOwnerOf(QStringView kind, QStringView id);

// One thing on the board: where it lies (with the reach of its stroke),
// what it is, in which layer it is drawn and whose it is.
struct BoardEntry {
    QRectF rect;
    BoardKind kind = BoardKind::part;
    SceneLayer layer = SceneLayer::body;
    BoardOwner owner = 0;

    friend bool operator==(const BoardEntry&, const BoardEntry&) = default;
};

// Many small rectangles of one kind worked out only where a placement
// looks (the pieces of thousands of wire paths): the board asks them as it
// asks its own entries.
class BoardSource {
public:
    virtual ~BoardSource() = default;
    // Calls `visit` with every rectangle that overlaps or touches `region`,
    // and perhaps with others near it; may work out what it has not yet.
    virtual void forEachNear(const QRectF& region, const std::function<void(const QRectF&)>& visit) const = 0;
    // A rectangle that, grown by `grow`, overlaps `region` strictly, if any,
    // grown by `grow`; working out no more than it takes to answer.
    virtual std::optional<QRectF> firstOverlapping(const QRectF& region, double grow = 0) const = 0;
    bool anyOverlapping(const QRectF& region) const { return firstOverlapping(region).has_value(); }
};

// Everything the cable drawing places and draws, entered as it is laid
// out: the one place a placement asks whether a candidate meets anything
// it must keep clear of, by kind, and where it enters what it placed. No
// placement hands another a list of what it placed; each asks the board.
//
// Entries are filed into a grid per kind, so a question looks only at the
// kinds it names and at what lies near. A source entered for a kind (the
// wires) is asked where a question reaches it.
//
// Besides what each placement keeps clear of by its own rule, the board
// answers the question every placement asks: whether a candidate would
// hide a text or be hidden, given the layers both are drawn in
// (`hidesOrIsHidden`). A scene whose placements all ask it shows every
// text whole.
//
// Not for use from several threads while entries are added; questions
// alone may be asked from several threads, but for sources that work out
// what they hold as they are asked (see the source's own rules).
class PlacementBoard {
public:
    PlacementBoard();
    // A board that only keeps its entries, in order, to be entered on
    // another board later (by a step that may be taken over whole); it
    // answers no question.
    static PlacementBoard collecting();
    // Enters every entry of `entries`, in order.
    void enterAll(std::span<const BoardEntry> entries);

    void enter(const BoardEntry& entry);
    // Makes room for `count` more entries of `kind` (a batch about to be
    // entered).
    void reserve(BoardKind kind, std::size_t count);
    void enter(BoardKind kind, const QRectF& rect, SceneLayer layer, BoardOwner owner = 0) {
        enter(BoardEntry{rect, kind, layer, owner});
    }
    // A dimension: its lines and ticks, its extension lines and its label's
    // plate, each in its layer, and the dimension itself among those the
    // dimension placements keep clear of (dimensions()).
    void enterDimension(const LinearDimensionLayout& layout, SceneLayer linesLayer, SceneLayer labelLayer,
                        BoardOwner owner);
    // Dimensions whose pieces were entered already (by enterAll), among
    // those the dimension placements keep clear of.
    void noteDimensions(std::span<const LinearDimensionLayout> layouts);
    // Every dimension on the board, with its collision bounds filed.
    const PlacedDimensions& dimensions() const { return dimensions_; }
    // A source of many rectangles of `kind` in `layer`, each of `owner`.
    void enterSource(BoardKind kind, SceneLayer layer, std::shared_ptr<const BoardSource> source,
                     BoardOwner owner = 0);

    // How many entries were entered so far; with entriesSince, what a step
    // entered, to enter again where the step is taken over.
    std::size_t entryCount() const { return entries_.size(); }
    std::span<const BoardEntry> entriesSince(std::size_t count) const {
        return std::span<const BoardEntry>(entries_).subspan(std::min(count, entries_.size()));
    }
    const std::vector<BoardEntry>& entries() const { return entries_; }
    // Two hashes of every entry, in order, bit for bit: boards with the same
    // entries have the same digest, and boards that differ almost surely a
    // different one (sources take no part).
    std::array<std::size_t, 2> digest() const;

    // Whether an entry of one of `kinds`, grown by `grow` on every side,
    // overlaps `region` strictly (touching is no overlap; an edge that is
    // not a number overlaps). Entries of `except` (not 0) take no part.
    bool meets(const QRectF& region, BoardKinds kinds, double grow = 0, BoardOwner except = 0) const;
    // The first such entry found, its rectangle grown.
    std::optional<QRectF> firstMeeting(const QRectF& region, BoardKinds kinds, double grow = 0,
                                       BoardOwner except = 0) const;
    // Calls `visit(rect, kind)` with every entry of `kinds` (and every
    // rectangle of their sources) that may lie within `region` grown by
    // `grow`, rectangles as entered, and perhaps with a few more; entries
    // of `except` are left out.
    void forEachNear(const QRectF& region, BoardKinds kinds, double grow,
                     const std::function<void(const QRectF&, BoardKind)>& visit, BoardOwner except = 0) const;

    // The rectangles of the entries of `kinds`, in the order entered
    // (sources take no part): what a step that files its own index asks the
    // board for.
    std::vector<QRectF> rects(BoardKinds kinds) const;
    // Whether an entry of `kinds` in the layer of the entry of `owner` among
    // them, entered after it and so drawn over it, overlaps `region`
    // strictly: of the things a layer draws one after another (the cable
    // sleeves of an end), those over a part's own, on which a text of that
    // part would read as theirs. Entries of `owner` take no part; without an
    // entry of `owner` among `kinds`, none is.
    bool meetsLaterInOwnLayer(const QRectF& region, BoardKinds kinds, BoardOwner owner) const;
    // Calls `visit(rect)` with each entry of `kinds` drawn in a layer before
    // `before` that overlaps `region` strictly.
    void forEachOverlapping(const QRectF& region, BoardKinds kinds, SceneLayer before,
                            const std::function<void(const QRectF&)>& visit) const;

    // Whether a thing of `owner` made of `pieces`, each drawn in its layer,
    // would hide a text on the board or have its own text hidden: a text
    // meets another text; a shape drawn later meets a text; a text without
    // a plate lies on a shape drawn before it. Extension lines and leaders
    // pass under the texts drawn before them (they are drawn clipped
    // there: see hiddenUnderTexts), so they hide none. What belongs to the
    // same owner takes no part, nor does room kept for later. Touching is
    // no meeting.
    struct Piece {
        QRectF rect;
        BoardKind kind = BoardKind::plate;
        SceneLayer layer = SceneLayer::dimensionLabels;
    };
    bool hidesOrIsHidden(std::span<const Piece> pieces, BoardOwner owner = 0) const;
    bool hidesOrIsHidden(std::initializer_list<Piece> pieces, BoardOwner owner = 0) const {
        return hidesOrIsHidden(std::span<const Piece>(pieces.begin(), pieces.size()), owner);
    }

    // The texts on the board, drawn in a layer before `layer`, that a line
    // there along `region` passes under: it is drawn clipped where they lie.
    std::vector<QRectF> hiddenUnderTexts(const QRectF& region, SceneLayer layer) const;

    // Every pair of entries where one hides the other's text, by the rule of
    // hidesOrIsHidden (sources take no part): the scene's texts are all
    // readable when there is none. For checks and developer tools.
    struct Conflict {
        BoardEntry text;
        BoardEntry other;
    };
    std::vector<Conflict> conflicts() const;

private:
    struct Source {
        BoardKind kind;
        SceneLayer layer;
        BoardOwner owner;
        std::shared_ptr<const BoardSource> source;
    };
    struct Layer {
        RectGrid grid;
        // The entry each filed rectangle is, by its index in the grid.
        std::vector<std::uint32_t> entries;
    };

    bool files_ = true;
    std::vector<BoardEntry> entries_;
    PlacedDimensions dimensions_;
    std::array<Layer, boardKindCount> byKind_;
    std::vector<Source> sources_;
};

// Whether a thing of `kind` carries a text: a text, a plate, a marker.
constexpr bool carriesText(BoardKind kind) { return board_kinds::texts.has(kind); }
// Whether `kind` adds nothing drawn of its own: room kept for what is
// placed later (nothing is drawn there yet) and outlines of what is entered
// already. It hides nothing and nothing hides it.
constexpr bool addsNothingDrawn(BoardKind kind) {
    return kind == BoardKind::reserved || kind == BoardKind::markerBand || kind == BoardKind::outline;
}
// Whether a line of `kind` is drawn clipped under the texts drawn before
// it: extension lines and leaders pass under them.
constexpr bool passesUnderTexts(BoardKind kind) {
    return kind == BoardKind::extensionLine || kind == BoardKind::leader;
}

}  // namespace veltrion
