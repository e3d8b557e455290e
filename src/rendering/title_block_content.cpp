/*
 * Turns a document's metadata into the texts printed in the title block cells. The keys are those
 * of the cells in titleBlockFieldSpecs, and a cell's text is looked up by that key, so a key
 * renamed in one place must be renamed in the other. The map keeps insertion order, so the order
 * of the inserts is part of the result.
 */
#include "rendering/title_block_content.h"

namespace veltrion {

TitleBlockContent TitleBlockContent::fromMetadata(const DocumentMetadata& metadata,
                                                  LengthDisplaySystem lengthSystem,
                                                  const QString& formatLabel) {
    Values values;
    values.insert(QStringLiteral("title"), metadata.title);
    values.insert(QStringLiteral("documentNumber"), metadata.documentNumber);
    values.insert(QStringLiteral("revision"), metadata.revision);
    values.insert(QStringLiteral("status"), metadata.documentStatus);
    values.insert(QStringLiteral("legalOwner"), metadata.legalOwner);
    values.insert(QStringLiteral("drawnBy"), metadata.drawnBy);
    values.insert(QStringLiteral("approvedBy"), metadata.approvedBy);
    values.insert(QStringLiteral("issueDate"), metadata.issueDate);
    values.insert(QStringLiteral("documentType"), metadata.documentType);
    values.insert(QStringLiteral("scale"), QStringLiteral("NTS"));
    // This picks a label and converts no lengths; a system other than imperial reads "mm".
    values.insert(QStringLiteral("units"), lengthSystem == LengthDisplaySystem::imperial
                                               ? QStringLiteral("in")
                                               : QStringLiteral("mm"));
    values.insert(QStringLiteral("sheet"), QStringLiteral("1 / 1"));
    values.insert(QStringLiteral("format"), formatLabel);
    return TitleBlockContent(std::move(values));
}

// A missing key and a stored empty text compare equal to the caller.
QString TitleBlockContent::value(const QString& key) const {
    const QString* found = values_.find(key);
    return found ? *found : QString();
}

}  // namespace veltrion
