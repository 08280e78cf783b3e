// quobelctl verify on the simulated devices: fresh ones hold none of the profile.
// (Equal devices and the line format against an applied profile: tests/device/verify_test.)

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "quobelctl_fixture.h"

namespace quobel {
namespace {

TEST(QuobelctlVerify, FreshSimulatedDevicesDifferAndAreNamed) {
    test::TempDir home;
    const test::CtlRun r = test::RunQuobelctl(home, "--program-dir data --simulate verify");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("mouse 1209:5307 differs: general block (report 04): byte "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("keyboard 1209:0642 differs: header block (report 06): byte "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("pad 1209:0640 differs: general block (report 30): byte "), std::string::npos) << r.out;
}

// Reading back writes nothing: the trace holds GETs (and the keyboard's read request).
TEST(QuobelctlVerify, OnlyReadsTheDevices) {
    test::TempDir home;
    const test::CtlRun r = test::RunQuobelctl(home, "--program-dir data --simulate verify --trace");
    EXPECT_EQ(r.exit_code, 1);
    std::istringstream in(r.out);
    int gets = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("GET ", 0) == 0) ++gets;
        if (line.rfind("SET ", 0) == 0) {
            EXPECT_EQ(line.rfind("SET keyboard 05 83", 0), 0u) << line;
        }
    }
    EXPECT_GE(gets, 4);  // mouse general and mode... at least one per device
}

TEST(QuobelctlVerify, KindSelectsAndBadArgumentsAreUsageErrors) {
    test::TempDir home;
    const test::CtlRun pad = test::RunQuobelctl(home, "--program-dir data --simulate verify --kind pad");
    EXPECT_EQ(pad.exit_code, 1);
    EXPECT_EQ(pad.out.find("mouse"), std::string::npos) << pad.out;
    EXPECT_EQ(pad.out.rfind("pad 1209:0640 differs: general block (report 30): ", 0), 0u) << pad.out;
    EXPECT_EQ(test::RunQuobelctl(home, "--program-dir data --simulate verify --kind hat").exit_code, 2);
    EXPECT_EQ(test::RunQuobelctl(home, "--program-dir data --simulate verify extra").exit_code, 2);
}

}  // namespace
}  // namespace quobel
