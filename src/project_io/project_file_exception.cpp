/*
 * Builds the exception from its kind, message and moved options, and forms its text from the kind,
 * the optional path and the message.
 */
#include "project_io/project_file_exception.h"

namespace veltrion {

ProjectFileException::ProjectFileException(ProjectFileErrorKind kind, QString message,
                                           ProjectFileExceptionOptions options)
    : kind_(kind),
      message_(std::move(message)),
      path_(std::move(options.path)),
      value_(std::move(options.value)) {
    // Comes after the initializer list, so the members that toString() reads are already set.
    cacheText();
}

QString ProjectFileException::toString() const {
    QString text = QStringLiteral("ProjectFileException(") + enumName(kind_);
    if (path_) text += QStringLiteral(" at ") + *path_;
    text += QStringLiteral("): ") + message_;
    return text;
}

}  // namespace veltrion
