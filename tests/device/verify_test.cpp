// Read back and compare: what each device holds against what the profile writes, and
// the apply thread's check on arrival (only GETs when equal, a full apply when not).

#include "device/verify.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <semaphore>
#include <sstream>
#include <string>

#include "common/holding_child.h"
#include "common/temp_dir.h"
#include "device/apply_thread.h"
#include "device/device_pair.h"
#include "device/device_status.h"
#include "device/exchange_trace.h"
#include "device/pad_protocol.h"
#include "device_fixture.h"

namespace quobel {
namespace {

using test::DeviceRig;
using test::SaneConfig;

// The three devices of a rig with their data objects, every exchange traced, and a
// profile with each device's defaults.
struct Devices {
    explicit Devices(Config cfg = SaneConfig()) : rig(std::move(cfg)), traced(*rig.sim, "dev", trace) {
        rig.env.hid = &traced;
        for (DeviceKind k : kDeviceKinds) {
            pairs[Index(k)] = MakeDevicePair(k, rig.env, &macros);
            (void)pairs[Index(k)].drv->Init(nullptr);
            EXPECT_EQ(pairs[Index(k)].drv->FindDev(), 1) << KindName(k);
            pairs[Index(k)].dev->FillDefaults(*profile);
        }
        profile->dwProfileID = 0x11;
    }
    ~Devices() {
        for (DevicePair& p : pairs) p.drv->Uninit();
    }
    static std::size_t Index(DeviceKind k) { return static_cast<std::size_t>(k) - 1; }
    CHidDev& Dev(DeviceKind k) { return *pairs[Index(k)].dev; }
    int Apply(DeviceKind k) {
        auto copy = std::make_unique<ProfileData>(*profile);
        return Dev(k).ApplySetting(*copy, nullptr, ApplyAllFlags(k));
    }
    void ApplyAll() {
        for (DeviceKind k : kDeviceKinds) ASSERT_EQ(Apply(k), 1) << KindName(k);
    }
    // The exchanges since the last call.
    std::string TakeTrace() {
        std::string s = log.str();
        log.str({});
        return s;
    }

    std::ostringstream log;
    TraceOut trace{&log};
    DeviceRig rig;
    TracingBackend traced;
    MacroList macros;
    std::unique_ptr<ProfileData> profile = std::make_unique<ProfileData>();
    std::array<DevicePair, 3> pairs;
};

std::string Blocks(const VerifyResult& r) {
    std::string out;
    for (const BlockDiff& d : r.diffs) out += (out.empty() ? "" : " ") + d.block;
    return out;
}

bool HasSet(const std::string& trace) { return trace.find("SET ") != std::string::npos; }

// Every mouse firmware type: after an apply each device holds the profile; after it lost
// power it does not, and the blocks that lost it are named.
class VerifyEveryMouse : public ::testing::TestWithParam<int> {};

TEST_P(VerifyEveryMouse, AppliedHoldsForgottenDiffers) {
    Devices d(SaneConfig(GetParam()));
    // Rates a device that lost power does not run (its mode block starts at 0).
    d.profile->Ms.dwRate[0] = 0x1000;
    d.profile->Ms.dwRate[1] = 0x500;
    d.profile->Ms.dwRate[2] = 0x250;
    ASSERT_NO_FATAL_FAILURE(d.ApplyAll());
    for (DeviceKind k : kDeviceKinds) {
        (void)d.TakeTrace();
        const VerifyResult r = d.Dev(k).Verify(*d.profile);
        EXPECT_EQ(r.state, VerifyState::Equal) << KindName(k) << ": " << Blocks(r) << r.failure;
        // Reading back writes nothing (the keyboard's read is a request in report 5).
        std::string t = d.TakeTrace();
        if (k == DeviceKind::Keyboard) EXPECT_EQ(t.find("SET dev 06"), std::string::npos) << t;
        else EXPECT_FALSE(HasSet(t)) << t;
    }
    d.rig.sim->Mouse()->Forget();
    d.rig.sim->Keyboard()->Forget();
    d.rig.sim->Pad()->Forget();
    const bool has_mode = GetParam() != 3 && GetParam() != 8;
    EXPECT_EQ(Blocks(d.Dev(DeviceKind::Mouse).Verify(*d.profile)), has_mode ? "general mode" : "general");
    EXPECT_EQ(Blocks(d.Dev(DeviceKind::Keyboard).Verify(*d.profile)), "header");
    EXPECT_EQ(Blocks(d.Dev(DeviceKind::Pad).Verify(*d.profile)), "general");
}

INSTANTIATE_TEST_SUITE_P(MsFw, VerifyEveryMouse, ::testing::Values(3, 5, 8, 9, 10),
                         [](const ::testing::TestParamInfo<int>& row) { return "MsFw" + std::to_string(row.param); });

// One byte another program changed is found, named with its offset and both values.
TEST(Verify, APokedByteIsNamedWithItsBlockAndOffset) {
    Devices d;
    ASSERT_NO_FATAL_FAILURE(d.ApplyAll());
    const std::uint8_t held = d.rig.sim->Pad()->Block(kPadGeneralId)[3];
    const std::uint8_t other = static_cast<std::uint8_t>(held ^ 0x40);
    ASSERT_EQ(d.rig.sim->Pad()->Poke(kPadGeneralId, 3, std::array{other}), "");
    const VerifyResult r = d.Dev(DeviceKind::Pad).Verify(*d.profile);
    ASSERT_EQ(r.state, VerifyState::Different);
    ASSERT_EQ(r.diffs.size(), 1u);
    ASSERT_EQ(r.diffs[0].bytes.size(), 1u);
    EXPECT_EQ(r.diffs[0].bytes[0].offset, 3u);
    EXPECT_EQ(r.diffs[0].bytes[0].device, other);
    EXPECT_EQ(r.diffs[0].bytes[0].profile, held);
    char want[80];
    std::snprintf(want, sizeof want, "general block (report 30): byte 3 device %02x profile %02x", other, held);
    EXPECT_EQ(FormatBlockDiff(r.diffs[0]), want);

    // The keyboard's header, as its dump counts it: from the command byte, data from 7.
    const std::uint8_t sig = 0;  // P62 is 0x5A after an apply
    ASSERT_EQ(d.rig.sim->Keyboard()->Poke(6, 7 + 8 + 62, std::array{sig}), "");
    const VerifyResult k = d.Dev(DeviceKind::Keyboard).Verify(*d.profile);
    ASSERT_EQ(k.diffs.size(), 1u);
    EXPECT_EQ(k.diffs[0].block, "header");
    ASSERT_EQ(k.diffs[0].bytes.size(), 1u);
    EXPECT_EQ(k.diffs[0].bytes[0].offset, 8u + 62u);
    EXPECT_EQ(k.diffs[0].bytes[0].profile, 0x5A);

    EXPECT_NE(d.rig.sim->Pad()->Poke(kPadGeneralId, 25, std::array<std::uint8_t, 2>{1, 2}), "");  // past the end
    EXPECT_NE(d.rig.sim->Pad()->Poke(4, 0, std::array<std::uint8_t, 1>{1}), "");  // no such report
}

// What the device changes with its own buttons, or keeps as its own, is not a difference.
TEST(Verify, BitsTheDeviceOwnsAreNotCompared) {
    struct Row {
        const char* name;
        int ms_fw;
        int pop_byte1;
        std::uint8_t report;
        std::size_t offset;
        bool equal;
    };
    const Row rows[] = {
        {"current key mode (mode button)", 5, 1, kMouseModeId, 0, true},
        {"rate of a mode, mouse reports rate changes", 5, 2, kMouseModeId, 2, true},
        {"rate of a mode, mouse does not report them", 5, 1, kMouseModeId, 2, false},
        {"STD rate nibble, mouse reports rate changes", 8, 2, kMouseGeneralId, 0, true},
        {"current DPI level nibble", 5, 1, kMouseGeneralId, 1, true},
        {"lighting effect", 5, 1, kMouseGeneralId, 20, false},
    };
    for (const Row& row : rows) {
        Config cfg = SaneConfig(row.ms_fw);
        cfg.gVar.MsDev.nPopByte1 = row.pop_byte1;
        Devices d(std::move(cfg));
        ASSERT_EQ(d.Apply(DeviceKind::Mouse), 1) << row.name;
        std::vector<std::uint8_t> block = d.rig.sim->Mouse()->Block(row.report);
        // Another mode, another rate, another level: the high nibble where the device owns a nibble.
        const std::uint8_t changed = row.offset == 1 || (row.report == kMouseGeneralId && row.offset == 0)
                                         ? static_cast<std::uint8_t>(block[row.offset] ^ 0x30)
                                         : static_cast<std::uint8_t>(block[row.offset] == 2 ? 3 : 2);
        ASSERT_EQ(d.rig.sim->Mouse()->Poke(row.report, row.offset, std::array{changed}), "") << row.name;
        const VerifyResult r = d.Dev(DeviceKind::Mouse).Verify(*d.profile);
        EXPECT_EQ(r.state == VerifyState::Equal, row.equal) << row.name << ": " << Blocks(r) << r.failure;
    }
    // The keyboard's marker byte: the default one after a restore is as good as ours.
    Devices d;
    ASSERT_EQ(d.Apply(DeviceKind::Keyboard), 1);
    ASSERT_EQ(d.rig.sim->Keyboard()->Poke(6, 7, std::array<std::uint8_t, 1>{0x77}), "");
    EXPECT_EQ(d.Dev(DeviceKind::Keyboard).Verify(*d.profile).state, VerifyState::Equal);
}

// A device of another sensor, or one that does not answer, is not written on a check.
TEST(Verify, AnUnreadableDeviceFailsTheCheck) {
    Devices d;
    ASSERT_NO_FATAL_FAILURE(d.ApplyAll());
    d.rig.sim->Pad()->FailNextExchanges(3);
    const VerifyResult r = d.Dev(DeviceKind::Pad).Verify(*d.profile);
    EXPECT_EQ(r.state, VerifyState::Failed);
    EXPECT_NE(r.failure.find("Get general data error"), std::string::npos) << r.failure;
}

// The apply thread's check: equal writes nothing; different writes every block again,
// without progress, so the device ends as a fresh apply leaves it.
TEST(Verify, TheApplyThreadRewritesOnlyADeviceThatLostTheProfile) {
    Devices d;
    ASSERT_NO_FATAL_FAILURE(d.ApplyAll());
    const std::vector<SimDevice::DumpEntry> fresh = d.rig.sim->Mouse()->Dump();

    LockedProfile published;
    published.Set(*d.profile, d.macros);
    CollectingReporter reporter;
    ApplyThreads threads(published, reporter);
    std::counting_semaphore<8> checked{0};
    std::vector<std::pair<bool, int>> heard;
    threads.SetVerifyListener([&](DeviceKind, const VerifyResult&, bool reapplied, int result) {
        heard.emplace_back(reapplied, result);
        checked.release();
    });
    DeviceApplyTarget target(d.Dev(DeviceKind::Mouse));
    ASSERT_TRUE(threads.StartApplyThread(DeviceKind::Mouse, target));

    (void)d.TakeTrace();
    ASSERT_TRUE(threads.RequestVerify(DeviceKind::Mouse));
    checked.acquire();
    const std::string equal_trace = d.TakeTrace();
    EXPECT_FALSE(HasSet(equal_trace)) << equal_trace;
    EXPECT_NE(equal_trace.find("GET dev 04"), std::string::npos) << equal_trace;

    d.rig.sim->Mouse()->Forget();
    ASSERT_TRUE(threads.RequestVerify(DeviceKind::Mouse));
    checked.acquire();
    threads.StopApplyThreads();
    const std::string trace = d.TakeTrace();
    EXPECT_NE(trace.find("SET dev 06"), std::string::npos) << "the matrix block is written too";
    EXPECT_EQ(trace.find("PROGRESS"), std::string::npos);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], std::make_pair(false, 1));
    EXPECT_EQ(heard[1], std::make_pair(true, 1));
    const std::vector<SimDevice::DumpEntry> after = d.rig.sim->Mouse()->Dump();
    ASSERT_EQ(after.size(), fresh.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].name, fresh[i].name);
        EXPECT_EQ(after[i].bytes, fresh[i].bytes) << after[i].name;
    }
    EXPECT_TRUE(reporter.messages.empty());
}

// A device whose applies wait at a gate until the test opens it.
class GatedTarget final : public ApplyTarget {
public:
    explicit GatedTarget(ApplyTarget& inner) : inner_(inner) {}
    [[nodiscard]] unsigned long long Handle() const override { return inner_.Handle(); }
    int ApplySetting(ProfileData& p, MacroList& m, ProgressSink* sink, std::uint32_t flags,
                     ClosingPauses& closing) override {
        {
            std::unique_lock lock(mutex_);
            ++applies;
            changed_.notify_all();
            changed_.wait(lock, [&] { return open_; });
        }
        return inner_.ApplySetting(p, m, sink, flags, closing);
    }
    [[nodiscard]] VerifyResult Verify(const ProfileData& p) override { return inner_.Verify(p); }
    void WaitApplies(int n) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return applies >= n; });
    }
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    int applies = 0;  // guarded by mutex_

private:
    ApplyTarget& inner_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

// A device whose first apply fails before it writes anything, as one unplugged midway.
class FailingOnceTarget final : public ApplyTarget {
public:
    explicit FailingOnceTarget(ApplyTarget& inner) : inner_(inner) {}
    [[nodiscard]] unsigned long long Handle() const override { return inner_.Handle(); }
    int ApplySetting(ProfileData& p, MacroList& m, ProgressSink* sink, std::uint32_t flags,
                     ClosingPauses& closing) override {
        if (!failed_) {
            failed_ = true;
            failed.release();
            return 0;
        }
        return inner_.ApplySetting(p, m, sink, flags, closing);
    }
    [[nodiscard]] VerifyResult Verify(const ProfileData& p) override { return inner_.Verify(p); }
    std::binary_semaphore failed{0};

private:
    ApplyTarget& inner_;
    bool failed_ = false;
};

// The matrix cannot be read back: a check after an apply that failed writes it again even
// though the blocks it can read are equal; once written, the next check writes nothing.
TEST(Verify, ACheckAfterAFailedApplyWritesWhatTheCheckCannotSee) {
    Devices d;
    ASSERT_NO_FATAL_FAILURE(d.ApplyAll());
    LockedProfile published;
    published.Set(*d.profile, d.macros);
    CollectingReporter reporter;
    ApplyThreads threads(published, reporter);
    std::counting_semaphore<8> checked{0};
    std::vector<std::pair<bool, int>> heard;
    threads.SetVerifyListener([&](DeviceKind, const VerifyResult& r, bool reapplied, int result) {
        EXPECT_EQ(r.state, VerifyState::Equal);
        heard.emplace_back(reapplied, result);
        checked.release();
    });
    DeviceApplyTarget device(d.Dev(DeviceKind::Mouse));
    FailingOnceTarget failing(device);
    ASSERT_TRUE(threads.StartApplyThread(DeviceKind::Mouse, failing));
    ASSERT_TRUE(threads.RequestApply(DeviceKind::Mouse, kMsApplyKeys));
    failing.failed.acquire();
    (void)d.TakeTrace();
    ASSERT_TRUE(threads.RequestVerify(DeviceKind::Mouse));
    checked.acquire();
    EXPECT_NE(d.TakeTrace().find("SET dev 06"), std::string::npos) << "the matrix is written again";
    ASSERT_TRUE(threads.RequestVerify(DeviceKind::Mouse));
    checked.acquire();
    threads.StopApplyThreads();
    EXPECT_FALSE(HasSet(d.TakeTrace()));
    EXPECT_EQ(heard, (std::vector<std::pair<bool, int>>{{true, 1}, {false, 1}}));
    EXPECT_EQ(reporter.messages.size(), 1u) << "the failed apply is told once";
}

// A check that joins a waiting request checks first, and that apply still writes its
// blocks even when the device holds the profile.
TEST(Verify, ACheckJoiningAWaitingRequestKeepsItsWrite) {
    Devices d;
    ASSERT_NO_FATAL_FAILURE(d.ApplyAll());
    LockedProfile published;
    published.Set(*d.profile, d.macros);
    CollectingReporter reporter;
    DeviceApplyTarget device(d.Dev(DeviceKind::Pad));
    ApplyThreads threads(published, reporter);
    std::binary_semaphore checked{0};
    std::vector<bool> heard;
    threads.SetVerifyListener([&](DeviceKind, const VerifyResult&, bool reapplied, int) {
        heard.push_back(reapplied);
        checked.release();
    });
    GatedTarget gated(device);
    ASSERT_TRUE(threads.StartApplyThread(DeviceKind::Pad, gated));
    ASSERT_TRUE(threads.RequestApply(DeviceKind::Pad, kPadApplyAll));
    gated.WaitApplies(1);
    ASSERT_TRUE(threads.RequestApply(DeviceKind::Pad, kPadApplyAll));
    ASSERT_TRUE(threads.RequestVerify(DeviceKind::Pad));
    gated.Open();
    checked.acquire();  // the joined request: checked, equal, and still written
    gated.WaitApplies(2);
    threads.StopApplyThreads();
    EXPECT_EQ(heard, std::vector<bool>{false});
}

// quobelctl verify's lines and exit code, on the same devices.
TEST(Verify, DeviceCheckLinesAndExitCode) {
    Devices d;
    ASSERT_NO_FATAL_FAILURE(d.ApplyAll());
    CollectingReporter reporter;
    RecordingSleeper sleeper;
    const auto check = [&](DeviceKind k) {
        return CheckDevice(k, d.rig.cfg, *d.rig.sim, reporter, sleeper, *d.profile);
    };
    std::vector<DeviceCheck> all{check(DeviceKind::Mouse), check(DeviceKind::Keyboard), check(DeviceKind::Pad)};
    EXPECT_EQ(FormatDeviceCheck(all[0]), std::vector<std::string>{"mouse 1a2b:0001 holds the current profile"});
    EXPECT_EQ(DeviceCheckExitCode(all), 0);

    ASSERT_EQ(d.rig.sim->Mouse()->Poke(kMouseGeneralId, 20, std::array<std::uint8_t, 1>{0xEE}), "");
    d.rig.sim->Pad()->Unplug();
    all = {check(DeviceKind::Mouse), check(DeviceKind::Keyboard), check(DeviceKind::Pad)};
    const std::vector<std::string> lines = FormatDeviceCheck(all[0]);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("mouse 1a2b:0001 differs: general block (report 04): byte 20 device ee profile ", 0), 0u)
        << lines[0];
    EXPECT_EQ(FormatDeviceCheck(all[2]), std::vector<std::string>{"pad 1a2b:0003 absent"});
    EXPECT_EQ(DeviceCheckExitCode(all), 1);
    // An absent device does not count; nothing present at all does.
    EXPECT_EQ(DeviceCheckExitCode({all[1], all[2]}), 0);
    EXPECT_EQ(DeviceCheckExitCode({all[2]}), 1);
}

// The simulated devices with a file standing for each node.
class NodeBackend final : public HidBackend {
public:
    NodeBackend(HidBackend& inner, std::string node) : inner_(inner), node_(std::move(node)) {}
    [[nodiscard]] bool Available() const override { return inner_.Available(); }
    [[nodiscard]] OpenResult Open(const OpenRequest& r) override { return inner_.Open(r); }
    [[nodiscard]] Presence Probe(const OpenRequest& r) override { return inner_.Probe(r); }
    [[nodiscard]] std::vector<std::string> Nodes(std::string_view filter) override {
        return PathMatches("USB#VID_1a2b&PID_0001#0", filter) ? std::vector{node_} : std::vector<std::string>{};
    }

private:
    HidBackend& inner_;
    std::string node_;
};

TEST(Verify, AnotherProgramHoldingTheNodeIsNamed) {
    DeviceRig rig;
    test::TempDir dir;
    const std::string node = dir / "hidraw3";
    std::ofstream(node) << "x";
    NodeBackend hid(*rig.sim, node);
    test::HoldingChild holder(node);
    ASSERT_GT(holder.pid(), 0);
    const std::vector<DeviceStatus> st = ConfiguredDeviceStatus(rig.cfg, &hid);
    ASSERT_EQ(st.size(), 3u);
    EXPECT_EQ(FormatDeviceStatus(st[0]),
              "mouse 1a2b:0001 present, also open in sleep (pid " + std::to_string(holder.pid()) + ")");
    EXPECT_EQ(FormatDeviceStatus(st[1]), "keyboard 1a2b:0002 present");
    EXPECT_EQ(HolderNote(st[0].holders), "Also open in sleep (pid " + std::to_string(holder.pid()) + ").");

    // A check that cannot read the device names the holder too.
    rig.sim->Mouse()->FailNextExchanges(100);
    CollectingReporter reporter;
    RecordingSleeper sleeper;
    auto p = std::make_unique<ProfileData>();
    p->dwProfileID = 1;
    const DeviceCheck c = CheckDevice(DeviceKind::Mouse, rig.cfg, hid, reporter, sleeper, *p);
    const std::vector<std::string> lines = FormatDeviceCheck(c);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("also open in sleep (pid "), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace quobel
