#include "export/binary_file_delivery_native.h"

#include "project_io/project_file_storage.h"
#include "utils/text.h"

#include <utility>

namespace veltrion {

NativeBinaryFileDelivery::NativeBinaryFileDelivery(std::shared_ptr<ProjectFileDialogs> dialogs,
                                                   SafeProjectFileWriter writer)
    : dialogs_(std::move(dialogs)), writer_(std::move(writer)) {}

FileDeliveryStatus NativeBinaryFileDelivery::saveBytes(const QByteArray& bytes, const BinaryFileType& type,
                                                       const QString& suggestedName) {
    const QString name = normalizeExportFileName(suggestedName, type.extension);
    // The MIME type stays out of the dialog: it filters by extension alone.
    const std::vector<ProjectFileTypeGroup> groups{ProjectFileTypeGroup{type.label, {type.extension}, {}}};
    const std::optional<QString> chosen = dialogs_->chooseSavePath(groups, name);
    if (!chosen) return FileDeliveryStatus::cancelled;
    const QString ending = u'.' + toLowerCase(type.extension);
    const QString path = toLowerCase(*chosen).endsWith(ending) ? *chosen : *chosen + u'.' + type.extension;
    // The dialog asked about the name it returned; a completed name is
    // another file, which must not be replaced without asking.
    if (path != *chosen && writer_.fileSystem().exists(path) && !dialogs_->confirmOverwrite(path))
        return FileDeliveryStatus::cancelled;
    writer_.write(path, bytes);
    return FileDeliveryStatus::saved;
}

std::shared_ptr<BinaryFileDelivery> createNativeBinaryFileDelivery(std::shared_ptr<ProjectFileDialogs> dialogs) {
    return std::make_shared<NativeBinaryFileDelivery>(
        std::move(dialogs),
        SafeProjectFileWriter(std::make_shared<IoProjectNativeFileSystem>(), currentProjectFileTimeToken));
}

}  // namespace veltrion
