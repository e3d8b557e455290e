#pragma once

#include "models/cable_jacket_marking.h"
#include "models/wire_color.h"
#include "painters/outer_jacket.h"
#include "painters/prepared_cable_body.h"
#include "rendering/drawing_text.h"

#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <span>
#include <vector>

class QPainter;

namespace veltrion {

// One drawn instance of a jacket marking: its text cut to fit, the box it
// is centred in and its colours.
struct PreparedCableJacketMarking {
    QString markingId;
    // Trimmed, and cut with "…" when wider than allowed.
    QString text;
    CableJacketMarkingPosition position = CableJacketMarkingPosition::center;
    CableJacketMarkingPlacementMode placementMode = CableJacketMarkingPlacementMode::preset;
    // Along the jacket body from its side A end; none for preset markings.
    std::optional<double> physicalPositionMm;
    // The repetition of a repeated marking; 0 otherwise.
    int instanceIndex = 0;
    // Preset: the row in its group, or the vertical offset it was moved to;
    // positioned: the candidate height chosen.
    int laneIndex = 0;
    CableJacketMarkingOrientation orientation = CableJacketMarkingOrientation::horizontal;
    // Preset: the slot; positioned: the jacket deflated by 16.
    QRectF slotRect;
    // The unrotated text box, centred where the text is drawn.
    QRectF textRect;
    double fontSize = 14;
    ArgbColor textColor = 0xFF000000;
    // Of the 1.4-wide outline under the text.
    ArgbColor outlineColor = 0xB3FFFFFF;

    // textRect inflated by 0.7 (half the outline), turned with the text.
    QRectF visualBounds() const;

    friend bool operator==(const PreparedCableJacketMarking&, const PreparedCableJacketMarking&) = default;
};

// The style of marking texts: semi-bold, letter spacing 0.4.
DrawingTextStyle jacketMarkingTextStyle(ArgbColor color, double fontSize);

// Black on light jackets (average relative luminance of the colour values
// above 0.45), white on dark ones.
ArgbColor jacketMarkingTextColor(const WireColor& jacketColor);
// White at 70 % around black text, black at 87 % around white text.
ArgbColor jacketMarkingOutlineColor(ArgbColor textColor);

// The text unchanged when it fits; otherwise the longest start of it, cut
// between code points and without trailing white space, that fits with "…"
// after it ("…" alone when nothing fits).
QString ellipsizeJacketMarking(const QString& text, double maxWidth, double fontSize);

// Preset markings first (near side A, centre, near side B), each placed in
// its slot and moved up or down clear of the other slots' markings (a
// turned one, which stands across its slot's rows, clear of those too); then
// exact and repeated instances along the jacket body, each at the first
// height clear of everything placed before. Instances that sit partly off
// the jacket are kept: they still take room, and painting skips them.
std::vector<PreparedCableJacketMarking> prepareCableJacketMarkings(
    const WireColor& jacketColor, const std::vector<std::shared_ptr<CableJacketMarking>>& markings,
    const PreparedOuterJacket& outerJacket, double jacketBodyLengthMm);

// Whether the marking lies wholly on the jacket (inside its rectangle and
// rounded corners) and clear of every window.
bool isCableJacketMarkingFullyVisible(const PreparedJacketCutouts& cutouts, const PreparedCableJacketMarking& marking,
                                      const PreparedOuterJacket& outerJacket,
                                      const std::vector<PreparedJacketWindow>& windows);

// Drops the markings that a band laid over the jacket later (a harness
// covering, a cable sleeve, an end marker's band) would cover even in part: the print under a sleeve is hidden on
// the cable, and a marking cut off at the band's edge reads as another text.
// Like a window, a band takes the whole marking away.
void dropJacketMarkingsUnderBands(std::vector<PreparedCableJacketMarking>& markings, std::span<const QRectF> bands);

// The fully visible markings as outlined text, clipped to the jacket.
void drawCableJacketMarkings(QPainter& canvas, const PreparedOuterJacket& outerJacket,
                             const PreparedJacketCutouts& cutouts, const std::vector<PreparedCableJacketMarking>& markings,
                             const std::vector<PreparedJacketWindow>& windows);

}  // namespace veltrion
