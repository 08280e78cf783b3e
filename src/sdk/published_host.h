#pragma once
// The server's host over the profile the apply threads take: a client's change is made
// to the published copy at once, then handed on to whoever owns the live profile (the
// window by a queued call, quobelctl serve directly).

#include <functional>
#include <utility>

#include "device/apply_thread.h"
#include "sdk/sdk_session.h"

namespace quobel::sdk {

class PublishedHost final : public Host {
public:
    using Forward = std::function<void(DeviceKind kind, ProfileChange change, std::uint32_t flags, bool save)>;
    PublishedHost(LockedProfile& published, Forward forward) : published_(published), forward_(std::move(forward)) {}

    [[nodiscard]] std::unique_ptr<ProfileData> Current() override {
        std::unique_ptr<ProfileData> p = published_.Profile();
        return p->IsValid() ? std::move(p) : nullptr;
    }
    void Change(DeviceKind kind, ProfileChange change, std::uint32_t flags, bool save) override {
        published_.Edit(change);
        forward_(kind, std::move(change), flags, save);
    }

private:
    LockedProfile& published_;
    Forward forward_;
};

}  // namespace quobel::sdk
