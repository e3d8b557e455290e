/*
 * Builds a cut item only from nonblank texts and hashes it for use in hashed containers.
 */
#include "cut_list/cut_item.h"

#include "utils/errors.h"
#include "utils/hashing.h"
#include "utils/text.h"

namespace veltrion {

CutItem::CutItem(CutItemCategory category, QString description, CutLength length,
                 CutSourceReference source, std::optional<QString> instanceLabel)
    : category_(category),
      description_(std::move(description)),
      length_(length),
      source_(std::move(source)),
      instanceLabel_(std::move(instanceLabel)) {
    // Checks the member, because the parameter was moved from in the initialiser list.
    if (isBlank(description_))
        throw ArgumentError(QStringLiteral("description"), QStringLiteral("Must not be blank."),
                            description_);
    // An absent label passes; a label of blanks does not.
    if (instanceLabel_ && isBlank(*instanceLabel_))
        throw ArgumentError(QStringLiteral("instanceLabel"), QStringLiteral("Must be null or nonblank."),
                            *instanceLabel_);
}

// Covers the five fields that equality compares, so a new field belongs here too.
std::size_t hashValue(const CutItem& item) {
    return hashFields(static_cast<int>(item.category()), item.description(), item.length(),
                      item.source(), item.instanceLabel());
}

}  // namespace veltrion
