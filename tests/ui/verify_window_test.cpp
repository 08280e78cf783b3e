// The window reads its devices back after they arrive and after a resume, and writes the
// current profile again only to a device that lost it.

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "config/key_info.h"
#include "device/macro_packing.h"
#include "macro/macro_file.h"
#include "macro/macro_folder.h"
#include "macro/new_id.h"
#include "platform/ini.h"
#include "ui/main/drv_set_dlg.h"
#include "ui/main/sleep_watch.h"
#include "ui/skin/png_btn.h"
#include "ui/window_fixture.h"

namespace quobel::test {
namespace {

// A private message bus standing for the system bus, where the test plays logind.
class PrivateBus {
public:
    PrivateBus() {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) return;
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                       QStringLiteral("--print-address=1")});
        if (!daemon_.waitForStarted(5000)) return;
        for (int i = 0; i < 50 && !daemon_.canReadLine(); ++i) daemon_.waitForReadyRead(100);
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateBus() {
        if (!logind_.isEmpty()) QDBusConnection::disconnectFromBus(logind_);
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.terminate();  // the daemon this test started
            daemon_.waitForFinished(5000);
        }
    }
    [[nodiscard]] const QString& Address() const { return address_; }
    // PrepareForSleep(sleeping) from the name logind owns.
    bool EmitPrepareForSleep(bool sleeping) {
        if (logind_.isEmpty()) {
            logind_ = QStringLiteral("test-logind");
            QDBusConnection c = QDBusConnection::connectToBus(address_, logind_);
            if (!c.registerService(QStringLiteral("org.freedesktop.login1"))) return false;
        }
        QDBusMessage m = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                    QStringLiteral("org.freedesktop.login1.Manager"),
                                                    QStringLiteral("PrepareForSleep"));
        m << sleeping;
        return QDBusConnection(logind_).send(m);
    }

private:
    QProcess daemon_;
    QString address_;
    QString logind_;
};

// The shipped configuration with the check on, its devices fresh (they hold nothing).
struct CheckWindow : WindowFixture {
    CheckWindow() { config.gVar.bVerifyOnArrival = 1; }
    bool StartAndSettle() {
        if (!Start()) return false;
        spy = std::make_unique<QSignalSpy>(wnd.get(), &CQuobelDlg::deviceChecked);
        return true;
    }
    // Waits for the check of kind; whether it wrote the profile again.
    bool Checked(DeviceKind kind, bool* reapplied) {
        for (int waited = 0; waited < 10000; waited += 50) {
            for (int i = 0; i < spy->count(); ++i) {
                if (spy->at(i).at(0).toInt() != static_cast<int>(kind)) continue;
                *reapplied = spy->at(i).at(1).toBool();
                spy->removeAt(i);
                return true;
            }
            QTest::qWait(50);
        }
        return false;
    }
    std::unique_ptr<QSignalSpy> spy;
};

std::vector<SimDevice::DumpEntry> Dump(SimDevice& d) { return d.Dump(); }

bool SameDump(const std::vector<SimDevice::DumpEntry>& a, const std::vector<SimDevice::DumpEntry>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].bytes != b[i].bytes) return false;
    }
    return true;
}

TEST(DeviceCheck, StartUpWritesFreshDevicesAndAForgottenMouseGetsTheProfileBack) {
    CheckWindow f;
    ASSERT_TRUE(f.StartAndSettle());
    bool reapplied = false;
    for (DeviceKind k : kDeviceKinds) {
        ASSERT_TRUE(f.Checked(k, &reapplied)) << KindName(k);
        EXPECT_TRUE(reapplied) << KindName(k) << ": fresh devices hold nothing";
    }
    // A fresh apply through the Apply button: the state the device must come back to.
    f.modals.AnswerNext(f.RunProgress());
    WindowFixture::Click(f.wnd->Btn(CQuobelDlg::kApply));
    ASSERT_EQ(f.progressResult, 1);
    const auto applied = Dump(*f.sim->Mouse());

    // The mouse lost power and comes back.
    f.sim->Mouse()->Unplug();
    f.sim->Mouse()->Forget();
    EXPECT_FALSE(SameDump(Dump(*f.sim->Mouse()), applied));
    f.sim->Mouse()->Plug();
    ASSERT_TRUE(f.Checked(DeviceKind::Mouse, &reapplied));
    EXPECT_TRUE(reapplied);
    EXPECT_TRUE(SameDump(Dump(*f.sim->Mouse()), applied));
    EXPECT_EQ(f.wnd->Progress(), nullptr);  // no progress window for it
    EXPECT_TRUE(f.reporter.messages.empty());
}

TEST(DeviceCheck, AResumeOnThePrivateBusReadsBackOnlyRewritingAPokedDevice) {
    PrivateBus bus;
    if (bus.Address().isEmpty()) GTEST_SKIP() << "no dbus-daemon";
    CheckWindow f;
    f.systemBus = bus.Address().toStdString();
    ASSERT_TRUE(f.StartAndSettle());
    bool reapplied = false;
    // Fresh devices at start: written, as after a power loss.
    ASSERT_TRUE(f.Checked(DeviceKind::Mouse, &reapplied));
    EXPECT_TRUE(reapplied);
    ASSERT_TRUE(f.Checked(DeviceKind::Pad, &reapplied));
    EXPECT_TRUE(reapplied);
    const auto mouse = Dump(*f.sim->Mouse());
    const auto pad = Dump(*f.sim->Pad());

    // Equal: the resume reads each device and writes nothing (the RV_3 mouse: its
    // general and mode blocks; the pad: its general block).
    const int ms_before = f.sim->Mouse()->Exchanges();
    const int pad_before = f.sim->Pad()->Exchanges();
    ASSERT_TRUE(bus.EmitPrepareForSleep(true));  // going to sleep: nothing
    ASSERT_TRUE(bus.EmitPrepareForSleep(false));
    ASSERT_TRUE(f.Checked(DeviceKind::Mouse, &reapplied));
    EXPECT_FALSE(reapplied);
    ASSERT_TRUE(f.Checked(DeviceKind::Pad, &reapplied));
    EXPECT_FALSE(reapplied);
    EXPECT_EQ(f.sim->Mouse()->Exchanges() - ms_before, 2);
    EXPECT_EQ(f.sim->Pad()->Exchanges() - pad_before, 1);
    EXPECT_TRUE(SameDump(Dump(*f.sim->Mouse()), mouse));

    // Another program changed one byte of the pad: found, written again.
    const std::uint8_t held = f.sim->Pad()->Block(48)[2];
    ASSERT_EQ(f.sim->Pad()->Poke(48, 2, std::array{static_cast<std::uint8_t>(held + 1)}), "");
    ASSERT_TRUE(bus.EmitPrepareForSleep(false));
    ASSERT_TRUE(f.Checked(DeviceKind::Pad, &reapplied));
    EXPECT_TRUE(reapplied);
    EXPECT_TRUE(SameDump(Dump(*f.sim->Pad()), pad));
    ASSERT_TRUE(f.Checked(DeviceKind::Mouse, &reapplied));
    EXPECT_FALSE(reapplied);
}

// The macro folder is read on a worker while the window shows. The check at start
// writes fresh devices again: what it writes must carry the macros the keys run, not
// the empty list the window holds before the folder's list arrives.
TEST(DeviceCheck, TheRewriteAtStartCarriesTheMacrosOfTheKeys) {
    CheckWindow f;
    f.config.gVar.bVerifyOnArrival = 0;
    ASSERT_TRUE(f.Start());
    MacroRecord r = NewMacroRecord("Sprint", SystemIdGenerator());
    r.events[0] = {'W', 1, 50};
    r.events[1] = {'W', 0, 0};
    ASSERT_TRUE(save_macro(r, MacroFolderOf(f.config.szDataPath)));
    const std::uint32_t id = f.wnd->Macros().Add(r)->MacroID;
    for (auto& mode : f.wnd->CurrentProfile()->Ms.Keys) {
        mode[2].FunID = MakeFunID(kFunMacro, 0);
        mode[2].MacroID = id;
    }
    std::array<std::uint8_t, kMacroSlotBytes> slot{};
    ASSERT_GT(mouse::StMacro_To_HdMacro(r, slot, f.config.limits, f.config.gVar.nMacProtocol), 0u);
    f.wnd->SaveProfileFiles();
    f.wnd.reset();

    // The next start, over fresh devices, with the check on.
    f.config.gVar.bVerifyOnArrival = 1;
    f.waitForMacros = false;
    ASSERT_TRUE(f.StartAndSettle());
    const auto holds_macro = [&] {
        const std::vector<std::uint8_t> block = f.sim->Mouse()->Block(6);
        return block.size() >= slot.size() && std::equal(slot.begin(), slot.end(), block.begin());
    };
    // Without the window's event loop the folder's list cannot arrive: whatever the
    // mouse is written with meanwhile is written without it.
    const std::vector<std::uint8_t> fresh = f.sim->Mouse()->Block(6);
    for (int i = 0; i < 20 && f.sim->Mouse()->Block(6) == fresh; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    if (f.sim->Mouse()->Block(6) != fresh) {
        EXPECT_TRUE(holds_macro()) << "written before the macros arrived";
    }
    bool reapplied = false;
    ASSERT_TRUE(f.Checked(DeviceKind::Mouse, &reapplied));
    EXPECT_TRUE(reapplied);
    EXPECT_TRUE(holds_macro());
    EXPECT_TRUE(f.reporter.messages.empty());
}

TEST(DeviceCheck, WithTheOptionOffNothingIsReadBackOrWritten) {
    CheckWindow f;
    f.config.gVar.bVerifyOnArrival = 0;
    ASSERT_TRUE(f.StartAndSettle());
    const auto initial = Dump(*f.sim->Pad());
    f.sim->Pad()->Unplug();
    QTRY_VERIFY(f.wnd->Transport(DeviceKind::Pad)->GetHandle() == nullptr);
    f.sim->Pad()->Plug();
    QTRY_VERIFY(f.wnd->Transport(DeviceKind::Pad)->GetHandle() != nullptr);
    QTest::qWait(300);
    EXPECT_EQ(f.spy->count(), 0);
    EXPECT_TRUE(SameDump(Dump(*f.sim->Pad()), initial));  // still as it was made
}

// The Settings check box turns the check off and keeps the choice in lang.ini.
TEST(DeviceCheck, TheSettingsCheckBoxTurnsItOff) {
    CheckWindow f;
    ASSERT_TRUE(f.Start());
    f.modals.AnswerNext([&](QDialog& d) {
        auto* dlg = qobject_cast<CDrvSetDlg*>(&d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg || !dlg->VerifyCheck()) return 2;
        dlg->show();
        EXPECT_TRUE(dlg->VerifyCheck()->IsChecked());
        QTest::mouseClick(dlg->VerifyCheck(), Qt::LeftButton);
        dlg->SoundEdit()->clear();  // keeps the profile's sound
        WindowFixture::Click(dlg->OkButton());
        return dlg->result();
    });
    WindowFixture::Click(f.wnd->Btn(CQuobelDlg::kDrv));
    EXPECT_EQ(f.config.gVar.bVerifyOnArrival, 0);
    const IniFile ini = IniFile::Load(f.config.szDataPath + "lang.ini");
    EXPECT_EQ(ini.Get("OPT", "VerifyOnArrival"), std::optional(std::string("0")));
}

// Without a bus the watch says so and nothing else happens.
TEST(DeviceCheck, NoBusMeansNoResumeWatch) {
    SleepWatch watch(QStringLiteral("unix:path=/nonexistent/quobel-no-bus"));
    EXPECT_FALSE(watch.Watching());
}

}  // namespace
}  // namespace quobel::test
