/*
 * Looks up a named character entity and returns its code point, or 0 when the name is unknown. The
 * Latin-1 names, whose code points follow from their order, and a second list of names with
 * explicit code points are merged into one table and sorted by name at compile time.
 * Static_asserts check that every name is non-empty, unique and no longer than kMaxEntityName, and
 * that the total count is unchanged. NamedEntity narrows the name to ASCII in a fixed buffer and
 * finds it by binary search.
 */
#include "config/xml_entities.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace quobel {
namespace {

// One table entry: the name as written in the document and the code point it stands for.
struct Entity {
    std::string_view name;
    char32_t cp;
};

// Latin-1 supplement, U+00A0 to U+00FF in order.
constexpr std::array<std::string_view, 96> kLatin1{
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",
    "uml",    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",
    "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",  "para",   "middot",
    "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest",
    "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",
    "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",
    "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",
    "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

// Symbols, Greek letters, typographic marks and the Latin Extended letters.
constexpr std::array<Entity, 157> kOthers{{
    {"quot", 34}, {"amp", 38}, {"apos", 39}, {"lt", 60}, {"gt", 62},
    {"OElig", 338}, {"oelig", 339}, {"Scaron", 352}, {"scaron", 353}, {"Yuml", 376},
    {"fnof", 402}, {"circ", 710}, {"tilde", 732},
    {"Alpha", 913}, {"Beta", 914}, {"Gamma", 915}, {"Delta", 916}, {"Epsilon", 917},
    {"Zeta", 918}, {"Eta", 919}, {"Theta", 920}, {"Iota", 921}, {"Kappa", 922},
    {"Lambda", 923}, {"Mu", 924}, {"Nu", 925}, {"Xi", 926}, {"Omicron", 927}, {"Pi", 928},
    {"Rho", 929}, {"Sigma", 931}, {"Tau", 932}, {"Upsilon", 933}, {"Phi", 934},
    {"Chi", 935}, {"Psi", 936}, {"Omega", 937},
    {"alpha", 945}, {"beta", 946}, {"gamma", 947}, {"delta", 948}, {"epsilon", 949},
    {"zeta", 950}, {"eta", 951}, {"theta", 952}, {"iota", 953}, {"kappa", 954},
    {"lambda", 955}, {"mu", 956}, {"nu", 957}, {"xi", 958}, {"omicron", 959}, {"pi", 960},
    {"rho", 961}, {"sigmaf", 962}, {"sigma", 963}, {"tau", 964}, {"upsilon", 965},
    {"phi", 966}, {"chi", 967}, {"psi", 968}, {"omega", 969}, {"thetasym", 977},
    {"upsih", 978}, {"piv", 982},
    {"ensp", 8194}, {"emsp", 8195}, {"thinsp", 8201}, {"zwnj", 8204}, {"zwj", 8205},
    {"lrm", 8206}, {"rlm", 8207}, {"ndash", 8211}, {"mdash", 8212}, {"lsquo", 8216},
    {"rsquo", 8217}, {"sbquo", 8218}, {"ldquo", 8220}, {"rdquo", 8221}, {"bdquo", 8222},
    {"dagger", 8224}, {"Dagger", 8225}, {"bull", 8226}, {"hellip", 8230}, {"permil", 8240},
    {"prime", 8242}, {"Prime", 8243}, {"lsaquo", 8249}, {"rsaquo", 8250}, {"oline", 8254},
    {"frasl", 8260}, {"euro", 8364},
    {"image", 8465}, {"weierp", 8472}, {"real", 8476}, {"trade", 8482}, {"alefsym", 8501},
    {"larr", 8592}, {"uarr", 8593}, {"rarr", 8594}, {"darr", 8595}, {"harr", 8596},
    {"crarr", 8629}, {"lArr", 8656}, {"uArr", 8657}, {"rArr", 8658}, {"dArr", 8659},
    {"hArr", 8660},
    {"forall", 8704}, {"part", 8706}, {"exist", 8707}, {"empty", 8709}, {"nabla", 8711},
    {"isin", 8712}, {"notin", 8713}, {"ni", 8715}, {"prod", 8719}, {"sum", 8721},
    {"minus", 8722}, {"lowast", 8727}, {"radic", 8730}, {"prop", 8733}, {"infin", 8734},
    {"ang", 8736}, {"and", 8743}, {"or", 8744}, {"cap", 8745}, {"cup", 8746},
    {"int", 8747}, {"there4", 8756}, {"sim", 8764}, {"cong", 8773}, {"asymp", 8776},
    {"ne", 8800}, {"equiv", 8801}, {"le", 8804}, {"ge", 8805}, {"sub", 8834},
    {"sup", 8835}, {"nsub", 8836}, {"sube", 8838}, {"supe", 8839}, {"oplus", 8853},
    {"otimes", 8855}, {"perp", 8869}, {"sdot", 8901},
    {"lceil", 8968}, {"rceil", 8969}, {"lfloor", 8970}, {"rfloor", 8971},
    {"lang", 9001}, {"rang", 9002}, {"loz", 9674},
    {"spades", 9824}, {"clubs", 9827}, {"hearts", 9829}, {"diams", 9830},
}};

constexpr std::size_t kCount = kLatin1.size() + kOthers.size();

// Merges both lists into an array sized by kCount, so every slot is filled before sorting.
constexpr std::array<Entity, kCount> MakeSorted() {
    std::array<Entity, kCount> all{};
    std::size_t n = 0;
    // A Latin-1 name's code point is 0xA0 plus its position, so nbsp gives 0xA0 and yuml, the last
    // one, gives 0xFF.
    for (std::size_t i = 0; i < kLatin1.size(); ++i) all[n++] = {kLatin1[i], char32_t(0xA0 + i)};
    for (const Entity& e : kOthers) all[n++] = e;
    // Byte order is case-sensitive with capitals first, so Alpha and alpha stay separate entries
    // and a lookup must match case.
    std::sort(all.begin(), all.end(), [](const Entity& a, const Entity& b) { return a.name < b.name; });
    return all;
}

constexpr std::array<Entity, kCount> kSorted = MakeSorted();

constexpr bool NamesUniqueAndShort() {
    for (std::size_t i = 0; i < kSorted.size(); ++i) {
        // The length bound lets NamedEntity copy any valid name into its fixed buffer. A duplicate
        // name would leave one of its code points unreachable, since lower_bound returns the first
        // match.
        if (kSorted[i].name.empty() || kSorted[i].name.size() > kMaxEntityName) return false;
        if (i > 0 && kSorted[i - 1].name == kSorted[i].name) return false;
    }
    return true;
}
static_assert(NamesUniqueAndShort());
// Adding or removing a row of either list changes kCount and fails this check.
static_assert(kCount == 253, "HTML 4 has 252 entities; XML adds apos");

}  // namespace

char32_t NamedEntity(std::u32string_view name) {
    // Names longer than any table name cannot match, and rejecting them first keeps the copy below
    // within ascii.
    if (name.empty() || name.size() > kMaxEntityName) return 0;
    char ascii[kMaxEntityName];
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Every table name is ASCII, so a wider character means no match; the check also keeps the
        // narrowing cast exact.
        if (name[i] > 0x7F) return 0;
        ascii[i] = static_cast<char>(name[i]);
    }
    const std::string_view key(ascii, name.size());
    const auto it = std::lower_bound(kSorted.begin(), kSorted.end(), key,
                                     [](const Entity& e, std::string_view k) { return e.name < k; });
    // Every listed code point is nonzero, the lowest being 34 for quot, so 0 marks only a miss. A
    // numeric reference such as "#38" has no name here and also gives 0.
    return it != kSorted.end() && it->name == key ? it->cp : 0;
}

}  // namespace quobel
