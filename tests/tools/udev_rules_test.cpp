// quobelctl udev-rules: the rule for the devices a cfg.ini configures, for every shipped
// configuration, and the package's rule made from the shipped one.

#include <gtest/gtest.h>

#include <cstdio>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/ini.h"
#include "quobelctl_fixture.h"

namespace quobel {
namespace {

// The rule lines a cfg.ini asks for, read straight from its [OPT] and device sections.
std::string ExpectedLines(const IniFile& cfg) {
    struct Kind {
        const char* name;
        const char* section;
        bool configured;
    };
    const int ms = cfg.GetInt("OPT", "MsFw", 0);
    const Kind kinds[] = {
        {"mouse", "MS", ms == 3 || ms == 5 || ms == 7 || ms == 8 || ms == 9 || ms == 10},
        {"keyboard", "KB", cfg.GetInt("OPT", "KbFw", 0) == 20},
        {"pad", "PAD", cfg.GetInt("OPT", "PadFw", 0) == 40},
    };
    std::string out;
    for (const Kind& k : kinds) {
        if (!k.configured) continue;
        char line[200];
        std::snprintf(line, sizeof line,
                      "# %s\nSUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"%04x\", ATTRS{idProduct}==\"%04x\", "
                      "TAG+=\"uaccess\"\n",
                      k.name, static_cast<unsigned>(cfg.GetInt(k.section, "VID", 0) & 0xFFFF),
                      static_cast<unsigned>(cfg.GetInt(k.section, "PID", 0) & 0xFFFF));
        out += line;
    }
    return out;
}

// Only the rule lines, comments about them included, without the header comment.
std::string RuleLines(const std::string& text) {
    const std::size_t first = text.find("\n\n");
    std::string body = first == std::string::npos ? std::string() : text.substr(first + 2);
    std::string out;
    std::istringstream in(body);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) out += line + "\n";
    }
    return out;
}

class UdevRulesOfConfig : public ::testing::TestWithParam<const char*> {};

TEST_P(UdevRulesOfConfig, OneUaccessLinePerConfiguredDevice) {
    const std::string dir = std::string("data/") + GetParam();
    test::TempDir home;
    const test::CtlRun r = test::RunQuobelctl(home, "--program-dir " + dir + " udev-rules");
    ASSERT_EQ(r.exit_code, 0);
    const IniFile cfg = IniFile::Load(std::string(QUOBEL_SOURCE_DIR) + "/" + dir + "/cfg.ini");
    ASSERT_TRUE(cfg.opened());
    EXPECT_EQ(RuleLines(r.out), ExpectedLines(cfg)) << r.out;
    EXPECT_EQ(r.out.rfind("# ", 0), 0u) << "starts with the comment saying what it is";
    // Reading the configuration for the rule makes no data folder.
    EXPECT_FALSE(std::filesystem::exists(home / "share"));
}

INSTANTIATE_TEST_SUITE_P(Shipped, UdevRulesOfConfig,
                         ::testing::Values("", "examples/cj1-gun", "examples/rv3-3330", "examples/rv4-dual-sensor",
                                           "examples/std2-office", "examples/std3-9800"),
                         [](const ::testing::TestParamInfo<const char*>& row) {
                             std::string n = row.param[0] ? row.param : "default";
                             for (char& c : n) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return n;
                         });

// A changed id reaches the rule without a hand edit.
TEST(UdevRules, FollowTheIdsOfCfgIni) {
    test::TempDir home, prog;
    std::ofstream(prog / "cfg.ini") << "[OPT]\nPadFw=40\n[PAD]\nVID=0xABCD\nPID=0x0012\n";
    const test::CtlRun r = test::RunQuobelctl(home, "--program-dir '" + prog.path() + "' udev-rules");
    ASSERT_EQ(r.exit_code, 0);
    EXPECT_EQ(RuleLines(r.out),
              "# pad\nSUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"abcd\", ATTRS{idProduct}==\"0012\", "
              "TAG+=\"uaccess\"\n");
    EXPECT_EQ(test::RunQuobelctl(home, "--program-dir data udev-rules extra").exit_code, 2);
}

// The package installs the rule the build made from the shipped cfg.ini.
TEST(UdevRules, ThePackagesRuleIsTheShippedConfigurationsOutput) {
    test::TempDir home;
    const test::CtlRun r = test::RunQuobelctl(home, "--program-dir data udev-rules");
    ASSERT_EQ(r.exit_code, 0);
    std::ifstream in(QUOBEL_UDEV_RULE);
    ASSERT_TRUE(in) << QUOBEL_UDEV_RULE;
    std::stringstream built;
    built << in.rdbuf();
    EXPECT_EQ(built.str(), r.out);
}

}  // namespace
}  // namespace quobel
