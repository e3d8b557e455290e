#pragma once

#include "models/company_identity.h"
#include "project_io/project_file_bundle.h"

#include <QByteArrayView>

#include <cstdint>
#include <optional>

namespace veltrion {

class CompanyLogoMetadataV1;

// The pixel size written in an image header.
struct LogoDimensions {
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    friend bool operator==(const LogoDimensions&, const LogoDimensions&) = default;
};

// Whether the bytes begin with the signature of the format: FF D8 FF for
// JPEG, the eight-byte PNG signature for PNG.
bool matchesLogoFormat(QByteArrayView bytes, CompanyLogoFormat format);

// The pixel size from the image header, or nothing when the header cannot
// be read: for PNG the IHDR chunk that must follow the signature, for JPEG
// the first start-of-frame segment found by walking the marker segments.
// The image is never decoded. Every read stays inside the bytes, so
// truncated or hostile headers give nothing rather than a read past the end.
std::optional<LogoDimensions> logoDimensions(QByteArrayView bytes, CompanyLogoFormat format);

// What a decoder of the logo would face, read without decoding it.
struct LogoHeader {
    // As logoDimensions answers them: the size a saved project is checked
    // against when it is opened again.
    std::optional<LogoDimensions> dimensions;
    // JPEG: the start-of-scan markers anywhere in the file, found the way a
    // decoder finds markers (entropy-coded data and stray bytes passed over,
    // segments skipped by their length). A progressive decoder makes one
    // pass over the whole image per scan, so this bounds its work. Always 0
    // for PNG.
    std::int64_t jpegScans = 0;
    // JPEG: whether the decoder keeps every coefficient of the image until
    // the last scan before it turns them into pixels: a progressive frame,
    // one of more than one scan, or one whose first scan names fewer
    // components than the frame holds. False for PNG.
    bool jpegBuffered = false;
    // JPEG: the samples of the frame's components, each sized by its own
    // sampling factors (a chroma component of 4:2:0 holds a quarter of the
    // pixels): what the decoder turns into pixels once at the end. 0 when no
    // frame header is found, and for PNG.
    std::int64_t jpegSamples = 0;
    // JPEG: the samples of the components each scan covers, as its header
    // names them, summed over the scans. Each scan costs the decoder a pass
    // over the blocks of its components, so this bounds the work of the
    // scans. A component the frame does not declare, or one the scan's
    // header is cut short before, weighs as the frame's largest; a scan
    // covers one to four components (a decoder refuses any other count, so
    // clamping only ever counts more work). Always 0 for PNG.
    std::int64_t jpegSampleScans = 0;
    // JPEG: whether the frame is arithmetic-coded (its start-of-frame
    // marker 0xC9 to 0xCB or 0xCD to 0xCF). An arithmetic decoder spends
    // far more on a sample than a Huffman one and can be made to spend it
    // with few bytes of data. False for PNG.
    bool jpegArithmetic = false;
    // PNG: the bits per sample and whether the rows come in the seven
    // interlaced passes, from the image header; 0 and false when it cannot
    // be read, and for JPEG.
    int pngBitDepth = 0;
    bool pngInterlaced = false;
};

// The dimensions, the scans and the sample format of a logo in one pass over
// the bytes, linear in their size. Importing and displaying a logo judge it by this.
LogoHeader readLogoHeader(QByteArrayView bytes, CompanyLogoFormat format);

// Checks the logo asset named by the metadata against the assets of the
// file: it must exist, be non-empty and carry the format's signature
// (invalidAsset "Company logo asset is missing or has an invalid
// signature."), and its header must give the metadata's pixel size
// (invalidAsset "Company logo dimensions do not match its metadata.").
// Both errors carry the asset path as path. No metadata: nothing to check.
void validateLogo(const std::optional<CompanyLogoMetadataV1>& logo, const ProjectAssetMap& assets);

}  // namespace veltrion
