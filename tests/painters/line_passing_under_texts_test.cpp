#include "painters/cable_end_markers.h"
#include "painter_recording.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <vector>

namespace veltrion {
namespace {

// A leader drawn under the texts it passes: hidden wherever any of them
// lies, however the texts it is given overlap or repeat (the texts under
// several leaders are gathered together, so one text may come twice).
TEST(LinePassingUnderTextsTest, HidesTheLineUnderEveryTextGivenHoweverTheTextsOverlap) {
    const QPointF from(10, 10);
    const QPointF to(10, 110);
    const QRectF text(0, 40, 60, 10);
    const QRectF lower(0, 44, 60, 10);
    struct Case {
        const char* name;
        std::vector<QRectF> texts;
        std::vector<QPointF> hidden;
    };
    const std::vector<Case> cases{
        {"one text", {text}, {QPointF(10, 45)}},
        {"the same text twice", {text, text}, {QPointF(10, 45)}},
        {"the same text three times", {text, text, text}, {QPointF(10, 45)}},
        {"two texts overlapping", {text, lower}, {QPointF(10, 42), QPointF(10, 47), QPointF(10, 52)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<RecordedOperation> drawn =
            test::recordedDrawing([&](QPainter& painter) { drawLinePassingUnder(painter, from, to, c.texts); });
        const std::vector<RecordedOperation> lines = test::ofKind(drawn, RecordedOperation::Kind::line);
        ASSERT_EQ(lines.size(), 1u);
        const RecordedOperation& line = lines.front();
        ASSERT_TRUE(line.clipEnabled());
        for (const QPointF& point : c.hidden) EXPECT_FALSE(line.clipPath().contains(point)) << point.y();
        // Above and below the texts the line shows.
        EXPECT_TRUE(line.clipPath().contains(QPointF(10, 20)));
        EXPECT_TRUE(line.clipPath().contains(QPointF(10, 90)));
    }
}

}  // namespace
}  // namespace veltrion
