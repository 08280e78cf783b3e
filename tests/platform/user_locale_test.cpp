/*
 * Checks that UserLocaleNames lists the wanted languages, in order, from the four locale
 * environment variables, with one parameterised case per environment. LocaleEnv sets the variables
 * for a case and puts the old values back when it is destroyed, so each case sees only its own
 * settings. The cases cover LC_ALL before LC_MESSAGES before LANG, the colon-separated LANGUAGE
 * list with its empty entries dropped, LANGUAGE being ignored in the C locale or when no locale is
 * set, and empty values counting as unset.
 */
#include "platform/user_locale.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace quobel {
namespace {

using ::testing::ElementsAreArray;

// Sets the four locale variables for one case and puts the old values back.
class LocaleEnv {
public:
    explicit LocaleEnv(const std::array<const char*, 4>& values) {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            // The old value is saved before anything changes; an empty optional means the variable
            // was unset, and the destructor then unsets it again.
            if (const char* old = std::getenv(kNames[i])) old_[i] = old;
            // A nullptr entry in the case unsets the variable rather than setting it to an empty
            // string, which the EmptyValuesAreUnset case tests separately.
            if (values[i])
                setenv(kNames[i], values[i], 1);
            else
                unsetenv(kNames[i]);
        }
    }
    ~LocaleEnv() {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            if (old_[i])
                setenv(kNames[i], old_[i]->c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }

private:
    // The order here is the order of LocaleCase::env, since both are indexed by the same i.
    static constexpr std::array<const char*, 4> kNames{"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::array<std::optional<std::string>, 4> old_;
};

struct LocaleCase {
    const char* name;
    std::array<const char*, 4> env;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
    std::vector<std::string> want;
};

class UserLocales : public ::testing::TestWithParam<LocaleCase> {};

// env lives for the whole test body, so UserLocaleNames reads this case's variables, and the
// previous ones return when the body ends.
TEST_P(UserLocales, ListTheWantedLanguagesInOrder) {
    const LocaleEnv env(GetParam().env);
    EXPECT_THAT(UserLocaleNames(), ElementsAreArray(GetParam().want));
}

// The lambda names each instance after the case's name field, so those names must be unique and
// usable as test names.
INSTANTIATE_TEST_SUITE_P(
    Env, UserLocales,
    ::testing::Values(
        LocaleCase{"LangOnly", {nullptr, nullptr, nullptr, "de_DE.UTF-8"}, {"de_DE.UTF-8"}},
        LocaleCase{"MessagesBeforeLang", {nullptr, nullptr, "ja_JP.UTF-8", "de_DE.UTF-8"}, {"ja_JP.UTF-8"}},
        LocaleCase{"AllBeforeMessages", {nullptr, "ru_RU.UTF-8", "ja_JP.UTF-8", "de_DE.UTF-8"}, {"ru_RU.UTF-8"}},
        LocaleCase{"LanguageListFirst",
                   {"pt_BR:fr::es", nullptr, nullptr, "de_DE.UTF-8"},
                   {"pt_BR", "fr", "es", "de_DE.UTF-8"}},
        LocaleCase{"LanguageIgnoredInTheCLocale", {"fr", nullptr, nullptr, "C.UTF-8"}, {"C.UTF-8"}},
        LocaleCase{"EmptyValuesAreUnset", {"", "", "", "ko_KR.UTF-8"}, {"ko_KR.UTF-8"}},
        LocaleCase{"LanguageWithoutALocale", {"fr", nullptr, nullptr, nullptr}, {}},
        LocaleCase{"Nothing", {nullptr, nullptr, nullptr, nullptr}, {}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace quobel
