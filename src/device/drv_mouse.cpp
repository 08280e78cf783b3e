/*
 * Transport of the mouse: FindDev opens its matrix, general, notification and mode interfaces,
 * told apart by report lengths that depend on the firmware number nMsFw. It then reads the general
 * block to learn the sensor and the current DPI level, checks or switches the configured sensor
 * under the description lock, and only then stores the handles. A jthread started by StartService
 * waits on notify_changed_ for a usable notification handle, reads input reports from it and
 * passes their four data bytes to the handler. FindDev and ClearHandle notify that condition so
 * the thread sees a replaced handle. The mode block is read and written through the mouse protocol
 * over m_hMode.
 */
#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "base/bytes.h"
#include "base/log.h"
#include "config/device_ident.h"
#include "device/device_report_io.h"
#include "device/hid_drv.h"
#include "device/mouse_protocol.h"

namespace quobel {

namespace {
// How long one read of the service thread waits: bounds how late a stop is seen.
constexpr std::chrono::milliseconds kServiceReadTimeout{100};
// Pause at the start of every service loop, so a failing read is not retried in a tight loop.
constexpr std::chrono::milliseconds kServiceLoopPause{20};
}  // namespace

// Stops and joins the service thread before the handles are cleared; both calls are qualified so
// this class's versions run.
CDrv5307::~CDrv5307() {
    CDrv5307::StopService();
    CDrv5307::ClearHandle();
}

std::string CDrv5307::Filter() const {
    const DeviceIdent id = MouseIdent(*env_.cfg);
    return FormatPathFilter(id.vid, id.pid, false);
}

int CDrv5307::StartService(DeviceBehaviorHandler handler) {
    // A second call while the thread runs keeps the first handler and still returns 1.
    if (service_.joinable()) return 1;
    on_behavior_ = std::move(handler);
    // The lambda receives the jthread's stop token; request_stop from StopService ends the
    // thread's waits and its loop.
    service_ = std::jthread([this](std::stop_token stop) { ServiceThread(std::move(stop)); });
    return 1;
}

void CDrv5307::StopService() {
    if (service_.joinable()) {
        service_.request_stop();
        service_.join();
    }
}

int CDrv5307::FindDev() {
    ClearHandle();
    const std::string filter = Filter();
    LogPrint("CDrv5307  FindDev: looking for %s", filter.c_str());
    // Each length depends on the firmware number, and the +1 counts the report ID byte.
    const int fw = env_.cfg->gVar.nMsFw;
    HidHandle matrix = OpenInterface(filter, FeatureLengthIs(MouseMatrixLength(fw) + 1), VerboseOpen());
    HidHandle general = OpenInterface(filter, FeatureLengthIs(MouseGeneralLength(fw) + 1), false);
    // The notification interface is matched by its input-report length and opened read-write,
    // since the service thread reads from it.
    HidHandle notify = OpenInterface(filter, InputLengthIs(kNotifyReportLength), false, HidAccess::ReadWrite);
    HidHandle mode = OpenInterface(filter, FeatureLengthIs(kMouseModeLen + 1), false);
    LogPrint("m_hMatrix=0x%llx, m_hGeneral=0x%llx, m_hNotify=0x%llx, m_hMode=0x%llx", HandleLogValue(matrix), HandleLogValue(general),
             HandleLogValue(notify), HandleLogValue(mode));
    // Only matrix and general are required; a missing notification or mode interface is stored as
    // an empty handle, and the product string is checked on general.
    if (!matrix || !general || !ProductMatches(general, MouseIdent(*env_.cfg).usb_string)) {
        ClearHandle();
        return 0;
    }

    // The array is sized for the largest general block, and the span trims it to this firmware's
    // length, because GetCommand fails a report of any other length.
    std::array<std::uint8_t, kMouseGeneralMax> block{};
    const std::span<std::uint8_t> gen(block.data(), MouseGeneralLength(fw));
    if (const CommandResult r = GetCommand(gen, general, kMouseGeneralId); !r) {
        LogPrint("FindDev: Get general data error, err=0x%x", static_cast<unsigned>(r.err));
        ClearHandle();
        return 0;
    }

    // The sensor checks run before any handle is published, and the sensor switch holds
    // the description lock, so an apply never copies a half-switched description. The
    // boxes are raised after the lock is let go.
    Config& cfg = *env_.cfg;
    // The sensor code is the high nibble of data byte 2: a byte of 0x35 gives code 3, which
    // SensorIdOfCode maps to a sensor ID. A sensor of 0 raises a warning but still counts as
    // found.
    const std::uint32_t sensor = SensorIdOfCode(gen[2] >> 4);
    m_nMsSensor = sensor;
    const bool auto_switch = AutoSwitchSensor(cfg);
    LogPrint("nMsSensor=0x%x, bAutoSwitch=%x", sensor, auto_switch ? 1U : 0U);
    char text[64] = {};
    const char* caption = nullptr;
    bool found = true;
    // With no sensor, the sensor, DPI and mode steps are skipped, and the warning is shown only
    // after the handles are stored.
    bool checked = sensor != 0;
    CollectingReporter switch_messages;
    if (sensor == 0) {
        caption = "Warning";
        std::snprintf(text, sizeof text, "%s", "     Senr error    ");
    } else {
        std::unique_lock lock = LockDescription();
        // With auto-switch, an unsupported sensor fails the search and a supported one switches
        // the configuration; without it, the device's sensor must equal the configured one.
        if (auto_switch) {
            if (!HasSensorDescription(cfg, sensor)) {
                caption = "Info";
                std::snprintf(text, sizeof text, "Sensor %04x is not supported", sensor);
                found = false;
            } else {
                SelectSensor(cfg, sensor, switch_messages);
            }
        } else if (sensor != ConfiguredSensor(cfg)) {
            caption = "Warning";
            std::snprintf(text, sizeof text, "Sensor unmatch: dev=0x%04x, cfg=0x%04x", sensor,
                          ConfiguredSensor(cfg));
            LogPrint("%s", text);
            found = false;
        }
        // For firmware 2, 3 and 8 the level is the high nibble of data byte 1. With 4 levels
        // configured, a byte of 0x50 gives level 5, which is out of range and falls back to 0.
        if (found && (cfg.gVar.nMsFw == 2 || cfg.gVar.nMsFw == 3 || cfg.gVar.nMsFw == 8)) {
            int level = gen[1] >> 4;
            if (level >= CurrentSensorLevels(cfg)) {
                LogPrint("Current Dpi value err");
                level = 0;
            }
            m_nCurDpiLevel = level;
        }
    }
    // The boxes from SelectSensor are shown now that the lock is released, before any failure box.
    for (const ReportedMessage& m : switch_messages.messages) env_.reporter->Report(m.caption, m.text);
    if (!found) {
        env_.reporter->Report(caption, text);
        ClearHandle();
        return 0;
    }
    // Reads through the local mode handle, which is not stored yet. A missing handle or a failed
    // read leaves m_nCurMode as it was.
    if (checked && cfg.gVar.nMsFw == 10) {
        std::array<std::uint8_t, kMouseModeLen> modeblk{};
        if (GetModeOn(mode, modeblk)) m_nCurMode = modeblk[0];
    }

    {
        std::scoped_lock lock(mutex_);
        m_hMatrix = std::move(matrix);
        m_hGeneral = std::move(general);
        m_hNotify = std::move(notify);
        m_hMode = std::move(mode);
    }
    // Wakes the service thread so it re-checks its wait for a new notification handle.
    notify_changed_.notify_all();
    if (!checked) {
        env_.reporter->Report(caption, text);  // counts as found
        return 1;
    }
    LogPrint("g_nCurMode=%x", static_cast<unsigned>(m_nCurMode.load()));
    return 1;
}

Presence CDrv5307::Probe() {
    // Probe checks only the general interface's length.
    return ProbeInterface(Filter(), FeatureLengthIs(MouseGeneralLength(env_.cfg->gVar.nMsFw) + 1));
}

void CDrv5307::ClearHandle() {
    LogPrint("CDrv5307::ClearHandle");
    {
        std::scoped_lock lock(mutex_);
        m_hMatrix.reset();
        m_hGeneral.reset();
        m_hNotify.reset();
        m_hMode.reset();
    }
    // Wakes the service thread; with m_hNotify empty its wait predicate stays false and it keeps
    // waiting.
    notify_changed_.notify_all();
}

HidHandle CDrv5307::MatrixHandle() const { return Locked(m_hMatrix); }
HidHandle CDrv5307::GeneralHandle() const { return Locked(m_hGeneral); }
HidHandle CDrv5307::ModeHandle() const { return Locked(m_hMode); }
HidHandle CDrv5307::NotifyHandle() const { return Locked(m_hNotify); }

// The mode block's bytes belong to the mouse protocol; these run it over m_hMode.
int CDrv5307::GetMode(std::span<std::uint8_t, 8> out) { return GetModeOn(ModeHandle(), out); }

// Takes the handle as an argument so FindDev can read the mode before the handles are stored. The
// resolver gives h only for the mode report ID and null for any other.
int CDrv5307::GetModeOn(const HidHandle& h, std::span<std::uint8_t, 8> out) {
    if (!h) return 0;
    DrvReportIo io(*this, [&h](std::uint8_t id) { return id == kMouseModeId ? h : nullptr; });
    std::array<std::uint8_t, kMouseModeLen> mode{};
    if (!MouseGetMode(EnvOf(*this, io, nullptr), mode)) return 0;
    std::copy(mode.begin(), mode.end(), out.begin());
    return 1;
}

// The resolver re-reads ModeHandle for each report, so a ClearHandle after this check leaves that
// report without a handle. reset is passed as true for any nonzero value.
int CDrv5307::SetMode(int mode, std::span<const std::uint32_t, 3> rates, int reset) {
    if (!ModeHandle()) return 0;
    DrvReportIo io(*this, [this](std::uint8_t id) { return id == kMouseModeId ? ModeHandle() : nullptr; });
    return MouseSetMode(EnvOf(*this, io, nullptr), mode, rates, reset != 0, CurrentSensorDefLevel(*env_.cfg)) ? 1 : 0;
}

void CDrv5307::ServiceThread(std::stop_token stop) {
    LogPrint("ServiceThread Start");
    // The thread waits for a handle other than gone, so it does not keep reading a dead interface
    // until FindDev stores a new one.
    HidHandle gone;  // an interface that reported the device gone: wait for the next search
    bool stopped_in_read = false;
    while (!stop.stop_requested()) {
        HidHandle notify;
        {
            std::unique_lock lock(mutex_);
            // The pause of every loop; a stop ends it at once.
            (void)notify_changed_.wait_for(lock, stop, kServiceLoopPause, [] { return false; });
            if (stop.stop_requested()) break;
            // wait returns false only when a stop is requested.
            if (!notify_changed_.wait(lock, stop, [&] { return m_hNotify && m_hNotify != gone; })) break;
            notify = m_hNotify;
        }
        // A different handle was taken, so the old dead one no longer needs to be skipped.
        gone.reset();
        std::array<std::uint8_t, kNotifyReportLength> buf{};
        buf[0] = kNotifyReportId;
        // A report already waiting is taken at once ("2 Buffer="); else the read waits.
        bool at_once = true;
        // Zero timeout: ETIMEDOUT here means no report is waiting, so a second read waits up to
        // kServiceReadTimeout.
        HidIo r = notify->ReadInput(buf, std::chrono::milliseconds{0});
        if (r.error == ETIMEDOUT) {
            at_once = false;
            r = notify->ReadInput(buf, kServiceReadTimeout);
        }
        // A timeout just starts the next loop; stopped_in_read only picks the exit log line.
        if (r.error == ETIMEDOUT) {
            if (stop.stop_requested()) stopped_in_read = true;
            continue;
        }
        if (!r.ok()) {
            LogPrint("GetLastError=%d", r.error);
            // Only a device that is gone stops the reads; anything else (a signal) is
            // retried in the next loop.
            if (r.error == ENODEV || r.error == EBADF) gone = std::move(notify);
            continue;
        }
        LogPrint("%sBuffer= %x %x %x %x, NumberOfBytesRead=%d", at_once ? "2 " : "", buf[1], buf[2], buf[3], buf[4],
                 static_cast<int>(r.bytes));
        // Only a whole notification report carries the four bytes the window reads.
        if (r.bytes != kNotifyReportLength || buf[0] != kNotifyReportId) continue;
        // The little-endian 32-bit value of data bytes 1 to 4: 01 02 00 00 gives 0x201.
        if (on_behavior_) on_behavior_(ByteReader(buf).le32(1));
    }
    if (stopped_in_read) LogPrint("hObject[1] is signal");
    LogPrint("Thread exit!");
}

}  // namespace quobel
