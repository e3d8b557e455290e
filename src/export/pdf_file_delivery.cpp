/*
 * Builds the desktop PDF delivery by wrapping the native binary delivery, which is handed the
 * dialogs pointer.
 */
#include "export/pdf_file_delivery.h"

#include "export/binary_file_delivery_native.h"

namespace veltrion {

std::shared_ptr<PdfFileDelivery> createPdfFileDelivery(std::shared_ptr<ProjectFileDialogs> dialogs) {
    return std::make_shared<BinaryPdfFileDelivery>(createNativeBinaryFileDelivery(std::move(dialogs)));
}

}  // namespace veltrion
