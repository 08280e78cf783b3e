/*
 * Converts text between UTF-8, UTF-16, UTF-32 and Windows-1252, with DecodeUtf8 as the one UTF-8
 * reader behind every conversion, the validity check and the cut. It turns each bad byte into one
 * U+FFFD and steps past only that byte, so these functions accept any input and read it to the
 * end. The encoders in turn never write a lone surrogate.
 */
#include "base/utf16.h"

#include <array>
#include <cstdint>

namespace quobel {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 at 0x80..0x9F; below and above it the bytes are Latin-1.
constexpr std::array<char16_t, 32> kCp1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
    // i moves one byte ahead first, so every failing return below skips exactly the lead byte.
    // Callers must keep i below s.size().
    const std::size_t at = i++;
    const auto b0 = static_cast<unsigned char>(s[at]);
    if (b0 < 0x80) return b0;
    std::size_t len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // 0xC0 and 0xC1 could only start overlong forms, and 0xF5 and up only values above U+10FFFF,
    // so they are no lead bytes.
    if (b0 >= 0xC2 && b0 <= 0xDF) { len = 2; cp = b0 & 0x1Fu; min = 0x80; }
    else if (b0 >= 0xE0 && b0 <= 0xEF) { len = 3; cp = b0 & 0x0Fu; min = 0x800; }
    else if (b0 >= 0xF0 && b0 <= 0xF4) { len = 4; cp = b0 & 0x07u; min = 0x10000; }
    else return kReplacement;
    // A sequence cut off by the end of s is invalid as a whole.
    if (s.size() - at < len) return kReplacement;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[at + k]);
        if ((b & 0xC0) != 0x80) return kReplacement;
        // Each continuation byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
        cp = (cp << 6) | (b & 0x3Fu);
    }
    // min refuses overlong forms such as E0 80 80, which would give 0 in three bytes.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    i = at + len;
    return cp;
}

std::u32string Utf8ToUtf32(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) out += DecodeUtf8(s, i);
    return out;
}

std::u16string Utf16Units(std::span<const std::uint8_t> bytes, bool big_endian) {
    std::u16string out;
    out.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const std::uint8_t lo = bytes[i + (big_endian ? 1 : 0)];
        const std::uint8_t hi = bytes[i + (big_endian ? 0 : 1)];
        out += static_cast<char16_t>(lo | (hi << 8));
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::u16string Utf8ToUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const char32_t cp = DecodeUtf8(s, i);
        // Above U+FFFF the value less 0x10000 splits into ten high and ten low bits: U+1F600 gives
        // 0xF600, written as 0xD83D then 0xDE00.
        if (cp >= 0x10000) {
            const char32_t v = cp - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        // A high surrogate counts only with a low one right after it; otherwise it becomes U+FFFD
        // and the next unit is read afresh.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00u);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

bool IsValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t at = i;
        // DecodeUtf8 returns U+FFFD both for a bad byte and for a real encoded U+FFFD, so the
        // three bytes EF BF BD are let through here.
        if (DecodeUtf8(s, i) == kReplacement && s.substr(at, 3) != "\xEF\xBF\xBD") return false;
    }
    return true;
}

char32_t Cp1252ToCodePoint(std::uint8_t b) {
    return b >= 0x80 && b <= 0x9F ? char32_t{kCp1252High[b - 0x80]} : char32_t{b};
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (const char c : bytes) AppendUtf8(out, Cp1252ToCodePoint(static_cast<std::uint8_t>(c)));
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = DecodeUtf8(utf8, i);
        char byte = '?';
        // Below 0x80 and in 0xA0..0xFF the byte equals the code point. Anything else is searched
        // for in the table, so a code point it lacks, and U+FFFD from bad UTF-8, stays '?'.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            byte = static_cast<char>(cp);
        } else {
            for (std::size_t k = 0; k < kCp1252High.size(); ++k) {
                if (kCp1252High[k] == cp) byte = static_cast<char>(0x80 + k);
            }
        }
        out += byte;
    }
    return out;
}

std::string CutToUtf16Units(std::string_view s, std::size_t max_units) {
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t next = i;
        const char32_t cp = DecodeUtf8(s, next);
        const std::size_t need = cp >= 0x10000 ? 2 : 1;
        // Stops before the first character that would not fit whole: with max_units 2, "a" then
        // U+1F600 (two units) gives just "a". Each bad byte counts as one unit.
        if (units + need > max_units) break;
        units += need;
        i = next;
    }
    return std::string(s.substr(0, i));
}

}  // namespace quobel
