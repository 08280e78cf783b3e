/*
 * Parses the comma-separated numbers, colours, points and rectangles used in cfg.ini values.
 * ParsePiece converts one piece with strtoul-like rules and rejects anything after the digits.
 * ParseList splits the text, skips empty pieces and stops at the first bad piece or at a full
 * destination. The public list functions differ only in the base used at each position and in how
 * a value is stored. ParseColour, ParseColourList, ReadPoint and ReadRect build on the byte and
 * number lists.
 */
#include "config/value_parsers.h"

#include <array>
#include <limits>
#include <optional>
#include <string>

namespace quobel {
namespace {

// Only this many characters are looked at, so a number that crosses the limit is read cut short.
constexpr std::size_t kMaxListChars = 1023;
constexpr std::size_t kMaxPointChars = 49;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// 99 exceeds every base, so a character that is not a digit fails each DigitValue(c) < base test.
// Letters give 10 for a or A, up to 35 for z or Z.
int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

// The whole piece as one unsigned long in the C library's manner (32-bit unsigned long
// of the platform the files come from): leading blanks and a sign allowed, "0x" in base
// 16, overflow saturates. nullopt when anything but the number is in the piece.
std::optional<std::uint32_t> ParsePiece(std::string_view piece, int base) {
    std::size_t i = 0;
    while (i < piece.size() && IsSpace(piece[i])) ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) {
        negative = piece[i] == '-';
        ++i;
    }
    // The prefix is skipped only when a hex digit follows. "0x" alone and "0xg" stop at the x and
    // are rejected, and in base 10 "0x10" is rejected too.
    if (base == 16 && i + 2 < piece.size() && piece[i] == '0' && (piece[i + 1] == 'x' || piece[i + 1] == 'X') &&
        DigitValue(piece[i + 2]) < 16) {
        i += 2;
    }
    const std::size_t first_digit = i;
    std::uint64_t value = 0;
    bool overflow = false;
    for (; i < piece.size() && DigitValue(piece[i]) < base; ++i) {
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(DigitValue(piece[i]));
        // Clamping at the 32-bit maximum keeps the 64-bit product from overflowing; "4294967296"
        // saturates to 4294967295.
        if (value > std::numeric_limits<std::uint32_t>::max()) {
            overflow = true;
            value = std::numeric_limits<std::uint32_t>::max();
        }
    }
    // A piece with no digits, such as "-" or " ", or with anything after them, such as "12 " or
    // "1.5", is rejected. Leading blanks pass, trailing ones do not.
    if (i == first_digit || i != piece.size()) return std::nullopt;
    auto v = static_cast<std::uint32_t>(value);
    // Saturation ignores the sign, so "-4294967296" also gives 4294967295.
    if (overflow) return std::numeric_limits<std::uint32_t>::max();
    // Negation wraps modulo 2^32: "-1" gives 4294967295, which the int32 store turns back into -1.
    return negative ? 0u - v : v;
}

struct ListParse {
    int taken = 0;
    bool stopped_on_error = false;  // a piece was not a number
};

// Splits text at commas, skipping empty pieces, and converts piece i in base_of(i).
template <typename BaseOf, typename Store>
ListParse ParseList(std::string_view text, int capacity, BaseOf base_of, Store store) {
    text = text.substr(0, std::min(text.size(), kMaxListChars));
    ListParse r;
    std::size_t pos = 0;
    while (r.taken < capacity && pos < text.size()) {
        std::size_t comma = text.find(',', pos);
        if (comma == std::string_view::npos) comma = text.size();
        const std::string_view piece = text.substr(pos, comma - pos);
        // When no comma is left, pos goes past the end, which ends the loop.
        pos = comma + 1;
        // Empty pieces use no position, so "1,,2" gives two values and the second is converted in
        // base_of(1).
        if (piece.empty()) continue;
        const auto v = ParsePiece(piece, base_of(r.taken));
        if (!v) {
            r.stopped_on_error = true;
            break;
        }
        store(r.taken, *v);
        ++r.taken;
    }
    return r;
}

}  // namespace

int ParseNumberList(std::string_view text, int base, std::span<std::int32_t> dest, int most) {
    // An empty dest only counts, up to most. Otherwise the capacity is the smaller of most and
    // dest's size, for example 2 for a 2-element dest with most 4.
    const int capacity = dest.empty() ? most : std::min<int>(most, static_cast<int>(dest.size()));
    const auto store = [&](int i, std::uint32_t v) {
        if (!dest.empty()) dest[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(v);
    };
    return ParseList(text, capacity, [base](int) { return base; }, store).taken;
}

int ParseMixedList(std::string_view text, std::span<const int> bases, std::span<std::int32_t> dest,
                   bool& parse_error) {
    const auto capacity = static_cast<int>(std::min(bases.size(), dest.size()));
    const ListParse r = ParseList(
        text, capacity, [&](int i) { return bases[static_cast<std::size_t>(i)]; },
        [&](int i, std::uint32_t v) { dest[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(v); });
    // Set only when a piece failed; stopping at a full destination is not an error.
    parse_error = r.stopped_on_error;
    return r.taken;
}

int ParseByteList(std::string_view text, int base, std::span<std::uint8_t> dest, int most) {
    const int capacity = dest.empty() ? most : std::min<int>(most, static_cast<int>(dest.size()));
    const auto store = [&](int i, std::uint32_t v) {
        // Only the low byte is kept: "300" stores 44 and "-1" stores 255.
        if (!dest.empty()) dest[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v);
    };
    return ParseList(text, capacity, [base](int) { return base; }, store).taken;
}

Colour ParseColour(std::string_view text) {
    std::array<std::uint8_t, 3> rgb{};
    // A bad piece ends the list, so "10,x,30" gives red 10 with green and blue 0.
    ParseByteList(text, 10, rgb, 3);
    return Rgb(rgb[0], rgb[1], rgb[2]);
}

Colour ReadColour(const IniFile& ini, std::string_view section, std::string_view key, Colour def) {
    const auto v = ini.Get(section, key);
    // An empty value gives def here, where ParseColour("") alone would give all components 0.
    if (!v || v->empty()) return def;
    return ParseColour(*v);
}

int ParseColourList(std::string_view text, std::span<Colour, 7> dest) {
    std::array<std::uint8_t, 30> bytes{};
    const int n = ParseByteList(text, 10, bytes, 30);
    int count = 0;
    // A partial last triple still counts, with its missing bytes 0: with four bytes, the second
    // colour is built from byte 3 and two zeros. Ten triples fit in bytes, but at most seven are
    // used.
    for (int i = 0; i < 7 && 3 * i < n; ++i) {
        const auto at = static_cast<std::size_t>(3 * i);
        const Colour c = Rgb(bytes[at], bytes[at + 1], bytes[at + 2]);
        dest[static_cast<std::size_t>(i)] = c;
        // A zero colour is written but ends the list uncounted, so "255,0,0,0,0,0,9,9,9" returns
        // 1, the 9,9,9 triple is never stored, and later entries of dest keep their values.
        if (c == 0) break;
        ++count;
    }
    return count;
}

bool ReadPoint(const IniFile& ini, std::string_view key, Point& dest, std::int32_t def_x,
               std::int32_t def_y, std::string_view section, Reporter& reporter) {
    // Defaults are written first, so every false return, whether from a missing key or an error,
    // leaves them in dest.
    dest = {def_x, def_y};
    const std::string v = ini.GetString(section, key, "", kMaxPointChars + 1);
    if (v.empty()) return false;
    std::array<std::int32_t, 2> xy{};
    // Extra numbers are ignored, and a bad second piece counts as too few: "1,2,3" gives (1,2),
    // and "1,x" is reported.
    if (ParseNumberList(v, 10, xy, 2) < 2) {
        reporter.Report("Error", "Wrong POINT num");
        return false;
    }
    dest = {xy[0], xy[1]};
    return true;
}

bool ReadRect(const IniFile& ini, std::string_view key, Rect& dest, std::string_view section,
              Reporter& reporter) {
    // Unlike ReadPoint, nothing is written unless all four numbers are read, so callers set
    // defaults beforehand.
    const std::string v = ini.GetString(section, key, "", kMaxPointChars + 1);
    if (v.empty()) return false;
    std::array<std::int32_t, 4> r{};
    if (ParseNumberList(v, 10, r, 4) < 4) {
        reporter.Report("Error", "Wrong rect num");
        return false;
    }
    dest = {r[0], r[1], r[2], r[3]};
    return true;
}

}  // namespace quobel
