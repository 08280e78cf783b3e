#pragma once
// The languages the user asked for through the environment, most wanted first.

#include <string>
#include <vector>

namespace quobel {

// The entries of $LANGUAGE (a ':' list), then the first set one of $LC_ALL,
// $LC_MESSAGES and $LANG, each as written ("pt_BR.UTF-8", "de_AT@euro", "C").
// $LANGUAGE counts only when a locale other than "C" or "POSIX" is set, as with gettext.
std::vector<std::string> UserLocaleNames();

}  // namespace quobel
