/*
 * Tests the start-up layer that derives folders and limits from cfg.ini. It covers the macro
 * limits that follow from the configured device firmwares, the data folder name kept below the
 * local data folder, and the skin subfolder. It also covers the program folder and the language
 * index picked from a locale. The StartCoreTest fixture builds a fresh program folder, data folder
 * and desktop under a temporary root, writes cfg.ini for each case and runs StartCore. It then
 * checks the result, the reported messages, the paths in Config and the log text.
 */
#include "config/data_init.h"

#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/temp_dir.h"

namespace quobel {
namespace {

using test::ReadText;
using test::WriteText;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct LimitsCase {
    const char* name;
    int ms_fw;
    int kb_fw;
    int max_event;
    int max_delay;
    int macro_num;
};

class MacroLimitsTable : public ::testing::TestWithParam<LimitsCase> {};

TEST_P(MacroLimitsTable, FollowTheConfiguredDevices) {
    const LimitsCase& c = GetParam();
    GVar g;
    g.nMsFw = c.ms_fw;
    g.nKbFw = c.kb_fw;
    g.nPadFw = 1;  // the pad has no macros
    const MacroLimits l = MacroLimitsFor(g);
    // These three limits are the same in every row, whatever devices are configured.
    EXPECT_EQ(std::tie(l.nMinDelay, l.nMacroBufSize, l.nMaxLoop), std::make_tuple(1, 128, 65535));
    EXPECT_EQ(std::tie(l.nMaxEvent, l.nMaxDelay, l.nMacroNum),
              std::make_tuple(c.max_event, c.max_delay, c.macro_num));
}

// With both devices, the event count and delay match the mouse-only row while the macro count
// matches the keyboard-only row; MsFw values of 1 and 10 give the same mouse limits.
INSTANTIATE_TEST_SUITE_P(DataInit, MacroLimitsTable,
                         ::testing::Values(LimitsCase{"MouseAndKeyboard", 1, 20, 32, 25627, 64},
                                           LimitsCase{"MouseOnly", 10, 0, 32, 25627, 8},
                                           LimitsCase{"KeyboardOnly", 0, 20, 60, 65280, 64},
                                           LimitsCase{"Neither", 0, 0, 0, 0, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

struct AppdirCase {
    const char* name;
    const char* appdir;
    const char* folder;
};

class DataFolderNames : public ::testing::TestWithParam<AppdirCase> {};

TEST_P(DataFolderNames, StayBelowTheLocalDataFolder) {
    EXPECT_EQ(DataFolderName(GetParam().appdir), GetParam().folder);
}

// A name that would leave the local data folder or names no folder of its own falls back to
// "quobel": empty, ".", "..", an absolute path, or a ".." that climbs above the start. A trailing
// separator is dropped.
INSTANTIATE_TEST_SUITE_P(DataInit, DataFolderNames,
                         ::testing::Values(AppdirCase{"Plain", "quobel-x", "quobel-x"},
                                           AppdirCase{"TwoLevels", "a/b", "a/b"},
                                           AppdirCase{"TrailingSeparator", "a/", "a"},
                                           AppdirCase{"Empty", "", "quobel"},
                                           AppdirCase{"Dot", ".", "quobel"},
                                           AppdirCase{"Parent", "..", "quobel"},
                                           AppdirCase{"OutOfIt", "a/../../x", "quobel"},
                                           AppdirCase{"Absolute", "/etc", "quobel"}),
                         [](const auto& row) { return std::string(row.param.name); });

// The one rule the window, the start-up and skingen take the skin folder by.
TEST(SkinSubfolder, SelectedEntryWithSlashesOrTheCommonFolder) {
    GVar g;
    EXPECT_EQ(SkinSubfolder(g), kCommonSkinFolder);
    g.SkinsTable[0] = {"Dark", "skins/dark"};
    g.SkinsTable[1] = {"Light", "skins\\light\\"};
    g.nSkinsNum = 2;
    // Backslashes become slashes and a trailing slash is added; indexes 2, -1 and kMaxSkins lie
    // outside the two entries and fall back to entry 0.
    for (const auto& [index, folder] : {std::pair{0, "skins/dark/"}, {1, "skins/light/"}, {2, "skins/dark/"},
                                        {-1, "skins/dark/"}, {kMaxSkins, "skins/dark/"}}) {
        g.nSkinsIndex = index;
        EXPECT_EQ(SkinSubfolder(g), folder) << "index " << index;
    }
}

TEST(ProgramFolder, BesideTheProgramWhenItHoldsCfgIniElseTheInstalledDataFolder) {
    test::TempDir root;
    std::filesystem::create_directories(root / "build/bin");
    WriteText(root / "build/bin/cfg.ini", "");
    // A cfg.ini beside the executable makes the executable's own folder the program folder.
    EXPECT_EQ(ProgramFolder({.executable = root / "build/bin/quobel"}), root / "build/bin/");
    std::filesystem::create_directories(root / "usr/bin");
    // Without cfg.ini, the folder is share/quobel/ under the parent of the executable's folder, so
    // root/usr/bin gives root/usr/share/quobel/.
    EXPECT_EQ(ProgramFolder({.executable = root / "usr/bin/quobel"}), root / "usr/share/quobel/");
    // An explicit program_dir wins and gets a trailing slash.
    EXPECT_EQ(ProgramFolder({.executable = root / "usr/bin/quobel", .program_dir = "/opt/q"}), "/opt/q/");
    EXPECT_EQ(ProgramFolder({.executable = "quobel"}), "");
    EXPECT_EQ(ProgramFolder({}), "");
}

// A program folder, a local application data folder and a desktop, all fresh.
class StartCoreTest : public ::testing::Test {
protected:
    // A fixed clock makes the log timestamps predictable; the second callback ignores what it is
    // given.
    StartCoreTest() : log_([] { return LogTime{2026, 3, 4, 10, 5, 7, 42}; }, [](std::string_view) {}) {
        std::filesystem::create_directories(root_ / "prog");
        std::filesystem::create_directories(root_ / "share");
        std::filesystem::create_directories(root_ / "desk");
        paths_.executable = root_ / "prog/quobel";
        paths_.local_app_data = root_ / "share";
        paths_.desktop = root_ / "desk";
    }

    // Writes cfg.ini into the program folder and runs the whole start-up on the fixture's paths;
    // tests that start twice reset config_ first so that nothing carries over.
    StartupResult Start(const std::string& cfg) {
        WriteText(root_ / "prog/cfg.ini", cfg);
        return StartCore(paths_, config_, texts_, reporter_, log_);
    }

    // Builds the expected log text: each entry begins with CRLF and the fixed clock's minutes,
    // seconds and milliseconds.
    static std::string Entries(std::initializer_list<std::string> lines) {
        std::string out;
        for (const auto& l : lines) out += "\r\n05:07.042   " + l;
        return out;
    }

    test::TempDir root_;
    StartupPaths paths_;
    Config config_;
    TextTable texts_;
    CollectingReporter reporter_;
    Log log_;
};

TEST_F(StartCoreTest, FindsTheFoldersCreatesTheDataFolderAndLogsTheLaunch) {
    ASSERT_EQ(Start("[OPT]\r\nDebug=2\r\nTitle=Quo\r\nVer=1.2\r\nappdir=quobel\r\nMacProtocol=1\r\n"),
              StartupResult::Ready);
    EXPECT_THAT(reporter_.messages, IsEmpty());
    EXPECT_EQ(config_.szAppPath, root_ / "prog/");
    EXPECT_EQ(config_.szDataPath, root_ / "share/quobel/");
    EXPECT_TRUE(std::filesystem::is_directory(config_.szDataPath));
    EXPECT_EQ(config_.gVar.pszTitle, "Quo");
    EXPECT_EQ(config_.gVar.szVersion, texts_.Get("tc_version") + " 1.2");
    // Debug=2 writes Log.txt on the desktop with three entries: the created data folder, a rule of
    // 50 dashes, then the launch line with version and title.
    EXPECT_EQ(ReadText(root_ / "desk/Log.txt"),
              Entries({"Mk AppData=" + (root_ / "share/quobel/"), std::string(50, '-'),
                       "Launch 2026-3-4:10H, Ver=1.2, Title=Quo"}));
    // With no languages or skins configured, text.xml and skins/ sit directly in the program
    // folder.
    EXPECT_EQ(TextFilePath(config_), root_ / "prog/text.xml");
    EXPECT_EQ(SkinFolder(config_), root_ / "prog/skins/");
}

TEST_F(StartCoreTest, ANewAccountGetsTheWholeDataPath) {
    // A fresh home: no .local at all.
    paths_.local_app_data = root_ / "home/.local/share";
    std::filesystem::create_directories(root_ / "home");
    // Every missing level, from .local down to a/b, is created.
    ASSERT_EQ(Start("[OPT]\nappdir=a/b\nMacProtocol=1\n"), StartupResult::Ready);
    EXPECT_EQ(config_.szDataPath, root_ / "home/.local/share/a/b/");
    EXPECT_TRUE(std::filesystem::is_directory(config_.szDataPath));
}

TEST_F(StartCoreTest, AnEmptyAppdirIsAFolderOfOurOwn) {
    ASSERT_EQ(Start("[OPT]\nMacProtocol=1\n"), StartupResult::Ready);
    EXPECT_EQ(config_.szDataPath, root_ / "share/quobel/");
    EXPECT_TRUE(std::filesystem::is_directory(config_.szDataPath));
    EXPECT_EQ(config_.gVar.szAppDir, "") << "the option itself stays as configured";
}

TEST_F(StartCoreTest, WithoutAHomeThereIsNoDataFolderNotTheWorkingDirectory) {
    paths_.local_app_data.clear();
    // With no local data folder the start fails and leaves szDataPath empty.
    EXPECT_EQ(Start("[OPT]\nappdir=quobel\nMacProtocol=1\n"), StartupResult::NoDataFolder);
    EXPECT_EQ(config_.szDataPath, "");
    EXPECT_FALSE(std::filesystem::exists("quobel/")) << "nothing beside the working directory";
}

TEST_F(StartCoreTest, LanguageAndSkinComeFromLangIniInTheDataFolder) {
    paths_.data_dir = root_ / "data";
    std::filesystem::create_directories(paths_.data_dir);
    WriteText(root_ / "data/lang.ini", "[OPT]\r\nLangIndex=1\r\nSkinsIndex=1\r\nPlaySound=1\r\n");
    ASSERT_EQ(Start("[OPT]\nappdir=unused\nMacProtocol=1\nShowDrvOpt=1\n"
                    "Skins1=Dark,dark\nSkins2=Light,light\nLang1=English,en\nLang2=Deutsch,de\n"),
              StartupResult::Ready);
    // An explicit data_dir replaces the local data folder and appdir, so nothing is created under
    // share.
    EXPECT_EQ(config_.szDataPath, root_ / "data/");
    EXPECT_FALSE(std::filesystem::exists(root_ / "share/unused"));
    EXPECT_EQ(config_.gVar.bPlaySound, 1);
    // The LangIndex=1 in lang.ini picks the second language, whose texts sit in Text/de/;
    // SkinsIndex=1 picks the skin folder "light" inside the program folder.
    EXPECT_EQ(TextFilePath(config_), root_ / "prog/Text/de/text.xml");
    EXPECT_EQ(SkinFolder(config_), root_ / "prog/light/");
}

TEST_F(StartCoreTest, WithoutOptionsItStillStartsAndReportsTheMissingValues) {
    ASSERT_EQ(Start(""), StartupResult::Ready);
    EXPECT_THAT(reporter_.messages, ElementsAre(ReportedMessage{"Error", "APPDATA=NULL"},
                                                ReportedMessage{"Error", "Macro Protocol is unknown"}));
    // No firmware values mean no macro limits, and with Debug at 0 no log file is written.
    EXPECT_EQ(config_.limits.nMacroNum, 0);
    EXPECT_FALSE(std::filesystem::exists(root_ / "desk/Log.txt"));
    EXPECT_EQ(config_.gVar.pszTitle, texts_.Get("tc_title"));
}

TEST_F(StartCoreTest, AProgramWithoutFolderEndsSilently) {
    paths_.executable = "quobel";
    EXPECT_EQ(Start(""), StartupResult::NoProgramFolder);
    EXPECT_THAT(reporter_.messages, IsEmpty());
}

TEST_F(StartCoreTest, AFirstStartSpeaksTheUsersLanguageLangIniAndARunChoiceWin) {
    const std::string cfg =
        "[OPT]\nMacProtocol=1\nShowDrvOpt=1\nSkins1=Dark,dark\n"
        "Lang1=English,en\nLang2=Deutsch,de\nLang3=Portugues,pt_BR\n";
    paths_.data_dir = root_ / "data";
    std::filesystem::create_directories(paths_.data_dir);
    paths_.locales = {"xx", "de_AT.UTF-8"};
    // Of the locales, "xx" matches nothing and "de_AT.UTF-8" matches Lang2 by its language part.
    ASSERT_EQ(Start(cfg), StartupResult::Ready);
    EXPECT_EQ(TextFilePath(config_), root_ / "prog/Text/de/text.xml") << "no lang.ini: the locale's language";

    WriteText(root_ / "data/lang.ini", "[OPT]\nLangIndex=0\n");
    config_ = Config{};
    ASSERT_EQ(Start(cfg), StartupResult::Ready);
    EXPECT_EQ(TextFilePath(config_), root_ / "prog/Text/en/text.xml") << "the user's own choice stays";

    // An explicitly given language wins even over the LangIndex=0 still present in lang.ini.
    paths_.language = "pt_BR";
    config_ = Config{};
    ASSERT_EQ(Start(cfg), StartupResult::Ready);
    EXPECT_EQ(TextFilePath(config_), root_ / "prog/Text/pt_BR/text.xml");
    paths_.language = "klingon";
    config_ = Config{};
    // A language that no Lang entry matches stops the start.
    EXPECT_EQ(Start(cfg), StartupResult::NoSuchLanguage);
}

TEST(LanguageIndexFor, ExactFolderThenTheLanguagePart) {
    GVar g;
    g.nLangNum = 4;
    g.LangTable[0].szFolder = "en";
    g.LangTable[1].szFolder = "pt_BR";
    g.LangTable[2].szFolder = "zh_CN";
    g.LangTable[3].szFolder = "de";
    g.LangTable[4].szFolder = "fr";  // beyond the count: not configured
    // Exact folder names match first; after that the language part of the name is compared with
    // each folder's own, so pt_PT and pt find pt_BR. fr is entry 4, past nLangNum, so fr_FR finds
    // nothing; C, POSIX, the empty name and a bare region match nothing here.
    const std::pair<const char*, int> cases[] = {
        {"de", 3},       {"de_CH.UTF-8", 3},   {"de_DE@euro", 3},  {"pt_BR.utf8", 1}, {"pt_PT", 1},
        {"pt", 1},       {"zh_CN.GB18030", 2}, {"en_US.UTF-8", 0}, {"fr_FR", -1},     {"C", -1},
        {"C.UTF-8", -1}, {"POSIX", -1},        {"", -1},           {"_BR", -1},
    };
    for (const auto& [name, index] : cases) EXPECT_EQ(LanguageIndexFor(g, name), index) << name;
}

}  // namespace
}  // namespace quobel
