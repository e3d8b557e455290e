#pragma once

#include <string>
#include <string_view>

namespace veltrion::host {

// UTF-16 text as UTF-8. Text that is not valid UTF-16 (an unpaired
// surrogate) gives an empty result, as does empty text.
std::string utf8FromUtf16(std::u16string_view text);

}  // namespace veltrion::host
