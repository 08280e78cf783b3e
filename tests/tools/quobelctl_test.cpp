// quobelctl from the command line: output and exit codes.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "quobelctl_fixture.h"

namespace quobel::test {
namespace {

TEST(QuobelctlConfigCheck, ConfigurationWithoutOptionsIsAnError) {
    TempDir home;
    // The no-opt fixture gives two errors, each printed on its own line, and the command exits
    // with 1.
    const CtlRun run = RunQuobelctl(home, "--program-dir tests/data/config/no-opt config check");
    EXPECT_EQ(run.out, "Error: APPDATA=NULL\nError: Macro Protocol is unknown\n");
    EXPECT_EQ(run.exit_code, 1);
}

// A reader: the data folder is named but not made.
TEST(QuobelctlConfigCheck, CleanConfigurationPrintsNothingAndLeavesTheDataFolderMissing) {
    TempDir home;
    // share exists beforehand, so the later check shows that the command does not add quobel-test
    // inside it.
    std::filesystem::create_directories(home / "share");
    const CtlRun run = RunQuobelctl(home, "--program-dir " + ConfigFixture("clean") + " config check");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_FALSE(std::filesystem::exists(home / "share/quobel-test"));
}

TEST(QuobelctlConfigCheck, EveryMessageIsPrintedInTheOrderRaised) {
    TempDir home;
    // The data folder is named explicitly and single-quoted as one shell word, yet it must still
    // not be created.
    const CtlRun run = RunQuobelctl(home, "--data-dir '" + (home / "data") + "' --program-dir " +
                                              ConfigFixture("bad-values") + " config check");
    EXPECT_EQ(run.out, "Error: Wrong POINT num\nError: Skins1 is invalidate\n");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_FALSE(std::filesystem::exists(home / "data"));
}

// Every configuration we ship reads without an error: the product's own, beside the
// built programs, and each example.
TEST(QuobelctlConfigCheck, ShippedConfigurationsHaveNoErrors) {
    TempDir home;
    const CtlRun product = RunQuobelctl(home, "config check");
    EXPECT_EQ(product.exit_code, 0) << product.out;
    std::error_code ec;
    // With ec, a missing examples folder yields no entries instead of throwing, and only the
    // product check runs.
    for (const auto& entry : std::filesystem::directory_iterator(QUOBEL_SOURCE_DIR "/data/examples", ec)) {
        // Only example folders that hold a cfg.ini are checked.
        if (!std::filesystem::exists(entry.path() / "cfg.ini")) continue;
        const CtlRun run = RunQuobelctl(home, "--program-dir '" + entry.path().string() + "' config check");
        EXPECT_EQ(run.exit_code, 0) << entry.path() << "\n" << run.out;
    }
}

TEST(Quobelctl, HelpAndMisuse) {
    TempDir home;
    const CtlRun help = RunQuobelctl(home, "--help");
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("config check"), std::string::npos);
    // Exit code 2 marks a usage error: no command, an unknown command or option, a missing
    // subcommand, or an extra argument.
    EXPECT_EQ(RunQuobelctl(home, "").exit_code, 2);
    EXPECT_EQ(RunQuobelctl(home, "no-such-command").exit_code, 2);
    EXPECT_EQ(RunQuobelctl(home, "--no-such-option config check").exit_code, 2);
    EXPECT_EQ(RunQuobelctl(home, "config").exit_code, 2);
    EXPECT_EQ(RunQuobelctl(home, "config check extra").exit_code, 2);
}

}  // namespace
}  // namespace quobel::test
