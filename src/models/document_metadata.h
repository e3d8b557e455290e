#pragma once

#include <QString>

#include <cstddef>
#include <functional>

namespace veltrion {

// The title-block texts of the project's documents: free texts without
// rules (the issue date is kept as typed). A new project has them all empty
// except the document type.
struct DocumentMetadata {
    QString legalOwner{};
    QString documentNumber{};
    QString title{};
    QString revision{};
    QString drawnBy{};
    QString approvedBy{};
    QString issueDate{};
    QString documentStatus{};
    QString documentType = QStringLiteral("Cable Assembly Drawing");

    friend bool operator==(const DocumentMetadata&, const DocumentMetadata&) = default;
};

std::size_t hashValue(const DocumentMetadata& metadata);

}  // namespace veltrion

template <>
struct std::hash<veltrion::DocumentMetadata> {
    std::size_t operator()(const veltrion::DocumentMetadata& metadata) const {
        return veltrion::hashValue(metadata);
    }
};
