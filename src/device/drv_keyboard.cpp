/*
 * Finds the keyboard by its configured vendor and product IDs and opens two of its interfaces,
 * told apart by feature-report length: the device interface (block length plus the ID byte) and
 * the 6-byte request interface. FindDev clears first, opens both into locals and checks the
 * product string on the device interface; the handles are stored under mutex_ only when every
 * check passes, and otherwise everything is cleared and 0 returned. Probe only enumerates with the
 * device interface's length, and the accessors return copies taken under the lock.
 */
#include <utility>

#include "base/log.h"
#include "config/device_ident.h"
#include "device/hid_drv.h"
#include "device/keyboard_protocol.h"

namespace quobel {

namespace {
// Feature lengths of the two interfaces, counted with the ID byte. The request
// interface's length is its own fact, not derived from the request's data.
constexpr std::size_t kKbDeviceFeature = kKbBlockLen + 1;
constexpr std::size_t kKbCmdFeature = 6;

}  // namespace

// Qualified call, so this class's ClearHandle runs and both handles are dropped as the object
// goes.
CDrv642::~CDrv642() { CDrv642::ClearHandle(); }

std::string CDrv642::Filter() const {
    const DeviceIdent id = KeyboardIdent(*env_.cfg);
    return FormatPathFilter(id.vid, id.pid, true);
}

int CDrv642::FindDev() {
    ClearHandle();
    const std::string filter = Filter();
    LogPrint("FindDev: looking for %s", filter.c_str());
    // Only this first open passes VerboseOpen(); the request interface is always opened quietly.
    HidHandle device = OpenInterface(filter, FeatureLengthIs(kKbDeviceFeature), VerboseOpen());
    HidHandle cmd = OpenInterface(filter, FeatureLengthIs(kKbCmdFeature), false);
    LogPrint("m_hDevice=0x%llx, m_hCmd=0x%llx", HandleLogValue(device), HandleLogValue(cmd));
    // Either interface missing or a product-string mismatch fails the search; the local handles
    // are dropped on return and nothing is stored.
    if (!device || !cmd || !ProductMatches(device, KeyboardIdent(*env_.cfg).usb_string)) {
        ClearHandle();
        return 0;
    }
    // Reached only after every check, so the members never hold a half-checked pair.
    std::scoped_lock lock(mutex_);
    m_hDevice = std::move(device);
    m_hCmd = std::move(cmd);
    return 1;
}

Presence CDrv642::Probe() { return ProbeInterface(Filter(), FeatureLengthIs(kKbDeviceFeature)); }

void CDrv642::ClearHandle() {
    LogPrint("CDrv642::ClearHandle");
    std::scoped_lock lock(mutex_);
    m_hDevice.reset();
    m_hCmd.reset();
}

HidHandle CDrv642::DeviceHandle() const { return Locked(m_hDevice); }

HidHandle CDrv642::CmdHandle() const { return Locked(m_hCmd); }

}  // namespace quobel
