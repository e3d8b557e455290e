#pragma once

#include "export/binary_file_delivery.h"
#include "project_io/safe_project_file_writer.h"

#include <memory>

namespace veltrion {

class ProjectFileDialogs;

// The desktop delivery: the project files' save dialog with one type group
// for the file type, and their crash-safe writer, so that a failed write
// never leaves a half-written file in place of an existing one.
class NativeBinaryFileDelivery final : public BinaryFileDelivery {
public:
    NativeBinaryFileDelivery(std::shared_ptr<ProjectFileDialogs> dialogs, SafeProjectFileWriter writer);

    // Cleans the suggested name (again), shows the save dialog, completes a
    // chosen path without the extension and writes the bytes. A completed
    // name that names an existing file is only replaced after the user
    // agreed; declining counts as cancelling.
    FileDeliveryStatus saveBytes(const QByteArray& bytes, const BinaryFileType& type,
                                 const QString& suggestedName) override;
    // The same steps through the dialogs' answering forms: nothing waits
    // in a loop of its own while the dialogs are open.
    void offerBytes(const QByteArray& bytes, const BinaryFileType& type, const QString& suggestedName,
                    std::function<void(FileDeliveryStatus)> done,
                    std::function<void(std::exception_ptr)> failed) override;

private:
    std::shared_ptr<ProjectFileDialogs> dialogs_;
    SafeProjectFileWriter writer_;
};

// A native delivery over the dialogs and the crash-safe writer on the local
// file system.
std::shared_ptr<BinaryFileDelivery> createNativeBinaryFileDelivery(std::shared_ptr<ProjectFileDialogs> dialogs);

}  // namespace veltrion
