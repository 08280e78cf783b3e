#pragma once
// The devices as the lighting SDK protocol shows them: one controller per configured
// device kind, built from the device descriptions and the current profile, and the
// changes a client asks for made to a profile the way the lighting pages make them.
//
// Mouse: one zone with one LED; its effects are modes (speed, brightness, up/down,
// the effect's colours, the multicolour switch as random colour). The static effect
// (one colour swatch) is the per-LED mode: the LED's colour is its colour.
// Keyboard: one matrix zone, one LED per key of the key table (named and placed as
// in the table); its effects are modes, and the per-key colour entry is the per-LED
// mode whose LED colours are the current colour group's.
// Pad: the ring as a linear zone with one LED (the pad takes one colour set per
// effect, not a colour per cell); modes as on the mouse, left = anticlockwise.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "config/config.h"
#include "config/device_kinds.h"
#include "config/text_table.h"
#include "profile/profile_data.h"
#include "sdk/sdk_packet.h"

namespace quobel::sdk {

// Mode flags and colour modes of the protocol.
enum ModeFlag : std::uint32_t {
    kHasSpeed = 1u << 0,
    kHasDirectionLR = 1u << 1,
    kHasDirectionUD = 1u << 2,
    kHasBrightness = 1u << 4,
    kHasPerLedColour = 1u << 5,
    kHasModeSpecificColour = 1u << 6,
    kHasRandomColour = 1u << 7,
    kManualSave = 1u << 8,
};
enum ColourMode : std::uint32_t { kColoursNone = 0, kColoursPerLed = 1, kColoursModeSpecific = 2, kColoursRandom = 3 };
enum Direction : std::uint32_t { kLeft = 0, kRight = 1, kUp = 2, kDown = 3 };
enum ZoneType : std::int32_t { kZoneSingle = 0, kZoneLinear = 1, kZoneMatrix = 2 };
enum DeviceType : std::int32_t { kTypeKeyboard = 5, kTypeMouse = 6, kTypeMousemat = 7 };

inline constexpr std::uint32_t kNoLed = 0xFFFFFFFFu;

struct Mode {
    std::string name;
    std::int32_t value = 0;  // our effect index
    std::uint32_t flags = 0;
    std::uint32_t speed_min = 0, speed_max = 0;
    std::uint32_t brightness_min = 0, brightness_max = 0;
    std::uint32_t colours_min = 0, colours_max = 0;
    std::uint32_t speed = 0, brightness = 0, direction = 0;
    std::uint32_t colour_mode = kColoursNone;
    std::vector<Colour> colours;
};

struct Zone {
    std::string name;
    std::int32_t type = kZoneSingle;
    std::uint32_t leds = 0;
    std::uint32_t height = 0, width = 0;  // matrix zones only
    std::vector<std::uint32_t> matrix;    // height × width LED indexes, kNoLed where none
};

struct Controller {
    std::int32_t type = 0;
    std::string name, vendor, description, version, serial, location;
    std::vector<Mode> modes;
    std::int32_t active_mode = 0;
    std::vector<Zone> zones;
    std::vector<std::string> led_names;
    std::vector<std::uint32_t> led_values;
    std::vector<Colour> colours;  // one per LED
};

// Writes Mode Data and Device Data in the layout of protocol `version` (0..4).
void WriteMode(PacketOut& out, const Mode& m, std::uint32_t version);
void WriteController(PacketOut& out, const Controller& c, std::uint32_t version);
// Reads Mode Data in the layout of `version`; false when it is cut short or a
// string is not terminated. A mode before version 3 has no brightness: it keeps 0.
[[nodiscard]] bool ReadMode(DataReader& in, std::uint32_t version, Mode& m);

// One device kind as a controller. Immutable once built; the Set* operations change
// only the lighting part of the profile they are given and return the apply flags
// that write the change (0: stored, nothing to write now).
class Device {
public:
    virtual ~Device() = default;
    [[nodiscard]] virtual DeviceKind Kind() const = 0;
    [[nodiscard]] virtual Controller Describe(const ProfileData& p) const = 0;
    [[nodiscard]] virtual std::size_t LedCount() const = 0;
    // mode_index into Describe().modes; `m` the client's settings (flags it lacks are
    // left as stored). `has_brightness`: the client's layout carries a brightness.
    virtual std::uint32_t SetMode(ProfileData& p, std::size_t mode_index, const Mode& m, bool has_brightness) const = 0;
    // Colours of LEDs first.. in LED order (cut at the LED count).
    virtual std::uint32_t SetLeds(ProfileData& p, std::size_t first, std::span<const Colour> colours) const = 0;
    // Switches to the per-LED mode, when the device has one.
    virtual std::uint32_t SetCustomMode(ProfileData& p) const = 0;
};

// The controllers of the configured kinds, mouse, keyboard, pad in that order.
[[nodiscard]] std::vector<std::shared_ptr<const Device>> MakeDevices(const Config& cfg, const TextTable& texts);

}  // namespace quobel::sdk
