#pragma once

#include "export/binary_file_delivery.h"

#include <memory>

namespace veltrion {

class ProjectFileDialogs;

class PdfFileDelivery {
public:
    virtual ~PdfFileDelivery() = default;
    virtual FileDeliveryStatus savePdf(const QByteArray& bytes, const QString& suggestedName) = 0;
};

// Delivers PDF bytes through a general delivery.
class BinaryPdfFileDelivery final : public PdfFileDelivery {
public:
    explicit BinaryPdfFileDelivery(std::shared_ptr<BinaryFileDelivery> delivery) : delivery_(std::move(delivery)) {}

    FileDeliveryStatus savePdf(const QByteArray& bytes, const QString& suggestedName) override {
        return delivery_->saveBytes(bytes, BinaryFileType::pdf(), suggestedName);
    }

private:
    std::shared_ptr<BinaryFileDelivery> delivery_;
};

// A PDF delivery over the desktop save dialog shown by dialogs.
std::shared_ptr<PdfFileDelivery> createPdfFileDelivery(std::shared_ptr<ProjectFileDialogs> dialogs);

}  // namespace veltrion
