/*
 * Starts the program's configuration. StartCore finds the program folder, has DataInit read
 * cfg.ini into the Config, picks the user's data folder and language, then loads the texts. That
 * order matters, since each step reads what the one before set. The helpers below turn GVar's
 * language and skin tables into folder and file paths. An out-of-range stored index falls back to
 * the first entry, and an empty table to a default path or an empty string.
 */
#include "config/data_init.h"

#include <algorithm>
#include <filesystem>
#include <span>
#include <system_error>

#include "base/utf16.h"
#include "config/device_readers.h"
#include "config/options.h"
#include "platform/folders.h"
#include "platform/ini.h"
#include "platform/user_locale.h"

namespace quobel {
namespace {

constexpr std::size_t kVersionChars = 49;

std::string WithSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// The selected entry of a list; an index outside it (set after the check) takes the first.
const NamedFolder& Selected(const auto& table, std::int32_t index) {
    // table must hold at least one entry, since table[0] is the fallback; every caller here checks
    // the count first. A negative index also takes the first.
    return index >= 0 && static_cast<std::size_t>(index) < table.size() ? table[static_cast<std::size_t>(index)]
                                                                         : table[0];
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

}  // namespace

std::string DataFolderName(const std::string& appdir) {
    // lexically_normal resolves "." and ".." without touching the disk: "quobel/./" becomes
    // "quobel/", and "a/../.." becomes "..", which the check below refuses.
    const std::filesystem::path p = std::filesystem::path(appdir).lexically_normal();
    const std::string name = p.string();
    // Only a folder below the local application data folder is ours to use.
    if (name.empty() || name == "." || p.is_absolute() || name == ".." || name.starts_with("../")) {
        return kDefaultAppDir;
    }
    // The trailing slash is dropped because StartCore appends its own.
    return name.back() == '/' ? name.substr(0, name.size() - 1) : name;
}

MacroLimits MacroLimitsFor(const GVar& gvar) {
    MacroLimits l;
    l.nMinDelay = 1;
    l.nMacroBufSize = 128;
    l.nMaxLoop = 65535;
    // Mouse firmware decides first, and with it the macro count depends on whether keyboard
    // firmware is present too. With neither, the fields not set here keep MacroLimits' own values.
    if (gvar.nMsFw != 0) {
        l.nMaxEvent = 32;
        l.nMaxDelay = 25627;
        l.nMacroNum = gvar.nKbFw != 0 ? 64 : 8;
    } else if (gvar.nKbFw != 0) {
        l.nMaxEvent = 60;
        l.nMaxDelay = 65280;
        l.nMacroNum = 64;
    }
    return l;
}

bool DataInit(Config& config, Reporter& reporter, Log& log, const std::string& desktop_dir) {
    BuildSensorTable(config);
    const IniFile cfg = IniFile::Load(config.szAppPath + "cfg.ini");
    ReadOptions(cfg, config, reporter, log, desktop_dir);
    // Button lists and Fn and gesture data are read only for the firmware that has them, after
    // ReadOptions.
    if (config.gVar.nMsFw != 0) LayoutButtonLists(config, reporter);
    if (config.gVar.nKbFw == 20) ReadFnAndGestures(cfg, config, reporter);
    config.limits = MacroLimitsFor(config.gVar);
    return true;
}

StartupPaths PlatformStartupPaths() {
    StartupPaths p;
    p.executable = ExecutablePath();
    p.local_app_data = LocalAppDataFolder();
    p.desktop = DesktopFolder();
    p.locales = UserLocaleNames();
    return p;
}

std::string ProgramFolder(const StartupPaths& paths) {
    // An explicit program folder wins; otherwise the executable's own folder is used when it holds
    // cfg.ini.
    if (!paths.program_dir.empty()) return WithSlash(paths.program_dir);
    const auto slash = paths.executable.find_last_of('/');
    if (slash == std::string::npos) return {};
    const std::string dir = paths.executable.substr(0, slash + 1);
    if (Exists(dir + "cfg.ini")) return dir;
    // Installed: the program in <prefix>/bin, its data in <prefix>/share/quobel.
    return WithSlash(std::filesystem::path(dir + "../share/quobel/").lexically_normal().string());
}

StartupResult StartCore(const StartupPaths& paths, Config& config, TextTable& texts, Reporter& reporter,
                        Log& log) {
    // Must come first: DataInit loads cfg.ini from szAppPath.
    config.szAppPath = ProgramFolder(paths);
    if (config.szAppPath.empty()) return StartupResult::NoProgramFolder;
    if (!DataInit(config, reporter, log, paths.desktop)) {
        reporter.Report("Error", "     Data Init failed.     ");
        return StartupResult::DataInitFailed;
    }
    GVar& g = config.gVar;

    if (paths.data_dir.empty() && paths.local_app_data.empty()) {
        // Without a home there is no data folder of the user's; the working directory is
        // not one either.
        log.Print("%s", kNoDataFolderText);
        return StartupResult::NoDataFolder;
    }
    // g.szAppDir is read only after DataInit has run, and DataFolderName keeps the result below
    // local_app_data.
    config.szDataPath = paths.data_dir.empty() ? WithSlash(paths.local_app_data) + DataFolderName(g.szAppDir) + "/"
                                               : WithSlash(paths.data_dir);
    log.Print("Mk AppData=%s", config.szDataPath.c_str());
    if (paths.create_data_folder && !Exists(config.szDataPath)) {
        // Every missing level: on a new account even ~/.local/share may not exist yet.
        std::error_code ec;
        std::filesystem::create_directories(config.szDataPath, ec);
        if (ec) log.Print("CreateDirectory err=%d", ec.value());
    }

    const IniFile lang = IniFile::Load(config.szDataPath + "lang.ini");
    // lang.ini is read from szDataPath, so this needs the data folder chosen above.
    ReadLanguagesAndSkins(IniFile::Load(config.szAppPath + "cfg.ini"), lang, g, reporter);
    if (!paths.language.empty()) {
        const int index = LanguageIndexFor(g, paths.language);
        // A language asked for by name must exist; unlike the locale guess, an unknown one stops
        // the start.
        if (index < 0) return StartupResult::NoSuchLanguage;
        g.nLangIndex = index;
    } else if (!lang.Get("OPT", "LangIndex")) {
        // The first start speaks the user's language when it is shipped.
        for (const std::string& name : paths.locales) {
            if (const int index = LanguageIndexFor(g, name); index >= 0) {
                g.nLangIndex = index;
                break;
            }
        }
    }
    // Loaded only once the language index is final, since TextFilePath reads it.
    texts.Load(TextFilePath(config));
    g.pszTitle = g.szTitle.empty() ? texts.Get("tc_title") : g.szTitle;

    const LogTime t = log.Now();
    log.Print("%s", std::string(50, '-').c_str());
    log.Print("Launch %04d-%d-%d:%dH, Ver=%s, Title=%s", t.year, t.month, t.day, t.hour, g.szVer.c_str(),
              g.pszTitle.c_str());
    // Cut so the version fits kVersionChars UTF-16 units without splitting a character.
    g.szVersion = CutToUtf16Units(texts.Get("tc_version") + " " + g.szVer, kVersionChars);
    return StartupResult::Ready;
}

int LanguageIndexFor(const GVar& gvar, std::string_view name) {
    // "de_AT.UTF-8" becomes "de_AT" with language "de". An exact folder match wins, else the first
    // folder whose part before '_' is "de", such as "de_DE".
    name = name.substr(0, name.find_first_of(".@"));
    const std::string_view language = name.substr(0, name.find('_'));
    if (language.empty()) return -1;
    // The count is clamped to 0..kMaxLangs before the table is read.
    const auto table =
        std::span(gvar.LangTable).first(static_cast<std::size_t>(std::clamp(gvar.nLangNum, 0, kMaxLangs)));
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].szFolder == name) return static_cast<int>(i);
    }
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::string_view folder = table[i].szFolder;
        if (folder.substr(0, folder.find('_')) == language) return static_cast<int>(i);
    }
    return -1;
}

std::string LanguageFolder(const GVar& g) {
    if (g.nLangNum <= 0) return {};
    // An index at or past nLangNum falls back to 0 here, and Selected handles a negative one.
    return Selected(g.LangTable, g.nLangIndex < g.nLangNum ? g.nLangIndex : 0).szFolder;
}

std::string TextFilePath(const Config& config) {
    const GVar& g = config.gVar;
    if (g.nLangNum > 0) {
        const std::int32_t index = g.nLangIndex < g.nLangNum ? g.nLangIndex : 0;
        return config.szAppPath + "Text/" + Selected(g.LangTable, index).szFolder + "/text.xml";
    }
    return config.szAppPath + "text.xml";
}

std::string SkinSubfolder(const GVar& gvar) {
    if (gvar.nSkinsNum <= 0) return kCommonSkinFolder;
    const std::int32_t index = gvar.nSkinsIndex < gvar.nSkinsNum ? gvar.nSkinsIndex : 0;
    // Configurations written for Windows separate with '\\'.
    std::string folder = Selected(gvar.SkinsTable, index).szFolder;
    // E.g. "Skins\\Dark" becomes "Skins/Dark/".
    std::replace(folder.begin(), folder.end(), '\\', '/');
    return WithSlash(folder);
}

std::string SkinFolder(const Config& config) { return config.szAppPath + SkinSubfolder(config.gVar); }

}  // namespace quobel
