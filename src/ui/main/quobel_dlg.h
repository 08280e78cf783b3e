#pragma once
// CQuobelDlg: the one top-level window. It owns the device objects of the configured
// kinds, their apply threads, the profiles and the macros; it lays out and hosts the
// setting pages of the selected device and carries the buttons, the device list, the
// section headers, the tray icon and the automatic profile switch.
//
// Everything runs on the window's thread. The apply threads and the mouse's service
// thread reach the window only by queued calls; the window reaches them only through
// ApplyThreads and the transports.

#include <QIcon>
#include <QImage>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "base/reporter.h"
#include "config/config.h"
#include "config/device_kinds.h"
#include "config/text_table.h"
#include "device/apply_thread.h"
#include "device/device_pair.h"
#include "macro/macro_list.h"
#include "platform/hid/hid.h"
#include "platform/hotplug/hotplug.h"
#include "profile/profile_list.h"
#include "ui/pages/page.h"
#include "ui/skin/msg_sign.h"
#include "ui/skin/skin.h"

class QLineEdit;
class QMenu;
namespace quobel::sdk {
class Host;
class Server;
}
class QSystemTrayIcon;

namespace quobel {

class CComboBtn;
class CDpiDlg;
class CKBColorDlg;
class CKeyMarkDlg;
class CKeyMsDlg;
class CLedKbDlg_642Std;
class CLedMsDlg_5307Std;
class CLedPadDlg_Std;
class CNotifyDlg;
class CPadMarkDlg;
class CPngBtn;
class CProfileControls;
class CProgressDlg;
class CRateDlg;
class CSysDlg;
class CTreeCtrlEx;
class IdGenerator;
class LoopingSound;
class ProcessList;
class QtTranslations;
class Sleeper;
class SleepWatch;
class SystemPointer;
struct TreeItem;

// What the composition root (the application, a test) hands the window. Everything
// outlives the window.
struct WindowEnv {
    Config* config = nullptr;          // read by start-up, with the data folder
    TextTable* texts = nullptr;
    Reporter* reporter = nullptr;      // plain system boxes
    // The HID access of each kind (mouse, keyboard, pad); null: none.
    std::array<HidBackend*, 3> hid{};
    std::array<Sleeper*, 3> sleeper{};  // pauses of the device exchanges, per kind
    Modals* modals = nullptr;
    const ProcessList* processes = nullptr;  // null: no automatic switch
    IdGenerator* ids = nullptr;
    // The desktop's pointer settings, written with the mouse's flag 8; null leaves them
    // alone (simulated devices, tests).
    SystemPointer* pointer = nullptr;
    // Arrival and removal of devices (udev, or the simulated devices); null: none.
    HotplugSource* hotplug = nullptr;
    QFont font;                        // the application font
    // False: the tray icon is not added even where TrayIcon asks for it (no system tray).
    bool trayAvailable = true;
    // Qt's own texts, selected again after a language change; null: left as they are.
    QtTranslations* qtTexts = nullptr;
    // The port of the lighting SDK server to start with the window; 0: off.
    std::uint16_t sdkPort = 0;
    // The D-Bus address logind's sleep signal is heard on; empty: the system bus.
    QString systemBus;
};

// Positions of the window's elements, from the options and the current sensor.
struct MainLayout {
    QRect title, minBtn, exitBtn, keyArea, msArea, macro, combo, proCaption, add, del, more, edit528,
        devList, devListCaption, home, drv, version, restore, apply;
    QPoint headers, msMark, padMark;
    bool homeCaption = false;  // placed automatically: captioned with tc_web
};
[[nodiscard]] MainLayout ComputeMainLayout(const GVar& g, const SensorCfg* sensor, bool mouse_configured);

class CQuobelDlg : public QWidget, public PageHost {
    Q_OBJECT
public:
    enum Button { kMin, kExit, kRestore, kApply, kMacro, kAdd, kDel, kMore, kHome, kDrv, kButtons };
    static constexpr int kHeaders = 6;
    static constexpr int kUsedHeaders = 4;
    static constexpr int kDevListId = 256;
    static constexpr int kAutoSwitchMs = 1300;
    // A change that reached a device is saved once no further one came for this long
    // (a slider's stream of changes is one save).
    static constexpr int kSaveQuietMs = 400;
    // Ticks of the automatic switch without the linked program before the profile that
    // was current before the switch comes back (a program that restarts at once, or a
    // process list read while it changes, is not an end).
    static constexpr int kSwitchBackTicks = 2;
    // The window menu's last item; empty: the item and its separator are left out.
    static constexpr const char* kAboutItem = "&About Quobel...";

    explicit CQuobelDlg(WindowEnv env, QWidget* parent = nullptr);
    ~CQuobelDlg() override;

    // Start-up of the window. False when the window must close at once (a message
    // was shown); the caller then ends.
    bool OnInitDialog();

    // PageHost.
    [[nodiscard]] const SkinContext& Skin() const override { return m_ctx; }
    [[nodiscard]] Config& Cfg() override { return *m_env.config; }
    [[nodiscard]] ProfileData* CurrentProfile() override { return m_profiles.Current(); }
    [[nodiscard]] MacroList& Macros() override { return m_macros; }
    [[nodiscard]] CHidDrv* Transport(DeviceKind kind) override { return m_devs[Index(kind)].drv.get(); }
    [[nodiscard]] CHidDev* Device(DeviceKind kind) override { return m_devs[Index(kind)].dev.get(); }
    void RequestApply(DeviceKind kind, std::uint32_t flags) override;
    void RequestApplyJoining(DeviceKind kind, std::uint32_t flags) override;
    void PausePreview(bool pause) override;
    [[nodiscard]] Modals& Modal() override { return *m_env.modals; }
    [[nodiscard]] Log& GetLog() override;
    [[nodiscard]] QWidget* Window() override { return this; }
    [[nodiscard]] QImage WindowBackground() const override { return m_imgBkg; }

    // The lighting SDK server on 127.0.0.1:port (the next port when it is taken, said on
    // standard error and in the log). Its clients' changes come to OnSdkChange by queued
    // calls. False (with the reason on standard error) when it cannot listen.
    bool StartSdkServer(std::uint16_t port);
    void StopSdkServer();
    // The port served; 0 while the server is off.
    [[nodiscard]] std::uint16_t SdkServerPort() const;
    // The driver settings' switch: on serves the port of the command line or of [OPT].
    void SetSdkServer(bool on);

    // The tray's double click, a second start: shows the window (profiles reloaded
    // when it was hidden).
    void OnConfig();
    // The tray icon was clicked (QSystemTrayIcon::ActivationReason).
    void OnTrayActivated(int reason);
    // Closes the macro editor and open message boxes, then the window.
    void Exit();
    void SelectProfile(std::uint32_t id);
    void ShowKind(DeviceKind kind);
    void ExpandSection(int index);
    void ReloadTexts();
    // False (nothing changed) when the selected skin has no main_nr.png.
    bool ReloadSkin();
    // Changes the shared configuration while no device thread reads its description.
    void ChangeConfig(const std::function<void(Config&)>& change);
    // After the selected language changed: its texts, Qt's texts, ReloadTexts.
    void ReloadLanguage();
    // The one looping sound of the window: a profile's, or a preview of one.
    void PlayLoopingSound(const QString& path);
    void StopSound();
    // The file that loops now; empty when none does.
    [[nodiscard]] const QString& PlayingSound() const { return m_szPlaying; }
    // One tick of the automatic profile switch.
    void AutoSwitch();
    // A change reached a device (or must outlive the window): the profiles are saved
    // after a quiet time.
    void ScheduleSave();
    // Saves now what changed since the last save: the pages' state, the profiles and
    // the current id (session end, close, a signal to end).
    void FlushSave();
    [[nodiscard]] bool SavePending() const { return m_saveTimer.isActive(); }
    // Writes pro.dct and curid.dct where they differ from what was last loaded or
    // saved; nothing before the profiles were loaded (a window started hidden).
    void SaveProfileFiles();
    // UM_KEYCLICK, UM_KEYRCLICK and UM_LEDMODE of the keyboard pages.
    void OnKeyClick(int slot);
    void OnKeyRClick(int slot);
    void OnLedMode(int mode);
    // The window menu at a screen position (right click on the background, Alt+Space).
    void OpenSystemMenu(QPoint global);
    // Its About item: the title and the version in a message box.
    void OnAbout();
    // Device events (quobel_dlg_events.cpp), on the window's thread. A device arrived
    // or was removed: searched or dropped by the kind its name carries.
    void OnDeviceChange(const DeviceEvent& event);
    // A notification report of the mouse: popup, DPI level and key mode.
    void OnDeviceBehavior(std::uint32_t report);
    // Open attempts after an arrival: a pause, then FindDev, at most this many times.
    static constexpr int kArrivalTries = 6;
    static constexpr std::array<int, 3> kArrivalPauseMs = {200, 100, 100};

    // What tests and the screenshots look at.
    [[nodiscard]] CPngBtn* Btn(Button b) const { return m_btn[b]; }
    [[nodiscard]] CPngBtn* Header(int i) const { return m_headers[static_cast<std::size_t>(i)]; }
    [[nodiscard]] int ExpandedSection() const { return m_nExpanded; }
    [[nodiscard]] CTreeCtrlEx* DeviceList() const { return m_pDevList; }
    [[nodiscard]] CComboBtn* ProfileCombo() const { return m_pCombo; }
    [[nodiscard]] CProfileControls* ProfileControls() const { return m_pProfileCtl; }
    [[nodiscard]] DeviceKind SelectedKind() const { return m_selKind; }
    [[nodiscard]] CProList& Profiles() { return m_profiles; }
    [[nodiscard]] ApplyThreads& Threads() { return *m_threads; }
    [[nodiscard]] bool HasTray() const { return m_pTray != nullptr; }
    // The tray icon's menu (owned by the window): open the window, exit.
    [[nodiscard]] QMenu* MakeTrayMenu();
    [[nodiscard]] bool ShowPermission() const { return m_bShowPermission; }
    [[nodiscard]] const MainLayout& Layout() const { return m_layout; }
    // The macro folder has been read (on a worker, while the window shows).
    [[nodiscard]] bool MacrosLoaded() const { return m_bMacrosLoaded; }
    // The pages, built and brought up to the current profile first where start-up or a
    // profile change left that for later.
    [[nodiscard]] CPage* SectionPage(int header) {
        return Built(DeviceKind::Mouse, m_sectionPage[static_cast<std::size_t>(header)]);
    }
    [[nodiscard]] CKeyMarkDlg* MouseMark() { return Built(DeviceKind::Mouse, m_pKeyMark); }
    [[nodiscard]] CKeyMsDlg* MouseButtons() { return Built(DeviceKind::Mouse, m_pKeyMs); }
    [[nodiscard]] CDpiDlg* DpiPage() { return Built(DeviceKind::Mouse, m_pDpi); }
    [[nodiscard]] CSysDlg* SysPage() { return Built(DeviceKind::Mouse, m_pSys); }
    [[nodiscard]] CRateDlg* RatePage() { return Built(DeviceKind::Mouse, m_pRate); }
    [[nodiscard]] CLedMsDlg_5307Std* MouseLight() { return Built(DeviceKind::Mouse, m_pLedMs); }
    [[nodiscard]] CKBColorDlg* Keyboard() { return Built(DeviceKind::Keyboard, m_pKbColor); }
    [[nodiscard]] CLedKbDlg_642Std* KeyboardLight() { return Built(DeviceKind::Keyboard, m_pLedKb); }
    [[nodiscard]] CPadMarkDlg* PadMark() { return Built(DeviceKind::Pad, m_pPadMark); }
    [[nodiscard]] CLedPadDlg_Std* PadLight() { return Built(DeviceKind::Pad, m_pLedPad); }
    // The mode popup; null without a configured mouse.
    [[nodiscard]] CNotifyDlg* Notify();
    // The DPI level the mouse last reported.
    [[nodiscard]] int CurrentDpiIndex() const { return m_nCurDpi; }
    // Open attempts of kind that are still to come after an arrival (0: none pending).
    [[nodiscard]] int ArrivalTriesLeft(DeviceKind kind) const;
    // The text of the last tray balloon shown (empty: none).
    [[nodiscard]] const QString& LastBalloon() const { return m_lastBalloon; }
    // The progress window of the apply that runs now, or null.
    [[nodiscard]] CProgressDlg* Progress() const { return m_pProgress; }
    // The window menu once it was opened, or null.
    [[nodiscard]] QMenu* SystemMenu() const { return m_pSysMenu; }
    // The macro-in-use check the macro editor gets: true (message shown) when the
    // current profile assigns the macro.
    bool MacroInUse(std::uint32_t macro_id);

    static std::size_t Index(DeviceKind kind) { return static_cast<std::size_t>(kind) - 1; }

    // Reads a present device back on its apply thread and writes the current profile
    // again when the device does not hold it (VerifyOnArrival; device/verify.h).
    void CheckDevice(DeviceKind kind);
    // The same for every present device (start-up, resume).
    void CheckPresentDevices();

signals:
    // The window has closed for good; the application ends.
    void closed();
    // A device was read back (kind as DeviceKind); reapplied: it did not hold the profile.
    void deviceChecked(int kind, bool reapplied);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class QueuedReporter;

    // The apply threads' check results reach this thread; the resume signal is heard.
    void WatchDeviceChecks();
    // The no-access message with the command that installs the udev rule, and where
    // pkexec exists, the offer to run it.
    void OfferUdevRule(const QStringList& kinds);

    bool CreateDevices();
    bool Build();
    void BuildButtons();
    void BuildMousePages();
    void BuildKeyboardPages();
    void BuildPadPages();
    void BuildDeviceList();
    void AddDeviceListItem(DeviceKind kind, bool select);
    // The kind's device-list caption, greyed with "not connected" while its device is not.
    void MarkDeviceItem(DeviceKind kind);
    [[nodiscard]] bool Connected(DeviceKind kind);
    // The pages and device-list item of a kind first found after start.
    void AddKindPages(DeviceKind kind);
    void ApplyShape();
    void AddTray();
    void LoadProfiles();
    void PlayProfileSound();
    // Refreshes the selected kind's pages; the other kinds' wait until they show.
    void RefreshPages();
    void RefreshKindPages(DeviceKind kind);
    // Builds kind's pages where start-up left them for after the first frame (hidden
    // unless kind is selected); false when there was nothing to build.
    bool BuildPages(DeviceKind kind);
    // BuildPages, then a refresh where a profile change left them stale.
    void EnsurePages(DeviceKind kind);
    // EnsurePages, and for the mouse its later sections too: every page of the kind.
    void EnsureEveryPage(DeviceKind kind);
    // A page of kind, after EnsureEveryPage (the member is read once they exist).
    template <typename T>
    [[nodiscard]] T* Built(DeviceKind kind, T* const& page) {
        EnsureEveryPage(kind);
        return page;
    }
    void SetKindVisible(DeviceKind kind, bool on);
    // After the first frame. The other kinds' pages and the mouse's later sections are
    // built when they are first shown or stored (a few ms): they are mostly pictures,
    // megabytes a person may never look at.
    void EndStartPictures();
    // The program's icon (appico.ico, else appico.png), read at its first use: after the
    // first frame, unless the tray needs it sooner. Its decoder is a plugin the first
    // frame does without.
    const QIcon& AppIcon();
    void PreloadFirstFrame();
    // The kind the window shows first: the first of the kinds found at start.
    [[nodiscard]] std::optional<DeviceKind> FirstPresentKind() const;
    // The mouse's pointer and report-rate sections: closed at start, so made after the
    // first frame, or at once when asked for before.
    void BuildMouseSections();
    void StorePages(DeviceKind kind);
    // Runs the progress window over an apply of kind's thread; false when nothing ran.
    bool RunProgressApply(DeviceKind kind);
    // Switches to a profile as the automatic switch does: written to the devices at once.
    void AutoSelect(std::uint32_t id);
    void OnApply();
    void OnRestore();
    void OnMacro();
    void OnHomePage();
    void OnDriverSettings();
    void OnExitButton();
    void OnListItemClick(int id, TreeItem* item);
    void PlaceMacroButton();
    // The shown headers from the top, the page of header index (−1: none) under it.
    void PlaceSections(int index);
    void UpdateProfileCombo();
    bool GunCheckOk() const;
    void Publish();
    // The macro folder is read on a worker; its list reaches this thread by a queued
    // call. Until then, what needs the macros (applies, the macro editor) waits for it:
    // AfterMacros runs f at once when they are there, else when they arrive.
    void StartMacroScan();
    void OnMacrosLoaded(MacroList list);
    void AfterMacros(std::function<void()> f);
    // A lighting SDK client's change, on the window's thread: made to the current
    // profile, shown on the pages, written through the apply thread, stored on save.
    void OnSdkChange(DeviceKind kind, const ProfileChange& change, std::uint32_t flags, bool save);
    [[nodiscard]] QString Text(const char* id) const;
    // The device list's caption of a kind, in the current language.
    [[nodiscard]] QString KindCaption(DeviceKind kind) const;
    void Info(const QString& text, MsgSign sign = MsgSign::kInfo);
    CPngBtn* MakeButton(const QRect& r, const char* base, const char* over, const char* down, const QString& caption);
    CPngBtn* MakeHotArea(const QRect& r, const QString& caption);
    void Teardown();
    void StartHotplug();
    void ArrivalAttempt(DeviceKind kind);
    void OnDeviceOpened(DeviceKind kind);
    void SensorAutoSwitch();
    void OnDeviceGone();
    void ShowBalloon(const QString& text);

    WindowEnv m_env;
    SkinContext m_ctx;
    CProList m_profiles;
    MacroList m_macros;
    bool m_bMacrosLoaded = false;
    std::vector<std::function<void()>> m_afterMacros;
    std::jthread m_macroScan;  // joined at teardown
    std::unique_ptr<QueuedReporter> m_applyReporter;
    LockedProfile m_published;
    std::array<DevicePair, 3> m_devs;
    std::array<std::unique_ptr<DeviceApplyTarget>, 3> m_targets;
    std::unique_ptr<ApplyThreads> m_threads;  // after the targets: stopped before they go
    // The lighting SDK server; stopped before the apply threads.
    std::unique_ptr<sdk::Host> m_sdkHost;
    std::unique_ptr<sdk::Server> m_sdkServer;
    unsigned m_nSdkStale = 0;  // kinds whose pages a queued refresh brings up to date
    SleepWatch* m_pSleepWatch = nullptr;  // child: logind's resume signal
    unsigned m_nPresent = 0;                  // bit 0 mouse, 1 keyboard, 2 pad
    // The same bits: kinds that get pages, kinds whose pages exist, and kinds whose
    // pages missed a profile change while hidden.
    unsigned m_nPagesWanted = 0;
    unsigned m_nPagesBuilt = 0;
    unsigned m_nPagesStale = 0;
    // The pictures read while the window and its pages are built at start (the window
    // background, above all) are decoded once; kept until the last kind's pages are built.
    std::optional<PictureCacheScope> m_startPictures;
    // The first frame's large pictures, decoded beside the window's build.
    std::optional<PicturePreload> m_preload;
    DeviceKind m_selKind = DeviceKind::Mouse;
    bool m_bShowPermission = true;
    bool m_bTornDown = false;
    bool m_bClosing = false;
    std::optional<QIcon> m_icon;  // see AppIcon
    QImage m_imgBkg;
    MainLayout m_layout;
    std::array<CPngBtn*, kButtons> m_btn{};
    std::array<CPngBtn*, kHeaders> m_headers{};
    std::array<CPage*, kHeaders> m_sectionPage{};
    int m_nExpanded = -1;
    CComboBtn* m_pCombo = nullptr;
    CProfileControls* m_pProfileCtl = nullptr;  // a child of the window
    CTreeCtrlEx* m_pDevList = nullptr;
    QLineEdit* m_pEdit528 = nullptr;
    CKeyMarkDlg* m_pKeyMark = nullptr;
    CKeyMsDlg* m_pKeyMs = nullptr;
    CDpiDlg* m_pDpi = nullptr;
    CSysDlg* m_pSys = nullptr;
    CRateDlg* m_pRate = nullptr;
    CLedMsDlg_5307Std* m_pLedMs = nullptr;
    CKBColorDlg* m_pKbColor = nullptr;
    CLedKbDlg_642Std* m_pLedKb = nullptr;
    CPadMarkDlg* m_pPadMark = nullptr;
    CLedPadDlg_Std* m_pLedPad = nullptr;
    CNotifyDlg* m_pNotify = nullptr;
    CProgressDlg* m_pProgress = nullptr;
    QRect m_rcKbHint;
    QSystemTrayIcon* m_pTray = nullptr;
    QMenu* m_pSysMenu = nullptr;
    std::unique_ptr<LoopingSound> m_pSound;  // made with the first sound played
    QString m_szPlaying;
    QTimer m_autoSwitch;
    QTimer m_saveTimer;
    bool m_bProfilesLoaded = false;
    std::optional<std::vector<std::uint8_t>> m_savedImage;  // pro.dct as last loaded or saved (ProDctBytes)
    std::uint32_t m_savedCurId = 0;          // curid.dct as last loaded or saved
    // The automatic switch: the profile it switched to (0: none), the one that was
    // current before, and the ticks since the linked program was last seen.
    std::uint32_t m_autoTo = 0;
    std::uint32_t m_autoFrom = 0;
    int m_nAutoGone = 0;
    QPoint m_ptDrag;
    bool m_bDragging = false;
    bool m_bPainted = false;  // the first paint has been marked
    bool m_bFirstFrame = false;  // the first frame is on the screen
    // Device events.
    std::array<QTimer*, 3> m_arrival{};       // the pause before each open attempt
    std::array<int, 3> m_nArrivalTries{};     // attempts made since the last arrival
    int m_nCurDpi = 0;
    QString m_lastBalloon;
};

}  // namespace quobel
