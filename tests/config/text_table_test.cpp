/*
 * Checks TextTable, which maps a fixed list of text identifiers to strings read from an XML file:
 * Load fills the table, At reads by index, Get reads by identifier, and Ids and IndexOf give the
 * order. Fixture tests write small documents into a per-process temporary folder and load them
 * back. The shipped-language tests read the real files under QUOBEL_SOURCE_DIR/data. They walk
 * those files with XmlReader and cross-check the language list that ReadLanguagesAndSkins builds
 * from cfg.ini against the folders on disk.
 */
#include "config/text_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "base/utf16.h"
#include "config/options.h"
#include "config/xml_reader.h"
#include "platform/ini.h"

namespace quobel {
namespace {

namespace fs = std::filesystem;

class TextTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per process: ctest runs the tests of this program in parallel processes.
        dir_ = fs::path(::testing::TempDir()) / ("text_table_test-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }

    // Writes the bytes unchanged in binary mode, so CRLF line ends and UTF-16 bytes reach the file
    // exactly as given, and returns the full path. Writing the same name again overwrites the
    // earlier file.
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Prepends the FF FE byte-order mark, then writes each UTF-16 unit low byte first; for
    // example, '€' (U+20AC) becomes AC 20.
    static std::string Utf16LeWithBom(const std::string& utf8) {
        std::string out = "\xFF\xFE";
        for (const char16_t u : Utf8ToUtf16(utf8)) {
            out += static_cast<char>(u & 0xFF);
            out += static_cast<char>(u >> 8);
        }
        return out;
    }

    fs::path dir_;
};

TEST_F(TextTableTest, Utf16WithBomAndUtf8WithoutBomLoadTheSameTable) {
    // The document uses CRLF line ends and an XML declaration without an encoding, so both loads
    // have to work out the encoding from the bytes alone.
    std::string doc = "<?xml version=\"1.0\"?>\r\n<text>\r\n<config>\r\n";
    int n = 0;
    // Each identifier gets its own name, non-ASCII text, an escaped ampersand and its index n in
    // Ids order. A value that lands in the wrong slot, or an &amp; left undecoded, then shows up
    // in the comparison below.
    for (const std::string_view id : TextTable::Ids()) {
        const std::string name(id);
        doc += "<" + name + ">" + name + " Grüße &amp; € " + std::to_string(n++) + "</" + name + ">\r\n";
    }
    doc += "</config>\r\n</text>\r\n";

    TextTable utf8;
    TextTable utf16;
    utf8.Load(Write("utf8.xml", doc));
    utf16.Load(Write("utf16.xml", Utf16LeWithBom(doc)));
    for (std::size_t i = 0; i < kTextCount; ++i) {
        const std::string id(TextTable::Ids()[i]);
        // For example, index 0 is tc_title, so At(0) must be "tc_title Grüße & € 0"; the last
        // check reads the same value through Get on the UTF-16 load.
        EXPECT_EQ(utf8.At(i), id + " Grüße & € " + std::to_string(i));
        EXPECT_EQ(utf16.At(i), utf8.At(i));
    }
    EXPECT_EQ(utf16.Get("tc_title"), "tc_title Grüße & € 0");
}

TEST_F(TextTableTest, LookupRules) {
    struct Case {
        const char* name;
        const char* doc;
        const char* id;
        const char* text;
    };
    // The lookup rules shown by the cases: the root may have any name, but config must be its
    // child. Only the first config counts, and within it only direct children. The first of
    // duplicate elements wins, and names match case-sensitively. Unknown identifiers, including
    // tc_ms_led16, read as empty. tc_hz falls back to "Hz" when it is absent or empty. A malformed
    // file keeps what was read before the break, and trailing spaces are kept.
    const Case cases[] = {
        {"root_of_any_name", "<strings><config><tc_ok>OK</tc_ok></config></strings>", "tc_ok", "OK"},
        {"any_order", "<t><config><tc_exit>Exit</tc_exit><tc_ok>OK</tc_ok></config></t>", "tc_ok", "OK"},
        {"first_config_only", "<t><config/><config><tc_ok>OK</tc_ok></config></t>", "tc_ok", ""},
        {"first_element_wins", "<t><config><tc_ok>1</tc_ok><tc_ok>2</tc_ok></config></t>", "tc_ok", "1"},
        {"direct_children_only", "<t><config><g><tc_ok>OK</tc_ok></g></config></t>", "tc_ok", ""},
        {"config_must_be_a_child", "<config><tc_ok>OK</tc_ok></config>", "tc_ok", ""},
        {"no_sixteenth_effect", "<t><config><tc_ms_led16>x</tc_ms_led16></config></t>", "tc_ms_led16", ""},
        {"last_effect", "<t><config><tc_ms_led15>Wave</tc_ms_led15></config></t>", "tc_ms_led15", "Wave"},
        {"names_match_case", "<t><config><TC_OK>OK</TC_OK><tc_pl>x</tc_pl></config></t>", "tc_ok", ""},
        {"not_an_identifier", "<t><config><tc_ok>OK</tc_ok></config></t>", "tc_nonsense", ""},
        {"hz_default", "<t><config/></t>", "tc_hz", "Hz"},
        {"hz_empty_element", "<t><config><tc_hz></tc_hz></config></t>", "tc_hz", "Hz"},
        {"hz_from_file", "<t><config><tc_hz>Hertz</tc_hz></config></t>", "tc_hz", "Hertz"},
        {"malformed_keeps_what_was_read", "<t><config><tc_ok>OK</tc_ok><tc_exit>Ex", "tc_ok", "OK"},
        {"trailing_space_kept", "<t><config><tc_proname>Profile </tc_proname></config></t>", "tc_proname",
         "Profile "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextTable texts;
        // Every case rewrites the same lookup.xml, and each case uses a fresh TextTable, so no
        // case sees values left over from another.
        texts.Load(Write("lookup.xml", c.doc));
        EXPECT_EQ(texts.Get(c.id), c.text);
    }
}

TEST_F(TextTableTest, EachLoadReplacesTheWholeTable) {
    TextTable texts;
    texts.Load(Write("a.xml", "<t><config><tc_ok>OK</tc_ok><tc_exit>Exit</tc_exit></config></t>"));
    // The second file has no tc_ok, so the earlier "OK" must be gone: Load starts from an empty
    // table rather than merging into the old one.
    texts.Load(Write("b.xml", "<t><config><tc_exit>Beenden</tc_exit></config></t>"));
    EXPECT_EQ(texts.Get("tc_ok"), "");
    EXPECT_EQ(texts.Get("tc_exit"), "Beenden");

    // Loading a missing file still clears the table; only tc_hz keeps its default "Hz".
    texts.Load((dir_ / "missing.xml").string());
    for (std::size_t i = 0; i < kTextCount; ++i) {
        if (TextTable::Ids()[i] != "tc_hz") {
            EXPECT_EQ(texts.At(i), "") << TextTable::Ids()[i];
        }
    }
    EXPECT_EQ(texts.Get("tc_hz"), "Hz");
}

TEST(TextTableIds, TableOrderAndIndex) {
    const auto ids = TextTable::Ids();
    // Checks both ends of the order and that IndexOf inverts Ids at every position. Names just
    // past a numbered run return -1, and one pair of entries must keep its relative order.
    EXPECT_EQ(ids.front(), "tc_title");
    EXPECT_EQ(ids.back(), "tc_sys_unsup");
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(TextTable::IndexOf(ids[i]), static_cast<int>(i));
    EXPECT_EQ(TextTable::IndexOf("tc_ms_led16"), -1);
    EXPECT_EQ(TextTable::IndexOf("tc_macro_msg24"), -1);
    EXPECT_LT(TextTable::IndexOf("tc_chiji20"), TextTable::IndexOf("tc_fire"));
}

// The shipped languages: every identifier present once and non-empty, nothing else in
// config (a misspelt identifier would silently show as empty).
class ShippedTexts : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedTexts, HoldEveryIdentifierWithAText) {
    const std::string folder = GetParam();
    // For example, "de" gives <source>/data/Text/de/text.xml, and "" gives <source>/data/text.xml.
    const std::string path =
        std::string(QUOBEL_SOURCE_DIR) + "/data/" + (folder.empty() ? "" : "Text/" + folder + "/") + "text.xml";
    XmlReader xml;
    ASSERT_TRUE(xml.Load(path)) << path;
    xml.Parse();
    // The raw file is checked with XmlReader first, so a well-formedness problem or a non-UTF-8
    // encoding fails here by name.
    EXPECT_EQ(xml.ParseStatus(), "");
    EXPECT_EQ(xml.Encoding(), "UTF-8");

    std::set<std::string> names;
    // ResetPos moves back to the root before the config search, so the walk covers the children of
    // the first config.
    xml.ResetPos();
    ASSERT_TRUE(xml.FindChildElem("config"));
    ASSERT_TRUE(xml.IntoElem());
    // Each child of config must be a known identifier and appear only once; names collects them
    // for the presence check below.
    while (xml.FindChildElem()) {
        const std::string name = xml.GetChildTagName();
        EXPECT_GE(TextTable::IndexOf(name), 0) << "unknown identifier " << name;
        EXPECT_TRUE(names.insert(name).second) << "duplicate identifier " << name;
    }

    TextTable texts;
    texts.Load(path);
    // Every identifier must be present in the file and non-empty after loading, which also catches
    // an element that is present but empty.
    for (std::size_t i = 0; i < kTextCount; ++i) {
        const std::string id(TextTable::Ids()[i]);
        EXPECT_TRUE(names.contains(id)) << "missing " << id;
        EXPECT_FALSE(texts.At(i).empty()) << "empty " << id;
    }
    EXPECT_EQ(texts.Get("tc_title"), "Quobel");
    // Default profiles are named tc_proname followed by their number.
    EXPECT_TRUE(texts.Get("tc_proname").ends_with(' '));
    EXPECT_EQ(texts.Get("tc_hz"), "Hz");
}

// "" is text.xml in the program folder, used when no languages are configured.
constexpr const char* kShippedLanguages[] = {"en", "de", "fr", "es",    "it", "pt_BR",
                                             "pl", "ru", "tr", "zh_CN", "ja", "ko"};
// The name generator maps "" to "default" because googletest parameter names must not be empty.
INSTANTIATE_TEST_SUITE_P(Languages, ShippedTexts,
                         ::testing::Values("en", "de", "fr", "es", "it", "pt_BR", "pl", "ru", "tr", "zh_CN", "ja", "ko",
                                           ""),
                         [](const auto& row) { return *row.param ? std::string(row.param) : "default"; });

// The shipped cfg.ini offers exactly the languages of data/Text, each once.
TEST(ShippedTextsLanguages, AreTheLanguagesOfCfgIni) {
    const std::string data = std::string(QUOBEL_SOURCE_DIR) + "/data/";
    GVar g;
    CollectingReporter reporter;
    // The second ini is empty, so the list comes from the shipped cfg.ini alone; any reporter
    // message means cfg.ini itself has a problem.
    ReadLanguagesAndSkins(IniFile::Load(data + "cfg.ini"), IniFile::FromText(""), g, reporter);
    EXPECT_TRUE(reporter.messages.empty());
    std::set<std::string> listed;
    // Each listed folder must appear once and must hold a text.xml.
    for (int i = 0; i < g.nLangNum; ++i) {
        const std::string& folder = g.LangTable[static_cast<std::size_t>(i)].szFolder;
        EXPECT_TRUE(listed.insert(folder).second) << "listed twice: " << folder;
        EXPECT_TRUE(std::filesystem::exists(data + "Text/" + folder + "/text.xml")) << folder;
    }
    std::set<std::string> folders;
    for (const auto& entry : std::filesystem::directory_iterator(data + "Text"))
        folders.insert(entry.path().filename());
    // The listed set must equal both the folders under data/Text and kShippedLanguages. Adding a
    // language therefore means changing the folder, cfg.ini and that array together; the
    // instantiation list above repeats the same folders by hand.
    EXPECT_EQ(listed, folders);
    EXPECT_EQ(listed, std::set<std::string>(std::begin(kShippedLanguages), std::end(kShippedLanguages)));
}

TEST(ShippedTextsDefault, IsTheEnglishFile) {
    auto read = [](const std::string& rel) {
        // The file is read in binary mode so that line ends are compared byte for byte: the
        // default file must be an exact copy of the English one.
        std::ifstream in(std::string(QUOBEL_SOURCE_DIR) + rel, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read("/data/text.xml"), read("/data/Text/en/text.xml"));
}

}  // namespace
}  // namespace quobel
