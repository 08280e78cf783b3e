/*
 * Tests for text commands to a simulated backend, sent either through a Unix socket server at a
 * path in a temporary directory or handed straight to RunSimCommand. Every command answers "ok" or
 * "error:" with a reason, each on a line of its own. plug and unplug switch a device's presence;
 * dump, poke and forget read, write and reset its stored feature blocks; notify sends an input
 * report to whoever reads the device.
 */
#include "sim/sim_control.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "common/temp_dir.h"

namespace quobel {
namespace {

using namespace std::chrono_literals;
constexpr std::uint16_t kVid = 0x1a2b;

// No keyboard is added, so commands naming one fail. Add returns a reference to the owned device,
// which is cast back to reach its own methods.
struct SimControl : ::testing::Test {
    SimControl() {
        mouse = static_cast<SimMouse*>(&sim.Add(std::make_unique<SimMouse>(kVid, 0x0001, 3, 2)));
        pad = static_cast<SimPad*>(&sim.Add(std::make_unique<SimPad>(kVid, 0x0003)));
    }
    // Goes through the socket, so the server must have been started; if it cannot be reached, the
    // test fails.
    std::string Send(std::string_view line) {
        std::string answer;
        EXPECT_TRUE(SendSimCommand(path, line, answer)) << line;
        return answer;
    }
    test::TempDir dir;
    // A fresh temporary directory per test keeps the socket files of different tests apart.
    std::string path = dir / "sim.sock";
    SimBackend sim;
    SimMouse* mouse = nullptr;
    SimPad* pad = nullptr;
    SimControlServer server;
};

TEST_F(SimControl, PlugUnplugAndDumpThroughTheSocket) {
    ASSERT_TRUE(server.Start(sim, path));
    EXPECT_EQ(Send("unplug mouse"), "ok\n");
    EXPECT_FALSE(mouse->Plugged());
    EXPECT_EQ(Send("plug mouse"), "ok\n");
    EXPECT_TRUE(mouse->Plugged());

    const std::array<std::uint8_t, 3> bytes = {0x01, 0xab, 0x10};
    // Report 48 is shown as 30 in hex in the dump. The expected prefix ends with the first digit
    // of the next byte, a zero from the rest of the block.
    pad->SetBlock(48, bytes);
    const std::string dump = Send("dump pad");
    EXPECT_EQ(dump.substr(0, 17), "ok\n30: 01 ab 10 0") << dump;
}

TEST_F(SimControl, NotifyReachesAReaderOfTheMouse) {
    ASSERT_TRUE(server.Start(sim, path));
    OpenRequest r;
    // true selects the interface with 5-byte input reports, the one a notification arrives on.
    r.path_filter = FormatPathFilter(kVid, 0x0001, true);
    r.size_filter = InputLengthIs(5);
    const OpenResult opened = sim.Open(r);
    ASSERT_NE(opened.device, nullptr);
    EXPECT_EQ(Send("notify mouse 02 03 00 00"), "ok\n");
    std::array<std::uint8_t, 5> buf{};
    ASSERT_TRUE(opened.device->ReadInput(buf, 1s).ok());
    // The reader gets 7 followed by the four bytes from the command line.
    EXPECT_EQ(buf, (std::array<std::uint8_t, 5>{7, 2, 3, 0, 0}));
}

TEST_F(SimControl, WrongCommandsAreAnsweredWithTheReason) {
    struct Row { const char* line; std::string answer; };
    const std::string usage = std::string("error: usage: ") + kSimUsage + "\n";
    const Row rows[] = {
        {"notify mouse 02 03 zz 00", "error: not a hex byte: zz\n"},
        {"unplug keyboard", "error: no simulated keyboard\n"},
        {"explode mouse", usage},
        {"", usage},
    };
    // These answers come without the socket: the server is never started.
    for (const Row& row : rows) EXPECT_EQ(RunSimCommand(sim, row.line), row.answer) << row.line;
}

TEST_F(SimControl, AStaleSocketIsReplacedAndALiveOneRefused) {
    {
        // What a killed program leaves: a bound socket file nobody listens on.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, path.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
        ::close(fd);
    }
    // Start succeeds over the leftover socket file. A second Start on the same path fails while
    // the first is listening.
    ASSERT_TRUE(server.Start(sim, path));
    SimControlServer second;
    std::string error;
    EXPECT_FALSE(second.Start(sim, path, &error));
    EXPECT_NE(error.find("another simulated quobel"), std::string::npos) << error;
    EXPECT_EQ(Send("plug pad"), "ok\n");  // the first still serves

    server.Stop();
    // After Stop nobody answers on the path, so sending fails.
    std::string answer;
    EXPECT_FALSE(SendSimCommand(path, "plug pad", answer));
}

// forget brings a device back to its first state; poke writes bytes into a stored
// block, and a line that does not fit changes nothing.
TEST_F(SimControl, ForgetAndPokeChangeOnlyWhatTheyName) {
    // Report id and bytes are in hex, the offset is decimal. Offset 2 of block 48 gets 05 and 06,
    // and the rest of the 26 bytes stay zero.
    EXPECT_EQ(RunSimCommand(sim, "poke pad 30 2 05 06"), "ok\n");
    std::vector<std::uint8_t> want(26, 0);
    want[2] = 5;
    want[3] = 6;
    EXPECT_EQ(pad->Block(48), want);
    struct Row {
        const char* line;
        const char* why;  // the start of the error
    };
    const Row rows[] = {
        {"poke pad 30 25 01 02", "error: offset 25 and 2 bytes reach past"},
        {"poke pad 31 0 01", "error: the device has no feature report 49"},
        {"poke pad zz 0 01", "error: not a hex report id: zz"},
        {"poke pad 30 -1 01", "error: not a byte offset: -1"},
        {"poke pad 30 0 100", "error: not a hex byte: 100"},
        {"poke pad 30 0", "error: usage: "},
        {"forget hat", "error: no simulated hat"},
    };
    for (const Row& r : rows) {
        // rfind with position 0 checks only that the answer starts with the expected reason. The
        // block check below shows that a refused line wrote nothing, not even part of its bytes.
        EXPECT_EQ(RunSimCommand(sim, r.line).rfind(r.why, 0), 0u) << r.line << ": " << RunSimCommand(sim, r.line);
        EXPECT_EQ(pad->Block(48), want) << r.line;
    }
    // Byte 2 of the mouse's block 4 is 0x20 as built, so forget must bring it back rather than
    // zero it.
    const std::vector<std::uint8_t> general = mouse->Block(4);
    EXPECT_EQ(RunSimCommand(sim, "poke mouse 04 20 ee"), "ok\n");
    EXPECT_EQ(RunSimCommand(sim, "forget mouse"), "ok\n");
    EXPECT_EQ(mouse->Block(4), general);  // the sensor nibble stays, as the device was made
    EXPECT_EQ(RunSimCommand(sim, "forget pad"), "ok\n");
    EXPECT_EQ(pad->Block(48), std::vector<std::uint8_t>(26, 0));
}

}  // namespace
}  // namespace quobel
