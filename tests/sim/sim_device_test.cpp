/*
 * Tests for the simulated HID backend. Devices are added to a SimBackend and opened by a path
 * filter (vendor, product, and whether the interface is for input) plus a report length. The
 * handles do feature gets and sets and input reads, reporting errno values such as EPIPE, ENODEV,
 * EIO and ETIMEDOUT. Each device keeps one stored block per feature report id, without the id
 * byte, and test hooks on it plug and unplug it, fail or shorten the next exchanges, deny access
 * and send notifications.
 */
#include "sim/sim_backend.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

namespace quobel {
namespace {

using namespace std::chrono_literals;

constexpr std::uint16_t kVid = 0x1a2b;

// false selects a feature interface; Input passes true for the input interface.
OpenRequest Feature(std::uint16_t pid, std::size_t len) {
    OpenRequest r;
    r.path_filter = FormatPathFilter(kVid, pid, false);
    r.size_filter = FeatureLengthIs(len);
    return r;
}

OpenRequest Input(std::uint16_t pid, std::size_t len) {
    OpenRequest r;
    r.path_filter = FormatPathFilter(kVid, pid, true);
    r.size_filter = InputLengthIs(len);
    return r;
}

// A backend with one sane device of each kind; each test breaks it in one way.
struct SimFixture : ::testing::Test {
    // sim owns the devices; the raw pointers stay valid as long as the fixture does.
    SimFixture() {
        mouse = static_cast<SimMouse*>(&sim.Add(std::make_unique<SimMouse>(kVid, 0x0001, 3, 2)));
        keyboard = static_cast<SimKeyboard*>(&sim.Add(std::make_unique<SimKeyboard>(kVid, 0x0002)));
        pad = static_cast<SimPad*>(&sim.Add(std::make_unique<SimPad>(kVid, 0x0003)));
    }
    HidHandle Open(const OpenRequest& r) {
        OpenResult o = sim.Open(r);
        EXPECT_EQ(o.error, OpenError::None);
        return o.device;
    }
    SimBackend sim;
    SimMouse* mouse = nullptr;
    SimKeyboard* keyboard = nullptr;
    SimPad* pad = nullptr;
};

TEST_F(SimFixture, MouseStartsWithTheConfiguredSensorAndModeOne) {
    // The general block is 58 bytes, its 59-byte report minus the id byte. Only byte 2 is set as
    // built.
    std::vector<std::uint8_t> general = mouse->Block(4);
    ASSERT_EQ(general.size(), 58U);
    EXPECT_EQ(general[2], 0x20);
    general[2] = 0;
    EXPECT_EQ(general, std::vector<std::uint8_t>(58, 0));
    const std::vector<std::uint8_t> mode = mouse->Block(8);
    ASSERT_EQ(mode.size(), 8U);
    EXPECT_EQ(mode[0], 1);
    // Block 6 is the 1065-byte matrix report minus its id.
    EXPECT_EQ(mouse->Block(6), std::vector<std::uint8_t>(1064, 0));
}

TEST(SimMouse, ReportLengthsFollowTheFirmwareType) {
    struct Row {
        int fw;
        std::uint16_t matrix, general;
    };
    // Firmware types 3 and 8 give a 1065-byte matrix report, 5 and 10 give 1145; only 10 widens
    // the general report to 81. The interfaces always come in this order.
    for (const Row& row : {Row{3, 1065, 59}, Row{8, 1065, 59}, Row{5, 1145, 59}, Row{10, 1145, 81}}) {
        const SimMouse m(kVid, 1, row.fw, 1);
        const auto& ifs = m.Interfaces();
        ASSERT_EQ(ifs.size(), 4U);
        EXPECT_EQ(ifs[0].lengths.feature, row.matrix) << "fw " << row.fw;
        EXPECT_EQ(ifs[1].lengths.feature, row.general) << "fw " << row.fw;
        EXPECT_EQ(ifs[2].lengths.input, 5) << "fw " << row.fw;
        EXPECT_EQ(ifs[3].lengths.feature, 9) << "fw " << row.fw;
    }
}

TEST_F(SimFixture, FeatureWritesAreStoredAndReadBack) {
    // The pad's 27-byte report 48 stores its 26 bytes after the id.
    HidHandle h = Open(Feature(0x0003, 27));
    std::array<std::uint8_t, 27> report{};
    report[0] = 48;
    for (std::size_t i = 1; i < report.size(); ++i) report[i] = static_cast<std::uint8_t>(i);
    const HidIo set = h->SetFeature(report);
    EXPECT_TRUE(set.ok());
    EXPECT_EQ(set.bytes, 27U);
    EXPECT_EQ(pad->Block(48), std::vector<std::uint8_t>(report.begin() + 1, report.end()));

    std::array<std::uint8_t, 27> back{};
    back[0] = 48;
    const HidIo get = h->GetFeature(back);
    EXPECT_TRUE(get.ok());
    EXPECT_EQ(get.bytes, 27U);
    EXPECT_EQ(back, report);
}

TEST_F(SimFixture, FirmwareRefusesWrongReportsAndLengths) {
    HidHandle general = Open(Feature(0x0001, 59));
    std::array<std::uint8_t, 59> wrong_id{};
    wrong_id[0] = 6;  // the matrix report lives on another interface
    // A report id this interface does not have fails both ways with EPIPE.
    EXPECT_EQ(general->SetFeature(wrong_id).error, EPIPE);
    EXPECT_EQ(general->GetFeature(wrong_id).error, EPIPE);
    std::array<std::uint8_t, 30> short_write{};
    short_write[0] = 4;
    // A 30-byte write to the 59-byte report is refused as a whole.
    EXPECT_FALSE(general->SetFeature(short_write).ok());
    EXPECT_EQ(mouse->Block(4)[2], 0x20);  // nothing stored
}

TEST_F(SimFixture, KeyboardAnswersABlockReadWithThePendingRequest) {
    HidHandle device = Open(Feature(0x0002, 1032));
    HidHandle cmd = Open(Feature(0x0002, 6));
    std::vector<std::uint8_t> header(1032, 0);
    header[0] = 6;
    header[1] = 3;  // command 3: profile header from C7
    // Bytes 8 to 143, 136 in all, carry a pattern so that the echo can be checked byte for byte.
    for (std::size_t i = 8; i < 8 + 136; ++i) header[i] = static_cast<std::uint8_t>(i);
    ASSERT_TRUE(device->SetFeature(header).ok());

    // The request goes out on the 6-byte command interface: id 5 plus six bytes. The block read
    // that follows answers with 0x83 in byte 1 and command 3's stored bytes.
    const std::array<std::uint8_t, 7> request = {5, 0x83, 0, 0, 0, 0, 0};
    ASSERT_TRUE(cmd->SetFeature(request).ok());
    std::vector<std::uint8_t> answer(1032, 0);
    answer[0] = 6;
    ASSERT_EQ(device->GetFeature(answer).bytes, 1032U);
    EXPECT_EQ(answer[1], 0x83);
    EXPECT_TRUE(std::equal(answer.begin() + 8, answer.begin() + 144, header.begin() + 8));
    // Command 3 stored the header under address 0, without its id byte.
    EXPECT_EQ(keyboard->CommandBlock(3, 0), std::vector<std::uint8_t>(header.begin() + 1, header.end()));

    // The request is used up: a second read carries no command.
    std::fill(answer.begin(), answer.end(), 0);
    answer[0] = 6;
    ASSERT_TRUE(device->GetFeature(answer).ok());
    EXPECT_EQ(answer[1], 0);
}

TEST_F(SimFixture, KeyboardKeepsCommandBlocksByAddress) {
    HidHandle device = Open(Feature(0x0002, 1032));
    // Byte 2 of a command-5 write is the address; each address keeps its own block, and one never
    // written returns empty.
    for (const std::uint8_t addr : {std::uint8_t{0xCC}, std::uint8_t{0xD0}}) {
        std::vector<std::uint8_t> block(1032, addr);
        block[0] = 6;
        block[1] = 5;
        block[2] = addr;
        ASSERT_TRUE(device->SetFeature(block).ok());
    }
    EXPECT_EQ(keyboard->CommandBlock(5, 0xCC).at(10), 0xCC);
    EXPECT_EQ(keyboard->CommandBlock(5, 0xD0).at(10), 0xD0);
    EXPECT_TRUE(keyboard->CommandBlock(5, 0xD4).empty());
}

TEST_F(SimFixture, UnplugBreaksOpenHandlesForGood) {
    HidHandle h = Open(Feature(0x0003, 27));
    std::array<std::uint8_t, 27> report{};
    report[0] = 48;
    pad->Unplug();
    // After unplugging, the old handle fails with ENODEV, Open reports NotFound and Probe reports
    // Absent.
    EXPECT_EQ(h->GetFeature(report).error, ENODEV);
    EXPECT_EQ(sim.Open(Feature(0x0003, 27)).error, OpenError::NotFound);
    EXPECT_EQ(sim.Probe(Feature(0x0003, 27)), Presence::Absent);
    pad->Plug();
    EXPECT_EQ(h->GetFeature(report).error, ENODEV);  // a replugged device is a new device
    EXPECT_TRUE(Open(Feature(0x0003, 27))->GetFeature(report).ok());
}

TEST_F(SimFixture, FailsTheNextExchangesThenAnswers) {
    HidHandle h = Open(Feature(0x0003, 27));
    std::array<std::uint8_t, 27> report{};
    report[0] = 48;
    // Two exchanges fail with EIO, whether gets or sets, and the third answers. Exchanges counts
    // only that successful one.
    pad->FailNextExchanges(2);
    EXPECT_EQ(h->GetFeature(report).error, EIO);
    EXPECT_EQ(h->SetFeature(report).error, EIO);
    EXPECT_TRUE(h->GetFeature(report).ok());
    EXPECT_EQ(pad->Exchanges(), 1);
}

TEST_F(SimFixture, AnswersShortWhenTold) {
    HidHandle h = Open(Feature(0x0003, 27));
    std::array<std::uint8_t, 27> report{};
    report[0] = 48;
    // Only the next answer is one byte short; the one after is full length again.
    pad->AnswerShortNext(1);
    const HidIo r = h->GetFeature(report);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.bytes, 26U);
    EXPECT_EQ(h->GetFeature(report).bytes, 27U);
}

TEST_F(SimFixture, DeniedAccessIsToldApartFromAbsence) {
    // Denied access yields NoAccess from both Open and Probe, while a product id that is not there
    // still reads as Absent.
    mouse->DenyAccess(true);
    const OpenResult r = sim.Open(Feature(0x0001, 59));
    EXPECT_EQ(r.error, OpenError::NoAccess);
    EXPECT_EQ(r.device, nullptr);
    EXPECT_EQ(sim.Probe(Feature(0x0001, 59)), Presence::NoAccess);
    EXPECT_EQ(sim.Probe(Feature(0x0009, 59)), Presence::Absent);
}

TEST_F(SimFixture, NotificationReportsReachTheReader) {
    HidHandle notify = Open(Input(0x0001, 5));
    std::array<std::uint8_t, 5> buf{};
    // With no notification queued, a 1 ms read times out.
    EXPECT_EQ(notify->ReadInput(buf, 1ms).error, ETIMEDOUT);
    ASSERT_TRUE(mouse->EmitNotification(2, 0x13, 0, 0));
    const HidIo r = notify->ReadInput(buf, 1s);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.bytes, 5U);
    EXPECT_EQ(buf, (std::array<std::uint8_t, 5>{7, 2, 0x13, 0, 0}));
}

TEST_F(SimFixture, UnplugWakesAWaitingRead) {
    HidHandle notify = Open(Input(0x0001, 5));
    // The thread unplugs only once one read is blocked, so the ENODEV comes from waking a waiting
    // read. jthread joins when the test ends.
    std::jthread unplug([this] {
        if (mouse->WaitForBlockedReads(1, 10s)) mouse->Unplug();
    });
    std::array<std::uint8_t, 5> buf{};
    EXPECT_EQ(notify->ReadInput(buf, 10s).error, ENODEV);
}

TEST_F(SimFixture, PlugAndUnplugRaiseNamedEvents) {
    std::vector<DeviceEvent> events;
    // Events arrive only between Start and Stop, so the mouse's unplug after Stop is not recorded
    // and the count stays at 2.
    ASSERT_TRUE(sim.Start([&](const DeviceEvent& e) { events.push_back(e); }));
    keyboard->Unplug();
    keyboard->Plug();
    sim.Stop();
    mouse->Unplug();
    ASSERT_EQ(events.size(), 2U);
    EXPECT_EQ(events[0].type, DeviceEvent::Type::Removal);
    EXPECT_EQ(events[1].type, DeviceEvent::Type::Arrival);
    // The removal name is matched exactly, with uppercase hex. The arrival is checked through
    // PathMatches against a lowercase-hex prefix.
    EXPECT_EQ(events[0].name, "USB#VID_1A2B&PID_0002#sim-keyboard");
    EXPECT_TRUE(PathMatches(events[1].name, "USB#VID_1a2b&PID_0002"));
}

TEST_F(SimFixture, OpenTakesTheFirstInterfaceTheFiltersAccept) {
    OpenRequest any;
    // With no size filter, Open takes the first interface, the 1065-byte matrix one.
    any.path_filter = FormatPathFilter(kVid, 0x0001, false);
    HidHandle first = Open(any);
    EXPECT_EQ(first->Info().lengths.feature, 1065);
    OpenRequest other_usage = Feature(0x0001, 59);
    // Usage 2 on the 59-byte interface matches nothing, so the open fails.
    other_usage.usage = 2;
    EXPECT_EQ(sim.Open(other_usage).error, OpenError::NotFound);
    std::string product;
    ASSERT_TRUE(first->GetProductString(product));
    EXPECT_EQ(product, "Quobel Mouse");
}

}  // namespace
}  // namespace quobel
