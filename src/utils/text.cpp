/*
 * Trims, orders and recases UTF-16 text without keeping any state. The copying trim and the blank
 * test both go through trimmedView, which asks isWhiteSpace about the units at each end, so they
 * agree on what is blank.
 */
#include "utils/text.h"

#include <QStringList>

#include <algorithm>

namespace veltrion {

bool isWhiteSpace(char16_t unit) {
    if (unit <= 0x0020) return unit == 0x0020 || (unit >= 0x0009 && unit <= 0x000D);
    if (unit < 0x0085) return false;
    switch (unit) {
    case 0x0085:
    case 0x00A0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        return unit >= 0x2000 && unit <= 0x200A;
    }
}

QStringView trimmedView(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isWhiteSpace(text[begin].unicode())) ++begin;
    while (end > begin && isWhiteSpace(text[end - 1].unicode())) --end;
    // All-blank text leaves begin at the end, giving an empty view. The view points into the
    // caller's characters and must not outlive them.
    return text.sliced(begin, end - begin);
}

QString trimmed(QStringView text) { return trimmedView(text).toString(); }

bool isBlank(QStringView text) { return trimmedView(text).isEmpty(); }

int compareCodeUnits(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        // Surrogates compare as plain units, so U+1F600 (first unit 0xD83D) sorts before U+FF01.
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

QString toLowerCase(QStringView text) { return text.toString().toLower(); }

QString enumNameWords(QStringView name) {
    QString spaced;
    spaced.reserve(name.size() + 4);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        spaced += c == u'_' ? QChar(u' ') : c;
        if (c.isLower() && i + 1 < name.size() && name[i + 1].isUpper()) spaced += u' ';
    }
    QStringList words = spaced.split(u' ', Qt::SkipEmptyParts);
    // Empty parts were skipped, so word[0] exists even for "cut__back".
    for (QString& word : words) word[0] = word[0].toUpper();
    return words.join(u' ');
}

}  // namespace veltrion
