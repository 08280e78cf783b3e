/*
 * Turns a file or byte buffer into UTF-32 text and reads it as a tree of elements. The encoding
 * comes from a byte-order mark, else from a declared name (the XML declaration, then a
 * Content-Type meta charset), else from a UTF-8 validity check, with windows-1252 as the fallback;
 * each decision is appended to load_status_. Parse tokenizes text_ with NextToken and builds
 * elems_, a flat table in document order whose entry 0 is a sentinel, linked by parent,
 * first_child, last_child and next indices, keeping only the first problem in parse_status_. The
 * navigation calls move three indices (parent_, current_, child_) over that table, so they need
 * Load or LoadBytes, then Parse.
 */
#include "config/xml_reader.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <system_error>
#include <unordered_map>

#include "base/file_io.h"
#include "base/utf16.h"
#include "config/xml_entities.h"

namespace quobel {
namespace {

// Shared "not found" marker for every search and for Token::bad_char.
constexpr std::size_t npos = std::u32string::npos;
// The element index keeps offsets in 32 bits.
static_assert(XmlReader::kMaxFileBytes < std::numeric_limits<std::uint32_t>::max() / 4);
// Written in place of each unpaired UTF-16 surrogate.
constexpr char32_t kReplacement = 0xFFFD;

// ---- Decoding -------------------------------------------------------------------

void DecodeSingleByte(std::span<const std::uint8_t> b, bool cp1252, std::u32string& out) {
    // Each byte becomes exactly one code point, so no further growth is needed.
    out.reserve(b.size());
    for (const std::uint8_t c : b) {
        // Without cp1252 the byte value itself is the code point, which is exact for Latin-1 and
        // ASCII.
        out += cp1252 ? Cp1252ToCodePoint(c) : char32_t{c};
    }
}

// Decodes whole 16-bit units (an odd last byte is not read); null units are dropped.
// Returns the number of nulls removed.
std::size_t DecodeUtf16(std::span<const std::uint8_t> b, bool big_endian, std::u32string& out) {
    const std::u16string units = Utf16Units(b, big_endian);
    out.reserve(units.size());
    std::size_t nulls = 0;
    char32_t high = 0;  // pending high surrogate
    for (const char32_t u : units) {
        // Nulls are skipped before the surrogate checks, so a pending high surrogate still pairs
        // across them: D83D 0000 DE00 gives one character.
        if (u == 0) {
            ++nulls;
            continue;
        }
        if (u >= 0xDC00 && u <= 0xDFFF && high != 0) {
            // D83D DE00: (0x3D << 10) + 0x200 + 0x10000 = 0x1F600.
            out += 0x10000 + ((high - 0xD800) << 10) + (u - 0xDC00);
            high = 0;
            continue;
        }
        // The pending high surrogate had no low partner, so it is replaced and this unit is then
        // handled on its own; two highs in a row give one replacement and a new pending high.
        if (high != 0) out += kReplacement;
        high = 0;
        if (u >= 0xD800 && u <= 0xDBFF) {
            high = u;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            out += kReplacement;
        } else {
            out += u;
        }
    }
    // A high surrogate in the last unit has no partner either.
    if (high != 0) out += kReplacement;
    return nulls;
}

// ---- The encoding a document names ----------------------------------------------

using Bytes = std::span<const std::uint8_t>;

// A view over the same bytes, valid only while b is.
std::string_view AsChars(Bytes b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

bool IsSpaceByte(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// Only A to Z change; bytes of 0x80 and above pass through unchanged.
char LowerByte(std::uint8_t c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); }

bool StartsWithNoCase(Bytes b, std::size_t i, std::string_view word) {
    // Needs i <= b.size(), or the subtraction wraps; word must be lower-case because it is
    // compared with lowered bytes.
    if (b.size() - i < word.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k) {
        if (LowerByte(b[i + k]) != word[k]) return false;
    }
    return true;
}

std::string LowerAscii(Bytes b) {
    std::string s;
    for (const std::uint8_t c : b) s += LowerByte(c);
    return s;
}

// The value of attribute `name` (lower-case) in the tag bytes b, lower-cased; empty
// when missing. One pass over the tag.
std::string AttributeValue(Bytes b, std::string_view name) {
    std::size_t i = 0;
    while (i < b.size()) {
        while (i < b.size() && (IsSpaceByte(b[i]) || b[i] == '/')) ++i;
        const std::size_t name_start = i;
        while (i < b.size() && !IsSpaceByte(b[i]) && b[i] != '=' && b[i] != '/') ++i;
        const std::string attr = LowerAscii(b.subspan(name_start, i - name_start));
        while (i < b.size() && IsSpaceByte(b[i])) ++i;
        // An attribute without '=' has no value to report; the next pass resumes at the following
        // byte, so the loop always advances.
        if (i >= b.size() || b[i] != '=') continue;
        ++i;
        while (i < b.size() && IsSpaceByte(b[i])) ++i;
        std::size_t value_start = i;
        std::size_t value_end = i;
        if (i < b.size() && (b[i] == '"' || b[i] == '\'')) {
            const std::uint8_t quote = b[i];
            value_start = ++i;
            while (i < b.size() && b[i] != quote) ++i;
            value_end = i;
            if (i < b.size()) ++i;
        } else {
            while (i < b.size() && !IsSpaceByte(b[i])) ++i;
            value_end = i;
        }
        // The first attribute with a matching name wins.
        if (attr == name) return LowerAscii(b.subspan(value_start, value_end - value_start));
    }
    return {};
}

std::string TrimAscii(std::string s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    // Empty or all-whitespace input gives an empty string, so callers can test empty().
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// The encoding attribute of the XML declaration, else the charset of a meta element
// of type Content-Type; lower-cased, empty when neither names one.
std::string NamedEncoding(Bytes b) {
    std::size_t i = 0;
    while (i < b.size() && IsSpaceByte(b[i])) ++i;
    // Only leading whitespace may come before the declaration, and "<?xml" must be followed by
    // whitespace; the size test keeps b[i + 5] in range.
    if (StartsWithNoCase(b, i, "<?xml") && b.size() - i > 5 && IsSpaceByte(b[i + 5])) {
        std::size_t end = i + 5;
        while (end + 1 < b.size() && !(b[end] == '?' && b[end + 1] == '>')) ++end;
        const std::string enc = TrimAscii(AttributeValue(b.subspan(i + 5, end - (i + 5)), "encoding"));
        if (!enc.empty()) return enc;
    }
    // Reached when there is no declaration or it names no encoding; every meta tag in the buffer
    // is examined until one yields a charset.
    for (i = 0; i < b.size(); ++i) {
        if (b[i] != '<' || !StartsWithNoCase(b, i, "<meta")) continue;
        const std::size_t attrs = i + 5;
        // Rejects longer tag names such as "<metadata"; a "<meta" ending the buffer is still
        // examined.
        if (attrs < b.size() && !IsSpaceByte(b[attrs]) && b[attrs] != '/' && b[attrs] != '>') continue;
        std::size_t gt = attrs;
        while (gt < b.size() && b[gt] != '>') ++gt;
        const Bytes tag = b.subspan(attrs, gt - attrs);
        if (TrimAscii(AttributeValue(tag, "http-equiv")) == "content-type") {
            const std::string content = AttributeValue(tag, "content");
            // The content value is already lower-cased, so "Charset=" matches too: "text/html;
            // charset=ISO-8859-1" gives "iso-8859-1".
            const auto cs = content.find("charset=");
            if (cs != std::string::npos) {
                std::string enc = content.substr(cs + 8);
                const auto stop = enc.find_first_of("; \t\r\n\"'");
                if (stop != std::string::npos) enc.resize(stop);
                if (!enc.empty()) return enc;
            }
        }
        // The loop's ++i resumes after the '>'; with no '>' gt equals b.size() and the scan ends.
        i = gt;
    }
    return {};
}

enum class Enc { kNone, kUtf8, kUtf16Le, kUtf16Be, kCp1252, kLatin1 };

// The 8-bit encodings a document may name; anything else is detected instead.
Enc EightBitEncoding(const std::string& name) {
    if (name == "utf-8" || name == "utf8") return Enc::kUtf8;
    if (name == "windows-1252" || name == "cp1252" || name == "x-cp1252") return Enc::kCp1252;
    if (name == "iso-8859-1" || name == "iso8859-1" || name == "iso_8859-1" || name == "latin1" ||
        name == "latin-1" || name == "l1" || name == "us-ascii" || name == "ascii") {
        return Enc::kLatin1;
    }
    return Enc::kNone;
}

// These strings become encoding_ and part of load_status_; kNone yields an empty name.
const char* EncodingName(Enc e) {
    switch (e) {
        case Enc::kUtf8: return "UTF-8";
        case Enc::kUtf16Le: return "UTF-16LE";
        case Enc::kUtf16Be: return "UTF-16BE";
        case Enc::kCp1252: return "windows-1252";
        case Enc::kLatin1: return "ISO-8859-1";
        case Enc::kNone: break;
    }
    return "";
}

// ---- Markup ---------------------------------------------------------------------

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsNameStart(char32_t c) {
    // Every code point from 0x80 up is accepted, so non-ASCII names are not checked further.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}

bool IsNameChar(char32_t c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

bool At(std::u32string_view t, std::size_t i, std::u32string_view word) {
    // Like StartsWithNoCase, needs i <= t.size(); the comparison is exact.
    return t.size() - i >= word.size() && t.compare(i, word.size(), word) == 0;
}

std::string ToUtf8(std::u32string_view s) {
    std::string out;
    for (const char32_t c : s) AppendUtf8(out, c);
    return out;
}

enum class Tok {
    kEof,
    kText,
    kStrayLt,       // '<' that starts no markup: kept as text
    kStart,
    kEnd,
    kComment,
    kCData,
    kPI,
    kDoctype,
    kBadBang,       // "<!" that is no comment, CDATA section or doctype
    kBadComment,    // "<!-" without the second '-'
    kUnterminated,  // runs to the end of the text
};

// All offsets index the UTF-32 text; the name fields are filled only for start and end tags.
struct Token {
    Tok kind = Tok::kEof;
    std::size_t start = 0;
    std::size_t end = 0;  // one past the token
    std::size_t name_start = 0;
    std::size_t name_len = 0;
    std::size_t bad_char = npos;  // first character that may not be in a tag name
    bool empty = false;           // "<name/>"
    const char* what = "";        // the construct left unterminated
};

// End of a doctype: the '>' outside quotes and outside its internal subset.
std::size_t DoctypeEnd(std::u32string_view t, std::size_t i) {
    // Nesting depth of '[' ... ']'; a '>' counts only at depth 0. In <!DOCTYPE a [<!ENTITY x
    // ">">]> the quoted '>' is skipped, the '>' ending the ENTITY is at depth 1, and the last '>'
    // is returned.
    int depth = 0;
    while (i < t.size()) {
        const char32_t c = t[i];
        if (c == '"' || c == '\'') {
            const std::size_t q = t.find(c, i + 1);
            if (q == npos) return npos;
            i = q + 1;
            continue;
        }
        if (depth > 0 && At(t, i, U"<!--")) {
            const std::size_t e = t.find(U"-->", i + 4);
            if (e == npos) return npos;
            i = e + 3;
            continue;
        }
        if (c == '[') {
            ++depth;
        } else if (c == ']' && depth > 0) {
            --depth;
        } else if (c == '>' && depth == 0) {
            return i;
        }
        ++i;
    }
    return npos;
}

// The token at pos. Every token ends after it starts, and every scan starts at pos
// and stops at the token's end, so reading a text token by token is linear.
Token NextToken(std::u32string_view t, std::size_t pos) {
    Token tok;
    tok.start = pos;
    const std::size_t n = t.size();
    // At or past the end the token is kEof with end 0, so callers must test kind before using end.
    if (pos >= n) return tok;
    auto unterminated = [&](const char* what) {
        tok.kind = Tok::kUnterminated;
        tok.what = what;
        // Ends the token at the end of the text, so a caller that stops here never rescans.
        tok.end = n;
        return tok;
    };
    auto scan_name = [&](std::size_t i) {
        tok.name_start = i;
        // A name ends only at whitespace, '/' or '>'; any other character joins it, and the first
        // one invalid at its place is recorded.
        while (i < n && !IsSpace(t[i]) && t[i] != '/' && t[i] != '>') {
            const bool ok = i == tok.name_start ? IsNameStart(t[i]) : IsNameChar(t[i]);
            if (!ok && tok.bad_char == npos) tok.bad_char = i;
            ++i;
        }
        tok.name_len = i - tok.name_start;
        // An empty name flags where it should have started: "</ >" has bad_char at pos + 2.
        if (tok.name_len == 0) tok.bad_char = i;
        return i;
    };

    if (t[pos] != '<') {
        const std::size_t lt = t.find(U'<', pos);
        tok.kind = Tok::kText;
        // Plain text runs to the next '<', or to the end of the text.
        tok.end = lt == npos ? n : lt;
        return tok;
    }
    // A '<' as the last character gets '\0' here, which is no name start, so it becomes a stray
    // '<'.
    const char32_t c = pos + 1 < n ? t[pos + 1] : U'\0';
    if (c == '!') {
        if (At(t, pos, U"<!--")) {
            const std::size_t e = t.find(U"-->", pos + 4);
            if (e == npos) return unterminated("Comment");
            tok.kind = Tok::kComment;
            tok.end = e + 3;
        } else if (At(t, pos, U"<![CDATA[")) {
            const std::size_t e = t.find(U"]]>", pos + 9);
            if (e == npos) return unterminated("CDATA Section");
            tok.kind = Tok::kCData;
            tok.end = e + 3;
        } else if (At(t, pos, U"<!DOCTYPE")) {
            const std::size_t e = DoctypeEnd(t, pos + 9);
            if (e == npos) return unterminated("Doctype");
            tok.kind = Tok::kDoctype;
            tok.end = e + 1;
        } else {
            tok.kind = At(t, pos, U"<!-") ? Tok::kBadComment : Tok::kBadBang;
            const std::size_t gt = t.find(U'>', pos + 2);
            // A malformed "<!" construct ends at the next '>', or at the end of the text, and is
            // not reported as unterminated.
            tok.end = gt == npos ? n : gt + 1;
        }
        return tok;
    }
    if (c == '?') {
        const std::size_t e = t.find(U"?>", pos + 2);
        if (e == npos) return unterminated("Processing instruction");
        tok.kind = Tok::kPI;
        tok.end = e + 2;
        return tok;
    }
    if (c == '/') {
        // After the name, anything up to the next '>' is ignored.
        const std::size_t gt = t.find(U'>', scan_name(pos + 2));
        if (gt == npos) return unterminated("Element end tag");
        tok.kind = Tok::kEnd;
        tok.end = gt + 1;
        return tok;
    }
    if (!IsNameStart(c)) {
        tok.kind = Tok::kStrayLt;
        tok.bad_char = pos + 1;
        // "a < b": the '<' is a one-character token and the text continues at the next one.
        tok.end = pos + 1;
        return tok;
    }
    std::size_t i = scan_name(pos + 1);
    bool slash = false;
    for (;;) {
        if (i >= n) return unterminated("Element tag");
        const char32_t ch = t[i];
        if (ch == '>') break;
        // A quoted attribute value may contain '>' or '/' without ending the tag.
        if (ch == '"' || ch == '\'') {
            const std::size_t q = t.find(ch, i + 1);
            if (q == npos) return unterminated("Element tag");
            i = q + 1;
            slash = false;
            continue;
        }
        // Only a '/' directly before '>' makes the tag empty: <br/> is empty, <a href="x/"> and <a
        // / > are not.
        slash = ch == '/';
        ++i;
    }
    tok.kind = Tok::kStart;
    tok.empty = slash;
    tok.end = i + 1;
    return tok;
}

bool AllSpace(std::u32string_view t, std::size_t b, std::size_t e) {
    for (std::size_t i = b; i < e; ++i) {
        if (!IsSpace(t[i])) return false;
    }
    return true;
}

// Text with character references and named entities replaced. A reference that is
// malformed, unknown, 0, a surrogate or above U+10FFFF stays as written.
void AppendCharData(std::string& out, std::u32string_view t) {
    const std::size_t n = t.size();
    for (std::size_t i = 0; i < n;) {
        if (t[i] != '&') {
            AppendUtf8(out, t[i++]);
            continue;
        }
        if (i + 1 < n && t[i + 1] == '#') {
            std::size_t j = i + 2;
            const bool hex = j < n && (t[j] == 'x' || t[j] == 'X');
            if (hex) ++j;
            const std::size_t digits = j;
            std::uint32_t value = 0;
            bool too_big = false;
            for (; j < n; ++j) {
                const char32_t d = t[j];
                std::uint32_t v = 0;
                if (d >= '0' && d <= '9') {
                    v = d - '0';
                } else if (hex && d >= 'a' && d <= 'f') {
                    v = d - 'a' + 10;
                } else if (hex && d >= 'A' && d <= 'F') {
                    v = d - 'A' + 10;
                } else {
                    break;
                }
                // Accumulation stops once the value exceeds 0x10FFFF, so at most 0x10FFFF * 16 +
                // 15 is ever computed and 32 bits cannot overflow.
                if (!too_big) value = value * (hex ? 16 : 10) + v;
                if (value > 0x10FFFF) too_big = true;
            }
            const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
            if (j > digits && j < n && t[j] == ';' && !too_big && value != 0 && !surrogate) {
                AppendUtf8(out, value);
                i = j + 1;
                continue;
            }
        } else {
            std::size_t j = i + 1;
            while (j < n && j - i - 1 <= kMaxEntityName && t[j] != ';') ++j;
            if (j < n && t[j] == ';') {
                const char32_t cp = NamedEntity(t.substr(i + 1, j - i - 1));
                // A result of 0 is treated as an unknown name.
                if (cp != 0) {
                    AppendUtf8(out, cp);
                    i = j + 1;
                    continue;
                }
            }
        }
        // Only the '&' is consumed here; the rest of a rejected reference is copied as ordinary
        // text by later passes.
        out += '&';
        ++i;
    }
}

}  // namespace

// ---- Loading --------------------------------------------------------------------

void XmlReader::Clear() {
    // Also clears elems_ and the navigation position, so a reload always needs a fresh Parse.
    text_.clear();
    elems_.clear();
    encoding_.clear();
    load_status_.clear();
    parse_status_.clear();
    ResetPos();
}

bool XmlReader::Load(const std::string& path) {
    Clear();
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // If the size cannot be read (a pipe, for instance), the bounded read below is the only limit.
    if (!ec && size > kMaxFileBytes) {
        load_status_ = "file too large (" + std::to_string(size) + " bytes) ";
        return false;
    }
    // Bounded as well: the size may change after the check, and a pipe is never waited on.
    const auto bytes = ReadWholeFile(path, kMaxFileBytes);
    if (!bytes) {
        // Each status string ends with a space because the loaded status is built by
        // concatenation.
        load_status_ = errno == EFBIG ? "file too large " : "cannot read file ";
        return false;
    }
    return LoadBytes(*bytes);
}

bool XmlReader::LoadBytes(std::span<const std::uint8_t> b) {
    Clear();
    if (b.size() > kMaxFileBytes) {
        load_status_ = "file too large (" + std::to_string(b.size()) + " bytes) ";
        return false;
    }
    if (b.empty()) {
        // Counted as a successful load with empty text; Parse then reports "Empty document".
        load_status_ = "0 length ";
        return true;
    }
    Enc enc = Enc::kNone;
    // The mark is stripped and decides the encoding alone; a declared encoding is not consulted.
    if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        enc = Enc::kUtf8;
        b = b.subspan(3);
    } else if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        enc = Enc::kUtf16Le;
        b = b.subspan(2);
    } else if (b.size() >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        enc = Enc::kUtf16Be;
        b = b.subspan(2);
    }
    if (enc != Enc::kNone) {
        // With a BOM the status reads, for example, "UTF-8 BOM + to 12 wide chars ".
        load_status_ += std::string(EncodingName(enc)) + " BOM + ";
    } else {
        const std::string named = NamedEncoding(b);
        enc = EightBitEncoding(named);
        if (enc != Enc::kNone) {
            load_status_ += std::string(EncodingName(enc)) + " ";
        } else if (!named.empty()) {
            load_status_ += "(encoding '" + named + "' not supported) ";
        }
    }
    if (enc == Enc::kNone) {
        // Neither a BOM nor a supported name: valid UTF-8 is taken as UTF-8, anything else as
        // windows-1252.
        if (IsValidUtf8(AsChars(b))) {
            enc = Enc::kUtf8;
            load_status_ += "UTF-8 (used UTF-8 detection) ";
        } else {
            enc = Enc::kCp1252;
            load_status_ += "ANSI ";
        }
    }
    encoding_ = EncodingName(enc);

    if (enc == Enc::kUtf16Le || enc == Enc::kUtf16Be) {
        if (enc == Enc::kUtf16Be) load_status_ += "endian swap ";
        // Reported in 16-bit units, before nulls are dropped.
        load_status_ += "length " + std::to_string(b.size() / 2) + " ";
        if (b.size() % 2 != 0) load_status_ += "(odd last byte ignored) ";
        const std::size_t nulls = DecodeUtf16(b, enc == Enc::kUtf16Be, text_);
        if (nulls > 0) load_status_ += "(" + std::to_string(nulls) + " nulls removed) ";
        // The UTF-16 branch returns here, so its status has no "wide chars" count.
        return true;
    }
    if (enc == Enc::kUtf8) {
        text_ = Utf8ToUtf32(AsChars(b));
    } else {
        DecodeSingleByte(b, enc == Enc::kCp1252, text_);
    }
    load_status_ += "to " + std::to_string(text_.size()) + " wide chars ";
    return true;
}

// ---- Parsing --------------------------------------------------------------------

std::u32string_view XmlReader::NameOf(std::uint32_t elem) const {
    const Element& e = elems_[elem];
    return std::u32string_view(text_).substr(e.start + 1, e.name_len);
}

void XmlReader::Parse() {
    // Entry 0 is a sentinel so that index 0 can mean "none" in every link and in the navigation
    // indices; real elements start at 1.
    elems_.assign(1, Element{});
    parse_status_.clear();
    ResetPos();
    const std::u32string_view t = text_;
    // Only the first problem is kept; its text is built only then, so that a document
    // with a problem on every tag costs no more than a clean one.
    const auto first = [this] { return parse_status_.empty(); };
    auto fail = [this](std::string what) {
        if (parse_status_.empty()) parse_status_ = std::move(what);
    };
    auto at = [](std::size_t offset) { return " at offset " + std::to_string(offset); };

    // Stack of open element indices, innermost last.
    std::vector<std::uint32_t> open;
    // How many open elements carry each name: an end tag that closes none of them is
    // dropped in constant time instead of searching the open list.
    std::unordered_map<std::u32string_view, std::uint32_t> open_names;
    // content_end is where the element's content stops and end is one past its end tag; elements
    // closed implicitly get both set to the same offset.
    auto close_top = [&](std::size_t content_end, std::size_t end) {
        Element& e = elems_[open.back()];
        e.content_end = static_cast<std::uint32_t>(content_end);
        e.end = static_cast<std::uint32_t>(end);
        const auto it = open_names.find(NameOf(open.back()));
        if (it != open_names.end() && --it->second == 0) open_names.erase(it);
        open.pop_back();
    };

    // The previous top-level element, so further top-level elements are still chained through
    // next.
    std::uint32_t last_top = 0;
    // Stays true only while every token is whitespace text, which separates "Empty document" from
    // "No root element".
    bool blank = true;
    std::size_t pos = 0;
    std::size_t cut = t.size();  // where an unterminated construct stopped the scan
    for (;;) {
        const Token tok = NextToken(t, pos);
        if (tok.kind == Tok::kEof) break;
        if (tok.kind != Tok::kText || !AllSpace(t, tok.start, tok.end)) blank = false;
        if (tok.kind == Tok::kUnterminated) {
            fail(std::string(tok.what) + " unterminated");
            // Elements still open end where the unterminated construct begins.
            cut = tok.start;
            break;
        }
        if (tok.kind == Tok::kBadBang) fail("Incorrect ! tag");
        if (tok.kind == Tok::kBadComment) fail("Incorrect comment tag");
        if (tok.bad_char != npos && first()) fail("Incorrect tag name character" + at(tok.bad_char));

        if (tok.kind == Tok::kStart) {
            Element e;
            e.start = static_cast<std::uint32_t>(tok.start);
            e.name_len = static_cast<std::uint32_t>(tok.name_len);
            // Content starts after the start tag; a self-closing element keeps empty content.
            e.content_start = e.content_end = e.end = static_cast<std::uint32_t>(tok.end);
            e.parent = open.empty() ? 0 : open.back();
            const auto idx = static_cast<std::uint32_t>(elems_.size());
            elems_.push_back(e);
            if (e.parent != 0) {
                Element& p = elems_[e.parent];
                (p.last_child != 0 ? elems_[p.last_child].next : p.first_child) = idx;
                p.last_child = idx;
            } else {
                if (last_top != 0) {
                    // The extra element is still linked in and parsed.
                    fail("Root element has sibling");
                    elems_[last_top].next = idx;
                }
                last_top = idx;
            }
            // Self-closing elements are never pushed, so no end tag is expected for them.
            if (!tok.empty) {
                open.push_back(idx);
                ++open_names[NameOf(idx)];
            }
        } else if (tok.kind == Tok::kEnd) {
            const std::u32string_view name = t.substr(tok.name_start, tok.name_len);
            if (open.empty()) {
                if (first()) fail("No start tag for end tag '" + ToUtf8(name) + "'" + at(tok.start));
            } else {
                // In <a><b></a> the b element is closed at the start of "</a>" and a then closes
                // normally; in <a></c> nothing named c is open, so the tag is dropped and a stays
                // open.
                if (NameOf(open.back()) != name) {
                    if (first()) {
                        fail("End tag '" + ToUtf8(name) + "'" + at(tok.start) + " does not match start tag '" +
                             ToUtf8(NameOf(open.back())) + "'" + at(elems_[open.back()].start));
                    }
                    // Close the elements left open inside the one this tag ends; an end
                    // tag that ends no open element is dropped.
                    if (open_names.contains(name)) {
                        while (NameOf(open.back()) != name) close_top(tok.start, tok.start);
                    }
                }
                // Reached also after the implicit closes above, when the top now carries this
                // name.
                if (NameOf(open.back()) == name) close_top(tok.start, tok.end);
            }
        }
        pos = tok.end;
    }
    // Only the innermost unclosed element is named; all are closed at cut.
    if (!open.empty()) {
        fail("Element '" + ToUtf8(NameOf(open.back())) + "'" + at(elems_[open.back()].start) + " not ended");
        while (!open.empty()) close_top(cut, cut);
    }
    // Only the sentinel is left when no start tag was found.
    if (elems_.size() == 1) fail(blank ? "Empty document" : "No root element");
}

// ---- Navigation -----------------------------------------------------------------

void XmlReader::ResetPos() { parent_ = current_ = child_ = 0; }

bool XmlReader::FindChildElem(std::string_view name) {
    // Before the first call the root becomes current: elements are stored in document order, so
    // index 1 is the first top-level element.
    if (current_ == 0) {
        if (elems_.size() < 2) return false;
        current_ = 1;  // elements are indexed in document order: the first is the root
        parent_ = 0;
    }
    // Names are compared as code points; an empty name matches any element.
    const std::u32string wanted = Utf8ToUtf32(name);
    // The search starts after child_ when one is set, so repeated calls step through matching
    // siblings; on failure child_ is unchanged.
    for (std::uint32_t e = child_ != 0 ? elems_[child_].next : elems_[current_].first_child; e != 0;
         e = elems_[e].next) {
        if (wanted.empty() || NameOf(e) == wanted) {
            child_ = e;
            return true;
        }
    }
    return false;
}

bool XmlReader::IntoElem() {
    if (child_ == 0) return false;
    parent_ = current_;
    current_ = child_;
    // The next FindChildElem starts again at the first child.
    child_ = 0;
    return true;
}

bool XmlReader::OutOfElem() {
    // At the root parent_ is 0, so there is nowhere to go out to.
    if (parent_ == 0) return false;
    // The element just left becomes child_, so a following FindChildElem continues with its
    // siblings.
    child_ = current_;
    current_ = parent_;
    parent_ = elems_[parent_].parent;
    return true;
}

std::string XmlReader::GetChildTagName() const { return child_ != 0 ? ToUtf8(NameOf(child_)) : std::string(); }

// Joins text and CDATA lying directly inside the child: <a>x<b>y</b>z</a> gives "xz"; comments,
// processing instructions and doctypes add nothing.
std::string XmlReader::GetChildData() const {
    if (child_ == 0) return {};
    const Element& e = elems_[child_];
    const std::u32string_view t = text_;
    std::string out;
    std::uint32_t child = e.first_child;
    for (std::size_t p = e.content_start; p < e.content_end;) {
        // A nested element is skipped whole by jumping to its end, since children are visited in
        // document order.
        if (child != 0 && p == elems_[child].start) {
            p = elems_[child].end;
            child = elems_[child].next;
            continue;
        }
        const Token tok = NextToken(t, p);
        // Stops at a token that would run past the content, such as one cut short by the
        // unterminated-text handling in Parse.
        if (tok.kind == Tok::kEof || tok.kind == Tok::kUnterminated || tok.end > e.content_end) break;
        if (tok.kind == Tok::kText) {
            AppendCharData(out, t.substr(tok.start, tok.end - tok.start));
        } else if (tok.kind == Tok::kStrayLt) {
            out += '<';
        } else if (tok.kind == Tok::kCData) {
            // The body between "<![CDATA[" (9 characters) and "]]>" (3) is copied raw, without
            // reference decoding.
            out += ToUtf8(t.substr(tok.start + 9, tok.end - 3 - (tok.start + 9)));
        }
        p = tok.end;
    }
    return out;
}

}  // namespace quobel
