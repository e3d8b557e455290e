#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cstdlib>

namespace veltrion::testing_support {

// How far a rendering may stray from its reference: a pixel differs when
// one of its channels (alpha included) differs by more than
// channelTolerance; the images match while at most maxDifferingShare of
// the pixels differ (font rasterising varies a little between machines).
struct ImageTolerance {
    int channelTolerance = 24;
    double maxDifferingShare = 0.005;
};

// Compares a rendering with the committed reference referenceDir/name.
// With VELTRION_RENEW_SCREENSHOTS set, the rendering becomes the new
// reference instead (scripts/renew-screenshots.sh). On a mismatch the
// rendering and a difference image (differing pixels red) are written to
// outputDir, and the message names them.
inline ::testing::AssertionResult matchesReferenceImage(const QImage& rendering, const QString& referenceDir,
                                                        const QString& outputDir, const QString& name,
                                                        ImageTolerance tolerance = {}) {
    const QImage actual = rendering.convertToFormat(QImage::Format_ARGB32);
    const QString referencePath = referenceDir + u'/' + name;
    if (!qEnvironmentVariableIsEmpty("VELTRION_RENEW_SCREENSHOTS")) {
        QDir().mkpath(referenceDir);
        if (!actual.save(referencePath)) return ::testing::AssertionFailure() << "cannot write " << referencePath.toStdString();
        return ::testing::AssertionSuccess() << "renewed";
    }
    const QImage expected = QImage(referencePath).convertToFormat(QImage::Format_ARGB32);
    QDir().mkpath(outputDir);
    const QString actualPath = outputDir + u'/' + name;
    if (expected.isNull()) {
        actual.save(actualPath);
        return ::testing::AssertionFailure() << "no reference " << referencePath.toStdString()
                                             << " (renew with scripts/renew-screenshots.sh); rendering at "
                                             << actualPath.toStdString();
    }
    if (expected.size() != actual.size()) {
        actual.save(actualPath);
        return ::testing::AssertionFailure() << "size " << actual.width() << "x" << actual.height() << " instead of "
                                             << expected.width() << "x" << expected.height() << "; rendering at "
                                             << actualPath.toStdString();
    }
    QImage difference(actual.size(), QImage::Format_ARGB32);
    qint64 differing = 0;
    for (int y = 0; y < actual.height(); ++y) {
        const QRgb* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const QRgb* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        QRgb* d = reinterpret_cast<QRgb*>(difference.scanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            const int delta = std::max({std::abs(qRed(a[x]) - qRed(e[x])), std::abs(qGreen(a[x]) - qGreen(e[x])),
                                        std::abs(qBlue(a[x]) - qBlue(e[x])), std::abs(qAlpha(a[x]) - qAlpha(e[x]))});
            const bool differs = delta > tolerance.channelTolerance;
            differing += differs ? 1 : 0;
            const int grey = qGray(e[x]) / 3 + 170;
            d[x] = differs ? qRgb(255, 0, 0) : qRgb(grey, grey, grey);
        }
    }
    const double share = double(differing) / (double(actual.width()) * actual.height());
    if (share <= tolerance.maxDifferingShare) return ::testing::AssertionSuccess();
    const QString differencePath = outputDir + QStringLiteral("/difference-") + name;
    actual.save(actualPath);
    difference.save(differencePath);
    return ::testing::AssertionFailure() << differing << " pixels (" << share * 100 << " %) differ from "
                                         << referencePath.toStdString() << "; rendering at " << actualPath.toStdString()
                                         << ", differences at " << differencePath.toStdString();
}

}  // namespace veltrion::testing_support
