#pragma once

#include "export/binary_file_delivery.h"

#include <memory>

namespace veltrion {

class ProjectFileDialogs;

class PngFileDelivery {
public:
    virtual ~PngFileDelivery() = default;
    virtual FileDeliveryStatus savePng(const QByteArray& bytes, const QString& suggestedName) = 0;
};

// Delivers PNG bytes through a general delivery.
class BinaryPngFileDelivery final : public PngFileDelivery {
public:
    explicit BinaryPngFileDelivery(std::shared_ptr<BinaryFileDelivery> delivery) : delivery_(std::move(delivery)) {}

    FileDeliveryStatus savePng(const QByteArray& bytes, const QString& suggestedName) override {
        return delivery_->saveBytes(bytes, BinaryFileType::png(), suggestedName);
    }

private:
    std::shared_ptr<BinaryFileDelivery> delivery_;
};

// A PNG delivery over the desktop save dialog shown by dialogs.
std::shared_ptr<PngFileDelivery> createPngFileDelivery(std::shared_ptr<ProjectFileDialogs> dialogs);

}  // namespace veltrion
