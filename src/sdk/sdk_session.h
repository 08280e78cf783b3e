#pragma once
// One client connection of the lighting SDK server, without the socket: bytes in,
// answers out. Protocol versions 0 to 4; the version a client asks for is met with
// ours (4) and both then speak the lower one.
//
// Limits: a packet may carry at most kMaxPacketData bytes of data. A packet that is
// malformed (wrong magic, sizes that disagree, an unknown packet id, a controller,
// zone, LED or mode that does not exist), oversized, or out of order (a packet of a
// version the client has not negotiated, a packet only a server sends) ends this
// connection and no other.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "config/device_kinds.h"
#include "device/hid_dev.h"
#include "sdk/sdk_model.h"

namespace quobel::sdk {

inline constexpr std::size_t kMaxPacketData = 64 * 1024;

// Where the server takes the current profile from and hands the changes of its
// clients to. Called on the server's thread; must not wait for the window.
class Host {
public:
    virtual ~Host() = default;
    // A copy of the current profile as the devices are given it; null when there is none.
    [[nodiscard]] virtual std::unique_ptr<ProfileData> Current() = 0;
    // A client changed the current profile: `change` is to be made to it (what the
    // next Current() returns shows it at once), the `kind` device written with `flags`
    // (nothing when 0), and with `save` the profile stored.
    virtual void Change(DeviceKind kind, ProfileChange change, std::uint32_t flags, bool save) = 0;
};

// The devices and the host, shared by every session of a server.
struct Service {
    std::vector<std::shared_ptr<const Device>> devices;
    Host* host = nullptr;
};

class Session {
public:
    explicit Session(const Service& service) : service_(service) {}

    // Takes bytes received; appends the answers to `out`. False when the connection is
    // to be closed (Error() says why); answers made before stay in `out`.
    [[nodiscard]] bool Feed(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out);

    [[nodiscard]] const std::string& Error() const { return error_; }
    [[nodiscard]] const std::string& ClientName() const { return client_name_; }
    [[nodiscard]] std::uint32_t Version() const { return version_; }

private:
    bool Handle(const PacketHeader& h, std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out);
    bool Fail(std::string why);
    // Makes `op` to the current profile through the host; op returns the apply flags.
    void Change(const Device& dev, std::function<std::uint32_t(ProfileData&)> op, bool save);
    bool UpdateMode(const PacketHeader& h, std::span<const std::uint8_t> data, bool save);
    bool UpdateLeds(const PacketHeader& h, std::span<const std::uint8_t> data);

    const Service& service_;
    std::vector<std::uint8_t> pending_;  // a packet not yet complete
    std::uint32_t version_ = 0;
    std::string client_name_;
    std::string error_;
};

}  // namespace quobel::sdk
