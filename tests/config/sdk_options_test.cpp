// When the lighting SDK server starts with the window, and on which port.

#include <gtest/gtest.h>

#include <string>

#include "config/sdk_options.h"

namespace quobel {
namespace {

// One row of the table: the cfg text and the second ini text handed to ReadSdkOptions, then the on
// flag and the port expected back; name becomes the test's suffix.
struct SdkOptionsCase {
    const char* name;
    const char* cfg;
    const char* lang;
    bool on;
    std::uint16_t port;
};

class SdkOptionsTest : public ::testing::TestWithParam<SdkOptionsCase> {};

TEST_P(SdkOptionsTest, Reads) {
    const SdkOptionsCase& c = GetParam();
    const SdkOptions o = ReadSdkOptions(IniFile::FromText(c.cfg), IniFile::FromText(c.lang));
    EXPECT_EQ(o.on, c.on);
    EXPECT_EQ(o.port, c.port);
}

// The rows show three rules. The second file's SdkServer overrides cfg's in both directions. A
// missing SdkServer means off. The port falls back to 6742 when it is absent, when it is 0, or
// when it is 70000, which is above the 65535 a std::uint16_t can hold.
INSTANTIATE_TEST_SUITE_P(
    Options, SdkOptionsTest,
    ::testing::Values(SdkOptionsCase{"OffByDefault", "[OPT]\nTitle=x\n", "", false, 6742},
                      SdkOptionsCase{"OnInCfg", "[OPT]\nSdkServer=1\nSdkPort=7000\n", "", true, 7000},
                      SdkOptionsCase{"UserTurnedItOff", "[OPT]\nSdkServer=1\n", "[OPT]\nSdkServer=0\n", false, 6742},
                      SdkOptionsCase{"UserTurnedItOn", "", "[OPT]\nSdkServer=1\n", true, 6742},
                      SdkOptionsCase{"PortOutOfRange", "[OPT]\nSdkServer=1\nSdkPort=70000\n", "", true, 6742},
                      SdkOptionsCase{"PortZero", "[OPT]\nSdkPort=0\n", "", false, 6742}),
    [](const ::testing::TestParamInfo<SdkOptionsCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace quobel
