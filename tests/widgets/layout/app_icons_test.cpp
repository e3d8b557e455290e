#include "widgets/layout/app_icons.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <vector>

namespace veltrion {
namespace {

// What one icon gives for a request, as pixels.
QImage pixels(const QIcon& icon, QSize size, QIcon::Mode mode, double ratio) {
    return icon.pixmap(size, ratio, mode).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TEST(AppIconTest, KeptPixmapsAnswerOnlyTheRequestTheyWereMadeFor) {
    struct Request {
        QSize size;
        QIcon::Mode mode;
        double ratio;
    };
    const std::vector<Request> requests{
        {QSize(16, 16), QIcon::Normal, 1.0},  {QSize(16, 16), QIcon::Disabled, 1.0},
        {QSize(24, 24), QIcon::Normal, 1.0},  {QSize(16, 16), QIcon::Normal, 2.0},
        {QSize(16, 16), QIcon::Active, 1.0},  {QSize(20, 16), QIcon::Normal, 1.0},
    };
    const QColor colour(30, 90, 160);
    const QIcon shown = appIcon(AppIconRole::zoomIn, colour);
    // Every request twice, in turn, so each is answered while the others
    // are kept.
    for (int round = 0; round < 2; ++round) {
        for (const Request& request : requests) {
            SCOPED_TRACE(testing::Message() << request.size.width() << "x" << request.size.height() << " mode "
                                            << request.mode << " ratio " << request.ratio << " round " << round);
            const QImage fresh = pixels(appIcon(AppIconRole::zoomIn, colour), request.size, request.mode, request.ratio);
            const QImage kept = pixels(shown, request.size, request.mode, request.ratio);
            EXPECT_EQ(kept.size(), fresh.size());
            EXPECT_TRUE(kept == fresh);
        }
    }
    // Asked again, the icon gives the pixmap it made rather than painting
    // its outline once more.
    EXPECT_EQ(shown.pixmap(QSize(16, 16), 1.0).cacheKey(), shown.pixmap(QSize(16, 16), 1.0).cacheKey());
    // A disabled icon is fainter than an enabled one of the same size.
    const QImage normal = pixels(shown, QSize(24, 24), QIcon::Normal, 1.0);
    const QImage disabled = pixels(shown, QSize(24, 24), QIcon::Disabled, 1.0);
    int normalAlpha = 0;
    int disabledAlpha = 0;
    for (int y = 0; y < normal.height(); ++y)
        for (int x = 0; x < normal.width(); ++x) {
            normalAlpha += qAlpha(normal.pixel(x, y));
            disabledAlpha += qAlpha(disabled.pixel(x, y));
        }
    EXPECT_GT(normalAlpha, 0);
    EXPECT_LT(disabledAlpha, normalAlpha / 2);
}

}  // namespace
}  // namespace veltrion
