/*
 * Converts UTF-16 to UTF-8 in one pass: each step reads one code point, joining a surrogate pair
 * where needed, and writes it as one to four bytes. An unpaired surrogate discards everything
 * converted so far.
 */
#include "host/utf8_text.h"

namespace veltrion::host {

std::string utf8FromUtf16(std::u16string_view text) {
    std::string result;
    // Enough for the worst case: a single unit gives at most three bytes, and a pair gives four
    // for its two units.
    result.reserve(text.size() * 3);
    for (std::size_t index = 0; index < text.size(); ++index) {
        char32_t code = text[index];
        if (code >= 0xD800 && code <= 0xDFFF) {
            const bool high = code <= 0xDBFF;
            if (!high || index + 1 == text.size()) return {};
            const char32_t low = text[index + 1];
            if (low < 0xDC00 || low > 0xDFFF) return {};
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            ++index;
        }
        if (code < 0x80) {
            result += static_cast<char>(code);
        } else if (code < 0x800) {
            result += static_cast<char>(0xC0 | (code >> 6));
            result += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            // For example, U+20AC becomes E2 82 AC.
            result += static_cast<char>(0xE0 | (code >> 12));
            result += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            result += static_cast<char>(0xF0 | (code >> 18));
            result += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            result += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return result;
}

}  // namespace veltrion::host
