#pragma once

#include "utils/enum_info.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <exception>
#include <functional>
#include <string_view>

namespace veltrion {

enum class FileDeliveryStatus {
    // The bytes were written.
    saved,
    // The user closed the save dialog without choosing a location.
    cancelled,
};

template <>
struct EnumInfo<FileDeliveryStatus> {
    static constexpr std::string_view typeName = "FileDeliveryStatus";
    static constexpr std::array<std::string_view, 2> names{"saved", "cancelled"};
};

// The kind of file an export delivers. The label names the type in the
// save dialog (the same in every language); the MIME type travels with it
// but the dialog filters by extension.
struct BinaryFileType {
    QString extension;  // without the dot
    QString mimeType;
    QString label;

    static const BinaryFileType& pdf();
    static const BinaryFileType& png();
    static const BinaryFileType& xlsx();

    friend bool operator==(const BinaryFileType&, const BinaryFileType&) = default;
};

// Offers finished bytes to the user under a suggested name and writes them
// to the chosen file. Failures of the dialog or of the write reach the
// caller as exceptions; a cancelled dialog is no failure.
class BinaryFileDelivery {
public:
    virtual ~BinaryFileDelivery() = default;
    virtual FileDeliveryStatus saveBytes(const QByteArray& bytes, const BinaryFileType& type,
                                         const QString& suggestedName) = 0;

    // The same without waiting for the user: the dialog opens and the call
    // returns; `done` gets the status, or `failed` the error of the dialog
    // or the write, later on the calling thread and at most once (neither
    // when the dialog goes unanswered with its window). The default runs
    // saveBytes and answers at once.
    virtual void offerBytes(const QByteArray& bytes, const BinaryFileType& type, const QString& suggestedName,
                            std::function<void(FileDeliveryStatus)> done,
                            std::function<void(std::exception_ptr)> failed);
};

// The suggested name cleaned for every desktop file system, with ".extension".
QString normalizeExportFileName(const QString& base, QString extension);

// The cleaned name without extension: trimmed, one ending of the extension
// removed, runs of characters Windows forbids made one "_", trailing dots
// and blanks and outer underscores removed, "cable_drawing" for nothing
// left, and "cable_" before a Windows device name.
QString safeExportBaseName(const QString& base, QString extension);

QString normalizePdfFileName(const QString& base);
QString normalizePngFileName(const QString& base);

}  // namespace veltrion
