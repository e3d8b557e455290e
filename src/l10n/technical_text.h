#pragma once

#include <QString>
#include <QStringView>

namespace veltrion {

class AppLocalizations;

// The catalogue key of an English text: lower-cased (full Unicode, without
// locale), every run of characters other than a-z and 0-9 replaced by one
// "_", one leading and one trailing "_" removed, and "k_" put in front of a
// leading digit. "90° clockwise" gives "k_90_clockwise"; "--" gives "".
QString technicalTextKey(QStringView text);

// The text to show for an English text of the screens: in German the first
// text of the six German-only catalogues (technicalUiText,
// technicalUiSectionText, technicalUiDetailText, technicalUiEnumText,
// screenshotUiTerm, screenshotUiTerm2, in this order) that differs from the
// English text; otherwise, and always in English, the text unchanged.
QString technicalText(const AppLocalizations& localizations, const QString& text);

}  // namespace veltrion
