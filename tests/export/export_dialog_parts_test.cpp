#include "export/export_dialog_parts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QLabel>

#include <memory>

namespace veltrion {
namespace {

QStringList* headingWarnings = nullptr;

void collectHeadingWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtDebugMsg && headingWarnings) headingWarnings->append(message);
}

// A section heading stands out from the body text, whether the
// application's font is given in pixels (as the program sets it) or in
// points, and sizing it warns of nothing.
TEST(DialogHeadingTest, IsLargerThanBodyTextInPixelAndPointFonts) {
    const QFont previous = QApplication::font();
    QFont pixels = previous;
    pixels.setPixelSize(14);
    QFont points = previous;
    points.setPointSizeF(10.5);
    for (const QFont& body : {pixels, points}) {
        QApplication::setFont(body);
        QStringList warnings;
        headingWarnings = &warnings;
        const QtMessageHandler before = qInstallMessageHandler(collectHeadingWarning);
        const std::unique_ptr<QLabel> heading(makeDialogHeading(QStringLiteral("Resolution")));
        qInstallMessageHandler(before);
        headingWarnings = nullptr;
        const QLabel text(QStringLiteral("Resolution"));
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
        EXPECT_GT(QFontInfo(heading->font()).pixelSize(), QFontInfo(text.font()).pixelSize())
            << body.toString().toStdString();
        EXPECT_EQ(heading->font().pixelSize() > 0, body.pixelSize() > 0);
    }
    QApplication::setFont(previous);
}

}  // namespace
}  // namespace veltrion
