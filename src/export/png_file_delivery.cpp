/*
 * Wires PNG saving to the native binary file delivery.
 */
#include "export/png_file_delivery.h"

#include "export/binary_file_delivery_native.h"

namespace veltrion {

// The returned adapter shares ownership of the native delivery, keeping it alive.
std::shared_ptr<PngFileDelivery> createPngFileDelivery(std::shared_ptr<ProjectFileDialogs> dialogs) {
    return std::make_shared<BinaryPngFileDelivery>(createNativeBinaryFileDelivery(std::move(dialogs)));
}

}  // namespace veltrion
