#pragma once

#include "l10n/drawing_text_catalog.h"
#include "models/conductor_endpoint_reference.h"
#include "models/wire_color.h"
#include "models/wire_termination.h"
#include "painters/prepared_conductor_preparation.h"
#include "utils/length_display_preferences.h"
#include "rendering/drawing_text.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace veltrion {

class SingleWire;
class WireEnd;

// One end of a drawn single wire: what is fitted there and the room it takes.
struct PreparedSingleWireTermination {
    CableSide side = CableSide::a;
    // The insulation's end, where the termination starts.
    QPointF anchor;
    // -1 for side A, +1 for side B.
    double direction = -1;
    TerminationType type = TerminationType::none;
    // As entered.
    bool insulated = false;
    double terminationLengthMm = 0;
    PreparedConductorPreparation preparation;
    // In wire coordinates; the empty rectangle at the origin when the end
    // occupies nothing.
    QRectF bounds;

    // The termination to draw: insulated only where the type allows it.
    std::shared_ptr<WireTermination> createTermination() const;

    friend bool operator==(const PreparedSingleWireTermination&, const PreparedSingleWireTermination&) = default;
};

// A dimension below a single wire.
struct PreparedSingleWireDimension {
    // The measured points on the wire.
    QPointF start;
    QPointF end;
    QString text;
    double lineY = 0;
    QRectF labelRect;
    QRectF bounds;
    // The end it belongs to; none for the length dimension.
    std::optional<CableSide> side;

    friend bool operator==(const PreparedSingleWireDimension&, const PreparedSingleWireDimension&) = default;
};

// A single wire laid out straight along y = 0 from x = 0 (side A) to its
// visual length (side B), with its label above and dimensions below.
struct PreparedSingleWire {
    QString id;
    WireColor color = basicWireColor(u"Black");
    QString customLabel;
    // The insulation's ends and the anchors of the terminations.
    QPointF start;
    QPointF end;
    double strokeWidth = 2;
    PreparedSingleWireTermination terminationA;
    PreparedSingleWireTermination terminationB;
    QPointF labelCenter;
    // The custom label's size as laid out (empty without a label): what
    // is drawn over the wire keeps clear of it.
    QSizeF labelSize;
    PreparedSingleWireDimension lengthDimension;
    // Strip and tinning dimensions, side A's first, 16 apart.
    std::vector<PreparedSingleWireDimension> preparationDimensions;
    // The dimension-label setting at preparation time.
    bool showsDimensions = false;
    QRectF bounds;

    friend bool operator==(const PreparedSingleWire&, const PreparedSingleWire&) = default;
};

// The custom label of a single wire: semi-bold 12 on one line.
DrawingTextLayout singleWireLabelPainter(const QString& text);

// The drawn length: 240 up to 100 mm, growing with the logarithm of the
// length, at most 600. Throws ArgumentError on `lengthMm` for a length that
// is not finite or not greater than 0.
double singleWireVisualLength(double lengthMm);

// The diameter of a circle of the cross-section's area, 2..12.
double singleWireInsulationStrokeWidth(std::optional<double> crossSectionMm2);

struct SingleWirePreparationOptions {
    bool showDimensionLabels = true;
    bool showStripTinningLengths = true;
    // An attached end sits in a connector cavity: the project drawing routes
    // it there, and the wire shows no termination at that end.
    bool attachedA = false;
    bool attachedB = false;
};

PreparedSingleWire prepareSingleWire(const SingleWire& wire, const DrawingTextCatalog& drawingTexts,
                                     LengthDisplaySystem lengthDisplaySystem, SingleWirePreparationOptions options = {});

// The end's termination at `anchor`, with its bounds shifted there.
PreparedSingleWireTermination prepareTermination(QPointF anchor, const PreparedConductorPreparation& preparation,
                                                 CableSide side, const WireEnd& wireEnd, double direction);

// The strip and tinning dimensions of the unattached ends, from 14 below
// `baseline`, each 16 below the one before.
std::vector<PreparedSingleWireDimension> preparePreparationDimensions(
    const PreparedSingleWireTermination& terminationA, const PreparedSingleWireTermination& terminationB,
    bool attachedA, bool attachedB, double baseline, const DrawingTextCatalog& drawingTexts,
    LengthDisplaySystem lengthDisplaySystem);

// One strip or tinning dimension from `start` over `drawnLength` in
// `direction`, its line at `y`.
PreparedSingleWireDimension preparationDimension(const QString& text, QPointF start, CableSide side, double direction,
                                                 double y, double drawnLength);

}  // namespace veltrion
