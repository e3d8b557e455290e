#include "import/company_logo_image_decoder.h"

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>


namespace veltrion {

CompanyLogoImageRead readCompanyLogoImage(const QByteArray& bytes) {
    CompanyLogoImageReader logo(bytes);
    const QSize size = logo.size();
    if (size.isEmpty()) return {{}, CompanyLogoImportError::unreadable};
    if (logo.exceedsPixelLimit()) return {{}, CompanyLogoImportError::tooLarge};
    QImage image = logo.reader().read();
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
