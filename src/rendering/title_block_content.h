#pragma once

#include "models/document_metadata.h"
#include "utils/length_display_preferences.h"
#include "utils/ordered_map.h"

#include <QString>

namespace veltrion {

// The thirteen value texts of a title block, keyed by field key in the
// order the block lists them. Shared by the on-screen block and the PDF sheet.
class TitleBlockContent {
public:
    using Values = InsertionOrderedMap<QString, QString>;

    TitleBlockContent() = default;
    explicit TitleBlockContent(Values values) : values_(std::move(values)) {}

    // The metadata texts unchanged, "NTS" as scale, "in" or "mm" as units,
    // "1 / 1" as sheet and the caller's format label ("A3", "A4").
    static TitleBlockContent fromMetadata(const DocumentMetadata& metadata,
                                          LengthDisplaySystem lengthSystem,
                                          const QString& formatLabel);

    const Values& values() const { return values_; }
    // The value of a key, or the empty text when the content has none.
    QString value(const QString& key) const;

    friend bool operator==(const TitleBlockContent&, const TitleBlockContent&) = default;

private:
    Values values_;
};

}  // namespace veltrion
