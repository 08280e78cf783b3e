/*
 * Formats the description readers' messages into a fixed 512-byte buffer, and reads key values as
 * if into a buffer of max_chars + 1 characters.
 */
#include "config/desc_common.h"

#include <array>
#include <cstdio>

#include "config/value_parsers.h"

namespace quobel::desc {

std::string Fmt(const char* fmt, ...) {
    std::array<char, 512> buf{};
    va_list args;
    va_start(args, fmt);
    const int n = std::vsnprintf(buf.data(), buf.size(), fmt, args);
    va_end(args);
    if (n < 0) return {};
    // vsnprintf writes at most 511 characters plus the terminator, so longer messages are cut
    // rather than failing.
    return std::string(buf.data());
}

std::string Value(const IniFile& ini, std::string_view section, std::string_view key, std::size_t max_chars) {
    return ini.GetString(section, key, "", max_chars + 1);
}

}  // namespace quobel::desc
