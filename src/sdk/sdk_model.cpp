/*
 * Builds the SDK-protocol view of the configured mouse, keyboard and pad, and writes and reads
 * that view's Mode and Controller records in the layout of a given protocol version. MakeDevices
 * creates one Device per configured kind from the device descriptions and the text table; each
 * Device's Describe turns a profile into a Controller for WriteController. Its Set* calls write a
 * client's mode or LED colours back into a profile. The mouse and pad share SwatchDevice, which
 * reaches their profile parts through four virtual accessors; the keyboard maps its key table into
 * a matrix zone once, at construction.
 */
#include "sdk/sdk_model.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "config/key_names.h"
#include "config/keyboard_desc.h"
#include "config/mouse_desc.h"
#include "config/pad_desc.h"

namespace quobel::sdk {

// Fields go out in exactly the order ReadMode takes them back, so any change must be made to both
// functions.
void WriteMode(PacketOut& out, const Mode& m, std::uint32_t version) {
    out.str(m.name);
    out.i32(m.value);
    out.u32(m.flags);
    out.u32(m.speed_min);
    out.u32(m.speed_max);
    // Brightness exists only from layout 3 on; an older client gets no brightness fields at all,
    // not zeros.
    if (version >= 3) {
        out.u32(m.brightness_min);
        out.u32(m.brightness_max);
    }
    out.u32(m.colours_min);
    out.u32(m.colours_max);
    out.u32(m.speed);
    if (version >= 3) out.u32(m.brightness);
    out.u32(m.direction);
    out.u32(m.colour_mode);
    // The colour count is a 16-bit field, and the colours follow it directly.
    out.u16(static_cast<std::uint32_t>(m.colours.size()));
    for (Colour c : m.colours) out.colour(c);
}

// Fills `m` in place, so a field that is skipped for an old version keeps whatever value `m`
// already held.
bool ReadMode(DataReader& in, std::uint32_t version, Mode& m) {
    m.name = in.str();
    m.value = in.i32();
    m.flags = in.u32();
    m.speed_min = in.u32();
    m.speed_max = in.u32();
    if (version >= 3) {
        m.brightness_min = in.u32();
        m.brightness_max = in.u32();
    }
    m.colours_min = in.u32();
    m.colours_max = in.u32();
    m.speed = in.u32();
    if (version >= 3) m.brightness = in.u32();
    m.direction = in.u32();
    m.colour_mode = in.u32();
    const std::size_t n = in.u16();
    // The count is checked against the bytes left, at four bytes per colour, before resizing. A
    // corrupt count such as 65535 with only 8 bytes left is rejected rather than allocated.
    if (in.failed() || n * 4 > in.Left()) return false;
    m.colours.resize(n);
    for (Colour& c : m.colours) c = in.colour();
    return !in.failed();
}

void WriteController(PacketOut& out, const Controller& c, std::uint32_t version) {
    out.i32(c.type);
    out.str(c.name);
    // Vendor appears only from layout 1 on.
    if (version >= 1) out.str(c.vendor);
    out.str(c.description);
    out.str(c.version);
    out.str(c.serial);
    out.str(c.location);
    // The mode count is followed by the active mode index and only then by the modes themselves.
    out.u16(static_cast<std::uint32_t>(c.modes.size()));
    out.i32(c.active_mode);
    for (const Mode& m : c.modes) WriteMode(out, m, version);
    out.u16(static_cast<std::uint32_t>(c.zones.size()));
    for (const Zone& z : c.zones) {
        out.str(z.name);
        out.i32(z.type);
        // The same LED count goes into all three count fields the zone layout carries, so every
        // zone reports a fixed size.
        out.u32(z.leds);
        out.u32(z.leds);
        out.u32(z.leds);
        if (z.type == kZoneMatrix && !z.matrix.empty()) {
            // The length field counts bytes: 8 for height and width plus 4 per cell. A 6×22 matrix
            // gives 8 + 4·132 = 536. A zone with no matrix sends a length of 0 and nothing after
            // it.
            out.u16(static_cast<std::uint32_t>(8 + 4 * z.matrix.size()));
            out.u32(z.height);
            out.u32(z.width);
            for (std::uint32_t v : z.matrix) out.u32(v);
        } else {
            out.u16(0);
        }
        // Layout 4 adds a segment count per zone, and it is always sent as empty.
        if (version >= 4) out.u16(0);  // no segments
    }
    out.u16(static_cast<std::uint32_t>(c.led_names.size()));
    for (std::size_t i = 0; i < c.led_names.size(); ++i) {
        out.str(c.led_names[i]);
        // A name without a matching value gets 0, so led_values may be shorter than led_names.
        out.u32(i < c.led_values.size() ? c.led_values[i] : 0);
    }
    out.u16(static_cast<std::uint32_t>(c.colours.size()));
    for (Colour col : c.colours) out.colour(col);
}

namespace {

// Text keys are 1-based. Effect index 0 with prefix "tc_ms_led" looks up "tc_ms_led1", and a
// missing text falls back to "Effect 1".
std::string EffectName(const TextTable& texts, const char* prefix, int i) {
    std::string name = texts.Get(prefix + std::to_string(i + 1));
    return name.empty() ? "Effect " + std::to_string(i + 1) : name;
}

std::string HexId(std::uint16_t vid, std::uint16_t pid) {
    char buf[32];
    // Each id is written as four lowercase hex digits, so vid 0x1234 and pid 0xab give "HID:
    // 1234:00ab".
    std::snprintf(buf, sizeof buf, "HID: %04x:%04x", vid, pid);
    return buf;
}

// A brightness step (1-based) of a value the page offers; a value it does not offer
// counts as the brightest, as the pages show it.
std::uint32_t StepOf(std::span<const int> values, std::int32_t v) {
    // With values {a, b, c}, b gives step 2, and any value not in the table gives step 3.
    const auto it = std::find(values.begin(), values.end(), v);
    return static_cast<std::uint32_t>(it == values.end() ? values.size() : (it - values.begin()) + 1);
}
std::int32_t ValueOfStep(std::span<const int> values, std::uint32_t step) {
    // The step is clamped into 1..size, so step 0 maps to the first value and a step past the end
    // maps to the last. The table must not be empty.
    const std::size_t i = std::clamp<std::size_t>(step, 1, values.size()) - 1;
    return values[i];
}
std::int32_t Clamp(std::uint32_t v, std::uint32_t lo, std::uint32_t hi) {
    // Clamping is done unsigned before the cast, so speed 0 becomes 1 and speed 7 becomes 3 for
    // the range 1..3.
    return static_cast<std::int32_t>(std::clamp(v, lo, hi));
}

// This is the controller header shared by all of a device's descriptions; serial stays empty.
Controller Base(std::int32_t type, std::string name, const Config& cfg, std::string location) {
    Controller c;
    c.type = type;
    c.name = std::move(name);
    c.vendor = cfg.gVar.pszTitle;
    c.description = c.vendor + " lighting";
    c.version = cfg.gVar.szVersion;
    c.location = std::move(location);
    return c;
}

// What the mouse and the pad share: effects with up to seven swatches of which the
// checked ones are used, one LED standing for the single-colour effect.
struct SwatchEffect {
    // `index` is the effect's slot in the profile's effect array. The bools say which settings the
    // effect takes, and `swatches` is how many colours it has (0..7).
    int index = 0;
    bool speed = false, bright = false, dir = false, multi = false;
    int swatches = 0;
};

class SwatchDevice : public Device {
public:
    [[nodiscard]] std::size_t LedCount() const override { return 1; }

    std::uint32_t SetMode(ProfileData& p, std::size_t mode_index, const Mode& m, bool has_brightness) const override {
        // A mode index past the list changes nothing and asks for no write.
        if (mode_index >= effects_.size()) return 0;
        const SwatchEffect& fx = effects_[mode_index];
        // The chosen effect becomes current before any setting is checked, so even a mode with no
        // settings switches the effect.
        std::int32_t& current = CurrentEffect(p);
        current = fx.index;
        LedEffect& e = EffectOf(p, fx.index);
        if (fx.speed) e.nSpeed = Clamp(m.speed, 1, 3);
        if (fx.bright && has_brightness) e.nBright = ValueOfStep(bright_values_, m.brightness);
        // The direction changes only when the client sends one of this device's two protocol
        // directions; anything else leaves nDir as stored.
        if (fx.dir && (m.direction == dir_values_[0] || m.direction == dir_values_[1]))
            e.nDir = m.direction == dir_values_[0] ? dir_codes_[0] : dir_codes_[1];
        if (fx.multi) e.bColorful = m.colour_mode == kColoursRandom ? 1 : 0;
        const bool per_led = static_cast<int>(mode_index) == per_led_mode_;
        // Colours are taken when the client says they are mode-specific, or for the per-LED mode
        // whatever it says. At most `swatches` colours are copied, and the checked mask covers
        // exactly those: 3 colours give mask 0b111.
        if (fx.swatches > 0 && !m.colours.empty() && (m.colour_mode == kColoursModeSpecific || per_led)) {
            const std::size_t n = std::min<std::size_t>(m.colours.size(), static_cast<std::size_t>(fx.swatches));
            for (std::size_t k = 0; k < n; ++k) e.clr[k] = m.colours[k];
            e.dwColorMask = (1u << n) - 1;
        }
        return apply_flags_;
    }

    std::uint32_t SetLeds(ProfileData& p, std::size_t first, std::span<const Colour> colours) const override {
        // Only LED 0 exists, so a call must start at 0 and carry at least one colour.
        if (per_led_mode_ < 0 || first != 0 || colours.empty()) return 0;
        const int index = effects_[static_cast<std::size_t>(per_led_mode_)].index;
        LedEffect& e = EffectOf(p, index);
        e.clr[0] = colours[0];
        e.dwColorMask = 1;
        // The colour always goes into the per-LED effect's first swatch. It is written to the
        // device only if that effect is current; otherwise it is just stored.
        return CurrentEffect(p) == index ? apply_flags_ : 0;
    }

    std::uint32_t SetCustomMode(ProfileData& p) const override {
        // A device without a single-swatch effect has no per-LED mode.
        if (per_led_mode_ < 0) return 0;
        CurrentEffect(p) = effects_[static_cast<std::size_t>(per_led_mode_)].index;
        return apply_flags_;
    }

protected:
    // The four accessors map the shared logic onto the mouse's or the pad's part of the profile.
    virtual std::int32_t& CurrentEffect(ProfileData& p) const = 0;
    virtual LedEffect& EffectOf(ProfileData& p, int index) const = 0;
    virtual const LedEffect& EffectOf(const ProfileData& p, int index) const = 0;
    [[nodiscard]] virtual std::int32_t CurrentEffect(const ProfileData& p) const = 0;

    void AddEffect(const SwatchEffect& fx) {
        // The first effect with exactly one swatch becomes the per-LED mode. Its mode position is
        // recorded, not its effect index.
        if (fx.swatches == 1 && per_led_mode_ < 0) per_led_mode_ = static_cast<int>(effects_.size());
        effects_.push_back(fx);
    }

    // The texts are taken once: the window may switch its language meanwhile.
    void Name(Controller base, std::string zone_name, std::int32_t zone_type, const char* name_prefix,
              const TextTable& texts) {
        // Must run after every AddEffect, because one mode name is taken per effect already added,
        // and mode_names_ must stay parallel to effects_.
        base_ = std::move(base);
        zone_name_ = std::move(zone_name);
        zone_type_ = zone_type;
        for (const SwatchEffect& fx : effects_) mode_names_.push_back(EffectName(texts, name_prefix, fx.index));
    }

    [[nodiscard]] Controller Describe(const ProfileData& p) const override {
        Controller c = base_;
        for (std::size_t i = 0; i < effects_.size(); ++i) {
            const SwatchEffect& fx = effects_[i];
            const LedEffect& e = EffectOf(p, fx.index);
            Mode m;
            m.name = mode_names_[i];
            m.value = fx.index;
            m.flags = kManualSave;
            if (fx.speed) {
                m.flags |= kHasSpeed;
                m.speed_min = 1;
                m.speed_max = 3;
                // Stored speeds outside 1..3 are reported clamped, matching the range SetMode
                // enforces.
                m.speed = static_cast<std::uint32_t>(std::clamp(e.nSpeed, 1, 3));
            }
            if (fx.bright) {
                m.flags |= kHasBrightness;
                m.brightness_min = 1;
                m.brightness_max = static_cast<std::uint32_t>(bright_values_.size());
                m.brightness = StepOf(bright_values_, e.nBright);
            }
            if (fx.dir) {
                m.flags |= dir_flag_;
                // Any stored nDir other than the first code is reported as the second direction.
                m.direction = e.nDir == dir_codes_[0] ? dir_values_[0] : dir_values_[1];
            }
            // The per-LED mode lists no mode colours; its colour is the LED's colour, given below.
            if (static_cast<int>(i) == per_led_mode_) {
                m.flags |= kHasPerLedColour;
                m.colour_mode = kColoursPerLed;
            } else if (fx.swatches > 0) {
                m.flags |= kHasModeSpecificColour;
                m.colour_mode = kColoursModeSpecific;
                m.colours_min = 1;
                m.colours_max = static_cast<std::uint32_t>(fx.swatches);
                for (int k = 0; k < fx.swatches; ++k) {
                    if ((e.dwColorMask >> k) & 1u) m.colours.push_back(e.clr[k]);
                }
                // Only the checked swatches are listed. When none is checked, the first swatch is
                // listed anyway, so the list meets colours_min of 1.
                if (m.colours.empty()) m.colours.push_back(e.clr[0]);
            }
            if (fx.multi) {
                m.flags |= kHasRandomColour;
                // Random overrides the colour mode set above, but only while the multicolour
                // switch is on.
                if (e.bColorful != 0) m.colour_mode = kColoursRandom;
            }
            // If the current effect is masked out of the modes, active_mode keeps its default of
            // 0.
            if (fx.index == CurrentEffect(p)) c.active_mode = static_cast<std::int32_t>(i);
            c.modes.push_back(std::move(m));
        }
        Zone z;
        z.name = zone_name_;
        z.type = zone_type_;
        z.leds = 1;
        c.zones.push_back(std::move(z));
        c.led_names.push_back(zone_name_);
        c.led_values.push_back(0);
        // The single LED reports the per-LED effect's first swatch, or 0 when there is no per-LED
        // mode.
        c.colours.push_back(per_led_mode_ >= 0 ? EffectOf(p, effects_[static_cast<std::size_t>(per_led_mode_)].index).clr[0]
                                               : 0);
        return c;
    }

    std::vector<SwatchEffect> effects_;
    std::vector<std::string> mode_names_;
    Controller base_;
    std::string zone_name_;
    std::int32_t zone_type_ = kZoneSingle;
    int per_led_mode_ = -1;
    // Brightness steps index this table 1-based. It is set by each subclass constructor.
    std::span<const int> bright_values_;
    std::uint32_t dir_flag_ = 0;
    std::uint32_t dir_values_[2] = {};   // protocol directions ...
    std::int32_t dir_codes_[2] = {};     // ... and the profile's nDir values for them
    // These are the apply flags returned for any change that must be written now.
    std::uint32_t apply_flags_ = 0;
};

class MouseDevice final : public SwatchDevice {
public:
    MouseDevice(const Config& cfg, const TextTable& texts) {
        const MsDevCfg& ms = cfg.gVar.MsDev;
        for (int i = 0; i < kMsEffects; ++i) {
            // A set bit in dwLedMask hides that effect, so it gets no mode.
            if ((ms.dwLedMask >> i) & 1u) continue;
            const MsLedOpt& o = ms.LedOpt[static_cast<std::size_t>(i)];
            // The swatch count is clamped to 0..7, the most a mask of dwColorMask can describe
            // here.
            AddEffect({i, o.bSpeed != 0, o.bBright != 0, o.bDir != 0, o.bCheck != 0, std::clamp(o.nColorNum, 0, 7)});
        }
        bright_values_ = kMsBrightValues;
        dir_flag_ = kHasDirectionUD;
        dir_values_[0] = kUp;
        dir_values_[1] = kDown;
        dir_codes_[0] = 3;
        dir_codes_[1] = 4;
        apply_flags_ = 0x2;  // general block: the lighting
        // The USB string names the mouse; when it is empty, a text from the table is used instead.
        const std::string name = ms.szUsbString.empty() ? texts.Get("tc_msg24") : ms.szUsbString;
        Name(Base(kTypeMouse, name, cfg, HexId(ms.wVid, ms.wPid)), "Mouse", kZoneSingle, "tc_ms_led", texts);
    }
    [[nodiscard]] DeviceKind Kind() const override { return DeviceKind::Mouse; }

private:
    std::int32_t& CurrentEffect(ProfileData& p) const override { return p.Ms.nEffect; }
    std::int32_t CurrentEffect(const ProfileData& p) const override { return p.Ms.nEffect; }
    LedEffect& EffectOf(ProfileData& p, int i) const override { return p.Ms.Effects[i]; }
    const LedEffect& EffectOf(const ProfileData& p, int i) const override { return p.Ms.Effects[i]; }
};

class PadDevice final : public SwatchDevice {
public:
    PadDevice(const Config& cfg, const TextTable& texts) {
        for (int i = 0; i < kPadLedEffects; ++i) {
            if ((cfg.gVar.PadDev.dwLedMask >> i) & 1u) continue;
            const PadEffectOptions o = PadEffectOptionsOf(i);
            // Pad effects never offer the multicolour switch.
            AddEffect({i, o.speed, o.bright, o.dir, false, o.swatches});
        }
        bright_values_ = kPadBrightValues;
        dir_flag_ = kHasDirectionLR;
        dir_values_[0] = kLeft;   // anticlockwise
        dir_values_[1] = kRight;  // clockwise
        dir_codes_[0] = 5;
        dir_codes_[1] = 6;
        apply_flags_ = 0x2;
        const PadDevCfg& pad = cfg.gVar.PadDev;
        std::string name = texts.Get("tc_msg1");
        if (name.empty()) name = "Mouse pad";
        // The product title, when present, is put in front of the pad's name.
        if (!cfg.gVar.pszTitle.empty()) name = cfg.gVar.pszTitle + " " + name;
        Name(Base(kTypeMousemat, name, cfg, HexId(pad.wVid, pad.wPid)), "Ring", kZoneLinear, "tc_pad_led", texts);
    }
    [[nodiscard]] DeviceKind Kind() const override { return DeviceKind::Pad; }

private:
    std::int32_t& CurrentEffect(ProfileData& p) const override { return p.Pad.nEffect; }
    std::int32_t CurrentEffect(const ProfileData& p) const override { return p.Pad.nEffect; }
    LedEffect& EffectOf(ProfileData& p, int i) const override { return p.Pad.Effects[i]; }
    const LedEffect& EffectOf(const ProfileData& p, int i) const override { return p.Pad.Effects[i]; }
};

// One LED of the keyboard: a key of the key table.
struct KeyLed {
    std::string name;
    // `matrix` also serves as the LED's protocol value, and it indexes clrKey within a colour
    // group.
    int matrix = 0;  // index into the per-key colours
    Rect rc;
};

class KeyboardDevice final : public Device {
public:
    KeyboardDevice(const Config& cfg, const TextTable& texts) : kb_(cfg.gVar.KbDev) {
        const KbDevCfg& kb = kb_;
        // per_key_ is the effect index of the per-key mode. Only effects below it that are not
        // masked become ordinary modes.
        per_key_ = UsableEffectNum(kb);
        for (int i = 0; i < per_key_ && i < kKbEffects; ++i) {
            if (((kb.dwLedMask >> i) & 1u) == 0) effects_.push_back(i);
        }
        // The per-key mode always comes last, and only when its index is a real effect slot.
        if (per_key_ < kKbEffects) effects_.push_back(per_key_);
        const int keys = std::clamp(kb.nKeyCount, 0, kDefKeySlots);
        for (int j = 0; j < keys; ++j) {
            const KeyInfo& k = cfg.g_defKEY[static_cast<std::size_t>(j)];
            // Keys with no function or with a matrix index outside the colour slots get no LED.
            if (k.FunID == 0 || k.nMatrixInx < 0 || k.nMatrixInx >= kKbKeySlots) continue;
            std::string name = FunctionCaption(k, texts);
            if (name.empty()) name = "Key " + std::to_string(j + 1);
            leds_.push_back({"Key: " + name, k.nMatrixInx, k.rcKey});
        }
        BuildMatrix();
        const std::string name = kb.szUsbString.empty() ? texts.Get("tc_msg25") : kb.szUsbString;
        base_ = Base(kTypeKeyboard, name, cfg, HexId(kb.wVid, kb.wPid));
        // One name is taken per mode, in the same order as effects_.
        for (int a : effects_) mode_names_.push_back(EffectName(texts, "tc_kb_led", a));
    }
    [[nodiscard]] DeviceKind Kind() const override { return DeviceKind::Keyboard; }
    [[nodiscard]] std::size_t LedCount() const override { return leds_.size(); }

    [[nodiscard]] Controller Describe(const ProfileData& p) const override {
        const KbDevCfg& kb = kb_;
        Controller c = base_;
        for (std::size_t i = 0; i < effects_.size(); ++i) {
            const int a = effects_[i];
            Mode m;
            m.name = mode_names_[i];
            m.value = a;
            m.flags = kManualSave;
            // The per-key mode offers no settings; its colours are the LEDs' colours.
            if (a == per_key_) {
                m.flags |= kHasPerLedColour;
                m.colour_mode = kColoursPerLed;
            } else {
                const KbLedOpt& o = kb.LedOpt[static_cast<std::size_t>(a)];
                const LedEffect& e = p.Kb.Effects[a];
                if (o.bSpeed != 0) {
                    m.flags |= kHasSpeed;
                    m.speed_min = 1;
                    // nSpeedNum and nBriNum are floored at 1, so a description with 0 steps still
                    // gives a valid range of 1..1.
                    m.speed_max = static_cast<std::uint32_t>(std::max(1, kb.nSpeedNum));
                    m.speed = static_cast<std::uint32_t>(std::clamp(e.nSpeed, 1, std::max(1, kb.nSpeedNum)));
                }
                if (o.bBright != 0) {
                    m.flags |= kHasBrightness;
                    m.brightness_min = 1;
                    m.brightness_max = static_cast<std::uint32_t>(std::max(1, kb.nBriNum));
                    m.brightness = static_cast<std::uint32_t>(std::clamp(e.nBright, 1, std::max(1, kb.nBriNum)));
                }
                if (o.bDir != 0) {
                    m.flags |= kHasDirectionLR;
                    // nDir 1 is reported as left, and every other value as right.
                    m.direction = e.nDir == 1 ? kLeft : kRight;
                }
                if (o.bColor != 0) {
                    m.flags |= kHasModeSpecificColour;
                    m.colour_mode = kColoursModeSpecific;
                    m.colours_min = 1;
                    m.colours_max = 1;
                    // Only the effect's selected colour slot is shown, with its index clamped to
                    // 0..6.
                    m.colours.push_back(e.clr[ColourIndex(e)]);
                }
                if (o.bCheck != 0) {
                    m.flags |= kHasRandomColour;
                    if (e.bColorful != 0) m.colour_mode = kColoursRandom;
                }
            }
            if (a == p.Kb.nEffect) c.active_mode = static_cast<std::int32_t>(i);
            c.modes.push_back(std::move(m));
        }
        Zone z;
        z.name = "Keyboard";
        z.type = kZoneMatrix;
        z.leds = static_cast<std::uint32_t>(leds_.size());
        z.height = height_;
        z.width = width_;
        z.matrix = matrix_;
        c.zones.push_back(std::move(z));
        // LED colours come from the current colour group, the same group SetLeds writes.
        const int group = Group(p);
        for (const KeyLed& k : leds_) {
            c.led_names.push_back(k.name);
            c.led_values.push_back(static_cast<std::uint32_t>(k.matrix));
            c.colours.push_back(p.Kb.clrKey[group][k.matrix]);
        }
        return c;
    }

    std::uint32_t SetMode(ProfileData& p, std::size_t mode_index, const Mode& m, bool has_brightness) const override {
        if (mode_index >= effects_.size()) return 0;
        const int a = effects_[mode_index];
        p.Kb.nEffect = a;
        // Choosing any mode also turns the current colour group on.
        p.Kb.byGroupOn[Group(p)] = 1;
        if (a == per_key_) return kHeaderAndGroup;
        const KbDevCfg& kb = kb_;
        const KbLedOpt& o = kb.LedOpt[static_cast<std::size_t>(a)];
        LedEffect& e = p.Kb.Effects[a];
        if (o.bSpeed != 0) e.nSpeed = Clamp(m.speed, 1, static_cast<std::uint32_t>(std::max(1, kb.nSpeedNum)));
        if (o.bBright != 0 && has_brightness)
            e.nBright = Clamp(m.brightness, 1, static_cast<std::uint32_t>(std::max(1, kb.nBriNum)));
        // kLeft is stored as 1 and kRight as 2, the inverse of what Describe reads.
        if (o.bDir != 0 && (m.direction == kLeft || m.direction == kRight)) e.nDir = m.direction == kLeft ? 1 : 2;
        if (o.bCheck != 0) e.bColorful = m.colour_mode == kColoursRandom ? 1 : 0;
        if (o.bColor != 0 && m.colour_mode == kColoursModeSpecific && !m.colours.empty())
            e.clr[ColourIndex(e)] = m.colours[0];
        // Ordinary effects need only the header written; the per-key mode also needs its group
        // pair.
        return kHeader;
    }

    std::uint32_t SetLeds(ProfileData& p, std::size_t first, std::span<const Colour> colours) const override {
        const KbDevCfg& kb = kb_;
        const int group = Group(p);
        // Only the groups the user may paint take colours, as on the page.
        if (group < kb.byCustomGp[0] || group > kb.byCustomGp[1]) return 0;
        // Colours past the last key are dropped. `first` is a position in leds_, not a matrix
        // index.
        for (std::size_t i = 0; i < colours.size() && first + i < leds_.size(); ++i)
            p.Kb.clrKey[group][leds_[first + i].matrix] = colours[i];
        p.Kb.byGroupOn[group] = 1;
        // Painted keys are written now only while the per-key mode is current; otherwise they are
        // just stored.
        return p.Kb.nEffect == per_key_ ? kHeaderAndGroup : 0;
    }

    std::uint32_t SetCustomMode(ProfileData& p) const override {
        // A keyboard whose per-key index is not a real effect slot has no per-LED mode.
        if (per_key_ >= kKbEffects) return 0;
        p.Kb.nEffect = per_key_;
        p.Kb.byGroupOn[Group(p)] = 1;
        return kHeaderAndGroup;
    }

private:
    static constexpr std::uint32_t kHeader = 0x2;
    static constexpr std::uint32_t kHeaderAndGroup = 0x12;  // header and the current group pair

    // A group number out of range falls back to group 0, so reads and writes never leave clrKey's
    // groups.
    static int Group(const ProfileData& p) { return p.Kb.nCurGameGroup < kColourGroups ? p.Kb.nCurGameGroup : 0; }
    static std::size_t ColourIndex(const LedEffect& e) { return static_cast<std::size_t>(std::clamp(e.nColorIndex, 0, 6)); }

    // Rows are keys whose tops lie within half a key of each other; columns are steps
    // of the narrowest key's width from the leftmost key. A cell already taken passes
    // the key on to the next free cell of its row.
    void BuildMatrix() {
        // The unit is the narrowest positive key width. With no positive width it becomes 1,
        // avoiding a division by zero.
        if (leds_.empty()) return;
        std::int32_t unit = 0, left = leds_.front().rc.left;
        for (const KeyLed& k : leds_) {
            const std::int32_t w = k.rc.right - k.rc.left;
            if (w > 0 && (unit == 0 || w < unit)) unit = w;
            left = std::min(left, k.rc.left);
        }
        if (unit <= 0) unit = 1;
        std::vector<std::int32_t> tops;
        for (const KeyLed& k : leds_) tops.push_back(k.rc.top);
        std::sort(tops.begin(), tops.end());
        std::vector<std::int32_t> rows;  // the top of each row
        for (std::int32_t t : tops) {
            // With unit 40, sorted tops 0, 2, 45 give rows at 0 and 45, since 2 lies within 20 of
            // 0.
            if (rows.empty() || t - rows.back() > unit / 2) rows.push_back(t);
        }
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> cells;
        std::uint32_t width = 0;
        for (std::size_t i = 0; i < leds_.size(); ++i) {
            const Rect& rc = leds_[i].rc;
            std::uint32_t row = 0;
            while (row + 1 < rows.size() && rows[row + 1] <= rc.top + unit / 2) ++row;
            // Each key is placed in the last row whose top is within half a unit of its own top.
            // Its column rounds to the nearest unit: left 100 with leftmost 0 and unit 40 gives
            // (100 + 20) / 40 = 3.
            auto col = static_cast<std::uint32_t>((rc.left - left + unit / 2) / unit);
            while (cells.contains({row, col})) ++col;
            cells[{row, col}] = static_cast<std::uint32_t>(i);
            width = std::max(width, col + 1);
        }
        height_ = static_cast<std::uint32_t>(rows.size());
        width_ = width;
        matrix_.assign(static_cast<std::size_t>(height_) * width_, kNoLed);
        // The matrix is row-major; cells with no key keep kNoLed.
        for (const auto& [cell, led] : cells) matrix_[cell.first * width_ + cell.second] = led;
    }

    // kb_ is read by Describe and SetMode after construction, so it must outlive the description
    // the window holds.
    KbDevCfg kb_;  // a copy: the window may re-read the description meanwhile
    Controller base_;
    std::vector<std::string> mode_names_;
    int per_key_ = 0;
    // effects_ is the effect index of each mode, with the per-key index last when it exists.
    std::vector<int> effects_;  // effect index of each mode
    std::vector<KeyLed> leds_;
    std::uint32_t height_ = 0, width_ = 0;
    std::vector<std::uint32_t> matrix_;
};

}  // namespace

// Devices are built once, so their names and key layout reflect the configuration and texts at
// this moment.
std::vector<std::shared_ptr<const Device>> MakeDevices(const Config& cfg, const TextTable& texts) {
    std::vector<std::shared_ptr<const Device>> devices;
    if (IsConfigured(cfg.gVar, DeviceKind::Mouse)) devices.push_back(std::make_shared<MouseDevice>(cfg, texts));
    if (IsConfigured(cfg.gVar, DeviceKind::Keyboard)) devices.push_back(std::make_shared<KeyboardDevice>(cfg, texts));
    if (IsConfigured(cfg.gVar, DeviceKind::Pad)) devices.push_back(std::make_shared<PadDevice>(cfg, texts));
    return devices;
}

}  // namespace quobel::sdk
