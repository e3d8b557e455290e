/*
 * Hashes the same nine texts that the defaulted equality compares, so equal metadata hash alike.
 */
#include "models/document_metadata.h"

#include "utils/hashing.h"

namespace veltrion {

std::size_t hashValue(const DocumentMetadata& m) {
    return hashFields(m.legalOwner, m.documentNumber, m.title, m.revision, m.drawnBy, m.approvedBy,
                      m.issueDate, m.documentStatus, m.documentType);
}

}  // namespace veltrion
