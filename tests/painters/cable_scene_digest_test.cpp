// The cable drawing of the benchmark project's 500-wire run, as recorded
// operation by operation, stays exactly what it was: a SHA-256 digest over
// every recorded operation (its kind, every coordinate as the exact double,
// texts, pens, brushes, fonts, transforms, clips and parts) is compared
// with the digest stored in cable_scene_digests.txt. A change that is only
// meant to make the layout faster must leave the digests alone.
//
// After a deliberate change of the drawing, renew the stored digests by
// running these tests with VELTRION_RENEW_SCENE_DIGESTS=1 in the
// environment, which writes the file instead of comparing (or run
// scripts/renew-cable-drawing-references.sh, which renews them with the
// reference renderings), and commit the file as a renewal of its own.

#include "painters/cable_painter.h"
#include "painters/cable_painter_factory.h"
#include "rendering/recording_paint_device.h"
#include "painters/scene_hasher.h"

#include "enriched_cable_drawing.h"
#include "large_project_generator.h"
#include "models/cable_project.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QTextStream>

#include <map>
#include <string>

namespace veltrion {
namespace {

// The digest of the drawing laid out and drawn afresh onto a recording
// device, with the count of operations for the message.
struct SceneDigest {
    QString digest;
    std::size_t operations = 0;
};

SceneDigest digestOf(const CablePainter& painter) {
    RecordingPaintDevice device(QSize(4000, 4000));
    QPainter canvas(&device);
    canvas.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = painter.paintLogicalUncached(canvas, painter.drawingLayout());
    canvas.end();
    SceneHasher hasher;
    hasher.add(bounds);
    for (const RecordedOperation& operation : device.operations()) hasher.add(operation);
    return {hasher.hex(), device.operations().size()};
}

std::shared_ptr<CablePainter> largeProjectPainter(bool sideBReversed) {
    const std::unique_ptr<CableProject> project =
        bench::buildLargeProject({.cableWires = 500, .sideBReversed = sideBReversed});
    return createProjectCablePainter(*project, DrawingTextCatalog::none(), LengthDisplaySystem::metric);
}

// Beside the reference renderings, in this folder.
const char* const digestFile = VELTRION_CABLE_DRAWING_REFERENCES_DIR "/../cable_scene_digests.txt";

// name -> digest, as stored.
std::map<QString, QString> storedDigests() {
    std::map<QString, QString> digests;
    QFile file(QString::fromUtf8(digestFile));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return digests;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const qsizetype space = line.lastIndexOf(u' ');
        if (space > 0) digests[line.left(space).trimmed()] = line.mid(space + 1);
    }
    return digests;
}

bool renewing() { return qEnvironmentVariableIntValue("VELTRION_RENEW_SCENE_DIGESTS") == 1; }

// Writes one digest into the file, keeping the others.
void renew(const QString& name, const QString& digest) {
    std::map<QString, QString> digests = storedDigests();
    digests[name] = digest;
    QFile file(QString::fromUtf8(digestFile));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) << digestFile;
    QTextStream out(&file);
    out << "# SHA-256 of the recorded operations of each cable drawing; renewed only on purpose\n"
           "# (VELTRION_RENEW_SCENE_DIGESTS=1, see cable_scene_digest_test.cpp).\n";
    for (const auto& [stored, value] : digests) out << stored << ' ' << value << '\n';
}

void expectStoredDigest(const QString& name, const CablePainter& painter) {
    const SceneDigest scene = digestOf(painter);
    if (renewing()) {
        renew(name, scene.digest);
        return;
    }
    const std::map<QString, QString> digests = storedDigests();
    const auto stored = digests.find(name);
    ASSERT_NE(stored, digests.end()) << "no digest stored for " << name.toStdString() << " in " << digestFile;
    EXPECT_EQ(scene.digest, stored->second)
        << name.toStdString() << ": the recorded scene (" << scene.operations
        << " operations) differs from the stored one. Renew the digest only after a deliberate change of the "
           "drawing (VELTRION_RENEW_SCENE_DIGESTS=1).";
}

TEST(CableSceneDigestTest, LargeProjectDrawingIsUnchanged) {
    expectStoredDigest(QStringLiteral("large-project-500"), *largeProjectPainter(false));
}

// Every lead-in on side B crosses every other: the wire pieces that the
// dimensions and labels avoid are the most there are.
TEST(CableSceneDigestTest, LargeProjectDrawingWithSideBReversedIsUnchanged) {
    expectStoredDigest(QStringLiteral("large-project-500-reversed"), *largeProjectPainter(true));
}

// The same run with every layer at work: group shields and sleeves, wire
// and cable sleeves, splices, markers, identifications, windows, markings.
TEST(CableSceneDigestTest, EnrichedDrawingIsUnchanged) {
    for (const auto& [name, seating] : {std::pair{"enriched-500-in-order", bench::SideBSeating::inOrder},
                                        std::pair{"enriched-500-reversed", bench::SideBSeating::reversed}}) {
        expectStoredDigest(QString::fromUtf8(name), CablePainter(bench::enrichedDrawingValues(true, seating)));
    }
}

}  // namespace
}  // namespace veltrion
