#pragma once

#include <QString>
#include <QStringView>

#include <functional>

namespace veltrion {

// Model text is UTF-16; lengths, positions and orderings count code units.

// Unicode white space as the model trims it: U+0009..U+000D, U+0020, U+0085,
// U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000
// and U+FEFF.
bool isWhiteSpace(char16_t unit);

// The text without white space at both ends.
QString trimmed(QStringView text);
QStringView trimmedView(QStringView text);

// Empty after trimming.
bool isBlank(QStringView text);

// Orders texts code unit by code unit (a shorter prefix first).
int compareCodeUnits(QStringView a, QStringView b);
struct CodeUnitLess {
    bool operator()(QStringView a, QStringView b) const { return compareCodeUnits(a, b) < 0; }
};

// Full Unicode lower-casing, independent of the user's locale.
QString toLowerCase(QStringView text);

// An enumeration name in words, each word capitalised: a blank between a
// lower-case letter and the upper-case letter after it, "_" as a blank
// ("harnessCovering" gives "Harness Covering", "cut__back" "Cut Back").
QString enumNameWords(QStringView name);

}  // namespace veltrion
