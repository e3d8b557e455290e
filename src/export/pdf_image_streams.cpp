#include "export/pdf_image_streams.h"

#include "utils/errors.h"

#include <QRegularExpression>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <optional>

namespace veltrion {
namespace {

// What a stand-in's pixels begin with, before the three bytes of its index.
constexpr std::array<uchar, 9> standInSignature{'V', 'e', 'l', 't', 'r', 'i', 'o', 'n', 0x1f};
constexpr int standInWidth = 4;
constexpr int standInBytes = standInWidth * 3;

[[noreturn]] void failImageStreams() {
    throw StateError(QStringLiteral("The PDF document's images could not be written."));
}

// A deflate stream into a growing byte array.
class ZlibWriter {
public:
    // The zeroed stream_ selects zlib's default allocator, and its avail_out of 0 makes the first
    // write allocate the output buffer.
    explicit ZlibWriter(int level) {
        if (deflateInit(&stream_, level) != Z_OK) failImageStreams();
    }
    ~ZlibWriter() { deflateEnd(&stream_); }
    // zlib's internal state points back to its z_stream, so a copied writer could not go on
    // deflating and would end the same state twice.
    ZlibWriter(const ZlibWriter&) = delete;
    ZlibWriter& operator=(const ZlibWriter&) = delete;

    // Takes in all of data before returning, growing the output as needed. The size must fit
    // zlib's uInt, which the blocks of deflatePdfImage do. The const_cast only satisfies zlib's
    // older pointer type, as deflate does not write to its input.
    void write(const uchar* data, std::size_t size, int flush) {
        stream_.next_in = const_cast<uchar*>(data);
        stream_.avail_in = uInt(size);
        for (;;) {
            // No room left means out_ is full, so its size is also the number of bytes written. It
            // grows by half but at least 64 KiB: 0, 65536, 131072, 196608, then 294912. The resize
            // may move the data, so next_out is set anew.
            if (stream_.avail_out == 0) {
                const qsizetype used = out_.size();
                out_.resize(used + std::max<qsizetype>(used / 2, 64 * 1024));
                stream_.next_out = reinterpret_cast<Bytef*>(out_.data()) + used;
                stream_.avail_out = uInt(out_.size() - used);
            }
            const int result = deflate(&stream_, flush);
            if (result == Z_STREAM_END) break;
            // Z_BUF_ERROR only says that this call could make no progress, which the next round
            // cures by adding room.
            if (result != Z_OK && result != Z_BUF_ERROR) failImageStreams();
            // Consumed input alone is not enough to stop: with the output full, deflate may still
            // hold bytes back. When finishing, only Z_STREAM_END ends the loop.
            if (flush != Z_FINISH && stream_.avail_in == 0 && stream_.avail_out > 0) break;
        }
    }

    // Ends the stream and cuts the buffer from its grown size to the bytes really written. It can
    // be called once, last, because the array is moved out.
    QByteArray finish() {
        write(nullptr, 0, Z_FINISH);
        out_.resize(qsizetype(stream_.total_out));
        return std::move(out_);
    }

private:
    z_stream stream_{};
    QByteArray out_;
};

// These formats store a pixel as one 32-bit QRgb, so rows can be read without conversion.
// Premultiplied colours equal the plain ones only where alpha is 255.
bool isOpaqueRgbFormat(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

// ---- Reading the file QPdfWriter wrote ----------------------------------------

struct XrefEntry {
    int object = 0;
    qsizetype offset = 0;  // of the object, for an object in use
    // The new offset is later written over the first ten bytes here.
    qsizetype position = 0;  // of the entry's line in the file
    bool inUse = false;
};

struct Xref {
    qsizetype start = 0;  // of the "xref" keyword
    // The number's begin and end are kept because its replacement may have more digits, so it is
    // spliced rather than overwritten.
    qsizetype startxrefNumber = 0;  // where the number after "startxref" begins
    qsizetype startxrefNumberEnd = 0;
    std::vector<XrefEntry> entries;
};

bool isPdfSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

qsizetype skipSpace(const QByteArray& pdf, qsizetype at) {
    while (at < pdf.size() && isPdfSpace(pdf[at])) ++at;
    return at;
}

// The unsigned integer at `at` (after any space), and where it ends.
std::optional<std::pair<qint64, qsizetype>> numberAt(const QByteArray& pdf, qsizetype at) {
    at = skipSpace(pdf, at);
    const qsizetype begin = at;
    qint64 value = 0;
    // Fifteen digits at most keep the value far below the limit of qint64, so no overflow check is
    // needed.
    while (at < pdf.size() && pdf[at] >= '0' && pdf[at] <= '9' && at - begin < 15)
        value = value * 10 + (pdf[at++] - '0');
    if (at == begin) return std::nullopt;
    return std::pair{value, at};
}

// Searches from the back, since the last "startxref" is the one in force. A position outside the
// file is refused before it is used for slicing.
Xref readXref(const QByteArray& pdf) {
    Xref xref;
    const qsizetype keyword = pdf.lastIndexOf("startxref");
    if (keyword < 0) failImageStreams();
    const auto start = numberAt(pdf, keyword + 9);
    if (!start || start->first >= pdf.size()) failImageStreams();
    xref.startxrefNumber = skipSpace(pdf, keyword + 9);
    xref.startxrefNumberEnd = start->second;
    xref.start = qsizetype(start->first);
    // A cross-reference stream starts with an object header instead of this keyword and is refused
    // here.
    if (!pdf.sliced(xref.start).startsWith("xref")) failImageStreams();
    qsizetype at = xref.start + 4;
    for (;;) {
        at = skipSpace(pdf, at);
        if (pdf.sliced(at).startsWith("trailer")) break;
        // Each subsection opens with its first object number and its count: "0 6" is followed by
        // the entries of objects 0 to 5.
        const auto first = numberAt(pdf, at);
        if (!first) failImageStreams();
        const auto count = numberAt(pdf, first->second);
        if (!count) failImageStreams();
        at = skipSpace(pdf, count->second);
        // Every entry is a line of exactly 20 bytes.
        for (qint64 i = 0; i < count->first; ++i, at += 20) {
            if (at + 20 > pdf.size()) failImageStreams();
            const auto offset = numberAt(pdf, at);
            // An entry is a 10-digit offset, a space, a 5-digit generation, a space and then the
            // kind, which puts the kind at byte 17.
            const char kind = pdf[at + 17];
            if (!offset || (kind != 'n' && kind != 'f')) failImageStreams();
            xref.entries.push_back({int(first->first + i), qsizetype(offset->first), at, kind == 'n'});
        }
    }
    return xref;
}

// An image object of a stand-in, as found in the file.
struct StandInObject {
    int index = 0;
    qsizetype begin = 0;  // of "N 0 obj"
    qsizetype end = 0;    // after "endobj" and its line end
    QByteArray dictionary;  // "N 0 obj ... " up to the "stream" keyword
    // Set when the dictionary gives its length as a reference such as "12 0 R"; object 12 must
    // then be rewritten as well.
    std::optional<int> lengthObject;
};

// The end of "endobj" at or after `at`, past its line end.
qsizetype objectEnd(const QByteArray& pdf, qsizetype at) {
    const qsizetype keyword = pdf.indexOf("endobj", at);
    if (keyword < 0) failImageStreams();
    // Takes CR, LF, both or neither, so that the replacement's own line end does not add to an old
    // one.
    qsizetype end = keyword + 6;
    if (end < pdf.size() && pdf[end] == '\r') ++end;
    if (end < pdf.size() && pdf[end] == '\n') ++end;
    return end;
}

// Reads an object whose whole value is one integer. The header check ensures that the table's
// offset really leads to this object, with generation 0.
qint64 indirectInteger(const QByteArray& pdf, const std::map<int, qsizetype>& offsets, int object) {
    const auto found = offsets.find(object);
    if (found == offsets.end()) failImageStreams();
    const QByteArray header = QByteArray::number(object) + " 0 obj";
    if (!pdf.sliced(found->second).startsWith(header)) failImageStreams();
    const auto value = numberAt(pdf, found->second + header.size());
    if (!value) failImageStreams();
    return value->first;
}

QByteArray inflated(const QByteArray& data, qsizetype limit) {
    // The spare byte exposes streams that are too long. With a limit of 12, a stream of 13 bytes
    // comes back as 13 and fails the caller's size test, while a longer one does not fit and gives
    // an empty array.
    QByteArray out(limit + 1, Qt::Uninitialized);
    uLongf size = uLongf(out.size());
    const int result = uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                                  reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()));
    if (result != Z_OK) return {};
    out.resize(qsizetype(size));
    return out;
}

// The stand-in in the object at `offset`, if it holds one.
std::optional<StandInObject> standInAt(const QByteArray& pdf, const std::map<int, qsizetype>& offsets,
                                       qsizetype offset) {
    // An image dictionary as the writer writes one is short; the bound
    // keeps the look at other objects cheap.
    constexpr qsizetype dictionaryLimit = 1024;
    const QByteArray window = pdf.mid(offset, dictionaryLimit);
    // A stream object's dictionary ends at its "stream" keyword; an object
    // without a stream ends before it, and what follows is another object.
    const qsizetype streamKeyword = window.indexOf("stream");
    const qsizetype endKeyword = window.indexOf("endobj");
    if (streamKeyword < 0 || (endKeyword >= 0 && endKeyword < streamKeyword)) return std::nullopt;
    const QByteArray dictionary = window.first(streamKeyword);
    if (!dictionary.contains("/Subtype /Image")) return std::nullopt;
    static const QRegularExpression width(QStringLiteral("/Width\\s+(\\d+)"));
    static const QRegularExpression height(QStringLiteral("/Height\\s+(\\d+)"));
    static const QRegularExpression length(QStringLiteral("/Length\\s+(\\d+)(\\s+0\\s+R)?"));
    const QString text = QString::fromLatin1(dictionary);
    const auto w = width.match(text);
    const auto h = height.match(text);
    const auto l = length.match(text);
    if (!w.hasMatch() || !h.hasMatch() || !l.hasMatch()) return std::nullopt;
    // The size is tested first, so ordinary images are passed over before any length is looked up
    // or data inflated.
    if (w.captured(1).toInt() != standInWidth || h.captured(1).toInt() != 1) return std::nullopt;
    // The dictionary is reused with only its numbers changed, so a soft mask or decode parameters
    // would wrongly apply to the new pixels too.
    if (!text.contains(QStringLiteral("/ColorSpace /DeviceRGB")) || !text.contains(QStringLiteral("/BitsPerComponent 8")) ||
        text.contains(QStringLiteral("/SMask")) || text.contains(QStringLiteral("/DecodeParms")))
        return std::nullopt;
    const bool deflated = text.contains(QStringLiteral("/Filter /FlateDecode"));
    if (!deflated && text.contains(QStringLiteral("/Filter"))) return std::nullopt;

    StandInObject found;
    found.begin = offset;
    found.dictionary = dictionary;
    qint64 size = l.captured(1).toLongLong();
    // The second group matches only for a reference; the first number is then an object number and
    // not the length.
    if (l.hasCaptured(2)) {
        found.lengthObject = l.captured(1).toInt();
        size = indirectInteger(pdf, offsets, *found.lengthObject);
    }
    // The data starts after the 6 letters of "stream" and its line end, CR LF or a single LF.
    qsizetype data = offset + streamKeyword + 6;
    if (data < pdf.size() && pdf[data] == '\r') ++data;
    if (data < pdf.size() && pdf[data] == '\n') ++data;
    if (size < 0 || data + size > pdf.size()) failImageStreams();
    const QByteArray stream = pdf.mid(data, qsizetype(size));
    const QByteArray pixels = deflated ? inflated(stream, standInBytes) : stream;
    // The size is compared first, so memcmp has enough bytes to read. From here on a match is
    // certain, and problems raise an error instead of passing the object over.
    if (pixels.size() != standInBytes ||
        std::memcmp(pixels.constData(), standInSignature.data(), standInSignature.size()) != 0)
        return std::nullopt;
    // The image given in its place is deflated, which a dictionary without
    // the filter does not declare: written there, it would be a damaged
    // image, so the file is refused instead.
    if (!deflated) failImageStreams();
    // The index is stored high byte first: 1, 2, 3 gives 66051. The uchar cast keeps bytes above
    // 127 from turning negative.
    const auto byte = [&](int i) { return int(uchar(pixels[qsizetype(standInSignature.size()) + i])); };
    found.index = byte(0) << 16 | byte(1) << 8 | byte(2);
    // The search starts behind the data, because compressed bytes could contain "endobj" by
    // chance.
    found.end = objectEnd(pdf, data + qsizetype(size));
    return found;
}

// Replaces the key's first captured group in its first match. Latin-1 maps each byte to one
// character and back, so the rest of the dictionary stays byte for byte the same.
QByteArray withNumber(QString dictionary, const QRegularExpression& key, qint64 value) {
    const auto match = key.match(dictionary);
    if (!match.hasMatch()) failImageStreams();
    dictionary.replace(match.capturedStart(1), match.capturedLength(1), QString::number(value));
    return dictionary.toLatin1();
}

// One stretch of the file replaced by other bytes.
struct Edit {
    // Both positions refer to the original file; end is the first byte that is kept.
    qsizetype begin = 0;
    qsizetype end = 0;
    QByteArray bytes;
};

}  // namespace

PdfImageStream deflatePdfImage(const QImage& source, int level) {
    // Other formats are converted as a whole first, which does take a second image in memory.
    const QImage image = isOpaqueRgbFormat(source.format()) ? source : source.convertToFormat(QImage::Format_RGB32);
    PdfImageStream result{image.width(), image.height(), {}};
    ZlibWriter writer(level);
    // A few rows at a time: few calls into zlib, a buffer that stays in cache.
    const int width = image.width();
    // A width of 1000 gives 65536 / 3000 = 21 rows. A row above 64 KiB would give 0, so one row is
    // the minimum, and the inner max avoids dividing by zero for an empty image.
    const int rowsPerBlock = std::max(1, 64 * 1024 / std::max(1, width * 3));
    std::vector<uchar> block(std::size_t(width) * 3 * std::size_t(rowsPerBlock));
    for (int top = 0; top < image.height(); top += rowsPerBlock) {
        const int rows = std::min(rowsPerBlock, image.height() - top);
        uchar* out = block.data();
        for (int y = top; y < top + rows; ++y) {
            const auto* pixel = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                // Reading whole QRgb values and splitting them by function gives R, G, B order
                // whatever the machine's byte order.
                const QRgb rgb = pixel[x];
                out[0] = uchar(qRed(rgb));
                out[1] = uchar(qGreen(rgb));
                out[2] = uchar(qBlue(rgb));
                out += 3;
            }
        }
        // The size comes from the write position, as the last block may hold fewer rows.
        writer.write(block.data(), std::size_t(out - block.data()), Z_NO_FLUSH);
    }
    result.deflated = writer.finish();
    return result;
}

QImage pdfImageStandIn(int index) {
    // Only 24 bits are stored, so index 2^24 would come out as 0 and stand for another image.
    if (index < 0 || index >= 1 << 24) throw ArgumentError(QStringLiteral("index"), QStringLiteral("No stand-in for this image"), index);
    std::array<uchar, standInBytes> bytes{};
    std::copy(standInSignature.begin(), standInSignature.end(), bytes.begin());
    bytes[9] = uchar(index >> 16);
    bytes[10] = uchar(index >> 8);
    bytes[11] = uchar(index);
    // RGB32 has no alpha channel and so gives no cause for a soft mask, with which standInAt would
    // not accept the object.
    QImage image(standInWidth, 1, QImage::Format_RGB32);
    for (int x = 0; x < standInWidth; ++x)
        image.setPixel(x, 0, qRgb(bytes[std::size_t(x) * 3], bytes[std::size_t(x) * 3 + 1], bytes[std::size_t(x) * 3 + 2]));
    return image;
}

QByteArray replacePdfImageStandIns(const QByteArray& pdf, const std::vector<PdfImageStream>& images) {
    const Xref xref = readXref(pdf);
    std::map<int, qsizetype> offsets;
    for (const auto& entry : xref.entries)
        if (entry.inUse) offsets[entry.object] = entry.offset;

    std::vector<Edit> edits;
    std::vector<bool> seen(images.size(), false);
    for (const auto& object : offsets) {
        const auto standIn = standInAt(pdf, offsets, object.second);
        if (!standIn) continue;
        // A second object with the same index is refused as well, so each stream is placed once.
        if (std::size_t(standIn->index) >= images.size() || seen[std::size_t(standIn->index)]) failImageStreams();
        seen[std::size_t(standIn->index)] = true;
        const PdfImageStream& image = images[std::size_t(standIn->index)];
        static const QRegularExpression width(QStringLiteral("/Width\\s+(\\d+)"));
        static const QRegularExpression height(QStringLiteral("/Height\\s+(\\d+)"));
        static const QRegularExpression directLength(QStringLiteral("/Length\\s+(\\d+)"));
        QByteArray dictionary = withNumber(QString::fromLatin1(standIn->dictionary), width, image.width);
        dictionary = withNumber(QString::fromLatin1(dictionary), height, image.height);
        // With an indirect length the number in the dictionary names an object and must stay; that
        // object gets the new length below.
        if (!standIn->lengthObject)
            dictionary = withNumber(QString::fromLatin1(dictionary), directLength, image.deflated.size());
        QByteArray bytes = dictionary;
        // The stored dictionary stops before the "stream" keyword, so it is added again here. The
        // line end before "endstream" is not part of the data and not counted in the length.
        bytes += "stream\n";
        bytes += image.deflated;
        bytes += "\nendstream\nendobj\n";
        edits.push_back({standIn->begin, standIn->end, std::move(bytes)});
        if (standIn->lengthObject) {
            const qsizetype begin = offsets.at(*standIn->lengthObject);
            edits.push_back({begin, objectEnd(pdf, begin),
                             QByteArray::number(*standIn->lengthObject) + " 0 obj\n" +
                                 QByteArray::number(image.deflated.size()) + "\nendobj\n"});
        }
    }
    if (std::find(seen.begin(), seen.end(), false) != seen.end()) failImageStreams();

    // Edits were found in order of object number, but the copying and moved both rely on file
    // order.
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const bool overlaps = i + 1 < edits.size() && edits[i].end > edits[i + 1].begin;
        if (overlaps || edits[i].end > xref.start) failImageStreams();
    }
    // Where a byte before the cross-reference table moves to.
    const auto moved = [&edits](qsizetype offset) {
        qsizetype shift = 0;
        for (const Edit& edit : edits) {
            if (edit.begin >= offset) break;
            if (edit.end > offset) failImageStreams();  // an object inside another
            shift += edit.bytes.size() - (edit.end - edit.begin);
        }
        return offset + shift;
    };

    QByteArray out;
    qsizetype total = pdf.size();
    for (const Edit& edit : edits) total += edit.bytes.size() - (edit.end - edit.begin);
    // The 16 spare bytes leave room for a longer startxref number.
    out.reserve(total + 16);
    qsizetype copied = 0;
    for (const Edit& edit : edits) {
        out.append(pdf.sliced(copied, edit.begin - copied));
        out.append(edit.bytes);
        copied = edit.end;
    }
    // The rest up to the startxref number includes the table, still with its old offsets; they are
    // patched in out below.
    out.append(pdf.sliced(copied, xref.startxrefNumber - copied));
    out.append(QByteArray::number(moved(xref.start)));
    out.append(pdf.sliced(xref.startxrefNumberEnd));
    const qsizetype xrefShift = moved(xref.start) - xref.start;
    for (const auto& entry : xref.entries) {
        if (!entry.inUse) continue;
        const QByteArray offset = QByteArray::number(moved(entry.offset)).rightJustified(10, '0');
        // rightJustified pads but does not shorten, so an offset of more than ten digits would run
        // over the rest of its entry.
        if (offset.size() != 10) failImageStreams();
        // Both offsets are ten digits wide, as in 0000001420, so the entry keeps its length,
        // generation and kind.
        std::memcpy(out.data() + entry.position + xrefShift, offset.constData(), 10);
    }
    return out;
}

}  // namespace veltrion
