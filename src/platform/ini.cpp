/*
 * Reads and edits INI files while keeping every line's text and line ending, so Set changes only
 * the lines it touches and ToBytes writes all other bytes back as they were. FromBytes detects the
 * encoding: UTF-16LE with its byte-order mark, UTF-8 with or without a mark, or else CP1252. It
 * converts the bytes to UTF-8 for FromText, which splits them into Line records that ParseLine
 * marks as section header or key. Get and Set find lines by scanning: FindSection takes the first
 * matching header, and FindKey searches the lines after it up to the next header. Section and key
 * names compare trimmed and ASCII case-insensitive.
 */
#include "platform/ini.h"

#include <algorithm>

#include "base/file_io.h"
#include "base/utf16.h"

namespace quobel {
namespace {

// Only space and tab count as blank.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Also drops trailing carriage returns.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// ASCII letters only: bytes of multibyte UTF-8 stay as they are, so non-ASCII names must match
// exactly.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Strips one pair of matching single or double quotes: "'a\"" stays as it is, and so does a lone
// quote.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v.remove_prefix(1);
        v.remove_suffix(1);
    }
    return v;
}

}  // namespace

IniFile IniFile::FromBytes(std::span<const std::uint8_t> bytes) {
    std::string text;
    bool utf16 = false;
    bool bom = false;
    // FF FE is the UTF-16LE byte-order mark; the rest is converted to UTF-8, and ToBytes writes
    // UTF-16LE again.
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        utf16 = bom = true;
        text = Utf16ToUtf8(Utf16Units(bytes.subspan(2)));
    } else {
        std::size_t start = 0;
        if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
            bom = true;
            start = 3;
        }
        text.assign(reinterpret_cast<const char*>(bytes.data()) + start, bytes.size() - start);
    }
    // CP1252 is assumed only without a byte-order mark and when the bytes are not valid UTF-8, so
    // a plain ASCII file stays UTF-8. The flag makes ToBytes convert back.
    const bool cp1252 = !utf16 && !bom && !IsValidUtf8(text);
    if (cp1252) text = Cp1252ToUtf8(text);
    IniFile ini = FromText(text);
    ini.utf16_ = utf16;
    ini.cp1252_ = cp1252;
    ini.bom_ = bom;
    return ini;
}

// Sets opened_ even for empty text, so an empty file counts as opened, unlike a Load that could
// not read its file.
IniFile IniFile::FromText(std::string_view utf8) {
    IniFile ini;
    ini.opened_ = true;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // Each line keeps its own ending. Example "a\r\nb": line "a" ends "\r\n" and line "b" ends
        // with nothing.
        std::size_t end = utf8.find('\n', pos);
        std::string eol;
        if (end == std::string_view::npos) {
            end = utf8.size();
        } else {
            eol = (end > pos && utf8[end - 1] == '\r') ? "\r\n" : "\n";
        }
        // The '\r' is left out of the text, so ParseLine, Get and Set never see it.
        const std::size_t text_end = eol == "\r\n" ? end - 1 : end;
        Line line = ParseLine(std::string(utf8.substr(pos, text_end - pos)));
        line.eol = std::move(eol);
        ini.lines_.push_back(std::move(line));
        // After a final newline pos equals the size, so no empty line is added after it.
        pos = end + 1;
    }
    // New lines end like the file's first line.
    if (!ini.lines_.empty() && ini.lines_.front().eol == "\n") ini.eol_ = "\n";
    return ini;
}

// When ReadWholeFile yields nothing, the result is a default IniFile whose opened_ stays unset.
IniFile IniFile::Load(const std::string& path) {
    auto bytes = ReadWholeFile(path, kMaxFileBytes);
    if (!bytes) return IniFile{};
    return FromBytes(*bytes);
}

// A header runs to the first ']', or to the end when there is none: "[ Main ]x" gives "main".
// Lines starting with ';' and lines without '=' are neither header nor key. The raw text is always
// kept for ToBytes.
IniFile::Line IniFile::ParseLine(std::string text) {
    Line line;
    const std::string_view t = Trim(text);
    if (!t.empty() && t.front() == '[') {
        const auto close = t.find(']');
        line.header = true;
        // t.substr(1) starts after '[', hence close - 1. Example "[Ab]": close is 3 and the name
        // is "Ab".
        line.section = Lower(Trim(t.substr(1, close == std::string_view::npos ? t.size() - 1 : close - 1)));
    } else if (!t.empty() && t.front() != ';') {
        const auto eq = t.find('=');
        if (eq != std::string_view::npos) {
            line.is_key = true;
            line.key = Lower(Trim(t.substr(0, eq)));
        }
    }
    line.text = std::move(text);
    return line;
}

// The first header with the name wins; later duplicates of a section are never read or written.
std::optional<std::size_t> IniFile::FindSection(std::string_view section) const {
    const std::string want = Lower(Trim(section));
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].header && lines_[i].section == want) return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> IniFile::FindKey(std::size_t header, std::string_view key) const {
    const std::string want = Lower(Trim(key));
    // The search stops at the next header, and the first matching key wins.
    for (std::size_t i = header + 1; i < lines_.size() && !lines_[i].header; ++i) {
        if (lines_[i].is_key && lines_[i].key == want) return i;
    }
    return std::nullopt;
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
    const auto header = FindSection(section);
    if (!header) return std::nullopt;
    const auto at = FindKey(*header, key);
    if (!at) return std::nullopt;
    const std::string_view text = lines_[*at].text;
    // The value is everything after the first '=', trimmed and then unquoted, so it may contain
    // '=': k = "a b" gives a b.
    return std::string(Unquote(Trim(text.substr(text.find('=') + 1))));
}

// Hex after 0x or 0X, otherwise decimal with an optional sign. Parsing stops at the first other
// character: "12abc" gives 12, "abc" gives 0, and "-0x10" gives 0 because the decimal path stops
// at 'x'.
std::int32_t ParseProfileInt(std::string_view v) {
    std::uint32_t value = 0;
    if (v.size() >= 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
        for (std::size_t i = 2; i < v.size(); ++i) {
            const char c = v[i];
            std::uint32_t d = 0;
            if (c >= '0' && c <= '9') d = static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') d = static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') d = static_cast<std::uint32_t>(c - 'A' + 10);
            else break;
            value = value * 16 + d;  // wraps modulo 2^32 like the platform's reader
        }
        return static_cast<std::int32_t>(value);
    }
    bool negative = false;
    std::size_t i = 0;
    if (!v.empty() && (v[0] == '-' || v[0] == '+')) {
        negative = v[0] == '-';
        i = 1;
    }
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
        value = value * 10 + static_cast<std::uint32_t>(v[i] - '0');
    }
    // The negation is done in unsigned arithmetic: "-5" becomes 2^32 - 5, which is -5 after the
    // cast.
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

std::int32_t IniFile::GetInt(std::string_view section, std::string_view key, std::int32_t def) const {
    const auto v = Get(section, key);
    // An empty value gives def, not 0, just like a missing key.
    return v && !v->empty() ? ParseProfileInt(*v) : def;
}

std::string IniFile::GetString(std::string_view section, std::string_view key, std::string_view def,
                               std::size_t buf_chars) const {
    const auto v = Get(section, key);
    // buf_chars counts a terminating unit, so the value is cut to buf_chars - 1 UTF-16 units;
    // buf_chars 0 gives an empty string.
    const std::size_t max_units = buf_chars > 0 ? buf_chars - 1 : 0;
    return CutToUtf16Units(v ? std::string_view(*v) : def, max_units);
}

// There are three cases. A missing section gets its header and the key appended at the end of the
// file. An existing key's line is replaced and keeps its line ending. Otherwise a new line goes
// after the section's last non-blank line. The value is written as given, not quoted.
void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    opened_ = true;
    const std::string text = std::string(Trim(key)) + "=" + std::string(value);
    auto new_line = [this](std::string t) {
        // A last line without a line end gets one before anything follows it.
        if (!lines_.empty() && lines_.back().eol.empty()) lines_.back().eol = eol_;
        Line line = ParseLine(std::move(t));
        line.eol = eol_;
        return line;
    };
    auto header = FindSection(section);
    if (!header) {
        Line head = new_line("[" + std::string(Trim(section)) + "]");
        lines_.push_back(std::move(head));
        Line entry = new_line(text);
        lines_.push_back(std::move(entry));
        return;
    }
    if (const auto at = FindKey(*header, key)) {
        // The key keeps the spelling the file gives it.
        const std::string_view old_text = lines_[*at].text;
        // The line goes through ParseLine again so that is_key and key match the new text.
        Line line = ParseLine(std::string(Trim(old_text.substr(0, old_text.find('=')))) + "=" +
                              std::string(value));
        line.eol = lines_[*at].eol;
        lines_[*at] = std::move(line);
        return;
    }
    // After the section's last key line, so trailing blank lines stay between sections.
    std::size_t insert = *header + 1;
    // Example: header at 0, key at 1, blank line at 2, header at 3 gives insert 2, so the blank
    // line still separates the sections. Comment lines count as non-blank.
    for (std::size_t i = *header + 1; i < lines_.size() && !lines_[i].header; ++i) {
        if (!Trim(lines_[i].text).empty()) insert = i + 1;
    }
    Line entry = new_line(text);
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert), std::move(entry));
}

// Joins the lines with their own endings and encodes the text as FromBytes found it: as CP1252, as
// UTF-16LE with its mark, or as UTF-8 with or without a mark.
std::vector<std::uint8_t> IniFile::ToBytes() const {
    std::string text;
    for (const Line& line : lines_) {
        text += line.text;
        text += line.eol;
    }
    if (cp1252_) text = Utf8ToCp1252(text);
    std::vector<std::uint8_t> out;
    if (utf16_) {
        out = {0xFF, 0xFE};
        for (char16_t c : Utf8ToUtf16(text)) {
            // Low byte first: little-endian, matching the FF FE mark.
            out.push_back(static_cast<std::uint8_t>(c));
            out.push_back(static_cast<std::uint8_t>(c >> 8));
        }
    } else {
        // Sized once and copied into: inserting into a vector that may be empty trips a
        // false overread warning of GCC 12 in optimised builds.
        const std::size_t bom = bom_ ? 3 : 0;
        out.resize(bom + text.size());
        if (bom_) {
            out[0] = 0xEF;
            out[1] = 0xBB;
            out[2] = 0xBF;
        }
        std::copy(text.begin(), text.end(), out.begin() + static_cast<std::ptrdiff_t>(bom));
    }
    return out;
}

// Writing goes through WriteFileAtomic, whose result is returned.
bool IniFile::Save(const std::string& path) const { return WriteFileAtomic(path, ToBytes()); }

}  // namespace quobel
