/*
 * Turns a device report word into what is shown about the device's current state: the active DPI
 * level with its value, and a mode text whose meaning depends on g.MsDev.nPopByte1. The low nibble
 * of byte 1 picks the level, counted among enabled levels only, and byte 0 carries the mode value.
 * The texts are cut to kBehaviorTextChars UTF-16 units. Returns nullopt when no level is reported
 * or found, and for the one value that case 3 rejects.
 */
#include "ui/main/device_behavior.h"

#include <algorithm>

#include "base/log.h"
#include "base/utf16.h"

namespace quobel {

namespace {

// The g.nMsFw value that gives case 1 its own captions.
constexpr int kGunMouseFw = 10;

std::string Cut(const std::string& s) { return CutToUtf16Units(s, kBehaviorTextChars); }

}  // namespace

std::optional<DeviceBehavior> DecodeDeviceBehavior(std::uint32_t report, const ProfileData& profile,
                                                   const SensorCfg& sensor, const GVar& g, const TextTable& texts) {
    // Example: with five levels and level 1 switched off, n = 2 picks index 2, the second enabled
    // level.
    const int n = ReportByte(report, 1) & 0x0F;
    if (n == 0) return std::nullopt;
    // The report counts the enabled levels only.
    DeviceBehavior b;
    // Clamped so a sensor count outside 0..kProfileDpiLevels cannot index past the Dpi table.
    const int levels = std::clamp(sensor.nDpiNum, 0, kProfileDpiLevels);
    for (int i = 0, count = 0; i < levels; ++i) {
        if (profile.Ms.Dpi[i].bOff != 0) continue;
        if (++count == n) {
            b.level = i;
            break;
        }
    }
    // When fewer than n levels are enabled, level keeps its initial value, which this check
    // rejects.
    if (b.level < 0) return std::nullopt;
    const DpiLevel& lv = profile.Ms.Dpi[b.level];
    b.caption = "DPI-" + std::to_string(b.level + 1);
    // For these two sensor values X and Y are shown on separate lines; other sensors show X only.
    if (sensor.nSensor == 0x9800 || sensor.nSensor == 0x3360) {
        b.value1 = Cut("X " + std::to_string(lv.nDpiX));
        b.value2 = Cut("Y " + std::to_string(lv.nDpiY));
    } else {
        b.value1 = Cut(std::to_string(lv.nDpiX));
    }

    const int v = ReportByte(report, 0);
    switch (g.MsDev.nPopByte1) {
        case 1:
            if (g.nMsFw != kGunMouseFw) {
                if (v >= 1 && v <= 3) {
                    // The caption may end in a blank of its own (the mode buttons put
                    // the number right after it): one blank between them, not two.
                    std::string caption = texts.Get("tc_ms7");
                    // A caption of only blanks gives npos, and npos + 1 is 0, so the whole caption
                    // is erased.
                    caption.erase(caption.find_last_not_of(' ') + 1);
                    b.mode = Cut(caption + " " + std::to_string(v));
                    // newMode is zero-based: v = 1..3 gives 0..2.
                    b.newMode = v - 1;
                }
            } else if (v == 1) {
                b.mode = Cut(texts.Get("tc_chiji17"));
                b.newMode = 0;
            } else if (v == 2) {
                b.mode = Cut(texts.Get("tc_chiji19"));
                b.newMode = 1;
            } else if (v == 3) {
                // Here only newMode is set, and the mode text stays empty.
                b.newMode = 2;
            }
            break;
        case 2: {
            static constexpr const char* kRates[] = {"125 Hz", "250 Hz", "500 Hz", "1000 Hz"};
            // v = 1..4 indexes the table, so 3 gives 500 Hz. This case never sets newMode.
            if (v >= 1 && v <= 4) b.mode = kRates[v - 1];
            break;
        }
        case 3:
            if (v == 1) {
                b.mode = Cut(texts.Get("tc_ms18"));
                b.newMode = 0;
            } else if (v == 2) {
                b.mode = Cut(texts.Get("tc_ms17"));
                b.newMode = 1;
            } else if (v == 3) {
                LogPrint("Wrong handle value");
                return std::nullopt;
            }
            break;
        default:
            break;
    }
    return b;
}

}  // namespace quobel
