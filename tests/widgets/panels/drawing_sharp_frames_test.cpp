/*
 * Requests frames from small stub painters and checks the images, errors and latest flags that
 * come back through a callback. QTRY_COMPARE keeps the event loop running until the expected
 * number of reports has arrived. The fixture shares its paint mutex with the frames object, so a
 * test can hold painting back by locking it.
 */
#include "widgets/panels/drawing_sharp_frames.h"

#include "rendering/production_drawing_painter.h"
#include "widgets/panels/drawing_image_cache.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QPainter>
#include <QTest>

#include <stdexcept>

namespace veltrion {
namespace {

// A square in a colour of its own at the top left; or a failure.
class FrameSquarePainter final : public ProductionDrawingPainter {
public:
    explicit FrameSquarePainter(QColor colour, bool fails = false) : colour_(colour), fails_(fails) {}
    void paint(QPainter& canvas, QSizeF) const override {
        // Thrown out of paint, so the failure starts in the middle of painting a frame.
        if (fails_) throw std::runtime_error("square failed");
        canvas.fillRect(QRectF(0, 0, 10, 10), colour_);
    }
    bool shouldRepaint(const ProductionDrawingPainter&) const override { return true; }
    void paintProductionLogical(QPainter&) const override {}
    QRectF productionVisualBounds() const override { return QRectF(0, 0, 10, 10); }
    QSizeF productionLogicalSize() const override { return QSizeF(10, 10); }

private:
    QColor colour_;
    bool fails_;
};

struct ReportedFrame {
    std::shared_ptr<DrawingSharpFrame> frame;
    bool latest = false;
};

class DrawingSharpFramesTest : public ::testing::Test {
protected:
    // Size and the other arguments are fixed, so requests differ only by painter and matrix.
    void request(const std::shared_ptr<const ProductionDrawingPainter>& painter, const QTransform& matrix) {
        frames.request(painter, matrix, QSize(40, 30), 1, nullptr,
                       [this](const std::shared_ptr<DrawingSharpFrame>& frame, bool latest) {
                           // Appends without a lock while the test reads the same vector, so the
                           // callback must run on the test's thread.
                           reported.push_back({frame, latest});
                       });
    }

    // The context and the mutex stand before frames because its initializer uses both.
    QObject context;
    std::shared_ptr<std::mutex> paintMutex = std::make_shared<std::mutex>();
    DrawingSharpFrames frames{context, paintMutex};
    std::vector<ReportedFrame> reported;
};

TEST_F(DrawingSharpFramesTest, AViewIsPaintedOnAWorkerAsAPaintGivesIt) {
    const auto red = std::make_shared<FrameSquarePainter>(Qt::red);
    const QTransform zoomed = QTransform::fromScale(2, 2);
    request(red, zoomed);
    // The same view asked for again while it is painted starts nothing.
    request(red, zoomed);
    QTRY_COMPARE(reported.size(), 1u);
    const DrawingSharpFrame& frame = *reported[0].frame;
    EXPECT_TRUE(reported[0].latest);
    EXPECT_EQ(frame.error, nullptr);
    EXPECT_EQ(frame.image, paintDrawingCanvasImage(*red, zoomed, QSize(40, 30), 1));
    // Scaling by 2 makes the 10 by 10 square cover 20 by 20, so (15, 15) is red only if the matrix
    // was applied.
    EXPECT_EQ(frame.image.pixelColor(15, 15), QColor(Qt::red));
}

TEST_F(DrawingSharpFramesTest, ViewsSupersededWhileTheyWaitForTheirTurnAreLeftUnpainted) {
    const auto red = std::make_shared<FrameSquarePainter>(Qt::red);
    {
        // Another picture is being painted: the workers wait their turn.
        const std::lock_guard painting(*paintMutex);
        // The lock is held until all three requests are made, so none is painted early. A request
        // must therefore return without waiting for this mutex.
        for (const double scale : {1.0, 1.5, 2.0}) request(red, QTransform::fromScale(scale, scale));
    }
    // Waits only after the lock is released, as the workers need it. Superseded views are reported
    // too, with a null image, hence three reports for one painting.
    QTRY_COMPARE(reported.size(), 3u);
    int painted = 0;
    for (const ReportedFrame& each : reported) {
        // Frames are told apart by matrix, so the reports may come in any order.
        const bool newest = each.frame->matrix == QTransform::fromScale(2, 2);
        EXPECT_EQ(each.latest, newest);
        EXPECT_EQ(each.frame->image.isNull(), !newest);
        painted += !each.frame->image.isNull();
    }
    EXPECT_EQ(painted, 1);
}

TEST_F(DrawingSharpFramesTest, AFailureIsReportedAndASupersededViewIsNotTheLatest) {
    request(std::make_shared<FrameSquarePainter>(Qt::red, true), QTransform());
    QTRY_COMPARE(reported.size(), 1u);
    // The painter's exception arrives as the frame's error, with a null image beside it.
    ASSERT_NE(reported[0].frame->error, nullptr);
    EXPECT_TRUE(reported[0].frame->image.isNull());

    // A new drawing came: the view being painted no longer counts.
    request(std::make_shared<FrameSquarePainter>(Qt::blue), QTransform());
    // Called before the event loop runs again, so the blue frame's report comes afterwards. It
    // still arrives, but not as the latest, though no newer view was requested.
    frames.supersede();
    QTRY_COMPARE(reported.size(), 2u);
    EXPECT_FALSE(reported[1].latest);
}

}  // namespace
}  // namespace veltrion
