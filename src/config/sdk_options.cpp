/*
 * Reads the SDK server switch, with lang's SdkServer taking precedence over cfg's, and a port in
 * 1..65535; any other port leaves the default.
 */
#include "config/sdk_options.h"

namespace quobel {

SdkOptions ReadSdkOptions(const IniFile& cfg, const IniFile& lang) {
    SdkOptions o;
    o.on = lang.GetInt("OPT", "SdkServer", cfg.GetInt("OPT", "SdkServer", 0)) != 0;
    const std::int32_t port = cfg.GetInt("OPT", "SdkPort", kSdkDefaultPort);
    if (port >= 1 && port <= 0xFFFF) o.port = static_cast<std::uint16_t>(port);
    return o;
}

}  // namespace quobel
