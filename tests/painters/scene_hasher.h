/*
 * Reduces a sequence of drawing operations to one hex string. Overloads of add() break each Qt
 * value into simpler ones until everything ends as bytes in a single running hash, mostly by way
 * of addInteger(). That state only accumulates, so the order of calls is part of the result and a
 * separate drawing needs its own hasher. Changing which fields are fed, or their order, changes
 * the digests and invalidates stored ones.
 */
#pragma once

// A SHA-256 digest over recorded operations, for tests that compare whole
// drawings exactly.

#include "rendering/recording_paint_device.h"

#include <QCryptographicHash>
#include <QImage>
#include <QPainterPath>
#include <QString>

#include <bit>
#include <cstdint>

namespace veltrion {

// Feeds values into the digest in a fixed binary form: doubles bit for bit,
// strings as their length and UTF-16 code units.
class SceneHasher {
public:
    // Comparison is by bit pattern, with no tolerance: 0.0 and -0.0 hash differently although they
    // compare equal.
    void add(double value) { addInteger(std::bit_cast<std::uint64_t>(value)); }
    void add(bool value) { addInteger(value ? 1 : 0); }
    // Writes eight bytes, lowest first, whatever the host byte order: 258 becomes 2, 1 and six
    // zeros. Enums and ints are cast and sent here because a plain int would be ambiguous between
    // add(double) and add(bool).
    void addInteger(std::uint64_t value) {
        char bytes[8];
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xff);
        hash_.addData(QByteArrayView(bytes, 8));
    }
    void add(const QString& text) {
        // The length keeps neighbouring strings apart: without it, "ab" then "c" would feed the
        // same bytes as "a" then "bc".
        addInteger(static_cast<std::uint64_t>(text.size()));
        // size() counts 16-bit code units, hence two bytes for each.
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
        // gradient() is null unless the brush style is a gradient, so other brushes skip the
        // stops.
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
        // A NoPen pen contributes a dash count of zero, and its pattern is not queried.
        const QList<qreal> dashes = pen.style() == Qt::NoPen ? QList<qreal>() : pen.dashPattern();
        addInteger(static_cast<std::uint64_t>(dashes.size()));
        for (const qreal dash : dashes) add(dash);
        add(pen.brush());
    }
    void add(const QFont& font) {
        add(font.toString());
        add(font.pointSizeF());
        // A font sized in points reports a pixel size of -1, which wraps to the largest 64-bit
        // value; it is still a consistent input.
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
        // Converting to one format first lets images with the same ARGB32 pixels match even if
        // they are stored differently. A null image adds just two zero dimensions.
        const QImage converted = image.convertToFormat(QImage::Format_ARGB32);
        addInteger(static_cast<std::uint64_t>(converted.width()));
        addInteger(static_cast<std::uint64_t>(converted.height()));
        for (int y = 0; y < converted.height(); ++y) {
            // Feeds rows one at a time, four bytes per pixel, so only pixel data enters the hash.
            hash_.addData(QByteArrayView(reinterpret_cast<const char*>(converted.constScanLine(y)),
                                         converted.width() * 4));
        }
    }
    void add(const RecordedOperation& operation) {
        addInteger(static_cast<std::uint64_t>(operation.kind));
        addInteger(static_cast<std::uint64_t>(operation.clipOperation));
        add(operation.path());
        add(operation.rect);
        add(operation.position);
        add(operation.text);
        // Font and image fields enter only for their own kind. The kind was hashed first, so the
        // two layouts stay distinguishable.
        if (operation.kind == RecordedOperation::Kind::text) {
            add(operation.font);
            add(operation.fontPixelSize);
            add(operation.inkRect);
        }
        if (operation.kind == RecordedOperation::Kind::image) {
            add(operation.image);
            add(operation.sourceRect);
        }
        // The presence flag goes in even when there is no part, so absence is itself recorded.
        add(operation.part.has_value());
        if (operation.part) {
            addInteger(static_cast<std::uint64_t>(operation.part->kind));
            add(operation.part->owner);
        }
        add(operation.pen());
        add(operation.brush());
        add(operation.transform());
        add(operation.opacity());
        add(operation.antialiased());
        add(operation.clipEnabled());
        // With clipping off, the path is left out, so a leftover clip path cannot make two
        // operations differ.
        if (operation.clipEnabled()) add(operation.clipPath());
        addInteger(static_cast<std::uint64_t>(operation.compositionMode()));
    }

    // The 32-byte digest becomes 64 hex digits.
    QString hex() const { return QString::fromLatin1(hash_.result().toHex()); }

private:
    QCryptographicHash hash_{QCryptographicHash::Sha256};
};

}  // namespace veltrion
