/*
 * Fills Config from the OPT section of cfg.ini and, separately, from the language file's
 * overrides. ReadOptions resets gVar to its defaults and reads every display, layout and behaviour
 * key. It derives the key-list rectangle and the macro option column from the macro list. It then
 * clears the key table and runs the mouse, keyboard and pad description readers for each firmware
 * key that is nonzero. ReadLanguagesAndSkins takes the sound and read-back switches from the
 * language file and, only when ShowDrvOpt is on, the Skins and Lang tables with their chosen
 * indices; its read-back fallback is gVar's current bVerifyOnArrival, so whatever ReadOptions
 * stored there counts when it runs afterwards.
 */
#include "config/options.h"

#include <string_view>

#include "base/int_math.h"
#include "base/utf16.h"
#include "config/device_readers.h"
#include "config/value_parsers.h"

namespace quobel {
namespace {

// Section name of every key read here, in the cfg file and in the language file alike.
constexpr std::string_view kOpt = "OPT";

// Buffer sizes of the string options, in wide characters with the terminator.
constexpr std::size_t kTitleChars = 100;
constexpr std::size_t kVerChars = 10;
constexpr std::size_t kAppDirChars = 30;
constexpr std::size_t kFontNameChars = 30;
// Bound for a whole Skins or Lang entry, with the name, the comma and the folder together.
constexpr std::size_t kListEntryChars = 260;
// Bound for each half of an entry after the split, counted in UTF-16 units by CutToUtf16Units.
constexpr std::size_t kListFieldChars = 29;

// One row of kColours: the key, the GVar member it fills through a pointer to member, and the
// value used when the key is missing or empty.
struct ColourOption {
    std::string_view key;
    Colour GVar::*field;
    Colour def;
};

// ReadOptions fills every member listed here with one loop, so a new colour option needs only a
// new row in this table.
constexpr ColourOption kColours[] = {
    {"Txt_clr", &GVar::clrTxt, Rgb(200, 200, 200)},
    {"Btn_txt_clr_nr", &GVar::clrBtnTxtNr, Rgb(200, 200, 200)},
    {"Btn_txt_clr_ov", &GVar::clrBtnTxtOv, Rgb(255, 255, 255)},
    {"Btn_txt_clr_dn", &GVar::clrBtnTxtDn, Rgb(67, 156, 200)},
    {"Menu_txt_clr_nr", &GVar::clrMenuTxtNr, Rgb(200, 200, 200)},
    {"Menu_txt_clr_ov", &GVar::clrMenuTxtOv, Rgb(255, 255, 255)},
    {"Menu_txt_clr_dn", &GVar::clrMenuTxtDn, Rgb(67, 156, 200)},
    {"LstBox_txt_clr_nr", &GVar::clrLstBoxTxtNr, Rgb(200, 200, 200)},
    {"LstBox_txt_clr_dn", &GVar::clrLstBoxTxtDn, Rgb(0, 0, 0)},
    {"LstBox_bkg_clr", &GVar::clrLstBoxBkg, Rgb(0, 0, 0)},
    {"LstBox_item_clr", &GVar::clrLstBoxItem, Rgb(0, 0, 0)},
    {"ClrMask", &GVar::clrMask, Rgb(0, 0, 0)},
    {"clrMaskMsg", &GVar::clrMaskMsg, Rgb(0, 0, 0)},
};

// Resets every g_defKEY entry and marks it with nMatrixInx -1, so an entry that no device reader
// fills afterwards stays marked this way.
void ClearKeyTable(Config& config) {
    for (KeyInfo& k : config.g_defKEY) {
        k = KeyInfo{};
        k.nMatrixInx = -1;
    }
}

// Reads Skins%d or Lang%d into table; returns the count, or -1 when an entry is
// malformed (already reported).
int ReadNamedFolders(const IniFile& cfg, std::string_view stem, std::span<NamedFolder> table,
                     Reporter& reporter) {
    int count = 0;
    // Keys are stem1, stem2 and so on up to the table's size. The first missing or empty key ends
    // the list, so Skins1, Skins2, Skins4 give a count of 2.
    for (std::size_t n = 1; n <= table.size(); ++n) {
        const std::string key = std::string(stem) + std::to_string(n);
        const std::string v = cfg.GetString(kOpt, key, "", kListEntryChars);
        if (v.empty()) break;
        const auto comma = v.find(',');
        // Only the folder half must be non-empty: "Dark,dark" splits into Dark and dark, "Dark"
        // and "Dark," are errors, and ",dark" is taken with an empty name. Entries before a bad
        // one are already written to table.
        if (comma == std::string::npos || comma + 1 >= v.size()) {
            reporter.Report("Error", key + " is invalidate");
            return -1;
        }
        table[n - 1].szName = CutToUtf16Units(std::string_view(v).substr(0, comma), kListFieldChars);
        table[n - 1].szFolder = CutToUtf16Units(std::string_view(v).substr(comma + 1), kListFieldChars);
        ++count;
    }
    return count;
}

void CheckIndex(std::int32_t& index, int count, std::string_view key, Reporter& reporter) {
    // With no entries there is nothing to check and the index keeps its read value. Otherwise an
    // index outside 0..count-1 is reported and reset, so 5 with a count of 3 becomes 0.
    if (count > 0 && (index < 0 || index >= count)) {
        reporter.Report("Error", std::string(key) + " is invalidate");
        index = 0;
    }
}

}  // namespace

void ReadOptions(const IniFile& cfg, Config& config, Reporter& reporter, Log& log,
                 const std::string& desktop_dir) {
    GVar& g = config.gVar;
    // Starting from a default GVar means a key absent from the file gives the GVar default or the
    // fallback passed here, never a value from an earlier read.
    g = GVar{};

    config.nDebugLevel = cfg.GetInt(kOpt, "Debug", 0);
    g.szTitle = cfg.GetString(kOpt, "Title", "", kTitleChars);
    g.szVer = cfg.GetString(kOpt, "Ver", "", kVerChars);
    // Start takes the debug level, so Debug must be read before this call.
    log.Start(config.nDebugLevel, desktop_dir);

    g.nSuwnd = cfg.GetInt(kOpt, "Suwnd", 0);
    g.bMatchStr = cfg.GetInt(kOpt, "MatchStr", 0);
    g.bBtnTips = cfg.GetInt(kOpt, "BtnTips", 0);
    g.bApplyNow = cfg.GetInt(kOpt, "ApplyNow", 0);
    g.szFontName = cfg.GetString(kOpt, "FontName", "", kFontNameChars);
    g.szAppDir = cfg.GetString(kOpt, "appdir", "", kAppDirChars);
    // A missing appdir is only reported; the empty string stays and reading goes on.
    if (g.szAppDir.empty()) reporter.Report("Error", "APPDATA=NULL");
    g.nTrayIcon = cfg.GetInt(kOpt, "TrayIcon", 2);
    g.bGoWithNoDev = cfg.GetInt(kOpt, "GoWithNoDev", 0);
    g.bFrameDebug = cfg.GetInt(kOpt, "FrameDebug", 0);
    g.bExitOnPlugOut = cfg.GetInt(kOpt, "ExitOnPlugOut", 0);
    g.bVerifyOnArrival = cfg.GetInt(kOpt, "VerifyOnArrival", 1);
    g.bShowDevList = cfg.GetInt(kOpt, "ShowDevList", 1);
    g.bComboRec = cfg.GetInt(kOpt, "ComboRec", 1);
    g.nPopWndTrans = cfg.GetInt(kOpt, "PopWndTrans", 255);
    g.clrPopWndBkg = ReadColour(cfg, kOpt, "ClrPopWndBkg", Rgb(6, 6, 7));
    g.clrPopWndFrame = ReadColour(cfg, kOpt, "ClrPopWndFrame", Rgb(35, 35, 35));
    g.nFontSize = cfg.GetInt(kOpt, "FontSize", 14);
    g.nProfileGpY = cfg.GetInt(kOpt, "ProfileGpY", 410);
    g.nDevListGpY = cfg.GetInt(kOpt, "DevListGpY", 500);
    g.nDrvGpY = cfg.GetInt(kOpt, "DrvGpY", 0);
    // ReadPoint writes these defaults before parsing, so each point has a value whatever the file
    // holds.
    ReadPoint(cfg, "ptKeyMsDlg", g.ptKeyMsDlg, 30, 40, kOpt, reporter);
    ReadPoint(cfg, "ptMsMarkDlg", g.ptMsMarkDlg, 340, 63, kOpt, reporter);
    ReadPoint(cfg, "ptMinBtn", g.ptMinBtn, 960, 12, kOpt, reporter);
    ReadPoint(cfg, "ptDpiDlg", g.ptDpiDlg, 743, 41, kOpt, reporter);
    ReadPoint(cfg, "ptResetBtn", g.ptResetBtn, 795, 600, kOpt, reporter);
    // ReadRect leaves the rectangle as GVar{} made it when the key is missing or malformed.
    ReadRect(cfg, "rcHomePageBtn", g.rcHomePageBtn, kOpt, reporter);
    g.nMsFw = cfg.GetInt(kOpt, "MsFw", 0);
    g.nKbFw = cfg.GetInt(kOpt, "KbFw", 0);
    g.nPadFw = cfg.GetInt(kOpt, "PadFw", 0);
    for (const ColourOption& c : kColours) g.*c.field = ReadColour(cfg, kOpt, c.key, c.def);
    g.nMacroDir = cfg.GetInt(kOpt, "MacroDir", 0);
    g.bMacroHasMsKey = cfg.GetInt(kOpt, "MacroHasMsKey", 0);
    g.nListTrans = static_cast<std::uint16_t>(cfg.GetInt(kOpt, "ListTrans", 0));
    g.bMacOperBtn = cfg.GetInt(kOpt, "MacOperBtn", 0);
    g.bAutoSaveMacro = cfg.GetInt(kOpt, "AutoSaveMacro", 1);
    // The default has to be set first because ReadRect writes nothing on a missing or malformed
    // key.
    g.rcMacroList = {40, 46, 230, 356};
    ReadRect(cfg, "rcMacroList", g.rcMacroList, kOpt, reporter);
    // The key list and the option column follow a configured macro list.
    const Rect& m = g.rcMacroList;
    // With the default macro list 40,46,230,356, the key list becomes 250,46,440,356 and
    // Macro_Opt_X below defaults to 490.
    g.rcKeyList = {SumClamped(m.right, 20), m.top, SumClamped(m.right, 210), m.bottom};
    ReadRect(cfg, "rcKeyList", g.rcKeyList, kOpt, reporter);
    // Read after rcKeyList so that its default also follows a configured key list.
    g.nMacroOptX = cfg.GetInt(kOpt, "Macro_Opt_X", SumClamped(g.rcKeyList.right, 50));
    g.nMacProtocol = cfg.GetInt(kOpt, "MacProtocol", 0);
    // Any value other than 1 or 2 is reported but kept in nMacProtocol.
    if (g.nMacProtocol != 1 && g.nMacProtocol != 2) reporter.Report("Error", "Macro Protocol is unknown");
    g.nProfileNum = cfg.GetInt(kOpt, "ProfileNum", 3);
    g.bShowDrvOpt = cfg.GetInt(kOpt, "ShowDrvOpt", 0);

    // The table is cleared before the readers run, and each description is read only when its
    // firmware key is nonzero, so with all three firmware keys at 0 every entry stays cleared.
    ClearKeyTable(config);
    if (g.nMsFw != 0) ReadMouseDescription(cfg, config, reporter);
    if (g.nKbFw != 0) ReadKeyboardDescription(cfg, config, reporter);
    if (g.nPadFw != 0) ReadPadDescription(cfg, config, reporter);
}

void ReadLanguagesAndSkins(const IniFile& cfg, const IniFile& lang, GVar& gvar, Reporter& reporter) {
    gvar.bPlaySound = lang.GetInt(kOpt, "PlaySound", 0);
    // The Settings dialog's choice, where the user made one, over the configured default.
    gvar.bVerifyOnArrival = lang.GetInt(kOpt, "VerifyOnArrival", gvar.bVerifyOnArrival);
    // Read again from cfg, not from the language file. A zero here leaves the skin and language
    // tables, their indices and their counts as they were.
    gvar.bShowDrvOpt = cfg.GetInt(kOpt, "ShowDrvOpt", 0);
    if (gvar.bShowDrvOpt == 0) return;

    const int skins = ReadNamedFolders(cfg, "Skins", gvar.SkinsTable, reporter);
    // A malformed Skins entry returns before the languages are read, so nSkinsNum, nLangNum and
    // the language table keep their earlier values.
    if (skins < 0) return;
    gvar.nSkinsIndex = lang.GetInt(kOpt, "SkinsIndex", 0);
    CheckIndex(gvar.nSkinsIndex, skins, "SkinsIndex", reporter);
    // The count is stored only after the index has been checked against it.
    gvar.nSkinsNum = skins;

    const int langs = ReadNamedFolders(cfg, "Lang", gvar.LangTable, reporter);
    if (langs < 0) return;
    gvar.nLangIndex = lang.GetInt(kOpt, "LangIndex", 0);
    CheckIndex(gvar.nLangIndex, langs, "LangIndex", reporter);
    gvar.nLangNum = langs;
}

}  // namespace quobel
