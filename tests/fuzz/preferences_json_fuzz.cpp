// libFuzzer target over the preferences file's text: whatever a start
// accepts (parses as one object within the size a start reads) must be
// written within that size or refused, and what is written must read back
// as the same values and write again as the same text. Built and run by
// scripts/fuzz-preferences.sh with the address and undefined-behaviour
// sanitizers.

#include "preferences/json_file_preference_store.h"
#include "preferences/preferences_json.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

[[noreturn]] void failPreferencesRoundTrip(const char* what) {
    std::fprintf(stderr, "preferences round trip: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using veltrion::JsonFilePreferenceStore;
    // The first two bytes choose a limit of their own, so that small texts
    // meet every form (indented, compact, refused); zero is the store's.
    if (size < 2) return 0;
    const std::size_t chosen = std::size_t{data[0]} << 8 | data[1];
    const std::size_t limit = chosen ? chosen : static_cast<std::size_t>(JsonFilePreferenceStore::maxFileBytes);
    data += 2;
    size -= 2;
    if (size > static_cast<std::size_t>(JsonFilePreferenceStore::maxFileBytes)) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::optional<nlohmann::ordered_json> parsed = veltrion::parsePreferencesJson(bytes);
    if (!parsed || !parsed->is_object()) return 0;
    // A value set the way the store sets one, so that the written text is
    // not merely the input again.
    (*parsed)["preferences.languageMode"] = "en";
    const std::optional<std::string> written = veltrion::writePreferencesJsonWithin(*parsed, limit);
    if (!written) {
        if (parsed->dump().size() <= limit) failPreferencesRoundTrip("refused what fits");
        return 0;
    }
    if (written->size() > limit) failPreferencesRoundTrip("written larger than a start reads");
    const std::optional<nlohmann::ordered_json> reread =
        veltrion::parsePreferencesJson(QByteArray(written->data(), static_cast<qsizetype>(written->size())));
    if (!reread || *reread != *parsed) failPreferencesRoundTrip("read back differently");
    if (veltrion::writePreferencesJsonWithin(*reread, limit) != written)
        failPreferencesRoundTrip("written anew differently");
    return 0;
}
