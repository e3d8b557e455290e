#pragma once

#include "models/company_identity.h"
#include "utils/enum_info.h"
#include "utils/errors.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QImageReader>
#include <QSize>
#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace veltrion {

class ProjectFileDialogs;
struct LogoHeader;
struct ProjectFileTypeGroup;

// The largest logo file accepted (a file of exactly this size is) and the
// largest pixel count (width × height) of a logo.
inline constexpr qint64 maxCompanyLogoFileBytes = 10485760;
inline constexpr std::int64_t maxCompanyLogoPixels = 40000000;
// The most scans a JPEG logo may hold. Encoders write one to a few dozen
// (a progressive colour image usually ten); each scan costs a progressive
// decoder a pass over the whole image, so a file that repeats its scans
// could hold the decoder for minutes.
inline constexpr std::int64_t maxCompanyLogoJpegScans = 64;
// What decoding a logo may cost, judged from its header before any pixel is
// decoded, so that no logo costs much more than an ordinary one at the
// pixel limit; a logo beyond it is tooLarge. For JPEG the samples count,
// each component sized by its own sampling factors.
// A JPEG whose decoder keeps the whole image until its last scan (every
// progressive one, and a sequential one of more than one scan): the samples
// of all its components. Keeping every coefficient and turning them into
// pixels only at the end (smoothing the blocks of a progressive image whose
// low frequencies the scans left unknown) costs its decoder about three
// times what a baseline decoder spends on a sample. A 4:2:0 colour image
// (one and a half samples a pixel) at the pixel limit costs about what an
// ordinary progressive photograph there does; the room above takes the
// rounding up of odd sizes. This refuses such images of more samples a
// pixel beyond the sizes where they reach that count: 4:2:2 colour over
// 30.5 megapixels, 4:4:4 colour over 20.3 and four components (CMYK) over
// 15.2. A baseline image of one scan is bounded by the pixel limit alone.
inline constexpr std::int64_t maxCompanyLogoBufferedJpegSamples = 3 * maxCompanyLogoPixels / 2 + 1000000;
// Every JPEG: the samples of the components each scan covers, summed over
// the scans. Every scan costs the decoder a pass over its components'
// blocks, whatever the coding: a scan coded arithmetically needs no data
// at all to cost that pass, and one Huffman-coded needs only a few bytes of
// end-of-band runs. libjpeg's progressive script covers 8 samples a pixel
// in 4:2:0 colour, 14 in 4:4:4 colour and 24 with four components;
// a baseline image covers each sample once.
inline constexpr std::int64_t maxCompanyLogoJpegSampleScans = 10 * maxCompanyLogoPixels;
// An arithmetic-coded scan counts this many times in that sum. Huffman
// coding spends at least a bit on every coefficient it decodes, so the
// file size limit caps what its data can cost, and its costliest scans are
// those without data (refinements by end-of-band runs). Arithmetic coding
// can make the decoder take some thirty decisions on a coefficient for a
// few bits: coefficients of the largest magnitude, as libjpeg's own
// encoder codes them, cost it a few hundred times as much a sample as
// such a Huffman scan does. That ratio, rounded to a power of two, is the
// weight, so an arithmetic image within the sum (at most 1.5625 million
// sample-scans: a megapixel of 4:2:0 colour in one scan, a fifth of one in
// libjpeg's progressive script) costs about what a Huffman-coded image at
// the sum's limit does. The same coefficients Huffman-coded cost several
// times less, and arithmetic scans without data only somewhat more than
// Huffman's.
// bench/company_logo_bench.cpp measures these images.
inline constexpr std::int64_t companyLogoArithmeticJpegScanWeight = 256;
// PNG: the decoded image's bytes, 4 a pixel or 8 for 16-bit samples, so a
// logo holds at most what an 8-bit colour image at the pixel limit holds
// (160 MB), and its decoding, which goes with those bytes, costs about as
// much. Interlacing adds to the decoding, a 16-bit image's most, but less
// than halving its pixels takes off: a 16-bit image, held to half the
// pixels, stays within what an 8-bit image at the limit costs.
inline constexpr std::int64_t maxCompanyLogoDecodedBytes = 4 * maxCompanyLogoPixels;
// PNG: what the file's chunks may make a reader inflate and hold besides
// the image, judged by walking them before any reader meets them
// (pngLogoBounds, company_logo_stream_reads.h), as a reader would
// otherwise take memory by what a chunk declares and inflate whatever the
// file holds. A chunk must fit in the bytes the file has left.
// The image data may inflate to this many bytes past the rows the header
// lays out (encoders write none; a reader inflates and throws away all
// there is, so a file of 10 MB can hide 10 GB there).
inline constexpr std::int64_t maxCompanyLogoPngExtraImageData = 65536;
// Ancillary chunks (texts, colour profile, palettes and the like):
// encoders write a handful; a reader keeps each text, and storing many
// costs it more than their bytes.
inline constexpr std::int64_t maxCompanyLogoPngAncillaryChunks = 1000;
// Their bytes, with every compressed text and colour profile inflated (a
// profile counted at least at the length it declares, which a reader
// takes memory for): room for the largest metadata editors write.
inline constexpr std::int64_t maxCompanyLogoPngAncillaryBytes = std::int64_t{16} << 20;

// The one file type the logo dialog offers: "Company logo", PNG and JPEG.
const ProjectFileTypeGroup& companyLogoFileTypeGroup();

// A file chosen as the logo: its name without folder and its whole content.
struct PickedCompanyLogoFile {
    QString fileName;
    QByteArray bytes;
};

struct CompanyLogoDimensions {
    std::int64_t width = 0;
    std::int64_t height = 0;

    friend bool operator==(const CompanyLogoDimensions&, const CompanyLogoDimensions&) = default;
};

enum class CompanyLogoImportError { unsupportedFormat, unreadable, tooLarge };

template <>
struct EnumInfo<CompanyLogoImportError> {
    static constexpr std::string_view typeName = "CompanyLogoImportError";
    static constexpr std::array<std::string_view, 3> names{"unsupportedFormat", "unreadable", "tooLarge"};
};

// A rejected logo; the user sees companyLogoImportMessage of the error.
class CompanyLogoImportException : public ModelError {
public:
    explicit CompanyLogoImportException(CompanyLogoImportError error);
    CompanyLogoImportError error() const { return error_; }
    // "CompanyLogoImportError.tooLarge"
    QString toString() const override;

private:
    CompanyLogoImportError error_;
};

// The fixed English text shown for a rejection, in both interface languages.
QString companyLogoImportMessage(CompanyLogoImportError error);

// Chooses the logo file. Runs on the UI thread (it may show a dialog).
class CompanyLogoPicker {
public:
    virtual ~CompanyLogoPicker() = default;
    // The chosen file, or nothing when the user chose none. A failure of the
    // dialog or of reading the file is thrown unchanged.
    virtual std::optional<PickedCompanyLogoFile> pickLogo() const = 0;

    // The same without waiting for the user: the dialog opens and the call
    // returns; `picked` gets the chosen file (nothing when none was chosen),
    // or `failed` the error of the dialog or of reading the file, later on
    // the calling thread and at most once (neither when the dialog goes
    // unanswered with its window). The default runs pickLogo and answers at
    // once.
    virtual void askLogo(std::function<void(std::optional<PickedCompanyLogoFile>)> picked,
                         std::function<void(std::exception_ptr)> failed) const;
};

// Proves an image readable and answers its pixel size.
class CompanyLogoDecoder {
public:
    virtual ~CompanyLogoDecoder() = default;
    // Throws a CompanyLogoImportException, or any other exception for data
    // the codec cannot read. Safe to call from a worker thread.
    virtual CompanyLogoDimensions decode(const QByteArray& bytes) const = 0;
};

// The platform's open dialog through the project files' dialog layer. Only
// a regular file is read (a pipe or device could never end), a file over
// the limit is tooLarge before it is read, and never more than the limit
// plus one byte is read.
class OpenDialogCompanyLogoPicker final : public CompanyLogoPicker {
public:
    explicit OpenDialogCompanyLogoPicker(std::shared_ptr<ProjectFileDialogs> dialogs);
    std::optional<PickedCompanyLogoFile> pickLogo() const override;
    // Through the dialogs' answering form: no loop waits while it is open.
    void askLogo(std::function<void(std::optional<PickedCompanyLogoFile>)> picked,
                 std::function<void(std::exception_ptr)> failed) const override;

    // The picked file at a local path, read as described above.
    static PickedCompanyLogoFile readLogoFile(const QString& path);

private:
    std::shared_ptr<ProjectFileDialogs> dialogs_;
};

// Whether the logo's header promises more decoding work than the bounds
// above allow.
bool exceedsCompanyLogoDecodeWork(const LogoHeader& header, CompanyLogoFormat format);

// A reader over a logo's bytes. Its pixels are bounded by the logo's own
// pixel limit and its decoding work by the bounds above, which the caller
// checks from the header first (exceedsDecodeLimits); Qt's allocation limit
// must not turn an allowed size into a read failure.
// The reader declares no size, so that nothing is decoded, unless the
// bytes are PNG or JPEG, a PNG's chunks are within the bounds above (walked
// before the codec reads anything), the header walk that opening a saved
// project applies finds the same size as the codec, and a JPEG holds no
// more than maxCompanyLogoJpegScans scans.
// `stopped`, where given, is asked at every chunk the walk meets and every
// piece of data the codec reads; once it answers true the reader reads
// nothing more, and a read under way fails at its next row or chunk.
class CompanyLogoImageReader {
public:
    // Whether the walk over a PNG's chunks inflates its image data to
    // bound it, or leaves that to a caller that reads the image data
    // itself within the same bound (pngLogoDecodes).
    enum class ImageData { counted, checkedByCaller };

    explicit CompanyLogoImageReader(const QByteArray& bytes, ImageData imageData = ImageData::counted,
                                    std::function<bool()> stopped = {});
    ~CompanyLogoImageReader();
    CompanyLogoImageReader(const CompanyLogoImageReader&) = delete;
    CompanyLogoImageReader& operator=(const CompanyLogoImageReader&) = delete;

    QImageReader& reader() { return reader_; }
    // Whether `stopped` ended the walk or a read.
    bool stopped() const;
    // The size the header declares; empty when it declares none.
    QSize size() const { return size_; }
    // Over the pixel limit, or costlier to decode than the work bounds allow.
    bool exceedsDecodeLimits() const {
        return exceedsDecodeWork_ || std::int64_t(size_.width()) * size_.height() > maxCompanyLogoPixels;
    }
    // The format by signature; nothing for other bytes.
    std::optional<CompanyLogoFormat> format() const { return format_; }

private:
    QByteArray bytes_;
    std::function<bool()> stopped_;
    std::unique_ptr<QIODevice> device_;
    QImageReader reader_;
    QSize size_;
    std::optional<CompanyLogoFormat> format_;
    bool exceedsDecodeWork_ = false;
    bool walkStopped_ = false;
};

// Decodes with the image codecs. The pixel size comes from the header
// first: an image without a size is unreadable and one over the pixel limit
// or the work bounds tooLarge before any pixel is decoded, so a small file
// that declares a huge or costly image costs nothing. Only then is the
// image decoded, to prove the data readable; a decoded size other than the
// header's is unreadable. How it is decoded is checkCompanyLogoImage's
// (company_logo_image_decoder.h): a small logo whole, for the views that
// show it next, a large one by the codec libraries without holding it.
class EngineCompanyLogoDecoder final : public CompanyLogoDecoder {
public:
    CompanyLogoDimensions decode(const QByteArray& bytes) const override;
};

// The logo format by signature (the file name plays no part), or nothing.
std::optional<CompanyLogoFormat> companyLogoFormat(QByteArrayView bytes);

// Turns a chosen image file into a checked company logo. Holds no state.
// A logo is accepted only when the header walk that opening a saved
// project applies gives the decoded size, so that every logo it answers
// can be saved and opened again.
class CompanyLogoImporter {
public:
    CompanyLogoImporter(std::shared_ptr<const CompanyLogoPicker> picker,
                        std::shared_ptr<const CompanyLogoDecoder> decoder);

    // The new logo, or nothing when the user chose no file. Rejections are
    // CompanyLogoImportException; failures of the dialog or of reading the
    // file pass unchanged.
    std::optional<CompanyLogo> import() const;

    // The two halves of import, for callers that keep the decoding off the
    // UI thread: the choice (UI thread, may show a dialog; failures pass
    // unchanged) and the checks and decoding of the chosen file (any
    // thread; rejections only).
    std::optional<PickedCompanyLogoFile> pickFile() const;
    // The choice without waiting for the user, as CompanyLogoPicker::askLogo.
    void askFile(std::function<void(std::optional<PickedCompanyLogoFile>)> picked,
                 std::function<void(std::exception_ptr)> failed) const;
    CompanyLogo logoFromFile(const PickedCompanyLogoFile& picked) const;

private:
    std::shared_ptr<const CompanyLogoPicker> picker_;
    std::shared_ptr<const CompanyLogoDecoder> decoder_;
};

}  // namespace veltrion
