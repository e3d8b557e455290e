#pragma once

#include "import/company_logo_importer.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace veltrion {

// An image read from logo bytes, or why it could not be.
struct CompanyLogoImageRead {
    QImage image;
    std::optional<CompanyLogoImportError> error;
    // Ended early because it was no longer wanted: nothing is known of the
    // bytes (error is unreadable, the image null).
    bool stopped = false;
};

// Reads the first frame of PNG or JPEG bytes with Qt's image readers,
// bounded by the import's limits: a PNG's chunks are walked first, then the
// size comes from the header, and an image without a size (or one whose
// chunks lie beyond the bounds) is unreadable and one over
// maxCompanyLogoPixels or the decoding-work bounds tooLarge before any
// pixel is decoded. A decoded size other than the header's is unreadable.
// `stopped`, where given, is asked at every chunk and every piece of data
// the codec reads: once it answers true the read ends there, as stopped.
// Safe on any thread.
CompanyLogoImageRead readCompanyLogoImage(const QByteArray& bytes, const std::function<bool()>& stopped = {});

// What proving logo bytes readable found: the image's size, or why they
// cannot be read.
struct CompanyLogoImageCheck {
    QSize size;
    std::optional<CompanyLogoImportError> error;
};

// Proves the bytes readable with the same bounds as readCompanyLogoImage,
// refusing exactly what it refuses, as the import does. A logo of up to a
// megapixel is decoded whole, into its shared image (CompanyLogoImage),
// where the views that show it next find it while it is held. A larger one
// is read by the codec libraries directly (company_logo_stream_reads.h): a
// JPEG decoded to the end at an eighth of its size, a PNG's image data
// inflated and checked as it streams. Held whole, a 40-megapixel logo is
// 160 MB of fresh memory, which costs more than all of its decoding; the
// views decode it once, later, off the UI thread.
// Codec exceptions count as unreadable, and so does a check that
// stopCompanyLogoDecoding ended. Safe on any thread; it may wait for a
// worker's decoding of the same bytes: never on the UI thread.
CompanyLogoImageCheck checkCompanyLogoImage(const QByteArray& bytes);

// The decoded image of one logo's bytes, shared by everything that shows
// the logo: the drawing, the title-block section's preview, the PDF export
// and its preview. The bytes are decoded once, when first asked for, on a
// worker; the image is kept for as long as one of its holders (the
// shared pointers of() answers) lives, so that visiting a section or
// switching the language finds it decoded. When the last holder lets go, a
// decoding still under way stops at its next row or chunk, and the image
// is freed. A view holds the logo it shows, and lets go once it shows
// another logo or none, or goes itself.
class CompanyLogoImage {
    struct Private {};

public:
    // The image of the bytes: the one held already for equal bytes, else a
    // new one (nothing is decoded until asked for). Safe on any thread.
    static std::shared_ptr<const CompanyLogoImage> of(const QByteArray& bytes);

    CompanyLogoImage(Private, const QByteArray& bytes);
    ~CompanyLogoImage();
    CompanyLogoImage(const CompanyLogoImage&) = delete;
    CompanyLogoImage& operator=(const CompanyLogoImage&) = delete;

    const QByteArray& bytes() const;
    // Whether these are the image's bytes (shared bytes are, without
    // comparing up to 10 MB).
    bool isOf(const QByteArray& bytes) const;

    // The decoded image, or null when the bytes cannot be read within the
    // limits. Starts the decoding, or waits for the one under way (a worker
    // of the pool meanwhile runs queued work itself). Never on the UI thread.
    std::shared_ptr<const QImage> image() const;

    // Calls `done` with image() on the thread of `context` once the
    // decoding has ended (started on the worker pool unless under way),
    // always on a later turn of that thread's event loop, and nothing once
    // `context` is gone. `done` must not hold this image's holder, which
    // would keep it from stopping a decoding no longer wanted.
    void whenDecoded(QObject* context, std::function<void(std::shared_ptr<const QImage>)> done) const;

    // The image scaled to fit `box` with its aspect kept, never enlarged,
    // for a small preview; kept for the last box asked for. Null when the
    // bytes cannot be read. Waits for the decoding as image() does.
    QImage preview(QSize box) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

// The decoded logo for display through its shared image (held for the
// call only), or none when the bytes cannot be read within the limits.
// Never on the UI thread.
std::optional<QImage> decodeCompanyLogoImage(const QByteArray& bytes);

// Ends every logo decoding and import check under way: each stops at its
// next row or chunk, and answers as unreadable. Those started afterwards
// run as usual. The program calls it as it ends, so that its end never
// waits for a logo's decoding.
void stopCompanyLogoDecoding();

// How many logo decodings (whole reads of the bytes into an image) have
// started in this process; for tests and benchmarks.
int companyLogoDecodingCount();

}  // namespace veltrion
