// quobelctl profiles: list, create, delete, rename, select, export, import, show.

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/utf16.h"
#include "commands.h"
#include "ctl_store.h"
#include "json_text.h"
#include "profile/profile_backup.h"
#include "profile/profile_defaults.h"
#include "profile/profile_store.h"
#include "profile_view.h"

namespace quobel::ctl {
namespace {

// Exit code 2 marks bad arguments, as opposed to 1 for a failed operation.
int Usage(const Globals& g, std::string_view what) {
    *g.err << "usage: quobelctl profiles " << what << "\n";
    return 2;
}

// Prints the hex id, a "*" when this is the current profile, and the name; Create, Rename, Select
// and Import all print the result they touched in this form.
void PrintProfileLine(const Globals& g, const Store& s, const ProfileData& p) {
    *g.out << HexId(p.dwProfileID) << (&p == s.profiles.Current() ? "*" : "") << " " << FieldToUtf8(p.szName)
           << "\n";
}

// Opens the store for a write that adds a profile; false (said on g.err) when the list
// has no room left.
bool OpenStoreToAdd(const Globals& g, Store& s) {
    if (!OpenStore(g, s, Access::kWrite)) return false;
    // The check comes after opening for write, so a full list is refused before anything is built.
    if (!s.profiles.Full()) return true;
    *g.err << "quobelctl: " << kTooManyProfilesText << "\n";
    return false;
}

int List(const Globals& g, const Args& args) {
    if (!args.empty()) return Usage(g, "list");
    Store s;
    if (!OpenStore(g, s, Access::kRead)) return 1;
    for (const ProfileData& p : s.profiles) PrintProfileLine(g, s, p);
    return 0;
}

// The new profile is built from the configured parts, using the store's existing ids alongside the
// generator. It is added, made current and saved before its line is printed.
int Create(const Globals& g, const Args& args) {
    if (args.size() != 1) return Usage(g, "create NAME");
    Store s;
    if (!OpenStoreToAdd(g, s)) return 1;
    ProfileData p;
    CreateProfile(p, PartsOf(s.config), args[0], s.config, SystemIdGenerator(), ProfileIdsOf(s));
    // AddProfile returns the stored copy, so its id is read back from that copy.
    s.profiles.Select(s.profiles.AddProfile(p)->dwProfileID);
    if (!SaveStore(g, s)) return 1;
    PrintProfileLine(g, s, *s.profiles.Current());
    return 0;
}

int Delete(const Globals& g, const Args& args) {
    if (args.size() != 1) return Usage(g, "delete P");
    Store s;
    if (!OpenStore(g, s, Access::kWrite)) return 1;
    const ProfileData* p = FindProfileArg(g, s, args[0]);
    if (!p) return 1;
    // The lookup comes first, so an unknown P reports the lookup error even when only one profile
    // is left.
    if (s.profiles.Count() <= 1) {
        const std::string text = s.texts.Get("tc_msg8");
        *g.err << "quobelctl: " << (text.empty() ? "the last profile cannot be deleted" : text) << "\n";
        return 1;
    }
    s.profiles.RemoveProfile(p->dwProfileID);
    // If the removed profile was the current one, the first remaining profile becomes current, so
    // a current profile always exists afterwards.
    if (const ProfileData* first = s.profiles.FirstProfile(); first && !s.profiles.Current()) {
        s.profiles.Select(first->dwProfileID);
    }
    return SaveStore(g, s) ? 0 : 1;
}

int Rename(const Globals& g, const Args& args) {
    if (args.size() != 2) return Usage(g, "rename P NAME");
    Store s;
    if (!OpenStore(g, s, Access::kWrite)) return 1;
    ProfileData* p = FindProfileArg(g, s, args[0]);
    if (!p) return 1;
    SetField(p->szName, args[1]);
    if (!SaveStore(g, s)) return 1;
    PrintProfileLine(g, s, *p);
    return 0;
}

// Only the current-id file is rewritten here, not the whole store.
int Select(const Globals& g, const Args& args) {
    if (args.size() != 1) return Usage(g, "select P");
    Store s;
    if (!OpenStore(g, s, Access::kWrite)) return 1;
    const ProfileData* p = FindProfileArg(g, s, args[0]);
    if (!p) return 1;
    s.profiles.Select(p->dwProfileID);
    if (!WriteCurrentId(s.profiles, s.config.szDataPath)) {
        *g.err << "quobelctl: cannot write " << kCurIdName << "\n";
        return 1;
    }
    PrintProfileLine(g, s, *p);
    return 0;
}

int Export(const Globals& g, const Args& args) {
    if (args.size() != 2) return Usage(g, "export P FILE.bk");
    Store s;
    // Exporting changes nothing, so read access is enough; the profile's macros are written into
    // the backup along with it.
    if (!OpenStore(g, s, Access::kRead)) return 1;
    const ProfileData* p = FindProfileArg(g, s, args[0]);
    if (!p) return 1;
    if (!ExportProfile(args[1], *p, s.macros)) {
        *g.err << "quobelctl: " << kCreateBackupFailedText << "\n";
        return 1;
    }
    return 0;
}

int Import(const Globals& g, const Args& args) {
    if (args.size() != 1) return Usage(g, "import FILE.bk");
    Store s;
    if (!OpenStoreToAdd(g, s)) return 1;
    // The backup's macros are merged into the store and macro folder, and the profile receives an
    // id that does not clash with the store's existing ids.
    const BackupImport r = ImportBackupFile(args[0], s.macros, MacroFolder(s), SystemIdGenerator(), ProfileIdsOf(s));
    if (!r.profile) {
        *g.err << "quobelctl: " << r.error << "\n";
        return 1;
    }
    // The imported profile becomes current, as a created one does.
    s.profiles.Select(s.profiles.AddProfile(*r.profile)->dwProfileID);
    if (!SaveStore(g, s)) return 1;
    PrintProfileLine(g, s, *s.profiles.Current());
    return 0;
}

// Without P: the current profile.
int Show(const Globals& g, const Args& args) {
    // The arguments may come in any order: --json at most once and one name not starting with
    // "--", so "show --json Work" and "show Work --json" both parse.
    bool json = false;
    const std::string* name = nullptr;
    for (const std::string& a : args) {
        if (a == "--json" && !json) {
            json = true;
        } else if (name == nullptr && !a.starts_with("--")) {
            name = &a;
        } else {
            return Usage(g, "show [P] [--json]");
        }
    }
    Store s;
    if (!OpenStore(g, s, Access::kRead)) return 1;
    // Without a name the current profile is shown; only this case prints its own error, because
    // FindProfileArg reports a bad name itself.
    const ProfileData* p = name ? FindProfileArg(g, s, *name) : s.profiles.Current();
    if (!p) {
        if (!name) *g.err << "quobelctl: no current profile\n";
        return 1;
    }
    const nlohmann::ordered_json view = ProfileView(*p, s);
    if (json) {
        *g.out << DumpJson(view) << "\n";
    } else {
        PrintView(*g.out, view);
    }
    return 0;
}

constexpr Subcommand kSubcommands[] = {
    {"list", List},     {"create", Create}, {"delete", Delete}, {"rename", Rename},
    {"select", Select}, {"export", Export}, {"import", Import}, {"show", Show},
};

}  // namespace

// An unknown or missing subcommand prints the combined usage and returns 2.
int CmdProfiles(const Globals& g, const Args& args) {
    if (const auto r = RunSubcommand(kSubcommands, g, args)) return *r;
    return Usage(g, "list | create NAME | delete P | rename P NAME | select P | export P FILE.bk | "
                    "import FILE.bk | show [P] [--json]");
}

}  // namespace quobel::ctl
