/*
 * Runs the program's main skinned window. It makes a driver and a device for each configured kind,
 * finds which of them are attached, lays out its controls from the configuration's coordinates,
 * and builds a kind's pages only when that kind is first shown. Page edits go into the current
 * profile, and Publish hands that profile to the apply threads. Applies wait until the background
 * macro scan has delivered its list, and a single-shot timer writes the profile files once edits
 * go quiet. Work reported on other threads (device reports, apply failures, profile amendments,
 * the macro list) reaches the window as queued calls on its own thread. A periodic timer switches
 * profiles while a linked program runs and switches back after it ends, and Teardown stops
 * everything once, from the destructor.
 */
#include "ui/main/quobel_dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "base/log.h"
#include "config/device_ident.h"
#include "device/device_status.h"
#include "base/utf16.h"
#include "config/data_init.h"
#include "config/key_info.h"
#include "config/key_names.h"
#include "device/apply_flags.h"
#include "macro/macro_folder.h"
#include "platform/process.h"
#include "sdk/sdk_server.h"
#include "profile/profile_store.h"
#include "ui/key_layout.h"
#include "ui/looping_sound.h"
#include "ui/keymap.h"
#include "ui/macro/macro_dlg.h"
#include "ui/main/profile_controls.h"
#include "ui/main/progress_dlg.h"
#include "ui/main/startup_trace.h"
#include "ui/modals.h"
#include "ui/pages/dpi_dlg.h"
#include "ui/pages/kb_color_dlg.h"
#include "ui/pages/key_mark_dlg.h"
#include "ui/pages/key_ms_dlg.h"
#include "ui/pages/led_kb_dlg.h"
#include "ui/pages/led_ms_dlg.h"
#include "ui/pages/led_pad_dlg.h"
#include "ui/pages/mouse_page_ground.h"
#include "ui/pages/pad_mark_dlg.h"
#include "ui/pages/rate_dlg.h"
#include "ui/pages/sys_dlg.h"
#include "ui/skin/caption.h"
#include "ui/skin/accessible.h"
#include "ui/skin/combo_btn.h"
#include "ui/skin/msg_dlg.h"
#include "ui/skin/notify_dlg.h"
#include "ui/skin/png_btn.h"
#include "ui/skin/skin_look.h"
#include "ui/skin/skin_menu.h"
#include "ui/skin/tree_ctrl.h"

namespace quobel {

namespace {

QRect R(int x, int y, int w, int h) { return {x, y, w, h}; }
// A rectangle's right and bottom edges as the layout table counts them (exclusive).
int Right(const QRect& r) { return r.x() + r.width(); }
int Bottom(const QRect& r) { return r.y() + r.height(); }

// Caption ids of the mouse section headers, one per section index. The same index is used by
// m_headers, m_sectionPage and ExpandSection: 0 is the DPI page, 1 the lighting page, 2 the system
// page and 3 the rate page.
constexpr std::array<const char*, CQuobelDlg::kUsedHeaders> kHeaderTexts = {"tc_ms2", "tc_ms3", "tc_ms4", "tc_ms5"};

// The left column's captions and footer rows (home page, settings, version): one
// left-aligned column.
constexpr int kColumnLine = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;

// Mouse firmware types that get the lighting section page. For any other value section 1 has no
// page, so PlaceSections hides its header.
bool MouseLightingFw(int fw) { return fw == 3 || fw == 5 || fw == 7 || fw == 8 || fw == 9 || fw == 10; }

}  // namespace

// Places every fixed rectangle of the window from the configuration's anchor points, each row
// chained below or to the right of the one before it. Only the title, the key and mouse areas, the
// profile combo, the device list, the home link, the section headers, restore/apply and the two
// mark pages take their own anchors; the rest follow from them.
MainLayout ComputeMainLayout(const GVar& g, const SensorCfg* sensor, bool mouse_configured) {
    MainLayout l;
    l.minBtn = R(g.ptMinBtn.x, g.ptMinBtn.y, 16, 16);
    // The exit button sits 6 pixels right of the minimise button's exclusive right edge. For
    // example, a minimise button at x 500 ends at 516, which puts exit at 522.
    l.exitBtn = R(Right(l.minBtn) + 6, l.minBtn.y(), 16, 16);
    // The program's name in the title band: right of the skin's mark at its left end, on
    // the minimise button's line, up to 16 pixels before it.
    constexpr int kTitleX = 38;
    // For example, a minimise button at x 500 gives a title 500 - 16 - 38 = 446 wide. The width is
    // clamped to 0 when that button sits left of x 54.
    l.title = R(kTitleX, l.minBtn.center().y() - 10, std::max(0, l.minBtn.x() - 16 - kTitleX), 20);
    l.keyArea = R(g.ptKeyMsDlg.x, g.ptKeyMsDlg.y, 240, 290);
    int ms_h = 290;
    // For example, nKeyH 20, nKeyNum 6 and nKeyY 10 give (20 + 25) * 6 + 10 + 2 = 282. Without a
    // configured mouse or without a sensor description, the area keeps the key area's height of
    // 290.
    if (mouse_configured && sensor != nullptr) ms_h = (sensor->nKeyH + 25) * sensor->nKeyNum + sensor->nKeyY + 2;
    l.msArea = R(g.ptKeyMsDlg.x, g.ptKeyMsDlg.y, 240, ms_h);
    // One place on every page (a button that jumps between pages reads as two), centred
    // in the column under the taller of the two page areas; the group rule under it
    // stays clear.
    l.macro = R(l.keyArea.x() + (l.keyArea.width() - 100) / 2, std::max(Bottom(l.msArea), Bottom(l.keyArea)) + 10,
                100, 24);
    l.combo = R(l.msArea.x() + 12, g.nProfileGpY, 189, 25);
    // The "profile" caption sits 25 pixels above the combo and is as wide as it.
    l.proCaption = R(l.combo.x(), l.combo.y() - 25, l.combo.width(), 20);
    // The add, delete and menu buttons form one row 10 below the combo, 70 apart (46 wide plus a
    // 24 gap). For example, a combo at x 20 puts them at 20, 90 and 160.
    l.add = R(l.combo.x(), Bottom(l.combo) + 10, 46, 20);
    l.del = R(Right(l.add) + 24, l.add.y(), 46, 20);
    l.more = R(Right(l.del) + 24, l.add.y(), 46, 20);
    // The text field sits 40 below the button row, as wide as the combo. BuildButtons creates it
    // hidden.
    l.edit528 = R(l.combo.x(), Bottom(l.add) + 40, 189, 20);
    l.devList = R(l.combo.x(), g.nDevListGpY, 180, 80);
    // The caption is offset 2 pixels into the list yet ends at the list's right edge. For a list
    // 180 wide that makes it 178 wide.
    l.devListCaption = R(l.devList.x() + 2, l.devList.y() - 25, Right(l.devList) - (l.devList.x() + 2), 20);
    const Rect& h = g.rcHomePageBtn;
    // A configured home-page rectangle at least one pixel wide is used as it is. Otherwise the
    // link becomes a row under the device list, at nDrvGpY when that is set or 10 below the list.
    // homeCaption then tells BuildButtons to label the row with the web address text.
    if (h.right - h.left >= 1) {
        l.home = R(h.left, h.top, h.right - h.left, h.bottom - h.top);
    } else {
        l.home = R(l.devList.x(), g.nDrvGpY != 0 ? g.nDrvGpY : Bottom(l.devList) + 10, l.devList.width(), 20);
        l.homeCaption = true;
    }
    // The driver-settings row directly follows the home link and the version row follows it. Both
    // are 30 wider than the text field: 189 + 30 = 219.
    l.drv = R(l.edit528.x(), Bottom(l.home), l.edit528.width() + 30, 20);
    l.version = R(l.edit528.x(), Bottom(l.drv), l.edit528.width() + 30, 20);
    l.headers = QPoint(g.ptDpiDlg.x, g.ptDpiDlg.y);
    l.restore = R(g.ptResetBtn.x, g.ptResetBtn.y, 92, 27);
    // Apply shares the restore button's row, 8 pixels to its right.
    l.apply = R(Right(l.restore) + 8, l.restore.y(), 89, 27);
    l.msMark = QPoint(g.ptMsMarkDlg.x, g.ptMsMarkDlg.y);
    l.padMark = QPoint(g.PadDev.ptPadDlg.x, g.PadDev.ptPadDlg.y);
    return l;
}

// Failures of an apply, reported on an apply thread, shown on the window's thread.
class CQuobelDlg::QueuedReporter final : public Reporter {
public:
    // The window only gives the queued call its thread and lifetime. The target is copied into
    // each call, and a null target drops the report.
    QueuedReporter(QObject* window, Reporter* target) : window_(window), target_(target) {}
    // Both views are copied into strings before queuing, because the caller's text need not
    // outlive this call while the window's thread runs it later.
    void Report(std::string_view caption, std::string_view text) override {
        QMetaObject::invokeMethod(
            window_, [t = target_, c = std::string(caption), s = std::string(text)] { if (t) t->Report(c, s); },
            Qt::QueuedConnection);
    }

private:
    QObject* window_;
    Reporter* target_;
};

// Fills the skin context from the configuration, then wires the apply machinery. The queued
// reporter and the amend listener are set up before ApplyThreads is built on m_published and that
// reporter. No device exists yet: CreateDevices makes them during OnInitDialog.
CQuobelDlg::CQuobelDlg(WindowEnv env, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_env(std::move(env)) {
    const Config& cfg = *m_env.config;
    m_ctx.gvar = &cfg.gVar;
    m_ctx.texts = m_env.texts;
    m_ctx.reporter = m_env.reporter;
    m_ctx.szAppPath = cfg.szAppPath;
    m_ctx.font = m_env.font;
    // Tray mode 1 starts the window hidden; any other mode shows it at start, because OnInitDialog
    // calls OnConfig while this flag is set.
    m_bShowPermission = cfg.gVar.nTrayIcon != 1;
    setAttribute(Qt::WA_TranslucentBackground);
    setFont(m_env.font);
    m_applyReporter = std::make_unique<QueuedReporter>(this, m_env.reporter);
    // What an apply stores in its profile (the CJ_1 mouse's forced rate) reaches the
    // live profile on this thread.
    m_published.SetAmendListener([this](std::uint32_t id, ProfileChange change) {
        // The change runs on the window's thread against the profile with that id. If that profile
        // was deleted meanwhile, Find fails and the change is dropped.
        QMetaObject::invokeMethod(
            this,
            [this, id, change = std::move(change)] {
                if (ProfileData* p = m_profiles.Find(id)) change(*p);
            },
            Qt::QueuedConnection);
    });
    m_threads = std::make_unique<ApplyThreads>(m_published, *m_applyReporter);
    // This is copied to the apply threads before any of them starts, in OnInitDialog.
    m_threads->SetGoWithNoDev(cfg.gVar.bGoWithNoDev != 0);
    WatchDeviceChecks();
    m_autoSwitch.setInterval(kAutoSwitchMs);
    connect(&m_autoSwitch, &QTimer::timeout, this, &CQuobelDlg::AutoSwitch);
    // Each ScheduleSave restarts this timer. A burst of edits therefore writes the files once,
    // kSaveQuietMs after the last one.
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(kSaveQuietMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &CQuobelDlg::SaveProfileFiles);
    // The key filter sees every key message before it is dispatched.
    qApp->installEventFilter(this);
}

// Teardown sets m_bTornDown on its first run, so any later call returns at once.
CQuobelDlg::~CQuobelDlg() { Teardown(); }

Log& CQuobelDlg::GetLog() { return ProcessLog(); }

QString CQuobelDlg::Text(const char* id) const { return m_ctx.Text(id); }

void CQuobelDlg::Info(const QString& text, MsgSign sign) { (void)m_env.modals->Info(m_ctx, this, text, sign); }

// Makes a driver and device pair for each configured kind. The first failure stops the loop with a
// report, taken from kNoObjects by the kind's index, and makes window start-up fail. Kinds that
// are not configured keep empty pairs, so Transport and Device give null for them.
bool CQuobelDlg::CreateDevices() {
    Config& cfg = *m_env.config;
    static constexpr std::array<const char*, 3> kNoObjects = {"No Mouse Assigned", "No Keyboard Assigned",
                                                              "No Mouse Pad Assigned"};
    for (DeviceKind kind : kDeviceKinds) {
        if (!IsConfigured(cfg.gVar, kind)) continue;
        const std::size_t i = Index(kind);
        const DeviceEnv denv{m_env.hid[i], &cfg, m_env.reporter, m_env.sleeper[i]};
        m_devs[i] = MakeDevicePair(kind, denv, &m_macros);
        if (!m_devs[i].drv || !m_devs[i].dev) {
            if (m_env.reporter) m_env.reporter->Report("", kNoObjects[i]);
            return false;
        }
        // Set before the apply threads start: they read it.
        if (kind == DeviceKind::Mouse) static_cast<CDev5307&>(*m_devs[i].dev).SetSystemPointer(m_env.pointer);
        // The service thread hands the mouse's reports to the window's thread.
        (void)m_devs[i].drv->Init([this](std::uint32_t report) {
            QMetaObject::invokeMethod(this, [this, report] { OnDeviceBehavior(report); }, Qt::QueuedConnection);
        });
    }
    return true;
}

// Start-up in a fixed order: devices, presence, layout and pages, apply threads, macro scan,
// hotplug, timers, SDK server and tray, then show or stay hidden. Returning false (device creation
// failed, no device present while nSuwnd is 0, or no skin background) ends window start-up.
bool CQuobelDlg::OnInitDialog() {
    Config& cfg = *m_env.config;
    const GVar& g = cfg.gVar;
    // The pages read the window background and their pictures many times over.
    const PictureCacheScope pictures;
    if (!CreateDevices()) return false;
    StartupMark("devices");
    setWindowTitle(QString::fromStdString(g.pszTitle));

    // Which configured devices are here; one that is attached but may not be opened is
    // named with the way to allow it.
    QStringList no_access;
    for (DeviceKind kind : kDeviceKinds) {
        CHidDrv* drv = Transport(kind);
        if (!drv) continue;
        // A device counts as present only when FindDev returns 1. Otherwise Probe tells a device
        // that may not be opened from one that is attached but could not be opened.
        if (drv->FindDev() == 1) {
            // One bit per kind at its index. For example, kinds at indices 0 and 2 present give
            // 0b101 = 5.
            m_nPresent |= 1u << Index(kind);
        } else if (const Presence presence = drv->Probe(); presence == Presence::NoAccess) {
            no_access << KindCaption(kind);
        } else if (presence == Presence::Present && drv->Env().hid) {
            // Attached and allowed, yet not opened: another program may hold it.
            const DeviceIdent id = IdentOf(cfg, kind);
            const std::vector<ProcessHolder> holders = DeviceHolders(*drv->Env().hid, id.vid, id.pid);
            LogPrint("the %s could not be opened. %s", KindName(kind).data(), HolderNote(holders).c_str());
            // The failure is always logged, but the user is only told when some holding process
            // was named.
            if (!holders.empty())
                Info(Text("tc_openfail").arg(KindCaption(kind), QString::fromStdString(FormatHolders(holders))),
                     MsgSign::kError);
        }
    }
    if (!no_access.isEmpty()) {
        LogPrint("no access to: %s", qPrintable(no_access.join(", ")));
        OfferUdevRule(no_access);
    }
    // With nSuwnd nonzero the window opens even when no device is present, with no pages and no
    // apply thread.
    if (m_nPresent == 0 && g.nSuwnd == 0) {
        Info(Text("tc_msg13"), MsgSign::kError);
        return false;
    }
    StartupMark("found");
    // This needs m_nPresent, because the first kind shown decides which pictures are preloaded.
    PreloadFirstFrame();
    if (!Build()) return false;
    StartupMark("built");

    // Only present kinds get an apply target, kept in m_targets, and an apply thread of their own.
    for (DeviceKind kind : kDeviceKinds) {
        if (!(m_nPresent & (1u << Index(kind)))) continue;
        m_targets[Index(kind)] = std::make_unique<DeviceApplyTarget>(*m_devs[Index(kind)].dev);
        m_threads->StartApplyThread(kind, *m_targets[Index(kind)]);
    }
    StartMacroScan();
    StartHotplug();
    StartupMark("threads-macros");
    m_autoSwitch.start();
    if (m_env.sdkPort != 0) (void)StartSdkServer(m_env.sdkPort);
    if (g.nTrayIcon == 1 || g.nTrayIcon == 3) AddTray();
    // The window holds the keyboard until Tab goes to a control (no control shows the
    // focus mark at start, and Space or Enter press nothing the user did not tab to).
    setFocus(Qt::OtherFocusReason);
    if (m_bShowPermission) OnConfig();
    // Started hidden: no first frame ends the pictures kept for the start.
    if (!m_bShowPermission) QTimer::singleShot(0, this, &CQuobelDlg::EndStartPictures);
    StartupMark("shown");

    auto* ms = dynamic_cast<CDrv5307*>(Transport(DeviceKind::Mouse));
    // Firmware types 2, 3 and 8 take the mouse's reported level. Any other type takes the sensor's
    // default level, raised to at least 0: a default of -1 selects level 0.
    if (m_pDpi && cfg.pSensorCfg()) {
        // Only these firmware types report their level when they are found.
        const bool reported = ms && (g.nMsFw == 2 || g.nMsFw == 3 || g.nMsFw == 8);
        m_pDpi->SelectDpiLevel(reported ? ms->CurrentDpiLevel() : std::max(cfg.pSensorCfg()->nDefLevel, 0));
    }
    // The mouse's current mode is written into the profile. Mode 1 gives nMode 0 and mode 2 gives
    // nMode 1. Mode 0 (which is also what "no mouse driver" gives) or any other value leaves the
    // profile untouched, and the key page is refreshed only when nMode changed.
    const int cur_mode = ms ? ms->CurrentMode() : 0;
    if (ProfileData* p = m_profiles.Current(); p && (cur_mode == 1 || cur_mode == 2)) {
        const int md = cur_mode != 1 ? 1 : 0;
        LogPrint("g_nCurMode=%x, md=%x, Ms.nMode=%x", static_cast<unsigned>(cur_mode), static_cast<unsigned>(md),
                 static_cast<unsigned>(p->Ms.nMode));
        if (p->Ms.nMode != md && m_pKeyMs) {
            p->Ms.nMode = md;
            m_pKeyMs->RefreshFromProfile();
        }
    }
    // What the devices found at start hold, with the key mode they run.
    CheckPresentDevices();
    return true;
}

// The skin background decides the window's size and shape; without it the build reports the error
// and fails. m_startPictures holds the start-up pictures until EndStartPictures.
bool CQuobelDlg::Build() {
    const Config& cfg = *m_env.config;
    const GVar& g = cfg.gVar;
    m_startPictures.emplace();
    m_imgBkg = LoadPicture(m_ctx.SkinPath("main_nr.png"));  // see PreloadFirstFrame
    if (m_imgBkg.isNull()) {
        if (m_env.reporter) m_env.reporter->Report("Error", "Load skins failed.");
        return false;
    }
    setFixedSize(m_imgBkg.size());
    ApplyShape();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->availableGeometry();
        int x = s.x() + (s.width() - width()) / 2;
        int y = s.y() + (s.height() - height()) / 2;
        // The window is centred on the primary screen's free area, and an axis that lands off it
        // falls back to 10. For example, a 2000-wide window on a 1920-wide screen at x 0 gives x =
        // -40, which becomes 10.
        if (x < 1 || x > s.width()) x = 10;
        if (y < 1 || y > s.height()) y = 10;
        move(x, y);
    }
    m_layout = ComputeMainLayout(g, cfg.pSensorCfg(), IsConfigured(g, DeviceKind::Mouse));
    BuildButtons();
    // Only the selected kind's pages are in the first frame; ShowKind builds them, the
    // others follow once it is on the screen.
    m_nPagesWanted = m_nPresent;
    BuildDeviceList();
    // With no device present no kind is shown, and m_selKind keeps its initial value.
    if (const std::optional<DeviceKind> first = FirstPresentKind()) ShowKind(*first);
    return true;
}

// Returns the first present kind in kDeviceKinds order, or nullopt when m_nPresent is 0.
std::optional<DeviceKind> CQuobelDlg::FirstPresentKind() const {
    for (DeviceKind kind : kDeviceKinds) {
        if (m_nPresent & (1u << Index(kind))) return kind;
    }
    return std::nullopt;
}

// Returns false when the kind is not present or its pages already exist, so each kind is built at
// most once. Pages built after a profile is loaded are marked stale, so EnsurePages refreshes them
// before first use.
bool CQuobelDlg::BuildPages(DeviceKind kind) {
    const unsigned bit = 1u << Index(kind);
    if (!(m_nPagesWanted & bit) || (m_nPagesBuilt & bit)) return false;
    m_nPagesBuilt |= bit;
    const PictureCacheScope pictures;
    switch (kind) {
        case DeviceKind::Mouse: BuildMousePages(); break;
        case DeviceKind::Keyboard: BuildKeyboardPages(); break;
        case DeviceKind::Pad: BuildPadPages(); break;
    }
    // Children made before the window shows would show with it.
    if (kind != m_selKind) SetKindVisible(kind, false);
    // Made after the profile was loaded: refreshed before they are shown or used.
    if (m_profiles.Current()) m_nPagesStale |= bit;
    return true;
}

// Builds the kind's pages if needed, then refreshes them from the current profile when they are
// stale. The stale bit is cleared before the refresh, so a refresh that leads back here does not
// repeat itself.
void CQuobelDlg::EnsurePages(DeviceKind kind) {
    BuildPages(kind);
    const unsigned bit = 1u << Index(kind);
    if (m_nPagesStale & bit) {
        m_nPagesStale &= ~bit;
        RefreshKindPages(kind);
    }
}

// Like EnsurePages, but for the mouse it also makes the system and rate sections, which
// BuildMousePages leaves for later.
void CQuobelDlg::EnsureEveryPage(DeviceKind kind) {
    EnsurePages(kind);
    if (kind == DeviceKind::Mouse) BuildMouseSections();
}

// Loaded once and cached. A null .ico is logged and the .png is tried; whatever that gives is
// kept, even if it is also null.
const QIcon& CQuobelDlg::AppIcon() {
    if (!m_icon) {
        const std::string& folder = m_env.config->szAppPath;
        m_icon = QIcon(QString::fromStdString(folder + "appico.ico"));
        if (m_icon->isNull()) {
            LogPrint("Load Icon err=%x", 2);
            m_icon = QIcon(QString::fromStdString(folder + "appico.png"));
        }
    }
    return *m_icon;
}

// Drops the pictures held for start-up. It runs after the first frame, or on the first event-loop
// pass when the window starts hidden.
void CQuobelDlg::EndStartPictures() {
    m_startPictures.reset();
    m_preload.reset();
}

// Queues for decoding the pictures of the first frame: the mouse mark page and mouse ground when a
// mouse is the first present kind, plus the background.
void CQuobelDlg::PreloadFirstFrame() {
    // The pages of the kind shown first; the background last, as the build takes it at
    // once and so decodes it itself.
    QStringList paths;
    if (FirstPresentKind() == DeviceKind::Mouse) paths << CKeyMarkDlg::PicturePaths(m_ctx) << MousePageGroundPath(m_ctx);
    paths << m_ctx.SkinPath("main_nr.png");
    m_preload.emplace(std::move(paths));
}

// A key colour of 0 leaves the window rectangular. Otherwise the masked picture replaces the
// background.
void CQuobelDlg::ApplyShape() {
    // Pixels within 10 above the key colour leave the window.
    const Colour key = m_ctx.gvar->clrMask;
    if (key == 0) return;
    m_imgBkg = ApplyColourKeyMask(this, m_imgBkg, key, 10);
}

// Only the rectangle's top-left corner is used; the button takes the size of its own picture. A
// null result leaves the slot empty, and later code checks for that.
CPngBtn* CQuobelDlg::MakeButton(const QRect& r, const char* base, const char* over, const char* down,
                                const QString& caption) {
    CPngBtn* b = CPngBtn::Create(m_ctx, this, m_imgBkg, r.topLeft(), QString::fromLatin1(base),
                                 QString::fromLatin1(over), QString::fromLatin1(down), CPngBtn::kPush, false, caption);
    if (b) b->setGeometry(QRect(r.topLeft(), b->size()));
    return b;
}

// A hot area is a button whose three state pictures are all the same cut of the background, so it
// looks like part of the window and shows only its caption and cursor.
CPngBtn* CQuobelDlg::MakeHotArea(const QRect& r, const QString& caption) {
    auto* b = new CPngBtn(m_ctx, this);
    const QImage cut = CropBackground(m_imgBkg, r);
    b->SetPictures(cut, cut, cut);
    b->setGeometry(r);
    b->SetBackground(m_imgBkg);
    b->SetTextFormat(kColumnLine);
    b->SetCaption(caption);
    return b;
}

void CQuobelDlg::BuildButtons() {
    const GVar& g = *m_ctx.gvar;
    const MainLayout& l = m_layout;
    m_btn[kMin] = MakeButton(l.minBtn, "min_nr.png", "min_ov.png", "min_ov.png", {});
    m_btn[kExit] = MakeButton(l.exitBtn, "exit_nr.png", "exit_ov.png", "exit_ov.png", {});
    m_btn[kRestore] = MakeButton(l.restore, "button3_nr.png", "button3_ov.png", "button3_dn.png", Text("tc_restore"));
    m_btn[kApply] = MakeButton(l.apply, "button3_nr.png", "button3_ov.png", "button3_dn.png", Text("tc_apply"));
    m_btn[kMacro] = MakeButton(l.macro, "btn_nr.png", "btn_ov.png", "btn_dn.png", Text("tc_macro"));
    m_btn[kAdd] = MakeButton(l.add, "add_nr.png", "add_ov.png", "add_dn.png", {});
    m_btn[kDel] = MakeButton(l.del, "del_nr.png", "del_ov.png", "del_dn.png", {});
    m_btn[kMore] = MakeButton(l.more, "dot_nr.png", "dot_ov.png", "dot_dn.png", {});
    m_btn[kHome] = MakeHotArea(l.home, l.homeCaption ? Text("tc_web") : QString());
    m_btn[kDrv] = MakeHotArea(l.drv, Text("tc_ms16"));
    // The driver-settings row is created in every case but shown only when bShowDrvOpt is set.
    m_btn[kDrv]->setVisible(g.bShowDrvOpt != 0);
    m_btn[kHome]->setCursor(Qt::PointingHandCursor);
    // The picture-only buttons are named for what they do.
    const auto name = [this](Button b, const char* text_id) { NameControl(m_btn[b], m_ctx, text_id); };
    name(kMin, "tc_minimize");
    name(kExit, "tc_exit");
    name(kAdd, "tc_pro_new");
    name(kDel, "tc_pro_del");
    name(kMore, "tc_pro_menu");
    name(kHome, "tc_home");

    m_pCombo = CComboBtn::Create(m_ctx, this, m_imgBkg, l.combo.topLeft(), "combo_nr.png", "combo_ov.png",
                                 "combo_dn.png");
    NameControl(m_pCombo, m_ctx, "tc_protitle");
    // Without an id generator in the environment, the system's own is used.
    m_pProfileCtl = new CProfileControls(*this, m_env.ids ? *m_env.ids : SystemIdGenerator());
    m_pProfileCtl->Connect(m_pCombo, m_btn[kAdd], m_btn[kDel], m_btn[kMore]);

    m_pEdit528 = new QLineEdit(this);
    m_pEdit528->setObjectName("edit528");
    m_pEdit528->setFrame(false);
    m_pEdit528->setGeometry(l.edit528);
    // The field's text takes the skin's normal button text colour on black.
    m_pEdit528->setStyleSheet(QStringLiteral("QLineEdit { background: black; color: %1; }")
                                  .arg(ToQColor(g.clrBtnTxtNr).name()));
    m_pEdit528->hide();

    // Each click first closes any open skin menu. Buttons that MakeButton could not create are
    // skipped.
    const auto on = [this](Button b, void (CQuobelDlg::*fn)()) {
        if (m_btn[b]) {
            connect(m_btn[b], &QAbstractButton::clicked, this, [this, fn] {
                CSkinMenu::DestroyMenuEx();
                (this->*fn)();
            });
        }
    };
    on(kExit, &CQuobelDlg::OnExitButton);
    on(kMin, &CQuobelDlg::showMinimized);
    on(kApply, &CQuobelDlg::OnApply);
    on(kRestore, &CQuobelDlg::OnRestore);
    on(kMacro, &CQuobelDlg::OnMacro);
    on(kHome, &CQuobelDlg::OnHomePage);
    on(kDrv, &CQuobelDlg::OnDriverSettings);
}

// The mouse's mark page exists only when mouse_nr.png is found in the skin folder or, failing
// that, the common folder; it takes the picture's size. The key page and section pages start
// hidden until ShowKind.
void CQuobelDlg::BuildMousePages() {
    const Config& cfg = *m_env.config;
    const GVar& g = cfg.gVar;
    QImage mouse = LoadPicture(m_ctx.SkinPath("mouse/mouse_nr.png"));
    if (mouse.isNull()) mouse = LoadPicture(m_ctx.CommonPath("mouse/mouse_nr.png"));
    if (!mouse.isNull()) {
        m_pKeyMark = new CKeyMarkDlg(*this, this, m_layout.msMark);
        m_pKeyMark->resize(mouse.size());
    }
    m_pKeyMs = new CKeyMsDlg(*this, this);
    m_pKeyMs->setGeometry(m_layout.msArea);
    m_pKeyMs->hide();
    for (int i = 0; i < kUsedHeaders; ++i) {
        // The headers start 31 apart (header i at headers.y + 31 * i), but PlaceSections restacks
        // them 30 apart when a section opens. A header whose picture fails to load stays null and
        // never shows.
        const QRect r(m_layout.headers + QPoint(0, i * 31), QSize(245, 25));
        CPngBtn* h = MakeButton(r, "header_nr.png", "header_nr.png", "header_ov.png", Text(kHeaderTexts[i]));
        if (!h) continue;
        h->SetCaption(h->Caption(), 12);
        m_headers[static_cast<std::size_t>(i)] = h;
        connect(h, &QAbstractButton::clicked, this, [this, i] {
            CSkinMenu::DestroyMenuEx();
            ExpandSection(i);
        });
    }
    m_pDpi = new CDpiDlg(*this, this);
    // The mode block went to the mouse at once (or came from it).
    connect(m_pKeyMs, &CKeyMsDlg::ModeSwitched, this, &CQuobelDlg::ScheduleSave);
    // The gun mouse's key mode shows or hides the rate and lighting pages; when the one on
    // display goes, the first page shows.
    connect(m_pKeyMs, &CKeyMsDlg::PageSetChanged, this, [this] {
        // The gun-mouse page set only matters while the mouse is shown. The section that was open
        // is re-expanded; if its header is now hidden, PlaceSections leaves m_nExpanded at -1, and
        // ShowKind then opens the first available section.
        if (m_selKind != DeviceKind::Mouse) return;
        const int shown = m_nExpanded;
        ExpandSection(shown);
        if (shown >= 0 && m_nExpanded != shown) ShowKind(DeviceKind::Mouse);
    });
    // Sections 0 and 1 exist from the start. Sections 2 and 3 come from BuildMouseSections when
    // first asked for.
    m_sectionPage[0] = m_pDpi;
    if (MouseLightingFw(g.nMsFw)) {
        m_pLedMs = new CLedMsDlg_5307Std(*this, this);
        m_pLedMs->SetMarkPage(m_pKeyMark);
        // The lighting page is as high as its effect's rows: the headers under it follow.
        connect(m_pLedMs, &CLedMsDlg_5307Std::HeightChanged, this, [this] {
            if (m_nExpanded == 1) PlaceSections(1);
        });
        m_sectionPage[1] = m_pLedMs;
    }
    for (CPage* p : m_sectionPage) {
        if (p) p->hide();
    }
}

// Gives null when no mouse is configured, so callers must check for it.
CNotifyDlg* CQuobelDlg::Notify() {
    // Made for its first popup: the start does not wait for its picture.
    if (!m_pNotify && IsConfigured(*m_ctx.gvar, DeviceKind::Mouse)) {
        m_pNotify = new CNotifyDlg(m_ctx, this);
        // No fixed place: it shows over the window, or in the tray's corner while the
        // window is hidden.
        m_pNotify->Init();
    }
    return m_pNotify;
}

// Runs only after the mouse pages exist and only once, because m_pSys marks it done. Both new
// pages are refreshed at once when a profile is already loaded, since they were made after it.
void CQuobelDlg::BuildMouseSections() {
    if (!(m_nPagesBuilt & (1u << Index(DeviceKind::Mouse))) || m_pSys) return;
    const PictureCacheScope pictures;
    m_pSys = new CSysDlg(*this, this);
    m_pRate = new CRateDlg(*this, this);
    // A key-mode switch shows the rate of the new mode.
    connect(m_pKeyMs, &CKeyMsDlg::ModeSwitched, m_pRate, [this](int) { m_pRate->ShowCurrentMode(); });
    m_sectionPage[2] = m_pSys;
    m_sectionPage[3] = m_pRate;
    for (CPage* p : std::initializer_list<CPage*>{m_pSys, m_pRate}) {
        p->hide();
        if (m_profiles.Current()) p->RefreshFromProfile();
    }
}

// The keyboard's picture page starts in lighting mode. With firmware 20 the lighting page is added
// over the key area and drives that picture's mode through OnLedMode.
void CQuobelDlg::BuildKeyboardPages() {
    m_pKbColor = new CKBColorDlg(*this, this);
    m_pKbColor->SetMode(CKBColorDlg::kModeLighting);
    // The picture places itself from the keyboard description (rcKB).
    connect(m_pKbColor, &CKBColorDlg::keyClicked, this, &CQuobelDlg::OnKeyClick);
    connect(m_pKbColor, &CKBColorDlg::keyRightClicked, this, &CQuobelDlg::OnKeyRClick);
    // The hint area sits 5 pixels under the picture; geometry().bottom() is inclusive, hence the
    // +1. For example, a picture bottom of 300 puts the hint's top at 306, and the area is 496 by
    // 40.
    m_rcKbHint = QRect(m_pKbColor->x() + 4, m_pKbColor->geometry().bottom() + 1 + 5, 496, 40);
    if (m_env.config->gVar.nKbFw == 20) {
        m_pLedKb = new CLedKbDlg_642Std(*this, this);
        m_pLedKb->SetPicture(m_pKbColor);
        m_pLedKb->setGeometry(m_layout.keyArea);
        connect(m_pLedKb, &CLedKbDlg_642Std::ledModeChanged, this, &CQuobelDlg::OnLedMode);
    }
}

// The pad's mark page exists only when pad_nr.png loads, sized to it; the lighting page only with
// pad firmware 40.
void CQuobelDlg::BuildPadPages() {
    const QImage pad = LoadPicture(m_ctx.SkinPath("pad_nr.png"));
    if (!pad.isNull()) {
        m_pPadMark = new CPadMarkDlg(*this, this);
        m_pPadMark->setGeometry(QRect(m_layout.padMark, pad.size()));
    }
    if (m_env.config->gVar.nPadFw == 40) {
        m_pLedPad = new CLedPadDlg_Std(*this, this);
        m_pLedPad->SetMarkPage(m_pPadMark);
        m_pLedPad->setGeometry(m_layout.keyArea);
        m_pLedPad->hide();
    }
}

// One row per present kind, in kDeviceKinds order, with the first one selected. Each row stores
// its kind as the item value, which OnListItemClick reads back. The list is built either way, but
// shown only when bShowDevList is set.
void CQuobelDlg::BuildDeviceList() {
    const GVar& g = *m_ctx.gvar;
    m_pDevList = new CTreeCtrlEx(m_ctx, this);
    m_pDevList->Create(kDevListId, m_imgBkg, m_layout.devList, {}, {}, m_ctx.font);
    m_pDevList->SetRowHeight(26);
    m_pDevList->SetIconBox(20);
    // Alpha 200 over the configured colour's RGB, so the background shows faintly through the
    // list.
    m_pDevList->SetBkgColour((200u << 24) | (ToQColor(g.clrLstBoxBkg).rgb() & 0xFFFFFF));
    m_pDevList->SetSelColour(ToQColor(g.clrLstBoxItem).rgb() & 0xFFFFFF);
    m_pDevList->SetTextColours(g.clrLstBoxTxtNr, g.clrLstBoxTxtDn);
    NameControl(m_pDevList, m_ctx, "tc_msg22");
    bool first = true;
    for (DeviceKind kind : kDeviceKinds) {
        if (!(m_nPresent & (1u << Index(kind)))) continue;
        AddDeviceListItem(kind, first);
        first = false;
    }
    m_pDevList->setVisible(g.bShowDevList != 0);
    connect(m_pDevList, &CTreeCtrlEx::TreeItemClick, this, &CQuobelDlg::OnListItemClick);
}

void CQuobelDlg::AddDeviceListItem(DeviceKind kind, bool select) {
    static constexpr std::array<const char*, 3> kIcons = {"ms.png", "kb.png", "pad.png"};
    const std::size_t i = Index(kind);
    const QString icon = m_ctx.SkinPath(kIcons[i]);
    // The icon path is given only when the picture loads with a nonzero width; otherwise the row
    // has no icon.
    m_pDevList->AddItem(nullptr, false, select, LoadPicture(icon).width() > 0 ? icon : QString(), QString(),
                        static_cast<std::uint32_t>(kind), 0, 5);
    MarkDeviceItem(kind);
}

// A kind counts as connected only while its driver has an open handle. A kind with no driver, or
// whose device has gone, gives false.
bool CQuobelDlg::Connected(DeviceKind kind) {
    const CHidDrv* drv = Transport(kind);
    return drv != nullptr && drv->GetHandle() != nullptr;
}

QString CQuobelDlg::KindCaption(DeviceKind kind) const {
    static constexpr std::array<const char*, 3> kCaptions = {"tc_msg24", "tc_msg25", "tc_msg1"};
    return Text(kCaptions[Index(kind)]);
}

// Renames the kind's row and dims it, with the "device off" text, while the device is not
// connected. It does nothing before the list exists or when the kind has no row.
void CQuobelDlg::MarkDeviceItem(DeviceKind kind) {
    if (!m_pDevList) return;
    TreeItem* item = m_pDevList->FindTopLevel(static_cast<std::uint32_t>(kind));
    if (!item) return;
    // A kind whose device is gone keeps its pages, greyed and said so.
    const bool on = Connected(kind);
    m_pDevList->SetItem(item, KindCaption(kind), static_cast<std::uint32_t>(kind));
    m_pDevList->SetItemDimmed(item, !on, Text("tc_devoff"));
}

// Clicks from any tree other than the device list are ignored. A click on an item with no record
// is shown as an error message.
void CQuobelDlg::OnListItemClick(int id, TreeItem* item) {
    if (id != kDevListId || item == nullptr) return;
    const TreeItemRecord* rec = m_pDevList->FindRecord(item);
    if (rec == nullptr) {
        Info(QStringLiteral("OnListItemClick: pItem=0"), MsgSign::kError);
        return;
    }
    ShowKind(static_cast<DeviceKind>(rec->value));
}

void CQuobelDlg::PlaceMacroButton() {
    CPngBtn* b = m_btn[kMacro];
    if (!b) return;
    const QRect& r = m_layout.macro;
    // The button is moved, and given the background again, only when it is not already at its
    // layout position.
    if (b->pos() != r.topLeft()) {
        b->move(r.topLeft());
        b->SetBackground(m_imgBkg);
    }
}

// Showing the mouse shows only its mark and key pages: ExpandSection decides which headers and
// section show. Hiding it also hides every header and section page.
void CQuobelDlg::SetKindVisible(DeviceKind kind, bool on) {
    switch (kind) {
        case DeviceKind::Mouse:
            for (QWidget* w : std::initializer_list<QWidget*>{m_pKeyMark, m_pKeyMs}) {
                if (w) w->setVisible(on);
            }
            if (on) break;  // the sections open by ExpandSection
            for (std::size_t i = 0; i < kHeaders; ++i) {
                if (m_headers[i]) m_headers[i]->hide();
                if (m_sectionPage[i]) m_sectionPage[i]->hide();
            }
            break;
        case DeviceKind::Keyboard:
            for (QWidget* w : std::initializer_list<QWidget*>{m_pKbColor, m_pLedKb}) {
                if (w) w->setVisible(on);
            }
            break;
        case DeviceKind::Pad:
            for (QWidget* w : std::initializer_list<QWidget*>{m_pPadMark, m_pLedPad}) {
                if (w) w->setVisible(on);
            }
            break;
    }
}

// The kind's pages are built or refreshed before they are shown. The other kinds are hidden and,
// for the mouse, the first section that has both a header and a page opens. The macro button is
// hidden for the pad, and the tab order follows the new layout.
void CQuobelDlg::ShowKind(DeviceKind kind) {
    m_selKind = kind;
    EnsurePages(kind);
    const bool ms = kind == DeviceKind::Mouse, pad = kind == DeviceKind::Pad;
    for (DeviceKind k : {DeviceKind::Pad, DeviceKind::Keyboard, DeviceKind::Mouse}) SetKindVisible(k, k == kind);
    if (ms) {
        int first = -1;
        // For example, with no header for section 0, section 1 opens. When no section qualifies,
        // first stays -1 and every section stays closed.
        for (int i = 0; i < kUsedHeaders && first < 0; ++i) {
            if (m_headers[static_cast<std::size_t>(i)] && m_sectionPage[static_cast<std::size_t>(i)]) first = i;
        }
        ExpandSection(first);
    }
    PlaceMacroButton();
    if (m_btn[kMacro]) m_btn[kMacro]->setVisible(!pad);
    SetReadingTabOrder(this);
    update();
}

// Index -1 closes every section. An index in range with no page yet builds the later mouse
// sections first, so they can open before the rest are made.
void CQuobelDlg::ExpandSection(int index) {
    CSkinMenu::DestroyMenuEx();
    // A section asked for before the first frame made it.
    if (index >= 0 && index < kHeaders && !m_sectionPage[static_cast<std::size_t>(index)]) BuildMouseSections();
    for (std::size_t i = 0; i < kHeaders; ++i) {
        if (m_headers[i]) m_headers[i]->SetChecked(false);
        if (m_sectionPage[i]) m_sectionPage[i]->hide();
    }
    m_nExpanded = -1;
    PlaceSections(index);
}

// Stacks the visible headers 30 apart from the headers' top, with the open section's page directly
// under its header. For example, headers at y 100 and section 0 open with a page 200 high: header
// 0 at 100, its page at 125, and header 1 at 100 + 30 + 200 + 30 = 360.
void CQuobelDlg::PlaceSections(int index) {
    const MsDevCfg& ms = m_ctx.gvar->MsDev;
    int top = m_layout.headers.y();
    for (int i = 0; i < kHeaders; ++i) {
        CPngBtn* h = m_headers[static_cast<std::size_t>(i)];
        if (!h) continue;
        // Header 1 shows only when nShowLed[0] is set, nShowLed[1] is clear and the lighting page
        // exists. Header 3 shows only when bShowUsbRate is set. A hidden header takes no space,
        // and its section cannot open.
        const bool hidden = (i == 1 && (ms.nShowLed[0] == 0 || ms.nShowLed[1] != 0 || !m_sectionPage[1])) ||
                            (i == 3 && ms.bShowUsbRate == 0);
        if (hidden) {
            h->hide();
            continue;
        }
        h->setGeometry(m_layout.headers.x(), top, 245, 25);
        h->SetBackground(m_imgBkg);
        h->show();
        top += 30;
        if (i == index) {
            h->SetChecked(true);
            if (CPage* p = m_sectionPage[static_cast<std::size_t>(i)]) {
                p->move(m_layout.headers.x(), h->y() + h->height());
                p->show();
                top += p->height() + 30;
            }
            m_nExpanded = i;
        }
    }
    SetReadingTabOrder(this);
}

// Pauses or resumes the preview of the picture page of the kind on display, if it has one.
void CQuobelDlg::PausePreview(bool pause) {
    CPicturePage* pic = nullptr;
    switch (m_selKind) {
        case DeviceKind::Mouse: pic = m_pKeyMark; break;
        case DeviceKind::Keyboard: pic = m_pKbColor; break;
        case DeviceKind::Pad: pic = m_pPadMark; break;
    }
    if (pic) pic->SetPreviewPause(pause);
}

void CQuobelDlg::Publish() {
    // With no current profile, nothing is published.
    if (ProfileData* p = m_profiles.Current()) m_published.Set(*p, m_macros);
}

void CQuobelDlg::StartMacroScan() {
    const GVar& g = m_env.config->gVar;
    // The folder and settings are copied into the thread, so it reads nothing from the window. It
    // hands the list back to the window's thread as a queued call, and Teardown joins the thread
    // before the window goes.
    m_macroScan = std::jthread([this, folder = MacroFolderOf(m_env.config->szDataPath), dir = g.nMacroDir,
                                mask = static_cast<std::uint32_t>(g.bMacroHasMsKey)] {
        auto list = std::make_shared<MacroList>();
        LoadMacroFolder(folder, *list, dir, mask);
        QMetaObject::invokeMethod(this, [this, list] { OnMacrosLoaded(std::move(*list)); }, Qt::QueuedConnection);
    });
}

// Takes the scanned macro list. The pages are refreshed so they can name the macros the keys run,
// and the profile is published with it. Then the actions queued by AfterMacros run in their queued
// order.
void CQuobelDlg::OnMacrosLoaded(MacroList list) {
    m_macros = std::move(list);
    m_bMacrosLoaded = true;
    StartupMark("macros");
    // The pages name the macros the keys run; the apply threads get them with the profile.
    if (m_profiles.Current()) RefreshPages();
    Publish();
    // The queue is swapped for an empty one before it runs. An action that calls AfterMacros now
    // runs at once, because the loaded flag is already set.
    for (auto& f : std::exchange(m_afterMacros, {})) f();
}

// Runs f now when the macro list has arrived, otherwise queues it for OnMacrosLoaded. Applies
// therefore never reach the threads with an empty macro list.
void CQuobelDlg::AfterMacros(std::function<void()> f) {
    if (m_bMacrosLoaded) {
        f();
    } else {
        m_afterMacros.push_back(std::move(f));
    }
}

// The apply itself may wait for the macro list, but the save is scheduled at once in either case.
void CQuobelDlg::RequestApply(DeviceKind kind, std::uint32_t flags) {
    AfterMacros([this, kind, flags] {
        Publish();
        (void)m_threads->RequestApply(kind, flags);
    });
    // What the device now holds outlives the window.
    ScheduleSave();
}

void CQuobelDlg::RequestApplyJoining(DeviceKind kind, std::uint32_t flags) {
    AfterMacros([this, kind, flags] {
        Publish();
        (void)m_threads->RequestApplyJoining(kind, flags);
    });
    ScheduleSave();
}

void CQuobelDlg::ScheduleSave() {
    // Nothing is saved before the profiles are loaded, because that would overwrite the files with
    // an empty store, and nothing is saved after teardown.
    if (m_bProfilesLoaded && !m_bTornDown) m_saveTimer.start();
}

// Before the files are written, every kind whose pages were built stores its pages into the
// profile. StorePages builds the later mouse sections if they do not exist yet.
void CQuobelDlg::FlushSave() {
    if (!m_bProfilesLoaded || m_bTornDown) return;
    // What the pages show is what the user set, applied or not.
    for (DeviceKind kind : kDeviceKinds) {
        if (m_nPagesBuilt & (1u << Index(kind))) StorePages(kind);
    }
    SaveProfileFiles();
}

// Replaces the profile store with what the files hold, or with fresh defaults, and selects the
// stored current profile. The final save writes only what differs from disk.
void CQuobelDlg::LoadProfiles() {
    const Config& cfg = *m_env.config;
    m_profiles.Clear();
    ProfileStartup startup;
    (void)StartupProfiles(m_profiles, cfg, m_ctx.texts ? m_ctx.texts->Get("tc_proname") : std::string(), startup);
    m_bProfilesLoaded = true;
    // What is on disk now; fresh defaults are not, so they are kept at once.
    m_savedImage.reset();
    // When defaults were just created, the saved image stays empty, so SaveProfileFiles sees a
    // difference and writes them at once.
    if (!startup.defaults_created) m_savedImage = ProDctBytes(m_profiles);
    m_savedCurId = ReadCurrentId(cfg.szDataPath);
    const ProfileData* cur = m_profiles.Current();
    SelectProfile(cur ? cur->dwProfileID : 0);
    if (!startup.message.empty()) Info(QString::fromStdString(startup.message), MsgSign::kError);
    SaveProfileFiles();
}

void CQuobelDlg::UpdateProfileCombo() {
    if (m_pProfileCtl) m_pProfileCtl->ShowCurrent();
}

// Selects the profile, shows it in the combo, refreshes the pages and publishes it to the apply
// threads, in that order.
void CQuobelDlg::SelectProfile(std::uint32_t id) {
    m_profiles.Select(id);
    UpdateProfileCombo();
    const SensorCfg* s = m_env.config->pSensorCfg();
    LogPrint("Init UI Layout for 0x%x", s ? static_cast<unsigned>(s->nSensor) : 0u);
    RefreshPages();
    Publish();
}

// Every built kind is marked stale, but only the kind on display is refreshed now. The others
// refresh through EnsurePages when they are next shown or stored.
void CQuobelDlg::RefreshPages() {
    m_nPagesStale |= m_nPagesBuilt;
    EnsurePages(m_selKind);
}

// Kinds with fewer than six pages leave the rest of the array null, and null entries are skipped.
void CQuobelDlg::RefreshKindPages(DeviceKind kind) {
    std::array<CPage*, 6> pages{};
    switch (kind) {
        case DeviceKind::Mouse: pages = {m_pDpi, m_pSys, m_pLedMs, m_pRate, m_pKeyMs, m_pKeyMark}; break;
        case DeviceKind::Keyboard: pages = {m_pKbColor, m_pLedKb}; break;
        case DeviceKind::Pad: pages = {m_pLedPad, m_pPadMark}; break;
    }
    for (CPage* p : pages) {
        if (p) p->RefreshFromProfile();
    }
}

// Makes sure every page of the kind exists before storing, so pages built just now are first
// filled from the profile and then stored back. The mouse's key and mark pages are not stored
// here.
void CQuobelDlg::StorePages(DeviceKind kind) {
    EnsureEveryPage(kind);
    switch (kind) {
        case DeviceKind::Mouse:
            for (CPage* p : std::initializer_list<CPage*>{m_pDpi, m_pSys, m_pLedMs, m_pRate}) {
                if (p) p->StoreToProfile();
            }
            break;
        case DeviceKind::Keyboard:
            if (m_pLedKb) m_pLedKb->StoreToProfile();
            break;
        case DeviceKind::Pad:
            if (m_pLedPad) m_pLedPad->StoreToProfile();
            break;
    }
}

// A visible window is only brought to the front. A hidden one first saves what its pages hold,
// reloads the profiles from the files, plays the profile's sound, then shows.
void CQuobelDlg::OnConfig() {
    LogPrint("OnConfig");
    if (isVisible()) {
        if (isMinimized()) showNormal();
        raise();
        activateWindow();
        return;
    }
    // Hidden behind the tray: what was set before stays (the reload reads the files).
    FlushSave();
    LoadProfiles();
    PlayProfileSound();
    LogPrint("OnConfig 2");
    m_bShowPermission = true;
    showNormal();
    raise();
    activateWindow();
}

// Nothing happens without a current profile. A profile whose sound cannot be found gives an error
// message instead of a sound.
void CQuobelDlg::PlayProfileSound() {
    const ProfileData* p = m_profiles.Current();
    if (!p) return;
    const ProfileSound s = SoundOnSelect(*p, m_ctx.gvar->bPlaySound != 0);
    if (s.action == ProfileSound::kMissing) {
        Info(QString::fromStdString(s.message), MsgSign::kError);
    } else if (s.action == ProfileSound::kPlay) {
        PlayLoopingSound(QString::fromStdString(s.path));
    }
}

// Closes the visible macro and message windows, found by their titles. The main window's close is
// queued, so it runs after the current handler has returned.
void CQuobelDlg::Exit() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const QString t = w->windowTitle();
        if (w != this && w->isVisible() && (t == QLatin1String(CMacroDlg::kWindowTitle) ||
                                            t == QLatin1String(CMsgDlg::kWindowTitle))) {
            w->close();
        }
    }
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// In tray modes 1 and 3, with a tray icon, the exit button hides the window; otherwise it ends the
// program.
void CQuobelDlg::OnExitButton() {
    StopSound();
    const int tray = m_ctx.gvar->nTrayIcon;
    if ((tray == 1 || tray == 3) && m_pTray) {
        hide();
    } else {
        Exit();
    }
}

// Without a system tray the window is marked to show, so it can still be reached, and no icon is
// made.
void CQuobelDlg::AddTray() {
    if (!m_env.trayAvailable || !QSystemTrayIcon::isSystemTrayAvailable()) {
        // Hidden behind a tray that does not exist, the program could not be reached.
        LogPrint("no system tray: the window shows and the exit button ends the program");
        m_bShowPermission = true;
        return;
    }
    m_pTray = new QSystemTrayIcon(AppIcon(), this);
    m_pTray->setToolTip(QString::fromStdString(m_ctx.gvar->pszTitle));
    m_pTray->setContextMenu(MakeTrayMenu());
    // A double click opens the window; a single click is left to the tray (some open
    // the menu with it).
    connect(m_pTray, &QSystemTrayIcon::activated, this, &CQuobelDlg::OnTrayActivated);
    // No balloon at start: the icon is there, and a message at every login is noise.
    m_pTray->show();
}

QMenu* CQuobelDlg::MakeTrayMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName("trayMenu");
    ApplySkinLook(menu, *m_ctx.gvar);
    menu->addAction(Text("tc_config"), this, &CQuobelDlg::OnConfig);
    menu->addSeparator();
    menu->addAction(Text("tc_exit"), this, &CQuobelDlg::Exit);
    return menu;
}

void CQuobelDlg::OnTrayActivated(int reason) {
    // Only a double click opens the window.
    if (reason == QSystemTrayIcon::DoubleClick) OnConfig();
}

// No current profile fails the check, and a profile without the gun flag passes it. A gun profile
// fails only when its mode-1 keys hold a special function with code 0xC0 but none with code 0xC2.
bool CQuobelDlg::GunCheckOk() const {
    const ProfileData* p = m_profiles.Current();
    if (!p) return false;
    if (!(p->dwFlags & kProfileFlagGun)) return true;
    bool on = false, toggle = false;
    for (const KeyInfo& k : p->Ms.Keys[1]) {
        if (FunType(k.FunID) != kFunSpecial) continue;
        on = on || FunCode(k.FunID) == 0xC0;
        toggle = toggle || FunCode(k.FunID) == 0xC2;
    }
    return !(on && !toggle);
}

// The progress window lives on this stack frame. m_pProgress points to it only while it runs, so
// closeEvent can close it. If the threads refuse the request, false is returned and the window is
// never shown.
bool CQuobelDlg::RunProgressApply(DeviceKind kind) {
    CProgressDlg dlg(m_ctx, this);
    (void)dlg.InitForApply();
    Publish();
    if (!m_threads->RequestApplyWithProgress(kind, dlg.Link())) return false;
    m_pProgress = &dlg;
    (void)m_env.modals->Exec(dlg);
    m_pProgress = nullptr;
    return true;
}

// Writes only what changed. The profile file is written when its bytes differ from the last image
// written or the file is gone, and the current id when it differs from the last one written or its
// file is gone. An id of 0 is never written. The saved markers move only after a successful write,
// so a failed write is tried again on the next save.
void CQuobelDlg::SaveProfileFiles() {
    m_saveTimer.stop();
    if (!m_bProfilesLoaded) return;
    const std::string& folder = m_env.config->szDataPath;
    // The window is the one writer of the folder while it runs: what it last wrote is
    // what is there, unless a file was removed behind its back.
    const auto missing = [&folder](const char* name) {
        std::error_code ec;
        return !std::filesystem::exists(folder + name, ec);
    };
    std::vector<std::uint8_t> image = ProDctBytes(m_profiles);
    if (image != m_savedImage || missing(kProDctName)) {
        if (SaveProfiles(m_profiles, folder)) m_savedImage = std::move(image);
    }
    const ProfileData* cur = m_profiles.Current();
    const std::uint32_t id = cur ? cur->dwProfileID : 0;
    if (id != 0 && (id != m_savedCurId || missing(kCurIdName))) {
        if (WriteCurrentId(m_profiles, folder)) m_savedCurId = id;
    }
}

// Before the macro list arrives, the apply is queued and re-entered later. Firmware 10 needs the
// gun check. Without an open device the apply is refused unless bGoWithNoDev is set. Otherwise the
// pages are stored into the profile, the apply runs under the progress window and the files are
// saved.
void CQuobelDlg::OnApply() {
    if (!m_bMacrosLoaded) return AfterMacros([this] { OnApply(); });
    const GVar& g = *m_ctx.gvar;
    if (g.nMsFw == 10 && !GunCheckOk()) {
        Info(Text("tc_chiji7"), MsgSign::kWarning);
        return;
    }
    PausePreview(true);
    const DeviceKind kind = m_selKind;
    CHidDrv* drv = Transport(kind);
    if ((drv == nullptr || drv->GetHandle() == nullptr) && g.bGoWithNoDev == 0) {
        Info(Text("tc_msg13"), MsgSign::kError);
        PausePreview(false);
        return;
    }
    StorePages(kind);
    (void)RunProgressApply(kind);
    PausePreview(false);
    SaveProfileFiles();
}

// Only an answer of 1 resets. The current profile takes the device's defaults and the driver's
// sound, and the device is marked for reset. The pages are refreshed, then the profile is applied
// at once when the device is open or bApplyNow is set; otherwise it is only published.
void CQuobelDlg::OnRestore() {
    if (!m_bMacrosLoaded) return AfterMacros([this] { OnRestore(); });
    PausePreview(true);
    if (m_env.modals->Ask(m_ctx, this, Text("tc_msg7")) != 1) {
        PausePreview(false);
        return;
    }
    const DeviceKind kind = m_selKind;
    CHidDev* dev = Device(kind);
    ProfileData* p = m_profiles.Current();
    if (!dev || !p) {
        PausePreview(false);
        return;
    }
    SetField(p->szSound, m_ctx.szAppPath + kDrvSoundName);
    dev->FillDefaults(*p);
    dev->bReset = 1;
    const bool open = Transport(kind) && Transport(kind)->GetHandle() != nullptr;
    // The keyboard picture is refreshed whichever kind is being reset.
    if (m_pKbColor) m_pKbColor->RefreshFromProfile();
    switch (kind) {
        case DeviceKind::Mouse:
            for (CPage* pg : std::initializer_list<CPage*>{m_pKeyMark, m_pKeyMs, m_pDpi, m_pSys, m_pLedMs, m_pRate}) {
                if (pg) pg->RefreshFromProfile();
            }
            if (m_pDpi && m_env.config->pSensorCfg()) {
                // The DPI page goes back to the sensor's default level, raised to at least 0.
                m_pDpi->SelectDpiLevel(std::max(m_env.config->pSensorCfg()->nDefLevel, 0));
            }
            break;
        case DeviceKind::Keyboard:
            if (m_pLedKb) m_pLedKb->RefreshFromProfile();
            break;
        case DeviceKind::Pad:
            if (m_pLedPad) m_pLedPad->RefreshFromProfile();
            break;
    }
    if (open || m_ctx.gvar->bApplyNow != 0) {
        (void)RunProgressApply(kind);
        SaveProfileFiles();
    } else {
        Publish();
    }
    PausePreview(false);
}

// Looks through every mouse key mode and the keyboard's configured keys for a macro function with
// this id, and warns the user when one uses it. Without a current profile it gives false.
bool CQuobelDlg::MacroInUse(std::uint32_t macro_id) {
    const ProfileData* p = m_profiles.Current();
    if (!p) return false;
    const GVar& g = *m_ctx.gvar;
    bool used = false;
    if (IsConfigured(g, DeviceKind::Mouse)) {
        for (const auto& mode : p->Ms.Keys) {
            for (const KeyInfo& k : mode) used = used || (FunType(k.FunID) == kFunMacro && k.MacroID == macro_id);
        }
    }
    if (IsConfigured(g, DeviceKind::Keyboard)) {
        // The configured key count is clamped into the slot array: a negative count checks no key,
        // and a count above kKbKeySlots checks all slots.
        const int n = std::clamp(g.KbDev.nKeyCount, 0, kKbKeySlots);
        for (int i = 0; i < n; ++i) {
            const KeyInfo& k = p->Kb.Keys[i];
            used = used || (FunType(k.FunID) == kFunMacro && k.MacroID == macro_id);
        }
    }
    if (used) Info(Text("tc_macro_msg18"), MsgSign::kWarning);
    return used;
}

void CQuobelDlg::OnMacro() {
    if (!m_bMacrosLoaded) return AfterMacros([this] { OnMacro(); });
    PausePreview(true);
    const GVar& g = *m_ctx.gvar;
    // The last argument is 0 only when a mouse is configured without a keyboard; every other
    // combination gives 1.
    const int third = IsConfigured(g, DeviceKind::Mouse) && !IsConfigured(g, DeviceKind::Keyboard) ? 0 : 1;
    CMacroDlg dlg(*this, this, [this](std::uint32_t id) { return MacroInUse(id); }, third);
    (void)m_env.modals->Exec(dlg);
    PausePreview(false);
}

void CQuobelDlg::OnHomePage() {
    const QString web = Text("tc_web");
    // An empty web text opens nothing.
    if (!web.isEmpty()) QDesktopServices::openUrl(QUrl(web));
}

void CQuobelDlg::OnKeyRClick(int slot) {
    if (m_pLedKb) m_pLedKb->OnKeyRClick(slot);
}

// A nonzero mode shows lighting, and 0 shows the key functions. The layer returns to the main one
// and the cell colours are cleared. The hint area is repainted, because paintEvent draws the Fn
// hint only in key mode on the Fn layer.
void CQuobelDlg::OnLedMode(int mode) {
    if (!m_pKbColor) return;
    m_pKbColor->SetMode(mode != 0 ? CKBColorDlg::kModeLighting : CKBColorDlg::kModeKeys);
    m_pKbColor->SetLayer(CKBColorDlg::kLayerMain);
    m_pKbColor->ClearCellColours();
    m_pKbColor->update();
    update(m_rcKbHint);
}

// Runs on each tick of m_autoSwitch, but only once macros are loaded and some device is open. The
// first profile in store order whose linked program name occurs, ignoring case, within a running
// program's name wins. m_autoTo holds the profile switched to, m_autoFrom the one it replaced, and
// m_nAutoGone the ticks since the program was last seen.
void CQuobelDlg::AutoSwitch() {
    if (!m_env.processes || !m_bMacrosLoaded) return;
    bool open = false;
    for (DeviceKind kind : kDeviceKinds) {
        if (CHidDrv* d = Transport(kind); d && d->GetHandle() != nullptr) open = true;
    }
    if (!open) return;
    // The process list is read only when some profile is linked to a program.
    if (std::none_of(m_profiles.begin(), m_profiles.end(),
                     [](const ProfileData& p) { return !LinkedProgram(p).empty(); })) {
        // With no linked profile the switch-back state is dropped, so an earlier automatic switch
        // is never undone.
        m_autoTo = m_autoFrom = 0;
        return;
    }
    const std::vector<std::string> names = m_env.processes->ProgramNames();
    ProfileData* hit = nullptr;
    for (ProfileData& p : m_profiles) {
        const std::string program = LinkedProgram(p);
        if (program.empty()) continue;
        if (std::any_of(names.begin(), names.end(), [&](const std::string& n) { return ContainsNoCase(n, program); })) {
            hit = &p;
            break;
        }
    }
    if (hit) {
        m_nAutoGone = 0;
        // Switched once for this program: a profile chosen by hand meanwhile holds.
        if (hit->dwProfileID == m_autoTo || hit == m_profiles.Current()) return;
        // From one linked profile to another the way back stays the first one.
        if (m_autoTo == 0) m_autoFrom = m_profiles.Current() ? m_profiles.Current()->dwProfileID : 0;
        m_autoTo = hit->dwProfileID;
        AutoSelect(hit->dwProfileID);
        return;
    }
    // The switch back happens only after kSwitchBackTicks ticks in a row without a match; a match
    // on any tick resets the count.
    if (m_autoTo == 0 || ++m_nAutoGone < kSwitchBackTicks) return;
    // The program has ended: back to the profile it replaced, unless the user chose
    // another one while it ran.
    const std::uint32_t back = m_autoFrom;
    const bool untouched = m_profiles.Current() && m_profiles.Current()->dwProfileID == m_autoTo;
    m_autoTo = m_autoFrom = 0;
    m_nAutoGone = 0;
    // It returns only when the current profile is still the one switched to and the one to return
    // to still exists.
    if (untouched && back != 0 && m_profiles.Find(back)) AutoSelect(back);
}

// Writes a copy of the profile straight to each present mouse and keyboard, then selects it. A
// visible window selects fully and refreshes its pages; a hidden one only selects and publishes,
// and OnConfig reloads the pages when it shows. The files are saved at once.
void CQuobelDlg::AutoSelect(std::uint32_t id) {
    const ProfileData* p = m_profiles.Find(id);
    if (!p) return;
    LogPrint("auto switch to profile 0x%x", id);
    // Written at once on this thread: a snapshot of the profile, not the one the pages edit.
    ProfileData copy = *p;
    for (DeviceKind kind : {DeviceKind::Mouse, DeviceKind::Keyboard}) {
        if (CHidDev* d = Device(kind); d && (m_nPresent & (1u << Index(kind)))) {
            (void)d->ApplySetting(copy, nullptr, kKbApplyAll);  // the mouse takes the same bits
        }
    }
    if (isVisible()) {
        SelectProfile(id);
    } else {
        m_profiles.Select(id);
        Publish();
    }
    SaveProfileFiles();
}

void CQuobelDlg::ReloadTexts() {
    const GVar& g = *m_ctx.gvar;
    if (m_btn[kApply]) m_btn[kApply]->SetCaption(Text("tc_apply"));
    if (m_btn[kMacro]) m_btn[kMacro]->SetCaption(Text("tc_macro"));
    if (m_btn[kRestore]) m_btn[kRestore]->SetCaption(Text("tc_restore"));
    if (m_btn[kDrv]) m_btn[kDrv]->SetCaption(Text("tc_ms16"));
    for (int i = 0; i < kUsedHeaders; ++i) {
        if (CPngBtn* h = m_headers[static_cast<std::size_t>(i)]) h->SetCaption(Text(kHeaderTexts[i]), 12);
    }
    // The version line is cut to at most 49 UTF-16 units, kept in the configuration, and painted
    // from there by paintEvent.
    const std::string version =
        CutToUtf16Units((Text("tc_version") + " " + QString::fromStdString(g.szVer)).toStdString(), 49);
    ChangeConfig([&version](Config& c) { c.gVar.szVersion = version; });
    for (CPage* p : std::initializer_list<CPage*>{m_pLedMs, m_pKeyMs, m_pDpi, m_pSys, m_pRate, m_pLedKb, m_pLedPad}) {
        if (p) p->ReloadTexts();
    }
    for (DeviceKind kind : kDeviceKinds) MarkDeviceItem(kind);
    RenameControls(this);
    update();
}

// Returns false, keeping the current skin, when the new skin has no background. Otherwise every
// button, header, list and page reloads its pictures over the new background.
bool CQuobelDlg::ReloadSkin() {
    const PictureCacheScope pictures;
    QImage bkg = LoadPicture(m_ctx.SkinPath("main_nr.png"));
    if (bkg.isNull()) {
        // Without its background the window would be blank: the caller keeps the skin.
        LogPrint("skin without main_nr.png: %s", qPrintable(m_ctx.SkinPath("main_nr.png")));
        return false;
    }
    m_imgBkg = std::move(bkg);
    ApplyShape();
    for (CPngBtn* b : m_btn) {
        if (b) b->ReloadPictures();
        if (b) b->SetBackground(m_imgBkg);
    }
    for (CPngBtn* h : m_headers) {
        if (h) h->ReloadPictures();
        if (h) h->SetBackground(m_imgBkg);
    }
    // The hot areas' pictures are cut from the background, so they are cut again from the new one.
    if (m_btn[kHome]) {
        const QImage c = CropBackground(m_imgBkg, m_btn[kHome]->geometry());
        m_btn[kHome]->SetPictures(c, c, c);
    }
    if (m_btn[kDrv]) {
        const QImage c = CropBackground(m_imgBkg, m_btn[kDrv]->geometry());
        m_btn[kDrv]->SetPictures(c, c, c);
    }
    if (m_pCombo) m_pCombo->ReloadPictures();
    if (m_pCombo) m_pCombo->SetBackground(m_imgBkg);
    if (m_pDevList) m_pDevList->SetBackground(m_imgBkg);
    for (CPage* p : std::initializer_list<CPage*>{m_pKeyMark, m_pKeyMs, m_pDpi, m_pSys, m_pRate, m_pLedMs, m_pKbColor,
                                                  m_pLedKb, m_pPadMark, m_pLedPad}) {
        if (p) p->ReloadSkin();
    }
    update();
    return true;
}

void CQuobelDlg::paintEvent(QPaintEvent*) {
    // Only the first paint schedules the first-frame work. That work releases the start-up
    // pictures, sets the window icon and starts a pending profile sound.
    if (!m_bPainted) {
        m_bPainted = true;
        StartupMark("first-paint");
        // Runs once the frame with every child has been drawn and handed to the screen.
        QTimer::singleShot(0, this, [this] {
            StartupMark("first-frame");
            m_bFirstFrame = true;
            EndStartPictures();
            setWindowIcon(AppIcon());
            if (!m_szPlaying.isEmpty()) PlayLoopingSound(m_szPlaying);  // the profile's sound
        });
    }
    QPainter p(this);
    // While minimised, only the application icon is drawn, 32 by 32 and centred.
    if (isMinimized()) {
        const QSize s(32, 32);
        p.drawPixmap(QRect(rect().center() - QPoint(16, 16), s), AppIcon().pixmap(s));
        return;
    }
    // The clear uses Source mode, so the pixels that the background leaves out stay transparent
    // instead of keeping what was painted before.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(rect(), m_imgBkg);
    const GVar& g = *m_ctx.gvar;
    p.setPen(ToQColor(g.clrTxt));
    p.setFont(m_ctx.font);
    const auto line = [&](const QRect& r, const QString& text) { (void)DrawCaption(p, r, kColumnLine, text); };
    {
        QFont title = m_ctx.font;
        title.setWeight(QFont::DemiBold);
        p.setFont(title);
        line(m_layout.title, QString::fromStdString(g.pszTitle));
        p.setFont(m_ctx.font);
    }
    line(m_layout.proCaption, Text("tc_protitle"));
    line(m_layout.version, QString::fromStdString(g.szVersion));
    // The list's caption is drawn only while the list itself is shown.
    if (m_pDevList && m_pDevList->isVisible()) line(m_layout.devListCaption, Text("tc_msg22"));
    // The keyboard's hint area names the Fn layer while the key cells show it.
    if (m_pKbColor && m_pKbColor->isVisible() && m_pKbColor->Mode() == CKBColorDlg::kModeKeys &&
        m_pKbColor->Layer() == CKBColorDlg::kLayerFn) {
        // Centred: the area starts left of the middle panel's border.
        (void)DrawCaption(p, m_rcKbHint.adjusted(0, 0, 0, -20),
                          Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, Text("tc_kb5"));
    }
}

// Any click closes an open skin menu. A right click opens the system menu, and a left click moves
// the window.
void CQuobelDlg::mousePressEvent(QMouseEvent* event) {
    CSkinMenu::DestroyMenuEx();
    if (event->button() == Qt::RightButton) {
        OpenSystemMenu(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    // The compositor moves the window where it can (Wayland needs it); else by hand.
    if (QWindow* w = windowHandle(); w && w->startSystemMove()) return;
    m_bDragging = true;
    // The offset from the window's top-left is kept, so mouseMoveEvent moves the window with the
    // cursor without jumping.
    m_ptDrag = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void CQuobelDlg::mouseMoveEvent(QMouseEvent* event) {
    if (m_bDragging) move(event->globalPosition().toPoint() - m_ptDrag);
}

void CQuobelDlg::mouseReleaseEvent(QMouseEvent*) { m_bDragging = false; }

// Sees the key events of every widget in the application, but acts only on those in this window.
// While the keyboard picture captures a key, every key event goes to it and presses are passed on.
// Alt+Space opens the system menu.
bool CQuobelDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
        return QWidget::eventFilter(watched, event);
    }
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != this) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (m_pKbColor && m_pKbColor->IsCapturing()) {
        if (event->type() == QEvent::KeyPress) m_pKbColor->OnCaptureKey(KeyEventToVk(*key), false);
        return true;
    }
    if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_Space && key->modifiers() == Qt::AltModifier) {
        OpenSystemMenu(mapToGlobal(QPoint(0, 0)));
        return true;
    }
    // A focused control acts on Space and Enter itself; the window swallows the rest.
    if (CSkinDlg::TakesOwnKeys(w)) return false;
    // Keys that CSkinDlg counts as swallowed are eaten; any other key goes on to its widget.
    return CSkinDlg::IsSwallowedKey(key->key());
}

void CQuobelDlg::closeEvent(QCloseEvent* event) {
    // Closing with an apply still running ends its progress window first, with result 2.
    if (m_pProgress) {
        // An apply is running: its window goes first, the apply finishes in teardown.
        m_pProgress->done(2);
    }
    event->accept();
    // The event may come more than once, but the save and the closed() signal happen only on the
    // first close.
    if (!m_bClosing) {
        m_bClosing = true;
        FlushSave();
        emit closed();
    }
}

// Stops the sources of new work first (hotplug, arrival timers, auto-switch, pending save, sound,
// tray). Then it joins the macro scan, stops the SDK server and apply threads before the drivers
// are uninitialised, and clears macros and profiles last. Only the first call does anything.
void CQuobelDlg::Teardown() {
    if (m_bTornDown) return;
    m_bTornDown = true;
    LogPrint("DestroyWindow START");
    // No device event reaches the window once this returns.
    if (m_env.hotplug) m_env.hotplug->Stop();
    for (QTimer* t : m_arrival) {
        if (t) t->stop();
    }
    m_autoSwitch.stop();
    m_saveTimer.stop();
    StopSound();
    if (m_pTray) m_pTray->hide();
    if (m_macroScan.joinable()) m_macroScan.join();
    StopSdkServer();
    m_threads->StopApplyThreads();
    for (DevicePair& d : m_devs) {
        if (d.drv) d.drv->Uninit();
    }
    m_macros.Clear();
    m_profiles.Clear();
    LogPrint("DestroyWindow END");
}

}  // namespace quobel
