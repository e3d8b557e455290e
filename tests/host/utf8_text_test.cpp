#include "host/utf8_text.h"

#include <gtest/gtest.h>

namespace veltrion::host {
namespace {

TEST(Utf8FromUtf16, ConvertsEveryPlaneAndGivesNothingForInvalidText) {
    const struct {
        std::u16string text;
        std::string utf8;
    } cases[] = {
        {u"", ""},
        {u"plain", "plain"},
        {u"Länge ß €", "L\xc3\xa4nge \xc3\x9f \xe2\x82\xac"},
        {u"\U0001F50C", "\xf0\x9f\x94\x8c"},  // outside the basic plane
        {u"\u07FF\u0800\uFFFF", "\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf"},
        {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
        {std::u16string{u'a', char16_t(0xD800)}, ""},         // high surrogate at the end
        {std::u16string{char16_t(0xDC00), u'a'}, ""},         // low surrogate alone
        {std::u16string{char16_t(0xD800), u'a', u'b'}, ""},   // high surrogate without its pair
    };
    for (const auto& entry : cases) EXPECT_EQ(utf8FromUtf16(entry.text), entry.utf8);
}

}  // namespace
}  // namespace veltrion::host
