/*
 * Records the rectangles of things placed on a drawing and answers what a new region or piece
 * would meet. Entries are kept in one list in the order they came, and a filing board also puts
 * each into a grid for its kind, beside a list that leads from grid positions back to the entries.
 * Most queries ask the grids for candidates near a region and then test owner, overlap or layer
 * themselves. An entry's position in the list also stands for its drawing order within a layer, so
 * the order of entering matters. Sources are held apart from the entries and are consulted only by
 * some of the queries.
 */
#include "painters/placement_board.h"

#include "painters/board_entries.h"
#include "rendering/drawing_rect.h"

#include <QHash>

#include <algorithm>
#include <bit>

namespace veltrion {

// The hash of the kind seeds the hash of the ID, so the same ID under two kinds gives different
// owners as a rule.
BoardOwner boardOwnerOf(QStringView kind, QStringView id) {
    // Never 0, which belongs to nothing.
    const auto hash = static_cast<BoardOwner>(qHash(id, qHash(kind, 0x5bd1e995U)));
    return hash == 0 ? 1 : hash;
}

PlacementBoard::PlacementBoard() = default;

// A board that only lists its entries. Queries that go through the grids find none of them, while
// rects() and digest(), which walk the list, work as usual.
PlacementBoard PlacementBoard::collecting() {
    PlacementBoard board;
    board.files_ = false;
    return board;
}

namespace {

// Room for `count` more, growing by half again at least.
template <typename Items>
void growFor(Items& items, std::size_t count) {
    // Reserving exactly what each small batch needs could move the items on every call. With 100
    // items filling a capacity of 100, room for 10 more reserves 150 rather than 110.
    const std::size_t wanted = items.size() + count;
    if (wanted > items.capacity()) items.reserve(std::max(wanted, items.capacity() + items.capacity() / 2));
}

}  // namespace

// Counts the entries of each kind first, so that grids and lists are given room once before the
// filing starts. The span must not view this board's own entries, which may move as the list
// grows.
void PlacementBoard::enterAll(std::span<const BoardEntry> entries) {
    growFor(entries_, entries.size());
    if (files_) {
        std::array<std::size_t, boardKindCount> counts{};
        for (const BoardEntry& entry : entries) ++counts[static_cast<std::size_t>(entry.kind)];
        for (std::size_t k = 0; k < boardKindCount; ++k) {
            if (counts[k] == 0) continue;
            byKind_[k].grid.reserve(counts[k]);
            growFor(byKind_[k].entries, counts[k]);
        }
    }
    for (const BoardEntry& entry : entries) enter(entry);
}

void PlacementBoard::reserve(BoardKind kind, std::size_t count) {
    growFor(entries_, count);
    if (!files_) return;
    Layer& layer = byKind_[static_cast<std::size_t>(kind)];
    layer.grid.reserve(count);
    growFor(layer.entries, count);
}

// Depends on the order of the entries as well as on their content, and compares coordinates bit
// for bit, so 0.0 and -0.0 count as different. Sources and noted dimensions do not enter into it.
std::array<std::size_t, 2> PlacementBoard::digest() const {
    std::array<std::size_t, 2> hashes{0x243F6A88U, 0x85A308D3U};
    for (const BoardEntry& entry : entries_) {
        for (std::size_t& hash : hashes) {
            hash = qHashMulti(hash, std::bit_cast<std::uint64_t>(entry.rect.x()),
                              std::bit_cast<std::uint64_t>(entry.rect.y()),
                              std::bit_cast<std::uint64_t>(entry.rect.width()),
                              std::bit_cast<std::uint64_t>(entry.rect.height()), static_cast<unsigned>(entry.kind),
                              static_cast<unsigned>(entry.layer), entry.owner);
        }
        // An extra round for the second hash only, which keeps it on a different course from the
        // first beyond their different starting values.
        hashes[1] = qHashMulti(0x13198A2EU, hashes[1]);
    }
    return hashes;
}

// The grid and the layer's entry list must grow in step: the number a grid hands to its callback
// is used as a position in that list, which holds the index into entries_. Adding to one without
// the other would make queries read the wrong entry.
void PlacementBoard::enter(const BoardEntry& entry) {
    const auto index = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back(entry);
    if (!files_) return;
    Layer& layer = byKind_[static_cast<std::size_t>(entry.kind)];
    layer.grid.add(entry.rect);
    layer.entries.push_back(index);
}

void PlacementBoard::enterDimension(const LinearDimensionLayout& layout, SceneLayer linesLayer, SceneLayer labelLayer,
                                    BoardOwner owner) {
    // Pieces that are not finite are skipped one by one, but the layout as a whole is still noted
    // below.
    for (const Piece& piece : dimensionPieces(layout, linesLayer, labelLayer)) {
        if (isFiniteRect(piece.rect)) enter(piece.kind, piece.rect, piece.layer, owner);
    }
    if (files_) dimensions_.add(layout);
}

void PlacementBoard::noteDimensions(std::span<const LinearDimensionLayout> layouts) {
    if (files_) dimensions_.add(layouts);
}

void PlacementBoard::enterSource(BoardKind kind, SceneLayer layer, std::shared_ptr<const BoardSource> source,
                                 BoardOwner owner) {
    // Null sources are dropped here, which is why the queries can call each stored source without
    // a check. Sources are kept on a collecting board too.
    if (source) sources_.push_back(Source{kind, layer, owner, std::move(source)});
}

bool PlacementBoard::meets(const QRectF& region, BoardKinds kinds, double grow, BoardOwner except) const {
    return firstMeeting(region, kinds, grow, except).has_value();
}

// Returns the first hit in the order of the kinds, not of entering, and asks the sources last. A
// filed rectangle is returned already grown by `grow`. With grow 5, a region ending at x = 100
// meets an entry that starts at 103, because the grown entry starts at 98.
std::optional<QRectF> PlacementBoard::firstMeeting(const QRectF& region, BoardKinds kinds, double grow,
                                                   BoardOwner except) const {
    // The grids hold the rectangles ungrown, so the search region is grown instead; otherwise an
    // entry within `grow` of the region could be missed.
    const QRectF reach = inflatedRect(region, grow);
    for (std::size_t k = 0; k < boardKindCount; ++k) {
        if (!kinds.has(static_cast<BoardKind>(k))) continue;
        const Layer& layer = byKind_[k];
        std::optional<QRectF> found;
        layer.grid.anyNear(reach, [&](std::size_t filed, const QRectF& rect) {
            // The rectangle first: most near it do not overlap, and their
            // entries need not be read.
            const QRectF grown = inflatedRect(rect, grow);
            if (!rectsOverlap(region, grown)) return false;
            // An owner of 0 belongs to nothing, so as `except` it leaves nothing out.
            if (except != 0 && entries_[layer.entries[filed]].owner == except) return false;
            found = grown;
            return true;
        });
        if (found) return found;
    }
    for (const Source& source : sources_) {
        if (!kinds.has(source.kind) || (except != 0 && source.owner == except)) continue;
        if (const std::optional<QRectF> met = source.source->firstOverlapping(region, grow)) return met;
    }
    return std::nullopt;
}

// Passes on what the grids and sources report near the grown region, without an overlap test of
// its own and with filed rectangles ungrown. A caller who needs true overlaps must test for them
// in `visit`.
void PlacementBoard::forEachNear(const QRectF& region, BoardKinds kinds, double grow,
                                 const std::function<void(const QRectF&, BoardKind)>& visit,
                                 BoardOwner except) const {
    const QRectF reach = inflatedRect(region, grow);
    for (std::size_t k = 0; k < boardKindCount; ++k) {
        const auto kind = static_cast<BoardKind>(k);
        if (!kinds.has(kind)) continue;
        const Layer& layer = byKind_[k];
        layer.grid.forEachNear(reach, [&](std::size_t filed, const QRectF& rect) {
            const BoardEntry& entry = entries_[layer.entries[filed]];
            if (except != 0 && entry.owner == except) return;
            visit(rect, kind);
        });
    }
    for (const Source& source : sources_) {
        if (!kinds.has(source.kind) || (except != 0 && source.owner == except)) continue;
        source.source->forEachNear(reach, [&](const QRectF& rect) { visit(rect, source.kind); });
    }
}

std::vector<QRectF> PlacementBoard::rects(BoardKinds kinds) const {
    std::vector<QRectF> found;
    for (const BoardEntry& entry : entries_) {
        if (kinds.has(entry.kind)) found.push_back(entry.rect);
    }
    return found;
}

// Tells whether something of another owner, in the same layer as the owner's entry but entered
// after it, overlaps the region. If the owner's entry is number 4, an overlapping entry 9 in its
// layer counts and an entry 2 does not.
bool PlacementBoard::meetsLaterInOwnLayer(const QRectF& region, BoardKinds kinds, BoardOwner owner) const {
    if (owner == 0) return false;
    // The owner's entry: one of those near the region as a rule (a text on
    // its own part), else looked for among all.
    std::optional<std::size_t> own;
    std::vector<std::size_t> overlapping;
    for (std::size_t k = 0; k < boardKindCount; ++k) {
        if (!kinds.has(static_cast<BoardKind>(k))) continue;
        const Layer& filed = byKind_[k];
        filed.grid.forEachNear(region, [&](std::size_t index, const QRectF& rect) {
            const std::size_t entry = filed.entries[index];
            if (entries_[entry].owner == owner) {
                // An owner may have several entries near the region; the earliest of them is the
                // one compared.
                if (!own || entry < *own) own = entry;
            } else if (rectsOverlap(region, rect)) {
                overlapping.push_back(entry);
            }
        });
    }
    // Leaving here spares the walk through all entries below when nothing overlaps.
    if (overlapping.empty()) return false;
    if (!own) {
        for (std::size_t entry = 0; entry < entries_.size() && !own; ++entry) {
            if (entries_[entry].owner == owner && kinds.has(entries_[entry].kind)) own = entry;
        }
        if (!own) return false;
    }
    const BoardEntry& mine = entries_[*own];
    return std::any_of(overlapping.begin(), overlapping.end(), [&](std::size_t entry) {
        return entries_[entry].layer == mine.layer && entry > *own;
    });
}

// Visits only entries in layers strictly below `before`; those in the same layer are left out, and
// sources are not asked.
void PlacementBoard::forEachOverlapping(const QRectF& region, BoardKinds kinds, SceneLayer before,
                                        const std::function<void(const QRectF&)>& visit) const {
    for (std::size_t k = 0; k < boardKindCount; ++k) {
        if (!kinds.has(static_cast<BoardKind>(k))) continue;
        const Layer& filed = byKind_[k];
        filed.grid.forEachNear(region, [&](std::size_t index, const QRectF& rect) {
            if (rectsOverlap(region, rect) && entries_[filed.entries[index]].layer < before) visit(rect);
        });
    }
}

namespace {

// Whether the thing drawn in `layer` is drawn after what lies in `other`:
// of two in the same layer, the one placed later is drawn later.
bool drawnAfter(SceneLayer layer, SceneLayer other) { return layer >= other; }

// Whether a text of `textKind` is hidden by, or lies on, a shape of
// `shapeKind` that it meets: a shape drawn later
// covers it; a text drawn later covers the shape unless its plate hides
// what lies under it.
bool textSuffers(BoardKind textKind, BoardKind shapeKind, bool shapeIsLater) {
    // The order of the tests matters. Two texts that meet always suffer, whichever is later, so
    // that is settled before the drawing order is looked at. Under an earlier shape's hit only the
    // plain text kind suffers; other kinds that carry text do not.
    if (addsNothingDrawn(shapeKind)) return false;
    if (carriesText(shapeKind)) return true;
    if (shapeIsLater) return !passesUnderTexts(shapeKind);
    return textKind == BoardKind::text;
}

}  // namespace

// Tests pieces against the board without entering them. Each piece is looked at from its own side:
// a text may suffer from any drawn thing, while a shape can only make a text suffer.
bool PlacementBoard::hidesOrIsHidden(std::span<const Piece> pieces, BoardOwner owner) const {
    for (const Piece& piece : pieces) {
        if (addsNothingDrawn(piece.kind) || !isFiniteRect(piece.rect)) continue;
        const bool pieceText = carriesText(piece.kind);
        // What on the board could suffer or make the piece suffer: every
        // text; for a text, every shape too.
        const BoardKinds asked = pieceText ? board_kinds::drawn : board_kinds::texts;
        bool found = false;
        for (std::size_t k = 0; k < boardKindCount && !found; ++k) {
            const auto kind = static_cast<BoardKind>(k);
            if (!asked.has(kind)) continue;
            const Layer& filed = byKind_[k];
            found = filed.grid.anyNear(piece.rect, [&](std::size_t index, const QRectF& rect) {
                if (!rectsOverlap(piece.rect, rect)) return false;
                const BoardEntry& entry = entries_[filed.entries[index]];
                if (owner != 0 && entry.owner == owner) return false;
                // A piece in the same layer as an entry counts as later, as if it were entered now
                // after everything on the board.
                const bool pieceLater = drawnAfter(piece.layer, entry.layer);
                // textSuffers takes the text first and asks whether the shape is later, so the
                // order is negated when the piece is the text and passed as it is when the piece
                // is the shape.
                if (pieceText) return textSuffers(piece.kind, entry.kind, !pieceLater);
                // A shape meeting a text on the board.
                return textSuffers(entry.kind, piece.kind, pieceLater);
            });
        }
        if (found) return true;
        // Sources are checked for text pieces only; a shape piece is finished after the grids.
        if (!pieceText) continue;
        for (const Source& source : sources_) {
            if (owner != 0 && source.owner == owner) continue;
            if (addsNothingDrawn(source.kind)) continue;
            // Kind and layer are the same for a whole source, so this cheap test decides first
            // whether its rectangles need searching at all.
            if (!textSuffers(piece.kind, source.kind, !drawnAfter(piece.layer, source.layer))) continue;
            if (source.source->anyOverlapping(piece.rect)) return true;
        }
    }
    return false;
}

std::vector<QRectF> PlacementBoard::hiddenUnderTexts(const QRectF& region, SceneLayer layer) const {
    std::vector<QRectF> texts;
    forEachOverlapping(region, board_kinds::texts, layer, [&](const QRectF& rect) { texts.push_back(rect); });
    return texts;
}

// Checks every text entry against the filed entries near it, using the same rule as
// hidesOrIsHidden. Entries with owner 0 are not taken as related, so two of them can conflict.
// Sources take no part.
std::vector<PlacementBoard::Conflict> PlacementBoard::conflicts() const {
    std::vector<Conflict> found;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const BoardEntry& text = entries_[i];
        if (!carriesText(text.kind) || !isFiniteRect(text.rect)) continue;
        for (std::size_t k = 0; k < boardKindCount; ++k) {
            const Layer& filed = byKind_[k];
            filed.grid.forEachNear(text.rect, [&](std::size_t index, const QRectF& rect) {
                const std::uint32_t j = filed.entries[index];
                // The grid also reports the text itself, which would otherwise count as a text
                // meeting a text.
                if (j == i) return;
                const BoardEntry& other = entries_[j];
                if (text.owner != 0 && other.owner == text.owner) return;
                if (!rectsOverlap(text.rect, rect)) return;
                // Two texts meeting count once.
                if (carriesText(other.kind) && j < i) return;
                // Of two in one layer the one entered later is drawn later.
                const bool otherLater =
                    other.layer != text.layer ? other.layer > text.layer : j > static_cast<std::size_t>(i);
                if (textSuffers(text.kind, other.kind, otherLater)) {
                    found.push_back(Conflict{text, other});
                }
            });
        }
    }
    return found;
}

}  // namespace veltrion
