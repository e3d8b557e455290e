/*
 * Stores the message before calling cacheText(), and puts the class name in front of it for
 * display.
 */
#include "export/xlsx_workbook_model.h"

#include <utility>

namespace veltrion {

XlsxValidationException::XlsxValidationException(QString message) : message_(std::move(message)) { cacheText(); }

QString XlsxValidationException::toString() const {
    return QStringLiteral("XlsxValidationException: ") + message_;
}

}  // namespace veltrion
