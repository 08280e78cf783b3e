/*
 * Turns an SDK client's byte stream into packets and acts on them. Feed() buffers bytes, cuts
 * whole packets off the front and hands each to Handle(). Handle() checks the packet id against
 * the agreed version and the controller index, then answers queries with PacketOut packets or
 * passes LED and mode changes to Change(). Change() runs the edit on a copy of the host's current
 * profile to learn the device flags, then asks the host to make the same edit. version_ starts at
 * 0, and only a protocol-version request changes it.
 */
#include "sdk/sdk_session.h"

#include <algorithm>
#include <utility>

#include "base/log.h"

namespace quobel::sdk {

namespace {

void Append(std::vector<std::uint8_t>& out, std::vector<std::uint8_t> packet) {
    out.insert(out.end(), packet.begin(), packet.end());
}

// The version each packet a client may send needs.
bool KnownPacket(std::uint32_t id, std::uint32_t& needs) {
    // Ids missing here, such as kDeviceListUpdated, make Handle() end the connection.
    switch (id) {
        case kRequestControllerCount:
        case kRequestControllerData:
        case kSetClientName:
        case kResizeZone:
        case kUpdateLeds:
        case kUpdateZoneLeds:
        case kUpdateSingleLed:
        case kSetCustomMode:
        case kUpdateMode: needs = 0; return true;
        case kRequestProtocolVersion: needs = 0; return true;  // a version-0 client may ask
        case kRequestProfileList:
        case kSaveProfile:
        case kLoadProfile:
        case kDeleteProfile: needs = 2; return true;
        case kSaveMode: needs = 3; return true;
        case kRequestPluginList: needs = 4; return true;
        default: return false;
    }
}

}  // namespace

bool Session::Fail(std::string why) {
    error_ = std::move(why);
    return false;
}

bool Session::Feed(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    std::size_t at = 0;
    bool ok = true;
    while (ok) {
        const std::span<const std::uint8_t> rest(pending_.data() + at, pending_.size() - at);
        const std::size_t magic = std::min<std::size_t>(rest.size(), 4);
        // Comparing only the bytes present lets a wrong start fail at once, even before four bytes
        // arrive.
        if (!std::equal(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(magic), std::begin(kMagic))) {
            ok = Fail("the packet does not start with ORGB");
            break;
        }
        PacketHeader h;
        // The magic already matched, so false here can only mean fewer than 16 bytes so far.
        if (!ReadHeader(rest, h)) break;  // the header is not complete yet
        // This is checked before waiting for the data, so a header claiming a huge size is refused
        // rather than buffered.
        if (h.size > kMaxPacketData) {
            ok = Fail("packet " + std::to_string(h.pkt_id) + " carries " + std::to_string(h.size) +
                      " bytes, at most " + std::to_string(kMaxPacketData) + " are taken");
            break;
        }
        // For example, with 20 bytes pending and a size of 10, 26 are needed, so the 20 stay in
        // pending_ for the next Feed.
        if (rest.size() < kHeaderSize + h.size) break;
        ok = Handle(h, rest.subspan(kHeaderSize, h.size), out);
        at += kHeaderSize + h.size;
    }
    if (!ok) {
        // After a failure the buffered bytes are dropped; answers already in out stay there.
        pending_.clear();
        return false;
    }
    // Only the handled packets are removed; a partial one moves to the front.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
    return true;
}

bool Session::Handle(const PacketHeader& h, std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out) {
    const auto size_is = [&](std::size_t n) {
        return data.size() == n || Fail("packet " + std::to_string(h.pkt_id) + ": " + std::to_string(n) +
                                        " data bytes expected, " + std::to_string(data.size()) + " found");
    };
    std::uint32_t needs = 0;
    if (!KnownPacket(h.pkt_id, needs)) return Fail("packet id " + std::to_string(h.pkt_id) + " is not one a client sends");
    if (needs > version_) {
        return Fail("packet " + std::to_string(h.pkt_id) + " needs protocol version " + std::to_string(needs) +
                    ", version " + std::to_string(version_) + " was agreed");
    }
    // Packets 1 and 1000 and above name a controller. Its index is checked here, so the cases
    // below index devices without a check.
    const bool per_device = h.pkt_id >= kResizeZone || h.pkt_id == kRequestControllerData;
    if (per_device && h.dev_id >= service_.devices.size()) {
        return Fail("packet " + std::to_string(h.pkt_id) + " names controller " + std::to_string(h.dev_id) + " of " +
                    std::to_string(service_.devices.size()));
    }
    switch (h.pkt_id) {
        case kRequestControllerCount: {
            if (!size_is(0)) return false;
            PacketOut p(h.dev_id, h.pkt_id);
            p.u32(static_cast<std::uint32_t>(service_.devices.size()));
            Append(out, std::move(p).Finish());
            return true;
        }
        case kRequestControllerData: {
            std::uint32_t version = 0;
            // The optional u32 is the version to describe the controller in, capped at 4. With no
            // data, version 0 is used, not version_.
            if (data.size() == 4) version = std::min(ByteReader(data).le32(0), kServerProtocolVersion);
            else if (!size_is(0)) return false;
            const std::unique_ptr<ProfileData> profile = service_.host->Current();
            const Controller c = service_.devices[h.dev_id]->Describe(profile ? *profile : ProfileData{});
            PacketOut p(h.dev_id, h.pkt_id);
            const std::size_t size_at = p.Pos();
            p.u32(0);
            WriteController(p, c, version);
            // The patched u32 counts the bytes from itself to the end, including its own 4: 96
            // bytes of controller give 100.
            p.PatchU32(size_at, static_cast<std::uint32_t>(p.Pos() - size_at));
            Append(out, std::move(p).Finish());
            return true;
        }
        case kRequestProtocolVersion: {
            if (!size_is(4)) return false;
            // Both sides then use the lower version: a client asking for 2 gets 2, and one asking
            // for 7 gets 4. The answer always names 4.
            version_ = std::min(ByteReader(data).le32(0), kServerProtocolVersion);
            PacketOut p(h.dev_id, h.pkt_id);
            p.u32(kServerProtocolVersion);
            Append(out, std::move(p).Finish());
            return true;
        }
        case kSetClientName: {
            const auto end = std::find(data.begin(), data.end(), std::uint8_t{0});
            // Kept for the log only, so a long one is cut.
            client_name_.assign(data.begin(), data.begin() + std::min<std::ptrdiff_t>(end - data.begin(), 128));
            LogPrint("SDK client: %s", client_name_.c_str());
            return true;
        }
        case kRequestProfileList:
        case kRequestPluginList: {
            // The server keeps no profiles of its own and has no plugins: empty lists.
            if (!size_is(0)) return false;
            PacketOut p(h.dev_id, h.pkt_id);
            // 6 is this answer's own data size: the u32 and the u16.
            p.u32(6);
            p.u16(0);
            Append(out, std::move(p).Finish());
            return true;
        }
        case kSaveProfile:
        case kLoadProfile:
        // These are accepted and ignored, with no answer.
        case kDeleteProfile: return true;
        case kResizeZone: return size_is(8);  // our zones have a fixed size
        case kUpdateLeds:
        case kUpdateZoneLeds:
        case kUpdateSingleLed: return UpdateLeds(h, data);
        case kSetCustomMode: {
            if (!size_is(0)) return false;
            const std::shared_ptr<const Device>& dev = service_.devices[h.dev_id];
            // The lambda holds its own shared_ptr copy, so the device stays alive as long as any
            // copy of the lambda does.
            Change(*dev, [dev](ProfileData& p) { return dev->SetCustomMode(p); }, false);
            return true;
        }
        case kUpdateMode: return UpdateMode(h, data, false);
        case kSaveMode: return UpdateMode(h, data, true);
        default: return Fail("packet id " + std::to_string(h.pkt_id) + " is not served");
    }
}

bool Session::UpdateMode(const PacketHeader& h, std::span<const std::uint8_t> data, bool save) {
    DataReader in(data);
    // The u32 must equal the whole data size including itself, and the i32 picks the mode.
    // ReadMode then reads the rest for version_ and must use every byte.
    const std::uint32_t size = in.u32();
    const std::int32_t index = in.i32();
    Mode m;
    if (in.failed() || size != data.size() || !ReadMode(in, version_, m) || in.Left() != 0)
        return Fail("packet " + std::to_string(h.pkt_id) + ": the mode data is malformed");
    const std::shared_ptr<const Device>& dev = service_.devices[h.dev_id];
    const std::unique_ptr<ProfileData> profile = service_.host->Current();
    // The index is checked against the modes the device describes for the current profile, or for
    // an empty profile when there is none.
    const std::size_t modes = dev->Describe(profile ? *profile : ProfileData{}).modes.size();
    if (index < 0 || static_cast<std::size_t>(index) >= modes)
        return Fail("mode " + std::to_string(index) + " of " + std::to_string(modes) + " does not exist");
    // Brightness is applied only for clients at version 3 or above.
    const bool brightness = version_ >= 3;
    const auto i = static_cast<std::size_t>(index);
    Change(*dev, [dev, i, m, brightness](ProfileData& p) { return dev->SetMode(p, i, m, brightness); }, save);
    return true;
}

bool Session::UpdateLeds(const PacketHeader& h, std::span<const std::uint8_t> data) {
    const std::shared_ptr<const Device>& dev = service_.devices[h.dev_id];
    DataReader in(data);
    std::size_t first = 0;
    std::size_t span = dev->LedCount();
    std::vector<Colour> colours;
    if (h.pkt_id == kUpdateSingleLed) {
        // The data is an i32 LED index and a colour, 4 bytes each.
        if (data.size() != 8) return Fail("packet 1052: 8 data bytes expected, " + std::to_string(data.size()) + " found");
        const std::int32_t led = in.i32();
        if (led < 0 || static_cast<std::size_t>(led) >= dev->LedCount())
            return Fail("LED " + std::to_string(led) + " does not exist");
        first = static_cast<std::size_t>(led);
        colours.push_back(in.colour());
    } else {
        const std::uint32_t size = in.u32();
        if (h.pkt_id == kUpdateZoneLeds) {
            // Every controller has one zone, holding all its LEDs.
            const std::uint32_t zone = in.u32();
            // A failed read skips this check; the malformed-list check below reports it.
            if (!in.failed() && zone != 0) return Fail("zone " + std::to_string(zone) + " does not exist");
        }
        const std::size_t n = in.u16();
        // Each colour takes 4 bytes, so n = 3 needs exactly 12 bytes after the count.
        if (in.failed() || size != data.size() || in.Left() != 4 * n)
            return Fail("packet " + std::to_string(h.pkt_id) + ": the colour list is malformed");
        // Colours past the LED count are not read or applied: 12 sent to a device of 10 LEDs set
        // the first 10.
        colours.resize(std::min(n, span));
        for (Colour& c : colours) c = in.colour();
    }
    // A list of zero colours changes nothing and is not passed to the host.
    if (colours.empty()) return true;
    Change(*dev, [dev, first, colours](ProfileData& p) { return dev->SetLeds(p, first, colours); }, false);
    return true;
}

void Session::Change(const Device& dev, std::function<std::uint32_t(ProfileData&)> op, bool save) {
    const std::unique_ptr<ProfileData> profile = service_.host->Current();
    // Without a valid current profile the change is dropped, and the caller still reports success.
    if (!profile || !profile->IsValid()) return;
    // The flags follow from the profile as it is now; the host makes the same change to
    // its own copies.
    const std::uint32_t flags = op(*profile);
    // The wrapper drops op's result; the host receives the flags computed above.
    service_.host->Change(dev.Kind(), [op](ProfileData& p) { (void)op(p); }, flags, save);
}

}  // namespace quobel::sdk
