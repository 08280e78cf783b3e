// Feeds arbitrary bytes, cut into reads at arbitrary points, to one lighting SDK
// connection over a small configuration, and checks what comes back: whole answer
// packets only, every change leaving the profile's effect numbers in range.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "base/log.h"
#include "config/config.h"
#include "config/text_table.h"
#include "sdk/sdk_session.h"

namespace {

using namespace quobel;

void CheckAt(bool ok, int line) {
    if (ok) return;
    std::fprintf(stderr, "sdk_fuzz: check at line %d failed\n", line);
    std::abort();
}
#define Check(ok) CheckAt((ok), __LINE__)

Config MakeConfig() {
    Config cfg;
    cfg.gVar.nMsFw = 5;
    cfg.gVar.nKbFw = 20;
    cfg.gVar.nPadFw = 40;
    cfg.gVar.MsDev.LedOpt[1] = {0, 1, 0, 0, 1, {}};
    cfg.gVar.MsDev.LedOpt[2] = {1, 1, 1, 1, 7, {}};
    KbDevCfg& kb = cfg.gVar.KbDev;
    kb.byEffectNum = 3;
    kb.nSpeedNum = 4;
    kb.nBriNum = 4;
    kb.byCustomGp = {0, 4};
    kb.LedOpt[0] = {1, 1, 1, 1, 1, 1, {}};
    kb.nKeyCount = 3;
    for (std::size_t i = 0; i < 3; ++i) {
        KeyInfo& k = cfg.g_defKEY[i];
        k.FunID = 0x02000041u + static_cast<std::uint32_t>(i);
        k.byVk = static_cast<std::uint8_t>(0x41 + i);
        k.rcKey = {static_cast<std::int32_t>(20 * i), 0, static_cast<std::int32_t>(20 * i + 18), 18};
        k.nMatrixInx = static_cast<std::int32_t>(10 + i);
    }
    return cfg;
}

class Host final : public sdk::Host {
public:
    Host() {
        profile_.dwMagic = kProfileMagic;
        profile_.dwProfileID = 1;
    }
    std::unique_ptr<ProfileData> Current() override { return std::make_unique<ProfileData>(profile_); }
    void Change(DeviceKind, ProfileChange change, std::uint32_t, bool) override {
        change(profile_);
        Check(profile_.Ms.nEffect >= 0 && profile_.Ms.nEffect < kMsEffects);
        Check(profile_.Kb.nEffect >= 0 && profile_.Kb.nEffect <= 3);
        Check(profile_.Pad.nEffect >= 0 && profile_.Pad.nEffect < kPadEffects);
    }

private:
    ProfileData profile_;
};

// Every answer is a whole packet: the magic, and exactly as many bytes as it announces.
void CheckAnswers(std::span<const std::uint8_t> out) {
    while (!out.empty()) {
        sdk::PacketHeader h;
        Check(sdk::ReadHeader(out, h));
        Check(out.size() >= sdk::kHeaderSize + h.size);
        out = out.subspan(sdk::kHeaderSize + h.size);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Config cfg = MakeConfig();
    static const TextTable texts;
    static const std::vector<std::shared_ptr<const sdk::Device>> devices = sdk::MakeDevices(cfg, texts);
    Host host;
    const sdk::Service service{devices, &host};
    sdk::Session session(service);
    // The first byte sets the size of the reads the bytes arrive in.
    const std::size_t step = size > 0 ? std::size_t{data[0]} + 1 : 1;
    std::vector<std::uint8_t> out;
    for (std::size_t at = size > 0 ? 1 : 0; at < size; at += step) {
        const std::size_t n = std::min(step, size - at);
        out.clear();
        const bool open = session.Feed(std::span(data + at, n), out);
        CheckAnswers(out);
        if (!open) {
            Check(!session.Error().empty());
            break;
        }
        Check(session.Version() <= sdk::kServerProtocolVersion);
    }
    return 0;
}
