#pragma once
// Whether the lighting SDK server runs at start, and on which port: cfg.ini [OPT]
// SdkServer (0 off, 1 on; default 0) and SdkPort (default 6742); the user's choice in
// the driver settings dialog (lang.ini [OPT] SdkServer) holds over cfg.ini's.

#include <cstdint>

#include "platform/ini.h"

namespace quobel {

inline constexpr std::uint16_t kSdkDefaultPort = 6742;

struct SdkOptions {
    bool on = false;
    std::uint16_t port = kSdkDefaultPort;
};

[[nodiscard]] SdkOptions ReadSdkOptions(const IniFile& cfg, const IniFile& lang);

}  // namespace quobel
