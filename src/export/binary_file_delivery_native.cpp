#include "export/binary_file_delivery_native.h"

#include "project_io/project_file_storage.h"
#include "utils/text.h"

#include <utility>

namespace veltrion {

NativeBinaryFileDelivery::NativeBinaryFileDelivery(std::shared_ptr<ProjectFileDialogs> dialogs,
                                                   SafeProjectFileWriter writer)
    : dialogs_(std::move(dialogs)), writer_(std::move(writer)) {}

namespace {

// The MIME type stays out of the dialog: it filters by extension alone.
std::vector<ProjectFileTypeGroup> deliveryTypeGroups(const BinaryFileType& type) {
    return {ProjectFileTypeGroup{type.label, {type.extension}, {}}};
}

// The chosen path with the type's extension, unless it ends with it.
QString completedPath(const QString& chosen, const BinaryFileType& type) {
    const QString ending = u'.' + toLowerCase(type.extension);
    return toLowerCase(chosen).endsWith(ending) ? chosen : chosen + u'.' + type.extension;
}

}  // namespace

FileDeliveryStatus NativeBinaryFileDelivery::saveBytes(const QByteArray& bytes, const BinaryFileType& type,
                                                       const QString& suggestedName) {
    const QString name = normalizeExportFileName(suggestedName, type.extension);
    const std::optional<QString> chosen = dialogs_->chooseSavePath(deliveryTypeGroups(type), name);
    if (!chosen) return FileDeliveryStatus::cancelled;
    const QString path = completedPath(*chosen, type);
    // The dialog asked about the name it returned; a completed name is
    // another file, which must not be replaced without asking.
    if (path != *chosen && writer_.fileSystem().exists(path) && !dialogs_->confirmOverwrite(path))
        return FileDeliveryStatus::cancelled;
    writer_.write(path, bytes);
    return FileDeliveryStatus::saved;
}

void NativeBinaryFileDelivery::offerBytes(const QByteArray& bytes, const BinaryFileType& type,
                                          const QString& suggestedName, std::function<void(FileDeliveryStatus)> done,
                                          std::function<void(std::exception_ptr)> failed) {
    // Each step runs inside a dialog's answer: its errors go to `failed`.
    const auto write = [writer = writer_, bytes, done, failed](const QString& path) {
        try {
            writer.write(path, bytes);
        } catch (...) {
            return failed(std::current_exception());
        }
        done(FileDeliveryStatus::saved);
    };
    const auto chosenAnswer = [dialogs = dialogs_, writer = writer_, type, done, failed,
                               write](std::optional<QString> chosen) {
        if (!chosen) return done(FileDeliveryStatus::cancelled);
        QString path;
        bool mustAsk = false;
        try {
            path = completedPath(*chosen, type);
            // The dialog asked about the name it returned; a completed name
            // is another file, which must not be replaced without asking.
            mustAsk = path != *chosen && writer.fileSystem().exists(path);
        } catch (...) {
            return failed(std::current_exception());
        }
        if (!mustAsk) return write(path);
        try {
            dialogs->askOverwrite(path, [done, write, path](bool replace) {
                if (!replace) return done(FileDeliveryStatus::cancelled);
                write(path);
            });
        } catch (...) {
            failed(std::current_exception());
        }
    };
    try {
        dialogs_->askSavePath(deliveryTypeGroups(type), normalizeExportFileName(suggestedName, type.extension),
                              chosenAnswer);
    } catch (...) {
        failed(std::current_exception());
    }
}

std::shared_ptr<BinaryFileDelivery> createNativeBinaryFileDelivery(std::shared_ptr<ProjectFileDialogs> dialogs) {
    return std::make_shared<NativeBinaryFileDelivery>(
        std::move(dialogs),
        SafeProjectFileWriter(std::make_shared<IoProjectNativeFileSystem>(), currentProjectFileTimeToken));
}

}  // namespace veltrion
