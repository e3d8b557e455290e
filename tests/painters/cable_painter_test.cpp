/*
 * Checks what a cable painter draws, by collecting the operations it sends to a recording device
 * and asserting on their texts, boxes and transforms, and by comparing images pixel by pixel. A
 * test builds a set of painter values, changes what it is about and constructs a painter, which
 * keeps a snapshot of them. The scene then comes either from paintLogicalUncached, which draws it
 * directly, or from paint and paintProductionLogical, which replay one recording. The tests hold
 * both routes to the same result, and also cover when a snapshot needs repainting, what a failed
 * recording leaves behind, and where labels stand.
 */
#include "painters/cable_painter.h"

#include "painters/cable_painter_fixtures.h"

#include "models/conductor_endpoint_reference.h"
#include "models/harness_covering.h"
#include "models/cable_jacket_marking.h"
#include "models/connector_cavity.h"
#include "models/connector_type.h"
#include "painters/painter_recording.h"
#include "painters/prepared_cable_body.h"
#include "support/image_comparison.h"
#include "support/text_overlaps.h"
#include "utils/errors.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace veltrion {
namespace {

using testing_support::cableFixture;
using testing_support::cableFixtureConnector;
using testing_support::cableFixtureWireId;

// Four wires with a connector at side A and ring terminals at side B.
CablePainterValues fourWireCable() {
    // Tests change the values of one call and compare them with those of another, so two calls
    // must give equal values that share no wires or terminations.
    CablePainterValues values = cableFixture(4);
    values.sideA.connector = cableFixtureConnector(CableSide::a, 4, false);
    return values;
}

// Goes through the replay, not the direct drawing, and applies no fit to a view size, so the
// operations keep the proportions of the drawing's logical canvas.
std::vector<RecordedOperation> recordedScene(const CablePainter& painter) {
    return test::recordedDrawing([&](QPainter& canvas) { painter.paintProductionLogical(canvas); });
}

// Keeps the drawing order and repeated texts, so comparing two of these lists also catches a text
// drawn twice or in another place in the sequence.
QStringList textsOf(const std::vector<RecordedOperation>& operations) {
    QStringList texts;
    for (const RecordedOperation& op : operations) {
        if (op.kind == RecordedOperation::Kind::text) texts << op.text;
    }
    return texts;
}

TEST(CablePainterTest, RecordsTheSceneOnceAndReplaysIt) {
    const CablePainter painter(fourWireCable());
    const QRectF bounds = painter.productionVisualBounds();
    const QSizeF size = painter.productionLogicalSize();
    EXPECT_FALSE(painter.recordingError());
    // Never smaller than the logical canvas.
    EXPECT_TRUE(bounds.contains(QRectF(QPointF(0, 0), size))) << bounds.width() << " " << bounds.height();
    const auto first = recordedScene(painter);
    const auto second = recordedScene(painter);
    EXPECT_EQ(textsOf(first), textsOf(second));
    // The separator keeps a searched word from being found across the seam of two neighbouring
    // texts.
    const QString all = textsOf(first).join(u'|');
    EXPECT_TRUE(all.contains(QStringLiteral("XA"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("CBL-1"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Breakout"))) << all.toStdString();
}

// A braided sleeve over the jacket: the prints it would cut are not drawn,
// the others are, and no drawn print lies under the sleeve's band.
TEST(CablePainterTest, NoJacketPrintShowsCutAtASleevesEdge) {
    CablePainterValues values = testing_support::bodyWithMarkingsAndWindows();
    // Without windows, and with the markings replaced by a single repeated one, a missing print
    // can be put down to the sleeve added below.
    values.jacketWindows.clear();
    // With a start of 100 and a distance of 250 the prints fall at 100, 350, 600 mm and so on: the
    // first inside the sleeve's 0-300 mm, the second beyond it.
    values.jacketMarkings = {std::make_shared<CableJacketMarking>(CableJacketMarkingOptions{
        .text = QStringLiteral("W101 LIYCY"), .placementMode = CableJacketMarkingPlacementMode::repeated,
        .repeatStartMm = 100, .repeatDistanceMm = 250})};
    values.harnessCoverings.push_back(HarnessCovering(HarnessCoveringType::braidedSleeve, 300, 0));
    const auto operations = recordedScene(CablePainter(values));
    std::vector<QRectF> bands;  // the sleeve's fill, in the covering's colour
    std::vector<QRectF> prints;
    for (const RecordedOperation& op : operations) {
        if (op.kind == RecordedOperation::Kind::path && op.brush().style() == Qt::SolidPattern &&
            op.brush().color() == QColor::fromRgba(0xFFB8C4CA)) {
            // Bands and prints are both mapped through the transform in force when they were
            // drawn; only then do their rectangles share one coordinate system and can be
            // intersected.
            bands.push_back(op.transform().map(op.path()).boundingRect());
        }
        if (op.kind == RecordedOperation::Kind::text && op.text == QStringLiteral("W101 LIYCY")) {
            prints.push_back(op.transform().mapRect(op.rect));
        }
    }
    // Fatal, because front() below needs a band. If the covering's colour changes, the test stops
    // here instead of comparing the prints with nothing.
    ASSERT_EQ(bands.size(), 1u);
    // The print at 100 mm lies under the sleeve (0-300 mm); a later one
    // shows, drawn as outline and text.
    EXPECT_GE(prints.size(), 2u);
    // Rectangles that merely share an edge do not count as intersecting, so a print may end
    // exactly where the sleeve begins.
    for (const QRectF& print : prints) EXPECT_FALSE(print.intersects(bands.front())) << print.x();
}

TEST(CablePainterTest, TheReplayedSceneKeepsTextSizesAndPositionsOnEveryDevice) {
    const CablePainter painter(fourWireCable());
    // Drawn directly and replayed from the recording, on recording devices
    // of screen and of PDF resolution (a PDF page is 72 dpi): the same texts
    // at the same places and sizes.
    for (const int dpi : {96, 72}) {
        // A font sized in points takes its pixel size from the device: 12 pt is 16 pixels at 96
        // dpi but 12 pixels at 72 dpi. A recording made at one resolution and replayed at another
        // could therefore change its text sizes, so both routes are measured on the same kind of
        // device.
        auto recordOn = [&](const std::function<void(QPainter&)>& paint) {
            RecordingPaintDevice device(QSize(2000, 1000), dpi);
            {
                // The painter lives in its own block so that it has finished with the device
                // before the operations are read.
                QPainter canvas(&device);
                paint(canvas);
            }
            return device.operations(RecordedOperation::Kind::text);
        };
        // The direct route is given the painter's own layout, so a difference between the two
        // lists comes from recording and replaying, not from a different arrangement.
        const auto directTexts = recordOn(
            [&](QPainter& canvas) { painter.paintLogicalUncached(canvas, painter.drawingLayout()); });
        const auto replayedTexts = recordOn([&](QPainter& canvas) { painter.paintProductionLogical(canvas); });
        // Both checks are fatal: the loop indexes the two lists together, and with no texts at all
        // it would pass without comparing anything.
        ASSERT_EQ(directTexts.size(), replayedTexts.size()) << dpi;
        ASSERT_FALSE(directTexts.empty());
        for (std::size_t i = 0; i < directTexts.size(); ++i) {
            EXPECT_EQ(directTexts[i].text, replayedTexts[i].text);
            EXPECT_NEAR(directTexts[i].deviceTextSize(), replayedTexts[i].deviceTextSize(), 0.05)
                << dpi << " " << directTexts[i].text.toStdString();
            // Centres are compared instead of edges, so a slight difference in text width, which
            // grows a box to both sides, does not count as a shift. Half a device unit is allowed
            // each way.
            EXPECT_NEAR(directTexts[i].deviceBounds().center().x(), replayedTexts[i].deviceBounds().center().x(), 0.5)
                << dpi;
            EXPECT_NEAR(directTexts[i].deviceBounds().center().y(), replayedTexts[i].deviceBounds().center().y(), 0.5)
                << dpi;
        }
    }
    // And on an image: the replay shows the same pixels as drawing directly.
    const QSize imageSize = painter.productionLogicalSize().toSize();
    QImage directImage(imageSize, QImage::Format_ARGB32);
    QImage replayImage(imageSize, QImage::Format_ARGB32);
    // A new QImage has undefined contents, so without the fill the untouched background could
    // differ between the two images.
    directImage.fill(Qt::white);
    replayImage.fill(Qt::white);
    {
        QPainter canvas(&directImage);
        // Both images get the same hints; smoothing just one of them would make the edges of
        // strokes and letters differ.
        canvas.setRenderHint(QPainter::Antialiasing);
        canvas.setRenderHint(QPainter::TextAntialiasing);
        painter.paintLogicalUncached(canvas, painter.drawingLayout());
    }
    {
        QPainter canvas(&replayImage);
        canvas.setRenderHint(QPainter::Antialiasing);
        canvas.setRenderHint(QPainter::TextAntialiasing);
        painter.paintProductionLogical(canvas);
    }
    int differing = 0;
    for (int y = 0; y < imageSize.height(); ++y) {
        for (int x = 0; x < imageSize.width(); ++x) {
            if (directImage.pixel(x, y) != replayImage.pixel(x, y)) ++differing;
        }
    }
    // Allows for rounding at smoothed edges: fewer than one pixel in 200 may differ. An image of
    // 1000 by 400 has 400000 pixels, so the count must stay below 2000.
    EXPECT_LT(differing, imageSize.width() * imageSize.height() / 200);
}

TEST(CablePainterTest, TheReplayKeepsTheViewsAntialiasing) {
    // A recorded picture replays the hints it recorded at each restore; none
    // of them may switch the view's antialiasing off.
    const CablePainter painter(testing_support::shieldedTwistedPairWithHeatShrinksAndSplice());
    const auto replayed = test::recordedDrawing([&](QPainter& canvas) {
        // Set on the canvas before the replay begins, as a view does it; the flag read from each
        // path below tells whether the setting outlasted the picture's own state changes.
        canvas.setRenderHint(QPainter::Antialiasing);
        painter.paintProductionLogical(canvas);
    });
    const auto paths = test::ofKind(replayed, RecordedOperation::Kind::path);
    // Demands a scene with a fair number of paths, since the loop would pass on an empty one.
    ASSERT_GT(paths.size(), 10u);
    for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_TRUE(paths[i].antialiased()) << "path " << i;
}

TEST(CablePainterTest, RepaintsOnImagesShowTheSameDrawingAndLeaveVectorOutputVector) {
    const CablePainter painter(fourWireCable());
    // The zoom scales the canvas while the size given to paint stays 800 by 400. The fit is thus
    // the same at both zooms, and at 2 the image shows the top left quarter of the view enlarged.
    auto paintedImage = [&](double zoom) {
        QImage image(800, 400, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter canvas(&image);
        canvas.setRenderHint(QPainter::Antialiasing);
        canvas.scale(zoom, zoom);
        painter.paint(canvas, QSizeF(800, 400));
        return image;
    };
    const QImage first = paintedImage(1);
    EXPECT_EQ(paintedImage(1), first);  // the unchanged repaint
    EXPECT_NE(paintedImage(2), first);  // zoomed in: drawn afresh
    // Going back to the first zoom after another one must not bring up pixels that were drawn for
    // zoom 2.
    EXPECT_EQ(paintedImage(1), first);

    // A recording device gets the paths and texts, never the pixels.
    const auto operations = recordedScene(painter);
    // Pixels kept for repainting images would lose their sharpness in a PDF or print, so the image
    // paints above must leave no image operation in the recorded scene.
    EXPECT_TRUE(std::none_of(operations.begin(), operations.end(), [](const RecordedOperation& op) {
        return op.kind == RecordedOperation::Kind::image;
    }));
    EXPECT_TRUE(textsOf(operations).join(u'|').contains(QStringLiteral("Breakout")));
}

TEST(CablePainterTest, AViewOfPartOfTheDrawingShowsWhatAViewOfAllOfItShowsThere) {
    // Strokes that do not reach into an image are skipped; what the image
    // shows must not change.
    const CablePainter painter(testing_support::largeReversedRun(40));
    const QSize size(600, 1800);
    // Shifts the canvas so that the corner of the part lands on pixel (0, 0): for the part at
    // (420, 700), the drawing's point (420, 700) is the image's first pixel. paint still gets the
    // full size, since a smaller one would change the fit and with it the scale.
    auto view = [&](QRect part) {
        QImage image(part.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter canvas(&image);
        canvas.setRenderHint(QPainter::Antialiasing);
        canvas.translate(-part.left(), -part.top());
        painter.paint(canvas, QSizeF(size));
        return image;
    };
    const QImage whole = view(QRect(QPoint(0, 0), size));
    // The parts take in the top left corner, a strip along the right edge (420 + 180 = 600) and
    // the bottom right corner (1500 + 300 = 1800).
    for (const QRect part : {QRect(0, 0, 300, 300), QRect(420, 700, 180, 400), QRect(100, 1500, 500, 300)}) {
        const QImage shown = view(part);
        // Compared exactly, with no tolerance: a shift by whole pixels leaves the smoothing of the
        // strokes as it was, so a difference means that a stroke was wrongly skipped.
        EXPECT_EQ(shown, whole.copy(part)) << part.x() << " " << part.y();
    }
}

TEST(CablePainterTest, EqualSnapshotsKeepTheDrawingAndAnythingTheSceneReadsRepaints) {
    const CablePainter base(fourWireCable());
    EXPECT_FALSE(CablePainter(fourWireCable()).shouldRepaint(base));

    struct Case {
        const char* name;
        std::function<void(CablePainterValues&)> change;
    };
    const std::vector<Case> cases{
        {"cross-section", [](CablePainterValues& v) { v.wires[0]->crossSectionMm2 = 2.5; }},
        {"gauge in use", [](CablePainterValues& v) { v.wires[0]->setUseAwg(true); }},
        {"gauge", [](CablePainterValues& v) {
             v.wires[0]->setUseAwg(true);
             v.wires[0]->setAwg(12);
         }},
        {"run id", [](CablePainterValues& v) { v.cableRunId = QStringLiteral("R2"); }},
        {"connectors drawn elsewhere", [](CablePainterValues& v) { v.drawConnectors = false; }},
        {"termination length NaN", [](CablePainterValues& v) {
             v.sideB.terminationLengths[1] = std::numeric_limits<double>::quiet_NaN();
         }},
        {"termination", [](CablePainterValues& v) { v.sideB.terminations[0]->setType(TerminationType::ferrule); }},
    };
    for (const Case& c : cases) {
        // Values are made anew for each case, so that a change does not carry over into the next
        // case and hide a field the comparison misses.
        CablePainterValues changed = fourWireCable();
        c.change(changed);
        CablePainterValues reference = fourWireCable();
        // The gauge case switches the gauge on and also sets its number. The reference has it
        // switched on too, which leaves the number as the one difference. The case is found by its
        // name, so a renamed case must be renamed here as well, or it would pass on the switch
        // alone.
        if (std::string(c.name) == "gauge") reference.wires[0]->setUseAwg(true);
        const CablePainter before(std::move(reference));
        const CablePainter after(std::move(changed));
        EXPECT_TRUE(after.shouldRepaint(before)) << c.name;
    }
    // Two NaN termination lengths at the same place differ.
    CablePainterValues nanA = fourWireCable();
    CablePainterValues nanB = fourWireCable();
    nanA.sideB.terminationLengths[1] = std::numeric_limits<double>::quiet_NaN();
    nanB.sideB.terminationLengths[1] = std::numeric_limits<double>::quiet_NaN();
    // NaN is unequal even to itself, so a plain comparison of the lengths finds a difference. The
    // outcome is a repaint that may not be needed, not a stale drawing.
    EXPECT_TRUE(CablePainter(std::move(nanA)).shouldRepaint(CablePainter(std::move(nanB))));
}

TEST(CablePainterTest, AnEqualSuccessorTakesOverTheRecordedScene) {
    const CablePainter first(fourWireCable());
    const QRectF bounds = first.productionVisualBounds();
    const CablePainter second(fourWireCable());
    EXPECT_FALSE(second.shouldRepaint(first));
    EXPECT_EQ(second.productionVisualBounds(), bounds);
}

TEST(CablePainterTest, TheSnapshotIsNotReachedByLaterModelEdits) {
    CablePainterValues values = fourWireCable();
    // Taken before the values are moved into the painter; afterwards these pointers are the test's
    // way to reach the original models.
    const std::shared_ptr<Wire> live = values.wires[0];
    const std::shared_ptr<WireTermination> liveTermination = values.sideB.terminations[0];
    const CablePainter painter(std::move(values));
    live->left = 500;
    liveTermination->setType(TerminationType::ferrule);
    // The live wire now says 500. A painter that had kept the shared pointer would say so too;
    // reading 40 shows that it holds a wire of its own, and the id check below that the copy is
    // still the same wire by identity.
    EXPECT_EQ(painter.values().wires[0]->left, 40);
    EXPECT_EQ(painter.values().sideB.terminations[0]->type(), TerminationType::ringTerminal);
    EXPECT_EQ(painter.values().wires[0]->id(), cableFixtureWireId(0));
}

// A painter whose scene fails the way a step's error ends it.
class FailingCablePainter : public CablePainter {
public:
    using CablePainter::CablePainter;
    // Mutable because the drawing method that counts is const.
    mutable int recordings = 0;

    QRectF paintLogicalUncached(QPainter& canvas, const CableDiagramLayout& layout,
                                SceneRecording* recording) const override {
        // Counted before the drawing starts, so that an attempt which ends in the error is counted
        // too.
        ++recordings;
        CablePainter::paintLogicalUncached(canvas, layout, recording);
        // Thrown after the whole scene has been drawn to the canvas it was given. The test can
        // therefore tell whether the part drawn before an error is discarded or still reaches the
        // view.
        throw StateError(QStringLiteral("No wire-end dimension group fits."));
    }
};

TEST(CablePainterTest, AFailedRecordingDrawsNothingReportsItsErrorAndIsNotRetried) {
    const FailingCablePainter painter(fourWireCable());
    std::vector<RecordedOperation> operations;
    EXPECT_NO_THROW(operations = test::recordedDrawing([&](QPainter& canvas) {
                        painter.paint(canvas, QSizeF(1200, 800));
                        painter.paintProductionLogical(canvas);
                        painter.paint(canvas, QSizeF(1200, 800));
                    }));
    EXPECT_TRUE(operations.empty());
    // Fatal, because the message is dereferenced next. The text is searched for instead of
    // compared whole, which leaves room for words put around it.
    ASSERT_TRUE(painter.recordingError());
    EXPECT_TRUE(painter.recordingError()->contains(QStringLiteral("No wire-end dimension group fits.")))
        << painter.recordingError()->toStdString();
    EXPECT_NO_THROW(painter.productionVisualBounds());
    // Three paints and one request for the bounds have needed the scene by now, yet it was
    // attempted once: the failure is remembered like a result.
    EXPECT_EQ(painter.recordings, 1);
    // A failed painter hands nothing to an equal successor.
    const CablePainter successor(fourWireCable());
    // Both painters have equal values, so nothing calls for a repaint although the first one
    // failed. The successor must still end up without the error, which belongs to its
    // predecessor's recording.
    EXPECT_FALSE(successor.shouldRepaint(painter));
    EXPECT_FALSE(successor.recordingError());
}

// Many wires fanning out into a connector with a backshell, in unshielded
// twisted pairs: each wire's breakout dimension stands on the row below its
// own wire, over the fan, and each pair's name just above its first lane,
// by its brackets; none of them is stacked away from what it labels.
// A reversed fan of 24 wires into a connector with a backshell, twisted in
// unshielded pairs; side A's breakout of wire i reads 40 + i.
constexpr int crowdedFanWires = 24;

CablePainterValues crowdedFan() {
    CablePainterValues values = testing_support::largeReversedRun(crowdedFanWires);
    // A different length for each wire makes the label name its wire: a breakout of 47 belongs to
    // wire 7. expectSideALabelsByTheirWires relies on this offset of 40.
    for (int i = 0; i < crowdedFanWires; ++i) values.wires[static_cast<std::size_t>(i)]->left = 40 + i;
    // Copied out before the connector is replaced, so that the new one with the backshell keeps
    // the same cavities.
    std::vector<ConnectorCavity> cavities = values.sideA.connector->cavities();
    values.sideA.connector =
        Connector(QStringLiteral("XA"), ConnectorOptions{.id = QStringLiteral("XA"), .cavities = std::move(cavities),
                                                         .backshell = ConnectorBackshell(22.5)});
    // Steps by two, pairing each even wire with the next one: i = 6 gives the name P4, the id
    // pair-3 and wires 6 and 7. The number of wires must be even, or the last pair would name a
    // wire that does not exist.
    for (int i = 0; i < crowdedFanWires; i += 2) {
        values.wireGroups.push_back(std::make_shared<WireGroup>(
            std::make_shared<WireGroupConstruction>(WireGroupConstructionMode::twisted, 25), std::nullopt,
            QStringLiteral("P%1").arg(i / 2 + 1), GroupShieldType::none, WireGroupType::pair,
            std::vector<QString>{cableFixtureWireId(i), cableFixtureWireId(i + 1)}, 0, 0,
            WireGroupOptions{.id = QStringLiteral("pair-%1").arg(i / 2)}));
    }
    return values;
}

// Every breakout and pair name of side A stands by what it labels.
void expectSideALabelsByTheirWires(const CablePainter& painter) {
    const std::vector<double> lanes = painter.drawingLayout().wireYPositions();
    // Guards the indexing below and gives nearestLane at least one lane to start from. A fatal
    // failure leaves this function only; the calling test goes on.
    ASSERT_EQ(lanes.size(), static_cast<std::size_t>(crowdedFanWires));
    const double middle = painter.productionLogicalSize().width() / 2;
    // On a tie the lane with the lower index wins, as only a strictly smaller distance replaces
    // it.
    const auto nearestLane = [&](double y) {
        std::size_t nearest = 0;
        for (std::size_t i = 1; i < lanes.size(); ++i) {
            if (std::abs(lanes[i] - y) < std::abs(lanes[nearest] - y)) nearest = i;
        }
        return static_cast<int>(nearest);
    };

    int breakouts = 0;
    int names = 0;
    for (const RecordedOperation& op : test::ofKind(recordedScene(painter), RecordedOperation::Kind::text)) {
        const QRectF box = op.deviceBounds();
        // Side A takes up the left half. Labels right of the middle belong to the other end and
        // would upset both the lane checks and the totals.
        if (box.center().x() > middle) continue;
        if (op.text.startsWith(QStringLiteral("Breakout "))) {
            // The prefix is nine characters long, and what follows has to be a bare number for
            // toInt to read it: "Breakout 47" gives 47, less 40 is wire 7.
            const int wire = op.text.mid(9).toInt() - 40;
            EXPECT_EQ(nearestLane(box.center().y()), wire) << op.text.toStdString() << " at " << box.center().y();
            // y grows downwards, so a larger value means the label stands below its wire. Together
            // with the nearest lane this puts it in the upper half of the gap to the next wire.
            EXPECT_GT(box.center().y(), lanes[static_cast<std::size_t>(wire)]) << op.text.toStdString();
            ++breakouts;
        } else if (op.text.startsWith(u'P') && op.text.size() <= 3) {
            // Turns the name back into the pair's first wire, the reverse of crowdedFan: P4 gives
            // (4 - 1) * 2 = 6. The limit of three characters admits P1 to P12 and keeps longer
            // texts beginning with P out.
            const int first = (op.text.mid(1).toInt() - 1) * 2;
            const double firstLane = lanes[static_cast<std::size_t>(first)];
            EXPECT_LT(box.bottom(), firstLane) << op.text.toStdString();
            EXPECT_LT(firstLane - box.bottom(), 20) << op.text.toStdString();
            // The name must also stay below the wire before the pair, so P4 stands between wires 5
            // and 6. The first pair has no wire above it.
            if (first > 0) {
                EXPECT_GT(box.top(), lanes[static_cast<std::size_t>(first - 1)]) << op.text.toStdString();
            }
            ++names;
        }
    }
    // The loop checks just the labels it meets; the totals catch one that is missing or was moved
    // to the other half. 24 wires make 24 breakouts and 12 names.
    EXPECT_EQ(breakouts, crowdedFanWires);
    EXPECT_EQ(names, crowdedFanWires / 2);
}

TEST(CablePainterTest, InACrowdedFanEveryLabelStandsByWhatItLabels) {
    const CablePainter painter(crowdedFan());
    ASSERT_FALSE(painter.recordingError());
    expectSideALabelsByTheirWires(painter);
}

// The identification's leader runs from above the drawing to the jacket's
// top corner: the breakouts still stand beside their wires, and the box
// keeps its place above the jacket's end, its leader crossing no text.
TEST(CablePainterTest, AnIdentifiedEndKeepsItsLabelsByTheirWiresAndItsBoxInPlace) {
    CablePainterValues values = crowdedFan();
    values.sideA.identifications.push_back(CableEndIdentification(QStringLiteral("=A1+B2-W1")));
    const CablePainter painter(std::move(values));
    ASSERT_FALSE(painter.recordingError());
    expectSideALabelsByTheirWires(painter);

    // The jacket is centred on the canvas, so its left end lies half its width before the middle.
    const double jacketLeft = painter.productionLogicalSize().width() / 2 - PreparedOuterJacket::width / 2;
    const std::vector<RecordedOperation> scene = recordedScene(painter);
    const std::vector<RecordedOperation> texts = test::ofKind(scene, RecordedOperation::Kind::text);
    const auto box = std::find_if(texts.begin(), texts.end(),
                                  [](const RecordedOperation& op) { return op.text == u"=A1+B2-W1"; });
    ASSERT_NE(box, texts.end());
    // The text stands 8 into a box that begins 8 before the jacket.
    EXPECT_NEAR(box->deviceBounds().left(), jacketLeft, 1);
    const auto overlaps = testing_support::textOverlaps(scene, std::nullopt);
    // Reports each overlap as a failure of its own with its description; with no overlaps the loop
    // adds nothing and the test passes.
    for (const auto& overlap : overlaps) ADD_FAILURE() << testing_support::describeTextOverlap(overlap).toStdString();
}

TEST(CablePainterTest, FittedPaintKeepsAMarginAndNeverScalesBeyondOneAndAHalf) {
    const CablePainter painter(fourWireCable());
    // A width of 24 leaves no room inside the margin, and the painter must then draw nothing
    // instead of scaling by zero or a negative factor.
    const auto tiny = test::recordedDrawing([&](QPainter& canvas) { painter.paint(canvas, QSizeF(24, 500)); });
    EXPECT_TRUE(tiny.empty());
    const auto large = test::recordedDrawing([&](QPainter& canvas) { painter.paint(canvas, QSizeF(9000, 9000)); });
    ASSERT_FALSE(large.empty());
    // The first operation's horizontal scale shows the fit. A drawing 1024 wide would go into 9000
    // at a scale of almost 8.8, so it is the upper limit that yields 1.5 here.
    EXPECT_DOUBLE_EQ(large.front().transform().m11(), 1.5);
}

TEST(CablePainterTest, LayoutWidensForConnectorsAndCountsAnnotationLanes) {
    CablePainterValues values = fourWireCable();
    // Only side A has a connector in this cable, so without it there is no assembly to prepare,
    // and the painter further down that keeps it prepares exactly one.
    values.sideA.connector.reset();
    const CablePainter bare(values);
    EXPECT_TRUE(bare.prepareConnectorAssembliesForLayout(bare.drawingLayout()).empty());
    EXPECT_DOUBLE_EQ(bare.drawingLayout().logicalSize().width(), 1000);
    EXPECT_EQ(bare.drawingLayout().laneCount(), 1);

    const CablePainter withConnector(fourWireCable());
    EXPECT_EQ(withConnector.prepareConnectorAssembliesForLayout(withConnector.drawingLayout()).size(), 1u);
    EXPECT_GE(withConnector.drawingLayout().logicalSize().width(), 1024);

    // Exposures widen the raw cable 50 beyond each jacket end.
    values.sideA.jacketExposure = std::make_shared<JacketExposure>(JacketExposureOptions{.enabled = true, .lengthMm = 30});
    values.sideB.jacketExposure = std::make_shared<JacketExposure>(JacketExposureOptions{.enabled = true, .lengthMm = 30});
    const CablePainter exposed(values);
    // Each end adds 50, so two exposed ends make the raw cable 100 wider. The painter named bare
    // is unaffected by the exposures, which were set on the values after it took its snapshot.
    EXPECT_DOUBLE_EQ(exposed.rawCableProductionBounds().width(), bare.rawCableProductionBounds().width() + 100);
    // The two exposures together add a single lane, taking the count from 1 to 2.
    EXPECT_EQ(exposed.drawingLayout().laneCount(), 2);
}

}  // namespace
}  // namespace veltrion
