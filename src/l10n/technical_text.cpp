#include "l10n/technical_text.h"

#include "l10n/app_localizations.h"
#include "utils/text.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace veltrion {
namespace {

bool isKeyCharacter(QChar c) {
    const char16_t unit = c.unicode();
    return (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9');
}

// Texts that derive the same key as a text of another meaning or form. Under
// the shared key the first catalogue holds the other text's German, so these
// ask technicalUiDetailText first, which holds theirs: the length option
// "Metric (mm)" would otherwise read "Metrisch (mm²)", an area unit; the
// tooltip "Remove Contact" would read as the question "Kontakt entfernen?";
// the dialog title "Create numbered cavities" would keep the button's
// ellipsis; and the headings "Connections" and "Conductor preparation" would
// be shown in capitals.
constexpr std::array<std::u16string_view, 5> detailTextFirst{
    u"Metric (mm)",
    u"Remove Contact",
    u"Create numbered cavities",
    u"Connections",
    u"Conductor preparation",
};

bool asksDetailTextFirst(const QString& text) {
    return std::any_of(detailTextFirst.begin(), detailTextFirst.end(), [&](std::u16string_view exact) {
        return QStringView(exact.data(), static_cast<qsizetype>(exact.size())) == text;
    });
}

}  // namespace

QString technicalTextKey(QStringView text) {
    const QString lower = toLowerCase(text);
    QString key;
    key.reserve(lower.size() + 2);
    bool inRun = false;
    for (QChar c : lower) {
        if (isKeyCharacter(c)) {
            key.append(c);
            inRun = false;
        } else if (!inRun) {
            key.append(u'_');
            inRun = true;
        }
    }
    if (key.startsWith(u'_')) key.remove(0, 1);
    if (key.endsWith(u'_')) key.chop(1);
    if (!key.isEmpty() && key.front().unicode() >= u'0' && key.front().unicode() <= u'9')
        key.prepend(QStringLiteral("k_"));
    return key;
}

QString technicalText(const AppLocalizations& localizations, const QString& text) {
    const QString key = technicalTextKey(text);
    if (asksDetailTextFirst(text)) {
        QString detail = localizations.technicalUiDetailText(key, text);
        if (detail != text) return detail;
    }
    using Catalogue = QString (AppLocalizations::*)(QStringView, const QString&) const;
    static constexpr std::array<Catalogue, 6> lookupOrder{
        &AppLocalizations::technicalUiText,     &AppLocalizations::technicalUiSectionText,
        &AppLocalizations::technicalUiDetailText, &AppLocalizations::technicalUiEnumText,
        &AppLocalizations::screenshotUiTerm,    &AppLocalizations::screenshotUiTerm2,
    };
    for (Catalogue catalogue : lookupOrder) {
        QString result = (localizations.*catalogue)(key, text);
        // An entry equal to the English text does not end the search.
        if (result != text) return result;
    }
    return text;
}

}  // namespace veltrion
