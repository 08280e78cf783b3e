/*
 * Simulates HID devices in memory. Each SimDevice keeps one stored block per feature report ID,
 * all guarded by one mutex. The backend's SetFeature and GetFeature pass through CheckExchange and
 * then the virtual OnSet and OnGet, which the keyboard overrides to model its request-and-answer
 * protocol. Input reports go to one queue per open reader, and ReadInput waits on a condition
 * variable until a report, an unplug or a new generation arrives. Each plug and unplug bumps the
 * generation, so handles from an earlier plugged-in period fail with ENODEV. Test hooks arm
 * counters that make the next exchanges fail, reads be interrupted or answers come back short.
 */
#include "sim/sim_device.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

namespace quobel {

namespace {
// Blocks of one interface are its feature length without the report ID.
std::size_t DataLength(const SimInterface& i) { return i.lengths.feature > 0 ? i.lengths.feature - 1U : 0U; }
}  // namespace

// Every feature ID of every interface gets a zeroed block of that interface's data length.
SimDevice::SimDevice(DeviceKind kind, std::uint16_t vid, std::uint16_t pid, std::string product,
                     std::vector<SimInterface> interfaces)
    : kind_(kind), vid_(vid), pid_(pid), product_(std::move(product)), interfaces_(std::move(interfaces)) {
    for (const SimInterface& i : interfaces_) {
        for (std::uint8_t id : i.feature_ids) blocks_[id].assign(DataLength(i), 0);
    }
    // Taken after the zeroing, so Forget restores zeros; SimMouse sets its own start bytes and
    // copies this again afterwards.
    initial_ = blocks_;
}

std::string SimDevice::DeviceName() const {
    // The third part is "sim-" followed by the kind's name, so a mouse gives "sim-" plus the mouse
    // kind's name.
    return MakeDeviceName(vid_, pid_, "sim-" + std::string(KindName(kind_)));
}

std::string SimDevice::InterfacePath(std::size_t i) const {
    char col[16];
    // Collections are numbered from 1 with two digits: interface 0 gives "&col01" and interface 11
    // gives "&col12".
    std::snprintf(col, sizeof col, "&col%02zu", i + 1);
    return DeviceName() + col;
}

// Clears every reader's queue, so reports not yet read are lost, and bumps the generation so
// handles from this plugged-in period fail. Readers are woken after the lock is dropped, and each
// sees the unplug in its wait predicate.
void SimDevice::Unplug() {
    {
        std::scoped_lock lock(mutex_);
        if (!plugged_) return;
        plugged_ = false;
        ++generation_;
        for (auto& [id, queue] : readers_) queue.clear();
    }
    input_ready_.notify_all();
    // The listener is copied under a second lock and called outside it, so it may call back into
    // the device without deadlocking on mutex_.
    std::function<void(SimDevice&, bool)> listener;
    {
        std::scoped_lock lock(mutex_);
        listener = plug_listener_;
    }
    if (listener) listener(*this, false);
}

// Returning early when already plugged keeps the generation and avoids a second arrival event; as
// in Unplug, the listener runs after the lock is released.
void SimDevice::Plug() {
    std::function<void(SimDevice&, bool)> listener;
    {
        std::scoped_lock lock(mutex_);
        if (plugged_) return;
        plugged_ = true;
        ++generation_;
        listener = plug_listener_;
    }
    if (listener) listener(*this, true);
}

bool SimDevice::Plugged() const {
    std::scoped_lock lock(mutex_);
    return plugged_;
}

// Replaces any count still pending rather than adding to it; CheckExchange spends one per
// exchange, before any other check except the plug state.
void SimDevice::FailNextExchanges(int n) {
    std::scoped_lock lock(mutex_);
    fail_next_ = n;
}

// Spent one per ReadInput call, before the read waits or looks at its queue.
void SimDevice::InterruptNextReads(int n) {
    std::scoped_lock lock(mutex_);
    interrupt_next_ = n;
}

// Spent only by a GetFeature whose exchange and OnGet both succeeded.
void SimDevice::AnswerShortNext(int n) {
    std::scoped_lock lock(mutex_);
    short_next_ = n;
}

void SimDevice::DenyAccess(bool deny) {
    std::scoped_lock lock(mutex_);
    deny_access_ = deny;
}

bool SimDevice::AccessDenied() const {
    std::scoped_lock lock(mutex_);
    return deny_access_;
}

// Each open reader gets its own copy; with no reader open, the report is dropped. Waiting readers
// are woken after the lock is released.
bool SimDevice::EmitInput(std::span<const std::uint8_t> report) {
    {
        std::scoped_lock lock(mutex_);
        if (!plugged_) return false;
        for (auto& [id, queue] : readers_) queue.emplace_back(report.begin(), report.end());
    }
    input_ready_.notify_all();
    return true;
}

// A copy is returned, so the caller holds no reference into the map once the lock is released.
std::vector<std::uint8_t> SimDevice::Block(std::uint8_t report_id) const {
    std::scoped_lock lock(mutex_);
    const auto it = blocks_.find(report_id);
    return it == blocks_.end() ? std::vector<std::uint8_t>{} : it->second;
}

// Copies only as many bytes as the stored block holds. Longer data is cut, and shorter data leaves
// the block's tail as it was. An ID with no block gets an empty one, and nothing is copied.
void SimDevice::SetBlock(std::uint8_t report_id, std::span<const std::uint8_t> data) {
    std::scoped_lock lock(mutex_);
    std::vector<std::uint8_t>& b = blocks_[report_id];
    std::copy_n(data.begin(), std::min(data.size(), b.size()), b.begin());
}

int SimDevice::Exchanges() const {
    std::scoped_lock lock(mutex_);
    return exchanges_;
}

// ReadInput raises blocked_reads_ and notifies before it waits, so this predicate can only see the
// raised count once that read's wait has released the mutex.
bool SimDevice::WaitForBlockedReads(int n, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return read_blocked_.wait_for(lock, timeout, [&] { return blocked_reads_ >= n; });
}

void SimDevice::SetPlugListener(std::function<void(SimDevice&, bool)> listener) {
    std::scoped_lock lock(mutex_);
    plug_listener_ = std::move(listener);
}

std::uint64_t SimDevice::Generation() const {
    std::scoped_lock lock(mutex_);
    return generation_;
}

// Reads only interfaces_, which is const after construction, so Poke calls this before taking the
// lock.
std::size_t SimDevice::FeatureDataLength(std::uint8_t report_id) const {
    for (const SimInterface& i : interfaces_) {
        if (std::find(i.feature_ids.begin(), i.feature_ids.end(), report_id) != i.feature_ids.end()) {
            return DataLength(i);
        }
    }
    return 0;
}

// Called under the lock: 0 when the exchange may reach the firmware.
int SimDevice::CheckExchange(std::size_t iface, std::uint64_t generation, std::uint8_t report_id,
                             std::size_t length) {
    // A handle from an earlier plugged-in period fails even after a re-plug, because its
    // generation no longer matches.
    if (!plugged_ || generation != generation_) return ENODEV;
    // The fail count is spent before the report ID and length are checked, so an armed failure is
    // used up even by an exchange that would have been refused with EPIPE or EINVAL.
    if (fail_next_ > 0) {
        --fail_next_;
        return EIO;
    }
    // at() throws std::out_of_range for an interface index the device does not have.
    const SimInterface& i = interfaces_.at(iface);
    if (std::find(i.feature_ids.begin(), i.feature_ids.end(), report_id) == i.feature_ids.end()) return EPIPE;
    if (length == 0) return EINVAL;
    // Counted once every check here has passed, so the count includes SET reports that SetFeature
    // then refuses as too short.
    ++exchanges_;
    return 0;
}

HidIo SimDevice::SetFeature(std::size_t iface, std::uint64_t generation, std::span<const std::uint8_t> report) {
    std::scoped_lock lock(mutex_);
    // The report ID is read from report[0], so an empty report must be refused before anything
    // else.
    if (report.empty()) return {0, EINVAL};
    if (const int err = CheckExchange(iface, generation, report[0], report.size())) return {0, err};
    // A report shorter than the firmware's is refused; a longer one is cut to its
    // length, as the Windows HID driver does (the keyboard's request report is sent
    // one byte longer than the interface declares).
    const std::size_t len = interfaces_[iface].lengths.feature;
    // For example, the keyboard's request interface declares 6 bytes: a 7-byte report passes and
    // OnSet gets bytes 1 to 5, while a 5-byte report fails with EPIPE. The full size sent is
    // reported as written.
    if (report.size() < len) return {0, EPIPE};
    if (const int err = OnSet(report[0], report.subspan(1, len - 1))) return {0, err};
    return {report.size(), 0};
}

HidIo SimDevice::GetFeature(std::size_t iface, std::uint64_t generation, std::span<std::uint8_t> report) {
    std::scoped_lock lock(mutex_);
    if (report.empty()) return {0, EINVAL};
    if (const int err = CheckExchange(iface, generation, report[0], report.size())) return {0, err};
    // The answer is built at the interface's full feature length with the requested report ID
    // first; OnGet fills the data bytes after it.
    std::vector<std::uint8_t> answer(interfaces_[iface].lengths.feature, 0);
    answer[0] = report[0];
    if (const int err = OnGet(report[0], std::span(answer).subspan(1))) return {0, err};
    // A caller buffer shorter than the report gets only its own size. An armed short answer takes
    // a byte off only a full-length answer: a 1032-byte report into a 1032-byte buffer returns
    // 1031, but into a 10-byte buffer it still returns 10.
    std::size_t n = std::min(answer.size(), report.size());
    if (short_next_ > 0) {
        --short_next_;
        n = std::min(n, answer.size() - 1);
    }
    std::copy_n(answer.begin(), n, report.begin());
    return {n, 0};
}

// operator[] creates the empty queue for the new key. Reader numbers only grow, so a closed
// reader's number is not handed out again.
int SimDevice::OpenReader() {
    std::scoped_lock lock(mutex_);
    readers_[next_reader_];
    return next_reader_++;
}

// Reports still queued for the reader are dropped with it; an unknown number changes nothing.
void SimDevice::CloseReader(int reader) {
    std::scoped_lock lock(mutex_);
    readers_.erase(reader);
}

HidIo SimDevice::ReadInput(std::size_t iface, std::uint64_t generation, int reader, std::span<std::uint8_t> report,
                           std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    const auto it = readers_.find(reader);
    // Fails at once with EINVAL when the interface takes no input reports or the reader is not
    // open.
    if (!interfaces_.at(iface).input || it == readers_.end()) return {0, EINVAL};
    std::deque<std::vector<std::uint8_t>>& queue = it->second;
    if (interrupt_next_ > 0) {
        --interrupt_next_;
        return {0, EINTR};
    }
    // The count is seen only once wait_for has released the lock, i.e. while this
    // read is really waiting.
    ++blocked_reads_;
    read_blocked_.notify_all();
    // The predicate also ends the wait on an unplug or a generation change, which Unplug signals
    // with notify_all.
    const bool ready = input_ready_.wait_for(lock, timeout, [&] {
        return !plugged_ || generation != generation_ || !queue.empty();
    });
    --blocked_reads_;
    // Removal is checked before the timeout, so a read that sees the device gone reports ENODEV
    // rather than ETIMEDOUT.
    if (!plugged_ || generation != generation_) return {0, ENODEV};
    if (!ready) return {0, ETIMEDOUT};
    const std::vector<std::uint8_t> r = std::move(queue.front());
    queue.pop_front();
    // A report longer than the caller's buffer is cut, and its remaining bytes are lost with the
    // queue entry.
    const std::size_t n = std::min(r.size(), report.size());
    std::copy_n(r.begin(), n, report.begin());
    return {n, 0};
}

// Only blocks_ is restored; the plug state, test counters and reader queues stay as they are.
void SimDevice::Forget() {
    std::lock_guard lock(mutex_);
    blocks_ = initial_;
}

std::string SimDevice::PokeBytes(std::vector<std::uint8_t>& block, std::size_t length, std::size_t offset,
                                 std::span<const std::uint8_t> bytes) {
    // For example, with length 26, offset 20 and 6 bytes pass because 26 - 20 = 6, while 7 bytes
    // fail. Comparing against length - offset, only after offset < length holds, avoids overflow
    // in offset + size.
    if (offset >= length || bytes.size() > length - offset) {
        return "offset " + std::to_string(offset) + " and " + std::to_string(bytes.size()) +
               " bytes reach past the report's " + std::to_string(length) + " data bytes";
    }
    // A stored block shorter than the report is first padded with zeros up to the report's data
    // length.
    if (block.size() < length) block.resize(length, 0);
    std::copy(bytes.begin(), bytes.end(), block.begin() + static_cast<std::ptrdiff_t>(offset));
    return {};
}

// The length comes from the interfaces, not from the stored block, so an ID the device does not
// serve is refused before any block is made.
std::string SimDevice::Poke(std::uint8_t report_id, std::size_t offset, std::span<const std::uint8_t> bytes) {
    const std::size_t length = FeatureDataLength(report_id);
    if (length == 0) return "the device has no feature report " + std::to_string(report_id);
    std::lock_guard lock(mutex_);
    return PokeBytes(blocks_[report_id], length, offset, bytes);
}

// The stored block takes the data's size, which SetFeature always passes as the interface's data
// length.
int SimDevice::OnSet(std::uint8_t report_id, std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t>& b = blocks_[report_id];
    b.assign(data.begin(), data.end());
    return 0;
}

// An ID with no block gets an empty one from operator[], and the answer keeps the zeros GetFeature
// put there.
int SimDevice::OnGet(std::uint8_t report_id, std::span<std::uint8_t> data) {
    const std::vector<std::uint8_t>& b = blocks_[report_id];
    std::copy_n(b.begin(), std::min(b.size(), data.size()), data.begin());
    return 0;
}

// ---- mouse ----------------------------------------------------------------------------

namespace {
constexpr std::uint8_t kMsMatrix = 6, kMsGeneral = 4, kMsMode = 8, kMsNotify = 7;

// Four interfaces in the order matrix, general, input, mode, so their paths end in &col01 to
// &col04. The third serves no feature report and receives the input reports. ms_fw values 2, 3 and
// 8 get the shorter matrix length, and 10 the longer general length.
std::vector<SimInterface> MouseInterfaces(int ms_fw) {
    const bool short_matrix = ms_fw == 2 || ms_fw == 3 || ms_fw == 8;
    const auto matrix = static_cast<std::uint16_t>(short_matrix ? 1065 : 1145);
    const auto general = static_cast<std::uint16_t>(ms_fw == 10 ? 81 : 59);
    return {
        {{0, 0, matrix}, {kMsMatrix}, false},
        {{0, 0, general}, {kMsGeneral}, false},
        {{5, 0, 0}, {}, true},
        {{0, 0, 9}, {kMsMode}, false},
    };
}
}  // namespace

SimMouse::SimMouse(std::uint16_t vid, std::uint16_t pid, int ms_fw, int sensor_code)
    : SimDevice(DeviceKind::Mouse, vid, pid, "Quobel Mouse", MouseInterfaces(ms_fw)) {
    // The lock is taken because blocks_ is guarded by mutex_. For example, sensor_code 0x1A keeps
    // only its low nibble A, so byte 2 becomes 0xA0.
    std::scoped_lock lock(mutex_);
    blocks_[kMsGeneral][2] = static_cast<std::uint8_t>((sensor_code & 0xF) << 4);
    blocks_[kMsMode][0] = 1;
    // Copied again, so Forget returns to these start bytes rather than to zeros.
    initial_ = blocks_;
}

// Reaches every open reader of the device, since EmitInput does not look at interfaces.
bool SimMouse::EmitNotification(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
    const std::uint8_t report[] = {kMsNotify, b0, b1, b2, b3};
    return EmitInput(report);
}

// ---- keyboard -------------------------------------------------------------------------

namespace {
constexpr std::uint8_t kKbBlock = 6, kKbRequest = 5;

// For example, cmd 0x12 with addr 0x34 gives 0x1234, while cmd 3 gives 0x0300 at any address, so
// every header write lands on one entry.
std::uint16_t CommandKey(std::uint8_t cmd, std::uint8_t addr) {
    // The profile header is addressed by its command alone.
    return static_cast<std::uint16_t>(cmd << 8 | (cmd == 3 ? 0 : addr));
}
}  // namespace

SimKeyboard::SimKeyboard(std::uint16_t vid, std::uint16_t pid)
    : SimDevice(DeviceKind::Keyboard, vid, pid, "Quobel Keyboard",
                {{{0, 0, 1032}, {kKbBlock}, false}, {{0, 0, 6}, {kKbRequest}, false}}) {}

// Entries come in key order, by command and then address; the base blocks_ are not listed.
std::vector<SimDevice::DumpEntry> SimKeyboard::Dump() const {
    std::lock_guard lock(mutex_);
    std::vector<DumpEntry> out;
    for (const auto& [key, bytes] : commands_) {
        char name[32];
        std::snprintf(name, sizeof name, "cmd %02x addr %02x", key >> 8, key & 0xFF);
        out.push_back({name, bytes});
    }
    return out;
}

// The base restores blocks_ first. Dropping the written commands and any pending request then
// makes a later block read answer zeros.
void SimKeyboard::Forget() {
    SimDevice::Forget();
    std::lock_guard lock(mutex_);
    commands_.clear();
    request_.clear();
}

std::string SimKeyboard::Poke(std::uint8_t report_id, std::size_t offset, std::span<const std::uint8_t> bytes) {
    // Only report 6 is redirected; report 5 and any other ID use the base block.
    if (report_id != kKbBlock) return SimDevice::Poke(report_id, offset, bytes);
    std::lock_guard lock(mutex_);
    // A keyboard that was never written answers a header read with zeros: the poke
    // makes that block.
    std::vector<std::uint8_t>& header = commands_[CommandKey(3, 0)];
    if (header.empty()) {
        // Made at report 6's full data length (1031 bytes) with command byte 3, like the header
        // block a SET would have stored.
        header.assign(FeatureDataLength(kKbBlock), 0);
        header[0] = 3;
    }
    // Offsets count from the command byte, so offset 0 overwrites the 3.
    return PokeBytes(header, header.size(), offset, bytes);
}

std::vector<std::uint8_t> SimKeyboard::CommandBlock(std::uint8_t cmd, std::uint8_t addr) const {
    std::scoped_lock lock(mutex_);
    const auto it = commands_.find(CommandKey(cmd, addr));
    return it == commands_.end() ? std::vector<std::uint8_t>{} : it->second;
}

// A report 5 write only stores the request, to be answered by the next report 6 read. Any other
// report is keyed by its first two data bytes and is also stored as the base block.
int SimKeyboard::OnSet(std::uint8_t report_id, std::span<const std::uint8_t> data) {
    if (report_id == kKbRequest) {
        request_.assign(data.begin(), data.end());
        return 0;
    }
    commands_[CommandKey(data[0], data[1])].assign(data.begin(), data.end());
    return SimDevice::OnSet(report_id, data);
}

int SimKeyboard::OnGet(std::uint8_t report_id, std::span<std::uint8_t> data) {
    if (report_id == kKbRequest) return SimDevice::OnGet(report_id, data);
    // A block read answers the pending request (command | 0x80, address); without
    // one the answer carries no command.
    std::fill(data.begin(), data.end(), std::uint8_t{0});
    // For example, request 0x85 0x10 looks up command 5 at address 0x10. A request without bit 7
    // set, or shorter than two bytes, leaves the answer all zeros. The first byte echoes the
    // request byte even when no such block was written.
    if (request_.size() >= 2 && (request_[0] & 0x80) != 0) {
        const auto it = commands_.find(CommandKey(static_cast<std::uint8_t>(request_[0] & 0x7F), request_[1]));
        if (it != commands_.end()) std::copy_n(it->second.begin(), std::min(it->second.size(), data.size()), data.begin());
        data[0] = request_[0];
    }
    // One read spends the request whether or not it was answered, so a second read without a new
    // request gets zeros.
    request_.clear();
    return 0;
}

// ---- pad ------------------------------------------------------------------------------

SimPad::SimPad(std::uint16_t vid, std::uint16_t pid)
    : SimDevice(DeviceKind::Pad, vid, pid, "Quobel Pad", {{{0, 0, 27}, {48}, false}}) {}

// One entry per stored block, named by its report ID in two hex digits, in ID order.
std::vector<SimDevice::DumpEntry> SimDevice::Dump() const {
    std::lock_guard lock(mutex_);
    std::vector<DumpEntry> out;
    for (const auto& [id, bytes] : blocks_) {
        char name[16];
        std::snprintf(name, sizeof name, "%02x", id);
        out.push_back({name, bytes});
    }
    return out;
}

}  // namespace quobel
