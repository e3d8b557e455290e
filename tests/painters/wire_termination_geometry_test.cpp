/*
 * Pins down how a wire's termination is measured and painted, as fixed numbers in drawing units.
 * One group of tests asks the geometry functions for extents, bounds and contact shapes; the other
 * paints one end through paintSide into a recording device and reads back its operations by index,
 * so the order of painting is tested as well as the shapes. Both rest on one frame: x is 0 at the
 * wire end and grows away from the wire, and direction -1 mirrors it for side A. Core lengths are
 * clamped to 10 to 28, and a barrel ends 24 past the clamped core, which is where most expected
 * numbers come from. A picture at the end draws the types for viewing by eye.
 */
#include "painters/wire_termination_geometry.h"

#include "models/cable_end.h"
#include "rendering/drawing_paint.h"
#include "rendering/recording_paint_device.h"
#include "support/non_finite.h"
#include "support/pictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLineF>
#include <QPainter>

#include <cmath>
#include <limits>

namespace veltrion {
namespace {

using Kind = RecordedOperation::Kind;
using T = TerminationType;


// Shared by the loops below, so a type missing here is skipped by them without any failure.
const std::vector<T> allTypes = {T::none,      T::stripped,         T::tinned,     T::ferrule,
                                 T::ringTerminal, T::forkTerminal, T::pinTerminal, T::maleBlade,
                                 T::femaleReceptacle, T::bulletMale, T::bulletFemale, T::splice};

// Takes the four edges rather than a width and height, so expected values read as positions along
// the wire: span(6, -7, 34, 7) runs from 6 to 34.
QRectF span(double left, double top, double right, double bottom) {
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

TEST(TerminationGeometry, ExtentsAndHalfHeightsByType) {
    struct Case {
        T type;
        // Measured at 28, the longest core drawn. For a barrel type it is the core, 24 to the
        // barrel end, and the contact's reach beyond that: a splice gives 28 + 24 + 42.9 = 94.9.
        double extentAt28;
        double halfHeight;
    };
    const std::vector<Case> cases = {
        {T::none, 0, 0},          {T::stripped, 30, 2.5},       {T::tinned, 30, 2.5},
        {T::ferrule, 80, 7},      {T::ringTerminal, 92, 14},    {T::forkTerminal, 91, 12.9},
        {T::pinTerminal, 92, 7},  {T::maleBlade, 88.9, 5.9},    {T::femaleReceptacle, 94.9, 8.9},
        {T::bulletMale, 90.9, 6.9}, {T::bulletFemale, 94.9, 8.9}, {T::splice, 94.9, 8.9},
    };
    // Ties the table to allTypes, so a type added to that list without expected sizes here stops
    // the test.
    ASSERT_EQ(cases.size(), allTypes.size());
    for (const Case& test : cases) {
        for (const bool insulated : {false, true}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(test.type) << (insulated ? " insulated" : ""));
            const WireTermination termination({.type = test.type, .insulated = insulated});
            EXPECT_NEAR(terminationVisualExtent(termination, 28), test.extentAt28, 1e-9);
            // 13 less at the core length 15.
            const double extent = terminationVisualExtent(termination, 15);
            // A bare end has no core to shorten, so its extent stays 0 instead of following the
            // core length down.
            EXPECT_NEAR(extent, test.type == T::none ? 0 : test.extentAt28 - 13, 1e-9);
            const QRectF b = terminationVisualBounds(termination, 15, 1);
            EXPECT_NEAR(b.left(), 0, 1e-9);
            EXPECT_NEAR(b.right(), extent, 1e-9);
            EXPECT_NEAR(b.top(), -test.halfHeight, 1e-9);
            EXPECT_NEAR(b.bottom(), test.halfHeight, 1e-9);
            // Direction -1 turns the same box over to negative x: it ends at the wire end and
            // reaches out to minus the extent.
            const QRectF a = terminationVisualBounds(termination, 15, -1);
            EXPECT_NEAR(a.left(), -extent, 1e-9);
            EXPECT_NEAR(a.right(), 0, 1e-9);
            EXPECT_EQ(a.height(), b.height());
        }
    }
}

// The ferrule shows the clamp because its extent is the drawn core plus 52: 10 gives 62 and 28
// gives 80. Infinities land on the nearer limit. NaN compares false with both limits, so an
// ordinary clamp would let it through; it has to come out as 10.
TEST(TerminationGeometry, CoreLengthIsClampedAndANaNLengthDrawsAsTen) {
    const WireTermination ferrule({.type = T::ferrule});
    for (const double length : {-inf, -5.0, 0.0, 5.0, 10.0, nan}) {
        EXPECT_EQ(terminationVisualExtent(ferrule, length), 62) << length;
    }
    for (const double length : {28.0, 40.0, inf}) EXPECT_EQ(terminationVisualExtent(ferrule, length), 80) << length;
    EXPECT_EQ(terminationCoreVisualLength(T::stripped, 15), 15);
    EXPECT_EQ(terminationCoreVisualLength(T::tinned, nan), 10);
    EXPECT_EQ(terminationCoreVisualLength(T::tinned, 50), 28);
    // Only the free cores, stripped and tinned, report a core length here; a barrel type gives 0
    // even though its drawing has a core running into the barrel.
    EXPECT_EQ(terminationCoreVisualLength(T::ferrule, 15), 0);
    // The box reaches 2 past the 15 long core, and its half height of 2.5 is half the 5 wide core
    // stroke.
    EXPECT_EQ(terminationVisualBounds(WireTermination({.type = T::stripped}), 15, 1), span(0, -2.5, 17, 2.5));
    EXPECT_EQ(terminationVisualBounds(WireTermination({.type = T::stripped}), 15, -1), span(-17, -2.5, 0, 2.5));
    EXPECT_EQ(terminationVisualBounds(WireTermination(), 15, 1), span(0, 0, 0, 0));
}

TEST(TerminationGeometry, LabelDistanceKeepsClearOfTheHardware) {
    // Taking the last argument off leaves 89 for the pin, which is its extent of 79 plus 10. The
    // bare and the stripped end, with extents of 0 and 12, both leave 25, so short hardware does
    // not pull the label closer than that.
    EXPECT_NEAR(terminationLabelCenterDistance(WireTermination({.type = T::pinTerminal}), 15, 22), 111, 1e-9);
    EXPECT_EQ(terminationLabelCenterDistance(WireTermination(), 15, 22), 47);
    EXPECT_EQ(terminationLabelCenterDistance(WireTermination({.type = T::stripped}), 10, 5), 30);
}

TEST(TerminationGeometry, TypeTests) {
    for (const T type : allTypes) {
        // The two predicates must never both hold, and T::none must fail both: it has neither an
        // exposed core nor a barrel.
        const bool free = type == T::stripped || type == T::tinned;
        EXPECT_EQ(isFreeExposedCore(type), free);
        EXPECT_EQ(terminationHasBarrel(type), !free && type != T::none);
    }
}

TEST(TerminationGeometry, ContactGeometriesAtTheBarrelEnd) {
    // A round barrel end lets each expected x be read as an offset: 104 means 4 past the barrel.
    const double e = 100;
    const SpliceContactGeometry splice = spliceContactGeometry(e);
    // The lead starts 1 inside the barrel end, so no gap can show where the two meet.
    EXPECT_EQ(splice.leadStart, QPointF(99, 0));
    EXPECT_EQ(splice.leadEnd, QPointF(104, 0));
    EXPECT_EQ(splice.body, (RoundedRect{span(104, -8, 142, 8), 4}));
    EXPECT_EQ(splice.centerX, 123);
    // The bounds lie 0.9 outside the body of 104 to 142, room for half of a 1.8 wide outline.
    EXPECT_EQ(splice.visualBounds, span(103.1, -8.9, 142.9, 8.9));

    const BulletFemaleContactGeometry bulletFemale = bulletFemaleContactGeometry(e);
    EXPECT_EQ(bulletFemale.leadEnd, QPointF(107, 0));
    EXPECT_EQ(bulletFemale.visualBounds, span(97, -8.9, 142.9, 8.9));
    // QPainterPath::contains follows the fill rule, so the point tests below depend on it: under
    // odd-even filling, the inner outline takes its area out of the body.
    EXPECT_EQ(bulletFemale.body.fillRule(), Qt::OddEvenFill);
    // The bore is cut out of the body, its mouth open at the outer end.
    EXPECT_TRUE(bulletFemale.body.contains(QPointF(110, 0)));
    EXPECT_FALSE(bulletFemale.body.contains(QPointF(135, 0)));
    // At the same x as the point in the bore, but 6 off the axis, which is in the wall between the
    // bore and the outer edge at 8.
    EXPECT_TRUE(bulletFemale.body.contains(QPointF(135, 6)));

    const BulletMaleContactGeometry bulletMale = bulletMaleContactGeometry(e);
    EXPECT_EQ(bulletMale.body, (RoundedRect{span(106, -6, 138, 6), 6}));
    EXPECT_EQ(bulletMale.visualBounds, span(97, -6.9, 138.9, 6.9));

    const FemaleReceptacleContactGeometry receptacle = femaleReceptacleContactGeometry(e);
    EXPECT_EQ(receptacle.visualBounds, span(97, -8.9, 142.9, 8.9));
    EXPECT_EQ(receptacle.body.fillRule(), Qt::OddEvenFill);
    EXPECT_FALSE(receptacle.body.contains(QPointF(135, 0)));
    // On the axis, 120 is still solid metal while 135 is already in the slot, so the slot must
    // begin between them.
    EXPECT_TRUE(receptacle.body.contains(QPointF(120, 0)));

    const MaleBladeContactGeometry blade = maleBladeContactGeometry(e);
    EXPECT_EQ(blade.leadEnd, QPointF(107, 0));
    EXPECT_EQ(blade.visualBounds, span(97, -5.9, 136.9, 5.9));

    const PinContactGeometry pin = pinContactGeometry(e);
    EXPECT_EQ(pin.leadEnd, QPointF(138, 0));
    // The lead ends at 138 and the tip's dot of radius 2 carries the bounds on to 140.
    EXPECT_EQ(pin.visualBounds, span(97, -2, 140, 2));

    // By core length: e = clamp(length) + 24.
    EXPECT_EQ(pinContactVisualBounds(76), pinContactGeometry(52).visualBounds);
    // Length 5 and NaN are both drawn as 10, so e is 34; 15 is within the limits and gives 39.
    EXPECT_EQ(spliceContactVisualBounds(5), spliceContactGeometry(34).visualBounds);
    EXPECT_EQ(maleBladeContactVisualBounds(nan), maleBladeContactGeometry(34).visualBounds);
    EXPECT_EQ(bulletMaleContactVisualBounds(15), bulletMaleContactGeometry(39).visualBounds);
    EXPECT_EQ(bulletFemaleContactVisualBounds(15), bulletFemaleContactGeometry(39).visualBounds);
    EXPECT_EQ(femaleReceptacleContactVisualBounds(15), femaleReceptacleContactGeometry(39).visualBounds);
}

// What one end painted.
std::vector<RecordedOperation> paintSide(const WireTermination& termination,
                                         const std::optional<PreparedConductorPreparation>& preparation,
                                         double direction, double length, QPointF origin = QPointF(100, 50)) {
    RecordingPaintDevice device;
    {
        // The inner scope ends the painter, and with it the painting, before the operations are
        // read from the device.
        QPainter painter(&device);
        drawWireTerminationSide(painter, origin, termination, preparation, direction, length);
        // Drawing an end moves and perhaps mirrors the painter. The transform must be put back, or
        // whatever the caller draws next would land in this end's frame.
        EXPECT_TRUE(painter.transform().isIdentity());
    }
    return device.operations();
}

// An empty strip length means that none was given. Whether that counts as unknown depends on the
// type: the tests below find it so for T::tinned but not for T::none.
PreparedConductorPreparation terminationPreparation(TerminationType type, std::optional<double> strip,
                                         std::optional<double> tinning = std::nullopt) {
    const WireEnd end({.termination = std::make_shared<WireTermination>(WireTerminationOptions{.type = type}),
                       .stripLengthMm = strip,
                       .tinningLengthMm = tinning});
    return prepareConductorPreparation(end);
}

// The shape of each record in the wire end's frame, by kind.
std::vector<std::pair<Kind, QPainterPath>> shapes(const std::vector<RecordedOperation>& ops) {
    std::vector<std::pair<Kind, QPainterPath>> result;
    // Keeps the path without the painter's transform, so the two sides of a wire can compare
    // equal. Pens and brushes are dropped too, so equal shapes say nothing about colours or
    // widths.
    for (const RecordedOperation& op : ops) result.emplace_back(op.kind, op.path());
    return result;
}

TEST(TerminationDrawing, SideAIsSideBMirroredAboutTheWireEnd) {
    // Maps x to 200 - x, which leaves the wire end at 100 where it is and swaps the two sides.
    const QTransform mirror(-1, 0, 0, 1, 200, 0);  // about x = 100
    for (const T type : allTypes) {
        for (const bool insulated : {false, true}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(type) << (insulated ? " insulated" : ""));
            const WireTermination termination({.type = type, .insulated = insulated});
            const std::vector<RecordedOperation> b = paintSide(termination, std::nullopt, 1, 15);
            const std::vector<RecordedOperation> a = paintSide(termination, std::nullopt, -1, 15);
            EXPECT_EQ(b.empty(), type == T::none);
            // Stops here on a mismatch, because the loop below indexes both lists with one
            // counter.
            ASSERT_EQ(a.size(), b.size());
            EXPECT_EQ(shapes(a), shapes(b));
            for (std::size_t i = 0; i < a.size(); ++i) {
                // A clip's kind and path have been compared above; only its transform and device
                // bounds are left out.
                if (a[i].kind == Kind::clip) continue;
                // Side A differs from side B only in the sign of the x scale, so one set of shapes
                // serves both sides. A shape placed by the direction as well would be mirrored
                // twice.
                EXPECT_EQ(a[i].transform(), QTransform(-1, 0, 0, 1, 100, 50));
                EXPECT_EQ(b[i].transform(), QTransform(1, 0, 0, 1, 100, 50));
                const QRectF device = a[i].deviceBounds();
                const QRectF expected = mirror.mapRect(b[i].deviceBounds());
                EXPECT_NEAR(device.left(), expected.left(), 1e-9);
                EXPECT_NEAR(device.right(), expected.right(), 1e-9);
            }
        }
    }
}

TEST(TerminationDrawing, PreparationReplacesOnlyAPlainCore) {
    const PreparedConductorPreparation unknown = terminationPreparation(T::none, std::nullopt);
    ASSERT_FALSE(unknown.stripLengthUnknown);
    const PreparedConductorPreparation strip20 = terminationPreparation(T::none, 20, 8);

    EXPECT_TRUE(paintSide(WireTermination(), std::nullopt, 1, 15).empty());
    // With no hardware at all, a known strip length is still drawn: one record for the copper and
    // one for the tinned part.
    EXPECT_EQ(paintSide(WireTermination(), strip20, 1, 15).size(), 2u);
    EXPECT_TRUE(paintSide(WireTermination(), unknown, 1, 15).empty());

    // A barrel type ignores the preparation.
    const WireTermination ferrule({.type = T::ferrule});
    EXPECT_EQ(shapes(paintSide(ferrule, strip20, 1, 15)), shapes(paintSide(ferrule, std::nullopt, 1, 15)));
    // A stripped end draws its preparation instead of the free core.
    const std::vector<RecordedOperation> stripped = paintSide(WireTermination({.type = T::stripped}), strip20, 1, 15);
    ASSERT_EQ(stripped.size(), 2u);
    // The core ends at the 20 of the preparation, not at the 15 passed as length. It starts 1.5
    // inside the wire so that the two overlap.
    EXPECT_EQ(stripped[0].path().boundingRect(), QRectF(QPointF(-1.5, 0), QPointF(20, 0)));
    EXPECT_EQ(toArgb(stripped[0].pen().color()), 0xFFC78336u);
    // The tinning covers the outer end of the core: 8 of 20 leaves it starting at 12, painted over
    // the copper.
    EXPECT_EQ(stripped[1].path().boundingRect(), QRectF(QPointF(12, 0), QPointF(20, 0)));
    EXPECT_EQ(toArgb(stripped[1].pen().color()), 0xFFBCC5CAu);
    EXPECT_EQ(stripped[1].pen().capStyle(), Qt::RoundCap);
    EXPECT_EQ(stripped[1].pen().widthF(), 5);
}

TEST(TerminationDrawing, AMissingStripLengthIsTwoFadedDashes) {
    const PreparedConductorPreparation missing = terminationPreparation(T::tinned, std::nullopt);
    ASSERT_TRUE(missing.stripLengthUnknown);
    const std::vector<RecordedOperation> ops = paintSide(WireTermination({.type = T::tinned}), missing, 1, 15);
    ASSERT_EQ(ops.size(), 2u);
    // Dashes of 2.5 with a gap of 2.5 stand in for the core, so no length is suggested that nobody
    // entered.
    EXPECT_EQ(ops[0].path().boundingRect(), QRectF(QPointF(0, 0), QPointF(2.5, 0)));
    EXPECT_EQ(ops[1].path().boundingRect(), QRectF(QPointF(5, 0), QPointF(7.5, 0)));
    for (const RecordedOperation& op : ops) {
        // QColor::rgb() leaves the alpha out, so the fading is checked on its own. The tolerance
        // allows for alpha rounded to 8 bits, where 0.55 becomes 140/255, about 0.549.
        EXPECT_EQ(op.pen().color().rgb(), QColor(0xC7, 0x83, 0x36).rgb());
        EXPECT_NEAR(op.pen().color().alphaF(), 0.55, 0.003);
        EXPECT_EQ(op.pen().capStyle(), Qt::RoundCap);
    }
}

TEST(TerminationDrawing, FreeCoresBarrelsAndContacts) {
    // Stripped: copper from -1.5 to the clamped core; tinned in tin.
    const std::vector<RecordedOperation> tinned = paintSide(WireTermination({.type = T::tinned}), std::nullopt, 1, 50);
    ASSERT_EQ(tinned.size(), 1u);
    // The requested 50 is cut to 28, and without a preparation the whole core is tin.
    EXPECT_EQ(tinned[0].path().boundingRect(), QRectF(QPointF(-1.5, 0), QPointF(28, 0)));
    EXPECT_EQ(toArgb(tinned[0].pen().color()), 0xFFBCC5CAu);

    // A ring at length 5 is drawn as at 10: core to 10, barrel 6..34, ring
    // centre at 58.
    const std::vector<RecordedOperation> ring =
        paintSide(WireTermination({.type = T::ringTerminal}), std::nullopt, 1, 5);
    ASSERT_EQ(ring.size(), 7u);
    // The core is painted first, so the barrel, which begins 4 before the core's end, covers the
    // place where it enters.
    EXPECT_EQ(ring[0].path().boundingRect(), QRectF(QPointF(0, 0), QPointF(10, 0)));
    EXPECT_EQ(ring[1].path().boundingRect(), span(6, -7, 34, 7));
    EXPECT_EQ(toArgb(ring[1].brush().color()), 0xFFBCC5CAu);
    EXPECT_EQ(toArgb(ring[2].pen().color()), 0xFF39434Au);
    EXPECT_EQ(ring[2].pen().widthF(), 1.8);
    // The crimp line stands at the middle of the barrel, (6 + 34) / 2 = 20.
    EXPECT_EQ(ring[3].path().boundingRect(), QRectF(QPointF(20, -5), QPointF(20, 5)));  // crimp line
    // From 1 inside the barrel end at 34 to the ring's near edge, 58 - 14 = 44.
    EXPECT_EQ(ring[4].path().boundingRect(), QRectF(QPointF(33, 0), QPointF(44, 0)));   // lead
    EXPECT_EQ(ring[5].path().boundingRect(), span(44, -14, 72, 14));
    EXPECT_EQ(ring[5].path().fillRule(), Qt::OddEvenFill);
    // The centre is outside the filled path, so the ring has a real hole and is not a disc with a
    // lighter one painted on it.
    EXPECT_FALSE(ring[5].path().contains(QPointF(58, 0)));

    // Insulated: the blue-grey rear half of the barrel, no crimp line.
    const std::vector<RecordedOperation> insulated =
        paintSide(WireTermination({.type = T::ferrule, .insulated = true}), std::nullopt, 1, 15);
    const std::vector<RecordedOperation> bare = paintSide(WireTermination({.type = T::ferrule}), std::nullopt, 1, 15);
    ASSERT_EQ(insulated.size(), 8u);
    // With core 15 the barrel runs from 11 to 39, so its rear half ends at 25, just where the bare
    // barrel has its crimp line. The cover takes that line's index, and the insulated end has one
    // record more.
    EXPECT_EQ(insulated[3].path().boundingRect(), span(11, -7, 25, 7));
    EXPECT_EQ(toArgb(insulated[3].brush().color()), 0xFF78909Cu);
    ASSERT_EQ(bare.size(), 7u);
    EXPECT_EQ(bare[3].path().boundingRect(), QRectF(QPointF(25, -5), QPointF(25, 5)));
    EXPECT_EQ(bare[3].pen().widthF(), 1.4);
    EXPECT_EQ(toArgb(bare[3].pen().color()), 0xFF68747Cu);
    // The ferrule sleeve and its mark.
    EXPECT_EQ(bare[4].path().boundingRect(), span(38, -4, 65, 4));
    // The mark stands 3 short of the sleeve's end at 65 and stays 1 inside its edges.
    EXPECT_EQ(bare[6].path().boundingRect(), QRectF(QPointF(62, -3), QPointF(62, 3)));

    // An insulated splice: insulation-coloured sleeve with its three marks.
    const std::vector<RecordedOperation> splice =
        paintSide(WireTermination({.type = T::splice, .insulated = true}), std::nullopt, 1, 15);
    ASSERT_EQ(splice.size(), 11u);
    EXPECT_EQ(toArgb(splice[6].brush().color()), 0xFF78909Cu);
    // The barrel ends at 39, so the splice's body runs from 43 to 81. The long mark is at its
    // centre, 62, and the shorter ones are 14 to either side, 5 in from the ends.
    EXPECT_EQ(splice[8].path().boundingRect(), QRectF(QPointF(62, -6), QPointF(62, 6)));
    EXPECT_EQ(splice[9].path().boundingRect(), QRectF(QPointF(48, -5), QPointF(48, 5)));
    EXPECT_EQ(splice[10].path().boundingRect(), QRectF(QPointF(76, -5), QPointF(76, 5)));

    // A pin: the lead to its tip and a dot there.
    const std::vector<RecordedOperation> pin = paintSide(WireTermination({.type = T::pinTerminal}), std::nullopt, 1, 15);
    ASSERT_EQ(pin.size(), 6u);
    // From 1 inside the barrel end at 39 out to 77, which is also the centre of the dot.
    EXPECT_EQ(pin[4].path().boundingRect(), QRectF(QPointF(38, 0), QPointF(77, 0)));
    EXPECT_EQ(pin[4].pen().widthF(), 4);
    EXPECT_EQ(pin[5].path().boundingRect(), span(75, -2, 79, 2));
}

TEST(TerminationDrawing, BoresAndSlotsStayOpenAtTheirMouth) {
    // Core 15: the barrel ends at 39 and the contact body spans 45 .. 81.
    for (const T type : {T::femaleReceptacle, T::bulletFemale}) {
        SCOPED_TRACE(static_cast<int>(type));
        QImage image(400, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.scale(4, 4);
            drawWireTerminationSide(painter, QPointF(0, 12), WireTermination({.type = type}), std::nullopt, 1, 15);
        }
        // All three points are on the axis, at row 12 * 4 = 48. 75 is within the opening. 81.5 is
        // just past the body's end at 81, where an outline drawn across the mouth would still
        // leave colour, and 82.5 is beyond the bounds at 81.9.
        for (const double x : {75.0, 81.5, 82.5}) EXPECT_EQ(image.pixel(int(x * 4), 48), qRgb(255, 255, 255)) << x;
        // Metal 6 above the axis shows that the contact was painted at all; on a blank image the
        // white points alone would pass.
        EXPECT_EQ(image.pixel(int(60 * 4), 48 - 4 * 6), qRgb(0xBC, 0xC5, 0xCA));
    }
}

TEST(TerminationDrawing, ANaNLengthNeverReachesAShape) {
    for (const T type : allTypes) {
        SCOPED_TRACE(static_cast<int>(type));
        const std::vector<RecordedOperation> ops = paintSide(WireTermination({.type = type}), std::nullopt, 1, nan);
        const std::vector<RecordedOperation> ten = paintSide(WireTermination({.type = type}), std::nullopt, 1, 10);
        // Matching the drawing for 10 shape by shape shows that NaN is replaced before the
        // coordinates are worked out, for barrels and contacts as well as free cores.
        EXPECT_EQ(shapes(ops), shapes(ten));
    }
}

TEST(TerminationDrawing, BothEndsOfAWire) {
    RecordingPaintDevice device;
    {
        QPainter painter(&device);
        drawWireTerminations(painter, WireTermination({.type = T::ferrule}), WireTermination({.type = T::pinTerminal}),
                             std::nullopt, std::nullopt, 80, 100, 700, 15, 20);
    }
    const std::vector<RecordedOperation>& ops = device.operations();
    // Seven records for the bare ferrule and six for the pin, side A first, so index 7 is where
    // side B starts.
    ASSERT_EQ(ops.size(), 13u);
    EXPECT_EQ(ops.front().transform(), QTransform(-1, 0, 0, 1, 100, 80));
    EXPECT_EQ(ops.back().transform(), QTransform(1, 0, 0, 1, 700, 80));
    // The pin's core reaches 20, not 15, so each end is drawn with its own length.
    EXPECT_EQ(ops[7].path().boundingRect(), QRectF(QPointF(0, 0), QPointF(20, 0)));
}

}  // namespace
}  // namespace veltrion

namespace veltrion {
namespace {

// Every termination type at both ends of a wire, insulated below plain, for
// looking at.
VELTRION_PICTURE(wire_terminations) {
    // Twelve types, each plain and insulated, take 24 rows of 30, and the preparations take one
    // more. A new type needs two more rows here or the last ones fall off the image.
    QImage image(QSize(420, 30 * 25) * 3, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        prepareDrawingPainter(painter);
        painter.scale(3, 3);
        double y = 15;
        for (const T type : allTypes) {
            for (const bool insulated : {false, true}) {
                painter.setPen(strokePen(argbColor(0xFF455A64), 3));
                painter.drawLine(QLineF(120, y, 300, y));
                drawWireTerminations(painter, WireTermination({.type = type, .insulated = insulated}),
                                     WireTermination({.type = type, .insulated = insulated}), std::nullopt,
                                     std::nullopt, y, 120, 300, 15, 15);
                y += 30;
            }
        }
        // The last row shows what the loop cannot, since it passes no preparations: one end with
        // its strip length missing, the other stripped by 20 and tinned over 8.
        const PreparedConductorPreparation unknown = terminationPreparation(T::tinned, std::nullopt);
        const PreparedConductorPreparation tinned = terminationPreparation(T::tinned, 20, 8);
        painter.drawLine(QLineF(120, y, 300, y));
        drawWireTerminations(painter, WireTermination({.type = T::tinned}), WireTermination({.type = T::tinned}),
                             unknown, tinned, y, 120, 300, 15, 15);
    }
    // Saved after the inner scope has ended the painter, so the image is complete and no longer
    // being painted on.
    ASSERT_TRUE(image.save(folder.file(QStringLiteral("wire_terminations.png"))));
}

}  // namespace
}  // namespace veltrion
