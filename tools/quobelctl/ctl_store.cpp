/*
 * Opens the window's own data for the command-line tool and writes profiles back. OpenStore runs
 * the whole sequence: OpenConfig reads the configuration, a writer then makes the data folder and
 * takes its lock through LockForWrite, the profile store starts with the start-up rule, and the
 * macro folder is loaded or only scanned. The lock sits in the Store and stays held until the
 * Store is destroyed. SaveStore writes the profile list and the current id. FindProfileArg turns a
 * command's profile argument into a profile.
 */
#include "ctl_store.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <filesystem>
#include <ostream>

#include "base/utf16.h"
#include "macro/macro_folder.h"
#include "macro/new_id.h"
#include "profile/profile_store.h"

namespace quobel::ctl {

bool OpenConfig(const Globals& g, Store& store) {
    CollectingReporter reporter;
    // The configuration's messages are collected and dropped here; any result other than Ready
    // fails the open.
    if (LoadSession(g, store, reporter) != StartupResult::Ready) return false;
    // A missing folder reads as an empty one.
    std::error_code ec;
    // Only something at the path that is not a folder fails; a missing folder passes, and an error
    // while checking makes exists return false, so it counts as missing too.
    if (std::filesystem::exists(store.config.szDataPath, ec) &&
        !std::filesystem::is_directory(store.config.szDataPath, ec)) {
        *g.err << "quobelctl: cannot use the data folder " << store.config.szDataPath << "\n";
        return false;
    }
    return true;
}

bool MakeDataFolder(const Globals& g, const Config& config) {
    std::error_code ec;
    std::filesystem::create_directories(config.szDataPath, ec);
    // Success is judged by whether a folder is there afterwards, because create_directories also
    // returns false when the folder already existed.
    if (std::filesystem::is_directory(config.szDataPath, ec)) return true;
    *g.err << "quobelctl: cannot use the data folder " << config.szDataPath << "\n";
    return false;
}

bool LockForWrite(const Globals& g, Store& store) {
    if (!MakeDataFolder(g, store.config)) return false;
    // Stored in the Store, so the lock is held for as long as the caller keeps the Store.
    store.lock = DataFolderLock::TryAcquire(store.config.szDataPath, "quobelctl");
    if (store.lock.held()) return true;
    *g.err << "quobelctl: " << store.lock.message() << "\n";
    return false;
}

bool OpenStore(const Globals& g, Store& store, Access access) {
    if (!OpenConfig(g, store)) return false;
    const bool write = access == Access::kWrite;
    // The lock is taken before any profile or macro is read, so a writer reads files that no other
    // writer can change under it.
    if (write && !LockForWrite(g, store)) return false;
    ProfileStartup startup;
    startup.writable = write;
    StartupProfiles(store.profiles, store.config, store.texts.Get("tc_proname"), startup);
    store.defaults_created = startup.defaults_created;
    if (!startup.message.empty()) *g.err << "quobelctl: " << startup.message << "\n";

    // The flag is widened to a 32-bit value and passed as the mouse key mask for both the loading
    // and the scanning path.
    const std::uint32_t mask = static_cast<std::uint32_t>(store.config.gVar.bMacroHasMsKey);
    if (write) {
        LoadMacroFolder(MacroFolder(store), store.macros, store.config.gVar.nMacroDir, mask);
    } else {
        MacroScanOptions scan;
        scan.add_to = &store.macros;
        scan.nMacroDir = store.config.gVar.nMacroDir;
        scan.mouse_key_mask = mask;
        (void)ScanMacroFolder(MacroFolder(store), scan);  // a missing macro folder holds no macros
    }
    // Default profiles get stable ids at once, as the window saves them when it closes.
    if (write && store.defaults_created && !SaveStore(g, store)) return false;
    return true;
}

bool SaveStore(const Globals& g, const Store& store) {
    // The profiles are written first; if that fails the current id is not written at all, because
    // || stops at the first failure.
    if (!SaveProfiles(store.profiles, store.config.szDataPath) ||
        !WriteCurrentId(store.profiles, store.config.szDataPath)) {
        *g.err << "quobelctl: cannot write the profiles in " << store.config.szDataPath << "\n";
        return false;
    }
    return true;
}

std::string MacroFolder(const Store& store) { return MacroFolderOf(store.config.szDataPath); }

IdInUse ProfileIdsOf(const Store& store) {
    // The lambda keeps a reference to the store, so it must not be called after that Store is
    // gone.
    return [&store](std::uint32_t id) { return store.profiles.Find(id) != nullptr; };
}

ProfileData* FindProfileArg(const Globals& g, Store& store, std::string_view arg) {
    // "0x1A" looks up id 26; an empty, malformed or too large number, or an id no profile holds,
    // falls through to the name search, so a profile literally named "0x1A" is still found.
    if (arg.starts_with("0x") || arg.starts_with("0X")) {
        char* end = nullptr;
        const std::string digits(arg.substr(2));
        const unsigned long id = std::strtoul(digits.c_str(), &end, 16);
        if (!digits.empty() && end && *end == '\0' && id <= 0xFFFFFFFFul) {
            if (ProfileData* p = store.profiles.Find(static_cast<std::uint32_t>(id))) return p;
        }
    }
    // The first profile whose name, as UTF-8, equals the argument exactly wins.
    for (ProfileData& p : store.profiles) {
        if (FieldToUtf8(p.szName) == arg) return &p;
    }
    *g.err << "quobelctl: no profile " << arg << "\n";
    return nullptr;
}

}  // namespace quobel::ctl
