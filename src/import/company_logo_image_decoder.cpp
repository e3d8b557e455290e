#include "import/company_logo_image_decoder.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdint>

namespace veltrion {

CompanyLogoImageRead readCompanyLogoImage(const QByteArray& bytes) {
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The limit is checked here from the header; Qt's own allocation limit
    // must not turn an allowed size into a read failure.
    reader.setAllocationLimit(0);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() <= 0 || size.height() <= 0)
        return {{}, CompanyLogoImportError::unreadable};
    if (std::int64_t(size.width()) * size.height() > maxCompanyLogoPixels)
        return {{}, CompanyLogoImportError::tooLarge};
    QImage image = reader.read();
    if (image.isNull() || image.size() != size) return {{}, CompanyLogoImportError::unreadable};
    return {std::move(image), std::nullopt};
}

std::optional<QImage> decodeCompanyLogoImage(const QByteArray& bytes) {
    try {
        CompanyLogoImageRead read = readCompanyLogoImage(bytes);
        if (read.error) return std::nullopt;
        return std::move(read.image);
    } catch (...) {
        // A codec that throws counts as unreadable data.
        return std::nullopt;
    }
}

void decodeCompanyLogoImageAsync(QByteArray bytes, QObject* context,
                                 std::function<void(std::optional<QImage>)> done) {
    auto* watcher = new QFutureWatcher<std::optional<QImage>>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done = std::move(done)] {
        std::optional<QImage> image = watcher->result();
        watcher->deleteLater();
        done(std::move(image));
    });
    watcher->setFuture(QtConcurrent::run([bytes = std::move(bytes)] { return decodeCompanyLogoImage(bytes); }));
}

}  // namespace veltrion
