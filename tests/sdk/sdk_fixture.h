#pragma once
// A small configuration for the lighting SDK tests: a mouse with two effects, a
// keyboard with two effects and three keys on two rows, a pad with two effects; and a
// host that keeps the profile and records what the server hands it.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/text_table.h"
#include "profile/profile_data.h"
#include "sdk/sdk_session.h"

namespace quobel::test {

inline Config SdkConfig() {
    Config cfg;
    GVar& g = cfg.gVar;
    g.nMsFw = 5;
    g.nKbFw = 20;
    g.nPadFw = 40;
    g.pszTitle = "Q";
    g.szVersion = "1";
    MsDevCfg& ms = g.MsDev;
    ms.wVid = 0x1209;
    ms.wPid = 0x5307;
    ms.szUsbString = "M";
    ms.dwLedMask = ~0x6u;  // effects 1 (one colour) and 2 (seven colours)
    ms.LedOpt[1] = {0, 1, 0, 0, 1, {}};
    ms.LedOpt[2] = {1, 0, 1, 1, 7, {}};
    KbDevCfg& kb = g.KbDev;
    kb.wVid = 0x1209;
    kb.wPid = 0x0642;
    kb.szUsbString = "K";
    kb.byEffectNum = 2;
    kb.dwLedMask = 0;
    kb.nSpeedNum = 4;
    kb.nBriNum = 4;
    kb.byGaoshouGroupNum = 5;
    kb.byCustomGp = {0, 1};
    kb.LedOpt[0] = {1, 1, 1, 1, 1, 1, {}};  // code, speed, brightness, direction, multicolour, colour
    kb.LedOpt[1] = {2, 0, 0, 0, 0, 0, {}};
    kb.nKeyCount = 4;
    // Esc and 1 on the top row, Q below 1; slot 2 has no function and is no LED.
    const auto key = [&](std::size_t slot, std::uint8_t vk, Rect rc, std::int32_t matrix) {
        KeyInfo& k = cfg.g_defKEY[slot];
        k.FunID = 0x02000000u | vk;
        k.byVk = vk;
        k.rcKey = rc;
        k.nMatrixInx = matrix;
    };
    key(0, 0x1B, {0, 0, 20, 20}, 5);
    key(1, 0x31, {40, 0, 60, 20}, 9);
    key(3, 0x51, {45, 22, 65, 42}, 12);
    PadDevCfg& pad = g.PadDev;
    pad.wVid = 0x1209;
    pad.wPid = 0x0640;
    pad.dwLedMask = ~0xAu;  // effects 1 (one colour) and 3 (seven colours)
    return cfg;
}

inline ProfileData SdkProfile() {
    ProfileData p;
    p.dwMagic = kProfileMagic;
    p.dwProfileID = 0x1234;
    p.Ms.nEffect = 2;
    p.Ms.Effects[1] = {1, 0x85, 3, 0, {0x0000FF}, 1, 0, 0};
    p.Ms.Effects[2] = {2, 0x100, 4, 0, {0x0000FF, 0x00FF00, 0xFF0000}, 0x5, 0, 0};
    p.Kb.nEffect = 0;
    p.Kb.Effects[0] = {3, 2, 1, 0, {0x112233, 0x445566}, 0, 1, 0};
    p.Kb.clrKey[0][5] = 0x0000FF;
    p.Kb.clrKey[0][9] = 0x00FF00;
    p.Kb.clrKey[0][12] = 0xFF0000;
    p.Pad.nEffect = 1;
    p.Pad.Effects[1] = {2, 0x50, 6, 0, {0x00FFFF}, 1, 0, 0};
    return p;
}

// Keeps the current profile; records every change the server hands on.
class FakeHost final : public sdk::Host {
public:
    struct Call {
        DeviceKind kind;
        std::uint32_t flags;
        bool save;
    };
    explicit FakeHost(ProfileData p = SdkProfile()) : profile_(p) {}
    std::unique_ptr<ProfileData> Current() override {
        std::lock_guard lock(mutex_);
        return std::make_unique<ProfileData>(profile_);
    }
    void Change(DeviceKind kind, ProfileChange change, std::uint32_t flags, bool save) override {
        std::lock_guard lock(mutex_);
        change(profile_);
        calls_.push_back({kind, flags, save});
    }
    ProfileData Profile() {
        std::lock_guard lock(mutex_);
        return profile_;
    }
    std::vector<Call> Calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    std::mutex mutex_;
    ProfileData profile_;
    std::vector<Call> calls_;
};

}  // namespace quobel::test
