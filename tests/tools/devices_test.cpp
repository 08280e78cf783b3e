/*
 * Runs quobelctl's devices command with a fresh temporary home each time and checks its output and
 * exit codes. Under --simulate the output is a fixed three-line list. On real hardware each of the
 * three kinds gives exactly one well-formed line. Any extra argument gives exit code 2.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "platform/ini.h"
#include "quobelctl_fixture.h"

namespace quobel {
namespace {

TEST(QuobelctlDevices, SimulatedDevicesAreAllPresent) {
    test::TempDir home;
    const test::CtlRun r = test::RunQuobelctl(home, "--program-dir data --simulate devices");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "mouse 1209:5307 present\nkeyboard 1209:0642 present\npad 1209:0640 present\n");
}

TEST(QuobelctlDevices, RealDevicesGiveOneWellFormedLinePerKind) {
    // Without attached devices every kind reads "absent"; with some, their state.
    test::TempDir home;
    const test::CtlRun r = test::RunQuobelctl(home, "--program-dir data devices");
    EXPECT_EQ(r.exit_code, 0);
    // Each line is one of the three kind and id pairs, then one of three states, then a newline.
    const std::regex line(R"((mouse 1209:5307|keyboard 1209:0642|pad 1209:0640) (present|absent|no access)\n)");
    std::string rest = r.out;
    int lines = 0;
    std::smatch m;
    // match_continuous anchors each search at the start of rest, so a line that fails to match
    // stops the loop and leaves rest non-empty.
    while (std::regex_search(rest, m, line, std::regex_constants::match_continuous)) {
        rest = m.suffix();
        ++lines;
    }
    EXPECT_EQ(lines, 3) << r.out;
    EXPECT_TRUE(rest.empty()) << r.out;
}

TEST(QuobelctlDevices, RejectsArguments) {
    test::TempDir home;
    EXPECT_EQ(test::RunQuobelctl(home, "--program-dir data devices extra").exit_code, 2);
}

}  // namespace
}  // namespace quobel
