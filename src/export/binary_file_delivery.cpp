/*
 * Holds the file types of the exports, a default for the answering form of delivery, and the
 * cleaning of suggested file names. The PDF and PNG helpers go through normalizeExportFileName(),
 * which gets its base from safeExportBaseName() and then adds the extension.
 */
#include "export/binary_file_delivery.h"

#include "project_io/project_file_storage.h"
#include "utils/text.h"

namespace veltrion {
namespace {

using namespace Qt::StringLiterals;

// Accepts "pdf" and ".pdf" alike; only one dot is removed.
void removeLeadingDot(QString& extension) {
    if (extension.startsWith(u'.')) extension.remove(0, 1);
}

}  // namespace

const BinaryFileType& BinaryFileType::pdf() {
    static const BinaryFileType type{u"pdf"_s, u"application/pdf"_s, u"PDF document"_s};
    return type;
}

const BinaryFileType& BinaryFileType::png() {
    static const BinaryFileType type{u"png"_s, u"image/png"_s, u"PNG image"_s};
    return type;
}

const BinaryFileType& BinaryFileType::xlsx() {
    static const BinaryFileType type{
        u"xlsx"_s, u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"_s, u"Excel Workbook"_s};
    return type;
}

// done runs outside the try block, so an exception it throws reaches the caller and does not also
// trigger failed.
void BinaryFileDelivery::offerBytes(const QByteArray& bytes, const BinaryFileType& type, const QString& suggestedName,
                                    std::function<void(FileDeliveryStatus)> done,
                                    std::function<void(std::exception_ptr)> failed) {
    FileDeliveryStatus status;
    try {
        status = saveBytes(bytes, type, suggestedName);
    } catch (...) {
        return failed(std::current_exception());
    }
    done(status);
}

// The ending takes the case of the given extension: "Plan.PDF" with "pdf" becomes "Plan.pdf".
QString normalizeExportFileName(const QString& base, QString extension) {
    removeLeadingDot(extension);
    return safeExportBaseName(base, extension) + u'.' + extension;
}

QString safeExportBaseName(const QString& base, QString extension) {
    QString name = base.trimmed();
    removeLeadingDot(extension);
    // The extra character is the dot. Only one ending goes, so "a.pdf.pdf" leaves "a.pdf".
    if (!extension.isEmpty() && toLowerCase(name).endsWith(u'.' + toLowerCase(extension)))
        name.chop(extension.size() + 1);

    QString cleaned;
    cleaned.reserve(name.size());
    // Remembers whether the previous character was forbidden, so that "a<>b" becomes "a_b" and not
    // "a__b".
    bool inForbiddenRun = false;
    for (const QChar c : name) {
        const bool forbidden = isForbiddenInFileName(c);
        if (!forbidden)
            cleaned += c;
        else if (!inForbiddenRun)
            cleaned += u'_';
        inForbiddenRun = forbidden;
    }
    name = cleaned.trimmed();

    qsizetype end = name.size();
    while (end > 0 && (name.at(end - 1) == u'.' || name.at(end - 1) == u' ')) --end;
    name.truncate(end);

    qsizetype first = 0;
    while (first < name.size() && name.at(first) == u'_') ++first;
    // Stopping at first keeps the length from going negative when the name is nothing but
    // underscores; it is then empty and gets the fallback below.
    qsizetype last = name.size();
    while (last > first && name.at(last - 1) == u'_') --last;
    name = name.mid(first, last - first);

    if (name.isEmpty()) return u"cable_drawing"_s;
    // Windows takes "CON.v2" for the device as well as "CON".
    if (isWindowsDeviceName(name)) name.prepend(u"cable_"_s);
    return name;
}

QString normalizePdfFileName(const QString& base) { return normalizeExportFileName(base, u"pdf"_s); }

QString normalizePngFileName(const QString& base) { return normalizeExportFileName(base, u"png"_s); }

}  // namespace veltrion
