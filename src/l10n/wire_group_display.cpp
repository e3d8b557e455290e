/*
 * Names a wire group for display: a name that is more than white space wins, otherwise the type's
 * word and the ordinal are joined, so an unnamed quad with ordinal 2 reads "Quad 2" in English.
 */
#include "l10n/wire_group_display.h"

#include "l10n/drawing_text_catalog.h"
#include "models/wire_group.h"
#include "utils/text.h"

namespace veltrion {

QString presentedWireGroupName(const WireGroup& group, int ordinal, const DrawingTextCatalog& catalog) {
    QString name = trimmed(group.name);
    if (!name.isEmpty()) return name;
    QString word;
    // There is no default branch: a type without a case here would leave the word empty and show
    // only the number.
    switch (group.type) {
    case WireGroupType::pair:
        word = catalog.text(u"wire_group_pair", QStringLiteral("Pair"));
        break;
    case WireGroupType::quad:
        word = catalog.text(u"wire_group_quad", QStringLiteral("Quad"));
        break;
    case WireGroupType::custom:
        word = catalog.text(u"wire_group_custom", QStringLiteral("Group"));
        break;
    }
    return word + u' ' + QString::number(ordinal);
}

}  // namespace veltrion
