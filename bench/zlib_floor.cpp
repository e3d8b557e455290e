/*
 * Compresses or expands a whole buffer with a single zlib call, and throws std::runtime_error when
 * zlib does not reach the end of the stream. The negative window bits on both sides select raw
 * deflate, without zlib header or checksum, so the two functions must keep the same sign. The raw
 * stream does not carry its original length, which is why rawInflate has to be told it.
 */
#include "zlib_floor.h"

#include <zlib.h>

#include <stdexcept>

namespace veltrion::bench {

QByteArray rawDeflate(const QByteArray& input, int level) {
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // deflateBound needs the initialised stream, and its upper bound is what lets one Z_FINISH
    // call complete without a loop for more output space.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(input.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    // Cuts the buffer from the upper bound down to the bytes really written.
    out.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return out;
}

QByteArray rawInflate(const QByteArray& input, qsizetype size) {
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw std::runtime_error("inflateInit2");
    QByteArray out(size, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (inflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("inflate");
    inflateEnd(&stream);
    return out;
}

}  // namespace veltrion::bench
