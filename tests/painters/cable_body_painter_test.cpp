#include "painters/cable_body_painter.h"

#include "models/cable_end.h"
#include "models/single_wire.h"
#include "painters/cable_end_markers.h"
#include "painters/prepared_harness_covering.h"
#include "painters/prepared_single_wire.h"
#include "painters/single_wire_painter.h"
#include "rendering/drawing_paint.h"
#include "painters/painter_recording.h"
#include "rendering/recording_paint_device.h"
#include "support/pictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <functional>

namespace veltrion {
namespace {

using test::recordedDrawing;

using Kind = RecordedOperation::Kind;

const QSizeF bodyDrawingSize(1000, 360);
const PreparedOuterJacket bodyJacket = prepareOuterJacket(bodyDrawingSize);
const WireColor bodyBlue(QStringLiteral("Dark blue"), {0xFF0D47A1});
const QColor neutralInterior = QColor::fromRgba(0xFFCFD8DC);

struct BodyOptions {
    OverallShieldType shieldType = OverallShieldType::none;
    ShieldMode shieldMode = ShieldMode::none;
    bool innerJacket = false;
    int internalElements = 0;
};

// A 1000 mm jacket body with a cut-out at side B and two windows.
CableBodyPainterValues paintedBody(BodyOptions options) {
    CableBodyPainterValues values;
    values.jacketColor = bodyBlue;
    values.outerJacket = bodyJacket;
    values.overallShield = prepareOverallShield(options.shieldMode, bodyJacket, options.shieldType);
    values.innerJacket = prepareInnerJacket(InnerJacket({.enabled = options.innerJacket}), bodyJacket);
    std::vector<std::shared_ptr<CableInternalElement>> elements;
    for (int i = 0; i < options.internalElements; ++i) {
        elements.push_back(std::make_shared<CableInternalElement>(CableInternalElementOptions{
            .type = i % 2 ? CableInternalElementType::strengthMember : CableInternalElementType::filler}));
    }
    values.internalElements = prepareCableInternalElements(elements, bodyJacket);
    values.jacketCutouts = prepareJacketCutouts(bodyJacket, JacketExposure({.enabled = false}),
                                                JacketExposure({.enabled = true, .lengthMm = 40}), 1040);
    values.jacketWindows = prepareJacketWindows(bodyJacket.outerRect,
                                                {JacketWindow(200, 100, {.id = QStringLiteral("w1")}),
                                                 JacketWindow(600, 80, {.id = QStringLiteral("w2")})},
                                                1000);
    values.cableLengthMm = 1040;
    return values;
}

bool isNeutralFill(const RecordedOperation& op) {
    return op.kind == Kind::path && op.brush().style() == Qt::SolidPattern && op.brush().color() == neutralInterior;
}

bool isJacketFill(const RecordedOperation& op) {
    return op.kind == Kind::path && op.brush().color() == QColor::fromRgba(bodyBlue.colors()[0]);
}

TEST(CableBodyPainter, TheExposedLayerIsTheShieldByTypeThenTheInnerJacket) {
    struct Case {
        BodyOptions options;
        ExposedConstructionLayer layer;
    };
    const Case cases[] = {
        {{}, ExposedConstructionLayer::none},
        {{.innerJacket = true}, ExposedConstructionLayer::innerJacket},
        {{.shieldType = OverallShieldType::foil, .innerJacket = true}, ExposedConstructionLayer::overallShield},
        // A shield type without shield mode still shows in cut-outs and windows.
        {{.shieldType = OverallShieldType::braid, .shieldMode = ShieldMode::none},
         ExposedConstructionLayer::overallShield},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CableBodyPainter(paintedBody(c.options)).exposedConstructionLayer(), c.layer);
    }
}

TEST(CableBodyPainter, WithoutShieldOrInnerJacketWindowsShowTheNeutralInteriorAndCutoutsNothing) {
    const CableBodyPainter painter(paintedBody({}));
    const auto operations = recordedDrawing([&](QPainter& p) { painter.paint(p); });
    ASSERT_FALSE(operations.empty());
    // Two windows (neutral fill and outline each), then the jacket.
    EXPECT_TRUE(isNeutralFill(operations[0]));
    EXPECT_EQ(operations[0].path().boundingRect(), painter.values().jacketWindows[0].rect.adjusted(6, 6, -6, -6));
    EXPECT_TRUE(isNeutralFill(operations[2]));
    EXPECT_TRUE(isJacketFill(operations[4]));
    EXPECT_EQ(operations.size(), 5u);
}

TEST(CableBodyPainter, ShieldMaterialWinsOverTheInnerJacketInCutoutsAndWindows) {
    const CableBodyPainter painter(paintedBody({.shieldType = OverallShieldType::foil, .innerJacket = true}));
    const auto operations = recordedDrawing([&](QPainter& p) { painter.paint(p); });
    const QRectF shieldRect = painter.values().overallShield.shieldRect();
    const QRectF cutout = painter.values().jacketCutouts.cutouts[0].rect;
    const QRectF window = painter.values().jacketWindows[0].rect;
    // Foil: gradient fill and outline in the cut-out, then in each window at
    // the shield's height, then the jacket.
    ASSERT_EQ(operations.size(), 7u);
    EXPECT_EQ(operations[0].path().boundingRect(), cutout);
    EXPECT_NE(operations[0].brush().gradient(), nullptr);
    EXPECT_EQ(operations[2].path().boundingRect(),
              QRectF(QPointF(window.left(), shieldRect.top()), QPointF(window.right(), shieldRect.bottom())));
    EXPECT_TRUE(isJacketFill(operations[6]));
}

TEST(CableBodyPainter, TheInnerJacketShowsInCutoutsAndWindowsWithoutShield) {
    const CableBodyPainter painter(paintedBody({.innerJacket = true}));
    const auto operations = recordedDrawing([&](QPainter& p) { painter.paint(p); });
    ASSERT_EQ(operations.size(), 4u);
    // The cut-out lies outside the jacket: a capsule 50 wide.
    EXPECT_EQ(operations[0].path().boundingRect(), QRectF(QPointF(750, 142), QPointF(800, 218)));
    EXPECT_EQ(operations[1].path().boundingRect(), painter.values().innerJacket.rect);
    EXPECT_TRUE(isJacketFill(operations[3]));
}

TEST(CableBodyPainter, InternalElementsFirstAndPulledBackShieldEndsLastWithTheirShadow) {
    CableBodyPainterValues values =
        paintedBody({.shieldType = OverallShieldType::braid, .shieldMode = ShieldMode::left, .internalElements = 1});
    values.jacketMarkings = prepareCableJacketMarkings(
        bodyBlue,
        {std::make_shared<CableJacketMarking>(CableJacketMarkingOptions{.text = QStringLiteral("MARK")})}, bodyJacket,
        1000);
    const CableBodyPainter painter(values);
    const auto operations = recordedDrawing([&](QPainter& p) { painter.paint(p); });
    // The filler's bar.
    EXPECT_EQ(operations.front().path().boundingRect(), values.internalElements[0].rect);
    // Then the normal shield end at side B before anything else of the shield.
    const QRectF regionB = values.overallShield.regions()[1].rect;
    EXPECT_EQ(operations[1].path().boundingRect(), regionB);

    const auto jacketFill = std::find_if(operations.begin(), operations.end(), isJacketFill);
    ASSERT_NE(jacketFill, operations.end());
    const auto text = std::find_if(jacketFill, operations.end(),
                                   [](const RecordedOperation& op) { return op.kind == Kind::text; });
    ASSERT_NE(text, operations.end());
    EXPECT_EQ(text->text, QStringLiteral("MARK"));
    const auto shadow = std::find_if(operations.begin(), operations.end(),
                                     [](const RecordedOperation& op) { return op.kind == Kind::image; });
    ASSERT_NE(shadow, operations.end());
    EXPECT_GT(shadow, text);
    const QRectF regionA = values.overallShield.regions()[0].rect;
    EXPECT_EQ((shadow + 1)->path().boundingRect(), regionA);
    // Only the pulled-back end casts a shadow.
    EXPECT_EQ(std::count_if(operations.begin(), operations.end(),
                            [](const RecordedOperation& op) { return op.kind == Kind::image; }),
              1);
}

std::vector<LinearDimensionLayout> annotate(const CableBodyPainter& painter, QStringList& texts,
                                            std::vector<LinearDimensionLayout> existing = {},
                                            std::optional<double> laneY = std::nullopt) {
    std::vector<LinearDimensionLayout> placed;
    const auto operations = recordedDrawing([&](QPainter& p) {
        placed = painter.paintAnnotations(p, bodyJacket, {}, existing, {}, laneY);
    });
    for (const RecordedOperation& op : operations) {
        if (op.kind == Kind::text) texts << op.text;
    }
    return placed;
}

CableBodyPainterValues annotatedBody(bool showDimensionLabels) {
    CableBodyPainterValues values = paintedBody({.shieldType = OverallShieldType::braid, .shieldMode = ShieldMode::normal});
    values.cableId = QStringLiteral("W-1");
    values.showCableIdOnDrawing = true;
    values.shieldLeftLengthMm = 0;
    values.shieldRightLengthMm = 30;
    values.showDimensionLabels = showDimensionLabels;
    return values;
}

TEST(CableBodyAnnotations, WithoutDimensionLabelsOnlyTheCableIdentification) {
    QStringList texts;
    EXPECT_TRUE(annotate(CableBodyPainter(annotatedBody(false)), texts).empty());
    EXPECT_EQ(texts, QStringList{"W-1"});
}

TEST(CableBodyAnnotations, WindowsRemovalsShieldEndsAndRawCableInTheirRows) {
    QStringList texts;
    const auto placed = annotate(CableBodyPainter(annotatedBody(true)), texts);
    ASSERT_EQ(placed.size(), 5u);
    EXPECT_EQ(texts.size(), 6);
    EXPECT_EQ(texts.front(), QStringLiteral("W-1"));
    EXPECT_TRUE(placed[0].text.startsWith(QStringLiteral("Window 1")));
    EXPECT_TRUE(placed[1].text.startsWith(QStringLiteral("Window 2")));
    EXPECT_EQ(placed[2].text, QStringLiteral("Jacket removal 40"));
    // Only side B has a shield length; the dimension spans the drawn region.
    EXPECT_EQ(placed[3].text, QStringLiteral("Shield 30 mm"));
    EXPECT_EQ(placed[3].start.x(), 744);
    EXPECT_EQ(placed[3].end.x(), 804);
    // Its label, beside the line towards the middle, keeps off the
    // jacket's outline.
    EXPECT_FALSE(linearDimensionLabelBounds(placed[3]).intersects(bodyJacket.outerRect));
    EXPECT_EQ(placed[4].text, QStringLiteral("Raw cable 1040"));
    // The raw cable stays below the jacket, from the jacket's side A end to
    // the end of side B's cut-out; its label keeps off the extension lines
    // of the window measured below the jacket.
    EXPECT_EQ(placed[4].start.x(), 250);
    EXPECT_EQ(placed[4].end.x(), 800);
    EXPECT_GE(placed[4].lineY(), 252);
    // The first window starts in its row, 58 above the jacket.
    EXPECT_EQ(placed[0].lineY(), 72);
    // The windows and the removal stand off the jacket and reach its edge
    // with extension lines, wherever placement took their lines.
    for (const std::size_t i : {std::size_t{0}, std::size_t{1}, std::size_t{2}}) {
        ASSERT_TRUE(placed[i].startExtensionOrigin && placed[i].endExtensionOrigin) << i;
        EXPECT_EQ(placed[i].startExtensionOrigin->x(), placed[i].start.x()) << i;
        EXPECT_EQ(placed[i].endExtensionOrigin->x(), placed[i].end.x()) << i;
        EXPECT_GE(placed[i].startExtensionOrigin->y(), bodyJacket.outerRect.top()) << i;
        EXPECT_LE(placed[i].startExtensionOrigin->y(), bodyJacket.outerRect.bottom()) << i;
    }
    // The removal's text is wider than its 50-unit zone: it stands beside
    // the line, towards the cable's middle, leaving the line visible.
    const QRectF removalLabel = linearDimensionLabelBounds(placed[2]);
    EXPECT_TRUE(removalLabel.left() > std::max(placed[2].start.x(), placed[2].end.x()) ||
                removalLabel.right() < std::min(placed[2].start.x(), placed[2].end.x()));
    // Each of the others lies clear of every one placed before it.
    for (std::size_t i = 1; i < placed.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_FALSE(linearDimensionCollisionBounds(placed[i]).intersects(linearDimensionCollisionBounds(placed[j])))
                << i << " " << j;
        }
    }
}

TEST(CableBodyAnnotations, TheShieldLaneAndExistingDimensionsMoveTheRows) {
    QStringList texts;
    const auto placed = annotate(CableBodyPainter(annotatedBody(true)), texts, {}, 100.0);
    ASSERT_FALSE(placed.empty());
    EXPECT_EQ(placed[0].lineY(), 64);

    LinearDimensionLayout existing;
    existing.start = QPointF(250, 252);
    existing.end = QPointF(800, 252);
    existing.text = QStringLiteral("Raw cable 1040");
    const auto pushed = annotate(CableBodyPainter(annotatedBody(true)), texts, {existing});
    // Its label needs more than one lane of room: two lanes off it (the
    // lanes next to it are blocked), here towards the jacket, where the
    // shield dimension, clear of the jacket's outline, leaves room.
    EXPECT_EQ(pushed.back().lineY(), 252 - 2 * 18);
}

// A marker standing over the shield's end at side B, between every lane
// above the jacket and the shield, so that extension lines from above would
// run under it; below the jacket, a tall label at the shield's end keeps the
// dimension many lanes off (its lines may pass under the label's plate).
// The shield's dimension is measured from below, however far out, where
// its lines run whole; where that label is drawn over the dimensions too,
// no side lets them run whole, and the dimension stays above the jacket,
// in its last resort.
TEST(CableBodyAnnotations, AShieldEndUnderAMarkerIsMeasuredFromTheOtherSide) {
    const QRectF J = bodyJacket.outerRect;
    const QRectF marker(730, J.top() - 30, 90, 26);
    const QRectF label(700, J.bottom() + 4, 150, 200);
    const std::vector<QRectF> obstacles{marker, label};
    const struct {
        std::vector<QRectF> drawnOver;
        bool below;
    } cases[] = {{{marker}, true}, {{marker, label}, false}};
    const CableBodyPainter painter(annotatedBody(true));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drawnOver.size());
        const std::vector<LinearDimensionLayout> placed =
            painter.placeAnnotations(bodyJacket, obstacles, {}, {}, std::nullopt, {}, {}, {}, {}, {}, c.drawnOver);
        const auto shield = std::find_if(placed.begin(), placed.end(), [](const LinearDimensionLayout& layout) {
            return layout.text == QStringLiteral("Shield 30 mm");
        });
        ASSERT_NE(shield, placed.end());
        ASSERT_TRUE(shield->startExtensionOrigin && shield->endExtensionOrigin);
        EXPECT_EQ(shield->lineY() > label.bottom(), c.below);
        EXPECT_EQ(shield->lineY() < J.top(), !c.below);
    }
}

// The whole body as the drawing shows it: a braid pulled back at side A, a
// cut-out at side B, two windows, preset, exact and repeated markings, three
// internal elements, flags, a tag and a band, two identifications, the
// cable id and one covering of each type.
struct BodyScene {
    CableBodyPainter painter{paintedBody({})};
    std::vector<PreparedHarnessCovering> coverings;
    std::vector<PreparedCableEndMarker> markersA;
    std::vector<PreparedCableEndMarker> markersB;
    std::vector<PreparedCableEndIdentification> identificationsA;
    std::vector<PreparedCableEndIdentification> identificationsB;
    QString cableId = QStringLiteral("W-4711");
    // What the annotations keep clear of.
    std::vector<QRectF> obstacles;

    explicit BodyScene(BodyOptions options, bool withCoverings = true) {
        CableBodyPainterValues values = paintedBody(options);
        const auto marking = [](CableJacketMarkingOptions o) { return std::make_shared<CableJacketMarking>(o); };
        values.jacketMarkings = prepareCableJacketMarkings(
            bodyBlue,
            {marking({.text = QStringLiteral("LIYCY 4x0.25"), .position = CableJacketMarkingPosition::nearSideA}),
             marking({.text = QStringLiteral("VDE"), .position = CableJacketMarkingPosition::center,
                      .orientation = CableJacketMarkingOrientation::clockwise90}),
             marking({.text = QStringLiteral("EXACT 450"), .placementMode = CableJacketMarkingPlacementMode::exact,
                      .positionMm = 450}),
             marking({.text = QStringLiteral("REP"), .placementMode = CableJacketMarkingPlacementMode::repeated,
                      .repeatStartMm = 0, .repeatDistanceMm = 125})},
            bodyJacket, 1000);
        values.cableId = cableId;
        values.showCableIdOnDrawing = true;
        values.shieldLeftLengthMm = 25;
        painter = CableBodyPainter(values);

        // Each long enough for one element of its pattern.
        if (withCoverings) {
            coverings = prepareHarnessCoverings(
                {HarnessCovering(HarnessCoveringType::braidedSleeve, 200, 0),
                 HarnessCovering(HarnessCoveringType::spiralWrap, 140, 420),
                 HarnessCovering(HarnessCoveringType::conduit, 100, 700),
                 HarnessCovering(HarnessCoveringType::tapeWrap, 170, 830)},
                bodyJacket, 1000);
        }
        const QRectF J = bodyJacket.outerRect;
        for (const auto& c : coverings) obstacles.push_back(c.bounds);
        const WireColor greenYellow(QStringLiteral("Green / Yellow"), {0xFF2E7D32, 0xFFFFEB3B});
        markersA = prepareCableEndMarkers(
            J,
            {CableEndMarker({.type = CableEndMarkerType::flag, .text = QStringLiteral("X1")}),
             CableEndMarker({.type = CableEndMarkerType::flag, .text = QStringLiteral("CONTROLLER SIDE A")}),
             CableEndMarker({.type = CableEndMarkerType::wrapAround, .text = QStringLiteral("A"),
                             .color = greenYellow})},
            obstacles, CableSide::a);
        markersB = prepareCableEndMarkers(
            J, {CableEndMarker({.type = CableEndMarkerType::tag, .text = QStringLiteral("TAG B")})}, obstacles,
            CableSide::b);
        for (const auto& m : markersA) obstacles.push_back(m.bounds);
        for (const auto& m : markersB) obstacles.push_back(m.bounds);
        identificationsA = prepareCableEndIdentifications(
            J, {CableEndIdentification(QStringLiteral("-X1 Controller")), CableEndIdentification(QStringLiteral("=A1"))},
            obstacles, CableSide::a);
        identificationsB =
            prepareCableEndIdentifications(J, {CableEndIdentification(QStringLiteral("-X2"))}, obstacles, CableSide::b);
        for (const auto& i : identificationsA) obstacles.push_back(i.bounds);
        for (const auto& i : identificationsB) obstacles.push_back(i.bounds);
    }

    void paint(QPainter& p) const {
        prepareDrawingPainter(p);
        painter.paint(p);
        paintPreparedHarnessCoverings(p, coverings);
        drawCableEndMarkers(p, markersA);
        drawCableEndMarkers(p, markersB);
        drawCableEndIdentifications(p, identificationsA);
        drawCableEndIdentifications(p, identificationsB);
        painter.paintAnnotations(p, bodyJacket, obstacles, {}, {}, std::nullopt);
    }
};

const BodyOptions shielded{.shieldType = OverallShieldType::braid, .shieldMode = ShieldMode::left,
                           .innerJacket = true, .internalElements = 3};
const BodyOptions unshielded{.innerJacket = true};

// A single wire with side A attached to a connector and a tinned side B.
PreparedSingleWire sampleSingleWire() {
    const auto end = [](TerminationType type, std::optional<double> strip, std::optional<double> tin) {
        return std::make_shared<WireEnd>(WireEndOptions{
            .termination = std::make_shared<WireTermination>(WireTerminationOptions{.type = type, .insulated = false}),
            .terminationLengthMm = 15,
            .stripLengthMm = strip,
            .tinningLengthMm = tin});
    };
    const SingleWire wire(WireColor(QStringLiteral("Green / Yellow"), {0xFF2E7D32, 0xFFFFEB3B}), QStringLiteral("PE"),
                          end(TerminationType::ferrule, 8, std::nullopt), end(TerminationType::tinned, 10, 5), 2.5,
                          750);
    return prepareSingleWire(wire, DrawingTextCatalog::none(), LengthDisplaySystem::metric, {.attachedA = true});
}

QImage render(const std::function<void(QPainter&)>& paint, QSize size, double scale) {
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    paint(painter);
    return image;
}

TEST(CableBodyPainterScene, BodiesAndASingleWirePaintOnTheRecordingDeviceAndIntoAnImage) {
    for (const BodyOptions& options : {shielded, unshielded}) {
        const BodyScene scene(options);
        EXPECT_EQ(scene.identificationsA.size(), 2u);
        for (const auto& covering : scene.coverings) EXPECT_EQ(covering.detailPaths.size(), 1u);
        EXPECT_EQ(scene.coverings.size(), 4u);
        const auto operations = recordedDrawing([&](QPainter& p) { scene.paint(p); });
        QStringList texts;
        for (const auto& op : operations) {
            if (op.kind == Kind::text) texts << op.text;
        }
        EXPECT_TRUE(texts.contains(QStringLiteral("EXACT 450")));
        EXPECT_TRUE(texts.contains(QStringLiteral("W-4711")));
        EXPECT_TRUE(texts.contains(QStringLiteral("=A1")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Raw cable 1040")));

        const QImage image = render([&](QPainter& p) { scene.paint(p); }, QSize(200, 72), 0.2);
        EXPECT_NE(image.pixel(100, 36), qRgb(255, 255, 255));
    }
    const PreparedSingleWire wire = sampleSingleWire();
    const auto operations = recordedDrawing([&](QPainter& p) { singleWirePainter.paint(p, wire, true, false); });
    QStringList texts;
    for (const auto& op : operations) {
        if (op.kind == Kind::text) texts << op.text;
    }
    EXPECT_EQ(texts, (QStringList{"PE", "750", "Strip 10", "Tin 5"}));
}

// Pictures to look at: the shielded and the unshielded body and a single
// wire with its route.
VELTRION_PICTURE(cable_body_and_single_wire) {
    const std::pair<BodyOptions, const char*> bodies[] = {{shielded, "cable_body_shielded.png"},
                                                          {unshielded, "cable_body_unshielded.png"}};
    for (const auto& [options, file] : bodies) {
        // The body without shield shows its markings clear of coverings.
        const BodyScene scene(options, options.shieldType != OverallShieldType::none);
        EXPECT_TRUE(render([&](QPainter& p) { scene.paint(p); }, QSize(1000, 360), 2).save(folder.file(QString::fromUtf8(file))));
    }
    const PreparedSingleWire wire = sampleSingleWire();
    const QImage image = render(
        [&](QPainter& p) {
            prepareDrawingPainter(p);
            p.translate(60, 60);
            QPainterPath route(wire.start + QPointF(36, 0));
            route.cubicTo(wire.start + QPointF(0, 0), QPointF(-20, 30), QPointF(-40, 60));
            singleWirePainter.paintConnectorRoute(p, wire, route);
            singleWirePainter.paint(p, wire, true, false);
        },
        QSize(600, 200), 2);
    EXPECT_TRUE(image.save(folder.file(QStringLiteral("single_wire_route.png"))));
}

}  // namespace
}  // namespace veltrion
