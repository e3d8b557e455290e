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

#include "enriched_cable_drawing.h"
#include "large_project_generator.h"
#include "models/cable_project.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QPainter>
#include <QTextStream>

#include <bit>
#include <cstdint>
#include <map>
#include <string>

namespace veltrion {
namespace {

// Feeds values into the digest in a fixed binary form: doubles bit for bit,
// strings as their length and UTF-16 code units.
class SceneHasher {
public:
    void add(double value) { addInteger(std::bit_cast<std::uint64_t>(value)); }
    void add(bool value) { addInteger(value ? 1 : 0); }
    void addInteger(std::uint64_t value) {
        char bytes[8];
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xff);
        hash_.addData(QByteArrayView(bytes, 8));
    }
    void add(const QString& text) {
        addInteger(static_cast<std::uint64_t>(text.size()));
        hash_.addData(QByteArrayView(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
    }
    void add(const QPointF& point) {
        add(point.x());
        add(point.y());
    }
    void add(const QRectF& rect) {
        add(rect.x());
        add(rect.y());
        add(rect.width());
        add(rect.height());
    }
    void add(const QPainterPath& path) {
        addInteger(static_cast<std::uint64_t>(path.fillRule()));
        addInteger(static_cast<std::uint64_t>(path.elementCount()));
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element element = path.elementAt(i);
            addInteger(static_cast<std::uint64_t>(element.type));
            add(element.x);
            add(element.y);
        }
    }
    void add(const QColor& color) { addInteger(color.rgba64()); }
    void add(const QBrush& brush) {
        addInteger(static_cast<std::uint64_t>(brush.style()));
        add(brush.color());
        if (const QGradient* gradient = brush.gradient()) {
            addInteger(static_cast<std::uint64_t>(gradient->type()));
            for (const auto& [at, color] : gradient->stops()) {
                add(at);
                add(color);
            }
        }
        if (brush.style() == Qt::TexturePattern) add(brush.textureImage());
        add(brush.transform());
    }
    void add(const QPen& pen) {
        addInteger(static_cast<std::uint64_t>(pen.style()));
        add(pen.widthF());
        addInteger(static_cast<std::uint64_t>(pen.capStyle()));
        addInteger(static_cast<std::uint64_t>(pen.joinStyle()));
        add(pen.miterLimit());
        add(pen.isCosmetic());
        add(pen.dashOffset());
        const QList<qreal> dashes = pen.style() == Qt::NoPen ? QList<qreal>() : pen.dashPattern();
        addInteger(static_cast<std::uint64_t>(dashes.size()));
        for (const qreal dash : dashes) add(dash);
        add(pen.brush());
    }
    void add(const QFont& font) {
        add(font.toString());
        add(font.pointSizeF());
        addInteger(static_cast<std::uint64_t>(font.pixelSize()));
    }
    void add(const QTransform& transform) {
        for (const double value : {transform.m11(), transform.m12(), transform.m13(), transform.m21(),
                                   transform.m22(), transform.m23(), transform.m31(), transform.m32(),
                                   transform.m33()}) {
            add(value);
        }
    }
    void add(const QImage& image) {
        const QImage converted = image.convertToFormat(QImage::Format_ARGB32);
        addInteger(static_cast<std::uint64_t>(converted.width()));
        addInteger(static_cast<std::uint64_t>(converted.height()));
        for (int y = 0; y < converted.height(); ++y) {
            hash_.addData(QByteArrayView(reinterpret_cast<const char*>(converted.constScanLine(y)),
                                         converted.width() * 4));
        }
    }
    void add(const RecordedOperation& operation) {
        addInteger(static_cast<std::uint64_t>(operation.kind));
        addInteger(static_cast<std::uint64_t>(operation.clipOperation));
        add(operation.path);
        add(operation.rect);
        add(operation.position);
        add(operation.text);
        if (operation.kind == RecordedOperation::Kind::text) {
            add(operation.font);
            add(operation.fontPixelSize);
            add(operation.inkRect);
        }
        if (operation.kind == RecordedOperation::Kind::image) {
            add(operation.image);
            add(operation.sourceRect);
        }
        add(operation.part.has_value());
        if (operation.part) {
            addInteger(static_cast<std::uint64_t>(operation.part->kind));
            add(operation.part->owner);
        }
        add(operation.pen);
        add(operation.brush);
        add(operation.transform);
        add(operation.opacity);
        add(operation.antialiased);
        add(operation.clipEnabled);
        if (operation.clipEnabled) add(operation.clipPath);
        addInteger(static_cast<std::uint64_t>(operation.compositionMode));
    }

    QString hex() const { return QString::fromLatin1(hash_.result().toHex()); }

private:
    QCryptographicHash hash_{QCryptographicHash::Sha256};
};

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
