/*
 * Builds the ordered list of locale names from the environment, reading each variable through Env,
 * which gives an empty string for an unset and an empty variable alike.
 */
#include "platform/user_locale.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace quobel {

namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::string(v) : std::string();
}

}  // namespace

std::vector<std::string> UserLocaleNames() {
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = Env(name);
        if (!locale.empty()) break;
    }
    std::vector<std::string> names;
    if (!locale.empty() && locale != "C" && locale != "POSIX" && !locale.starts_with("C.")) {
        const std::string list = Env("LANGUAGE");
        std::size_t start = 0;
        // Splitting "de::fr:" gives "de" and "fr": empty pieces are skipped by colon > start, and
        // the <= lets the last piece after the final colon be taken before start passes the end.
        while (start <= list.size()) {
            const std::size_t colon = std::min(list.find(':', start), list.size());
            if (colon > start) names.push_back(list.substr(start, colon - start));
            start = colon + 1;
        }
    }
    if (!locale.empty()) names.push_back(locale);
    return names;
}

}  // namespace quobel
