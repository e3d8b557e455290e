#pragma once

#include "utils/enum_info.h"
#include "utils/text.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>
#include <string_view>

namespace veltrion {

// The interface language the user chose.
enum class LanguageMode {
    automatic,  // follow the system's preferred languages
    german,
    english,
};

template <>
struct EnumInfo<LanguageMode> {
    static constexpr std::string_view typeName = "LanguageMode";
    static constexpr std::array<std::string_view, 3> names{"automatic", "german", "english"};
};

// The stored preference value: "auto", "de" or "en".
inline QString languageModeStoredValue(LanguageMode mode) {
    switch (mode) {
    case LanguageMode::german:
        return QStringLiteral("de");
    case LanguageMode::english:
        return QStringLiteral("en");
    case LanguageMode::automatic:
        break;
    }
    return QStringLiteral("auto");
}

// The mode of a stored value, compared exactly ("DE" is no stored value);
// nothing for any other text.
inline std::optional<LanguageMode> languageModeFromStoredValue(QStringView value) {
    if (value == u"auto") return LanguageMode::automatic;
    if (value == u"de") return LanguageMode::german;
    if (value == u"en") return LanguageMode::english;
    return std::nullopt;
}

// The language the application runs in: "de" or "en" for the fixed modes;
// in automatic mode the first of the system's preferred languages (such as
// "de-AT" or "en_US") decides: German when its language, in lower case, is
// "de", English for anything else and for an empty list.
inline QString appLanguageCodeFor(LanguageMode mode, const QStringList& systemPreferredLanguages) {
    switch (mode) {
    case LanguageMode::german:
        return QStringLiteral("de");
    case LanguageMode::english:
        return QStringLiteral("en");
    case LanguageMode::automatic:
        break;
    }
    if (systemPreferredLanguages.isEmpty()) return QStringLiteral("en");
    const QString& first = systemPreferredLanguages.front();
    qsizetype end = 0;
    while (end < first.size() && first[end] != u'-' && first[end] != u'_') ++end;
    return toLowerCase(first.first(end)) == u"de" ? QStringLiteral("de") : QStringLiteral("en");
}

}  // namespace veltrion
