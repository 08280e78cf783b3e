// quobelctl and the data folder: a new account, one writer at a time, read-only
// commands, and stored profiles that are never lost.

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/data_folder_lock.h"
#include "profile/profile_store.h"
#include "common/temp_dir.h"
#include "quobelctl_fixture.h"

namespace quobel {
namespace {

namespace fs = std::filesystem;
using test::CtlRun;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Runs quobelctl in cwd with only the given environment (no XDG_* of the caller's).
CtlRun Ctl(const std::string& env, const std::string& args, const std::string& cwd = "/") {
    // The shell changes to cwd and clears the environment with env -i. It then sets only PATH plus
    // the given variables and merges stderr into the captured output.
    const std::string cmd = "cd '" + cwd + "' && env -i PATH=/usr/bin:/bin " + env + " '" QUOBEL_PROGRAM_DIR
                            "/quobelctl' " + args + " 2>&1";
    return test::RunCommand(cmd);
}

TEST(FreshAccount, ApplyStartsWithAHomeThatHasNoLocalFolder) {
    const TempDir home;  // what `HOME=$(mktemp -d) scripts/run.sh` starts from
    // Neither --program-dir nor --data-dir is given, so the store is expected under HOME's
    // .local/share/quobel, where apply must leave a full-size pro.dct.
    const CtlRun run = Ctl("HOME='" + home.path() + "'", "--simulate apply --trace");
    EXPECT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(ReadBytes(home / ".local/share/quobel/pro.dct").size(), kProDctSize);
}

TEST(FreshAccount, WithoutAHomeItSaysSoAndWritesNothingHere) {
    const TempDir cwd;
    const CtlRun run = Ctl("HOME=/nonexistent-home-of-quobel",
                        "--program-dir '" QUOBEL_PROGRAM_DIR "' profiles create X", cwd.path());
    // HOME names a path that does not exist. The command must fail with 1 and leave the empty
    // working folder untouched.
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.out.find("cannot find the home folder"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::is_empty(cwd.path()));
}

// Read-only commands on a new account leave the data folder missing; the ids they print
// name the same profiles after a write command has saved the defaults; show without a
// name shows the current profile.
TEST(FreshAccount, ReadersMakeNoFolderAndTheIdsTheyPrintStayValid) {
    const TempDir home;
    const std::string env = "HOME='" + home.path() + "'";
    const std::string prog = "--program-dir '" QUOBEL_PROGRAM_DIR "' ";
    const fs::path folder = fs::path(home.path()) / ".local/share/quobel";
    for (const char* read :
         {"config show", "config check", "profiles list", "profiles show --json", "macros list", "devices"}) {
        // The folder check runs after each reader, so it shows that none of them created the
        // folder.
        EXPECT_EQ(Ctl(env, prog + read).exit_code, 0) << read;
        EXPECT_FALSE(fs::exists(folder)) << read;
    }
    const CtlRun listed = Ctl(env, prog + "profiles list");
    ASSERT_EQ(listed.exit_code, 0);
    // Two lists with nothing stored print the same ids.
    EXPECT_EQ(Ctl(env, prog + "profiles list").out, listed.out);
    // second is the index just past the first newline, and the id is the 10 characters that start
    // there. The assertion needs at least one more character after them.
    const std::size_t second = listed.out.find('\n') + 1;
    ASSERT_LT(second + 10, listed.out.size()) << listed.out;
    const std::string id = listed.out.substr(second, 10);
    // select is a write command, so it stores the defaults. The id printed before it must still
    // name a profile afterwards.
    const CtlRun select = Ctl(env, prog + "profiles select " + id);
    EXPECT_EQ(select.exit_code, 0) << select.out;
    // The list marks the selected profile with a * right after its id.
    EXPECT_NE(Ctl(env, prog + "profiles list").out.find(id + "*"), std::string::npos);
    const CtlRun shown = Ctl(env, prog + "profiles show --json");
    ASSERT_EQ(shown.exit_code, 0) << shown.out;
    const auto json = nlohmann::json::parse(shown.out);
    EXPECT_EQ(json["id"], id);
    EXPECT_EQ(json["current"], true);
    // Repeating --json is a usage error.
    EXPECT_EQ(Ctl(env, prog + "profiles show --json --json").exit_code, 2);
}

// A data folder of its own per test, with the shipped configuration.
class StoreCliTest : public ::testing::Test {
protected:
    // Each call pins HOME, the program folder and this test's own data folder, so the tests share
    // no state.
    CtlRun Ctl(const std::string& args) {
        return quobel::Ctl("HOME='" + home.path() + "'",
                           "--program-dir '" QUOBEL_PROGRAM_DIR "' --data-dir '" + data.path() + "' " + args);
    }
    int ProfileLines() {
        // This counts every output line, so tests only compare the count with an earlier count.
        const std::string out = Ctl("profiles list").out;
        return static_cast<int>(std::count(out.begin(), out.end(), '\n'));
    }
    // Every file of the data folder with its bytes and time, to see that nothing changed.
    std::string Snapshot() const {
        std::string s;
        for (const auto& e : fs::recursive_directory_iterator(data.path())) {
            // The lock file is skipped so that taking or holding the lock does not count as a
            // change.
            if (e.path().filename() == kDataFolderLockName) continue;
            struct stat st {};
            ::lstat(e.path().c_str(), &st);
            // Each entry adds its path, the nanosecond part of its modification time and its size.
            // Regular files then add their raw bytes, so a rewrite of the same bytes still shows.
            s += e.path().string() + " " + std::to_string(st.st_mtim.tv_nsec) + " " +
                 std::to_string(st.st_size) + "\n";
            if (e.is_regular_file()) {
                const auto b = ReadBytes(e.path().string());
                s.append(b.begin(), b.end());
            }
        }
        return s;
    }

    TempDir home;
    TempDir data;
};

TEST_F(StoreCliTest, AWriteCommandWhileTheFolderIsLockedFailsAtOnceAndChangesNothing) {
    // The first write creates the stored files, which gives the snapshot content to compare.
    ASSERT_EQ(Ctl("profiles create Mine").exit_code, 0);
    const std::string before = Snapshot();
    // This process holds the folder's lock under the name quobel until the test ends. While it
    // does, every write command below must refuse.
    const DataFolderLock window = DataFolderLock::TryAcquire(data.path(), "quobel");
    ASSERT_TRUE(window.held());
    for (const char* write : {"profiles create X", "profiles delete Mine", "profiles rename Mine Y",
                              "profiles select Mine", "macros import /dev/null"}) {
        const CtlRun r = Ctl(write);
        EXPECT_EQ(r.exit_code, 1) << write;
        // The refusal names the holder and its pid.
        EXPECT_NE(r.out.find("is in use by quobel (pid "), std::string::npos) << write << ": " << r.out;
    }
    EXPECT_EQ(Ctl("profiles list").exit_code, 0) << "readers need no lock";
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(StoreCliTest, ApplyWhileTheWindowHoldsTheFolderAppliesWithoutWriting) {
    const DataFolderLock window = DataFolderLock::TryAcquire(data.path(), "quobel");
    ASSERT_TRUE(window.held());
    // Even with the folder locked, a simulated apply succeeds, but it creates neither store file.
    const CtlRun r = Ctl("--simulate apply");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_FALSE(fs::exists(data / kProDctName));
    EXPECT_FALSE(fs::exists(data / kCurIdName));
}

TEST_F(StoreCliTest, ReadOnlyCommandsNeverWrite) {
    // The export target is in home, outside the data folder, so writing it leaves the snapshot
    // unchanged.
    const fs::path bk = fs::path(home.path()) / "p.bk";
    // On an empty folder: the defaults are shown, not stored.
    for (const std::string read : {"profiles list", "profiles show 'Profile 1'", "profiles show 'Profile 1' --json",
                                   "macros list", "config show", "config show --json", "config check", "devices"}) {
        EXPECT_EQ(Ctl(read).exit_code, 0) << read;
        // The defaults are shown, but no store file may appear.
        EXPECT_FALSE(fs::exists(data / kProDctName)) << read;
        EXPECT_FALSE(fs::exists(data / kCurIdName)) << read;
    }
    // On a stored one: neither the files nor their times change.
    ASSERT_EQ(Ctl("profiles create Mine").exit_code, 0);
    const std::string before = Snapshot();
    const std::string export_bk = "profiles export Mine '" + bk.string() + "'";
    // The list holds std::string values so that export_bk can sit among the literals.
    for (const std::string& read : {std::string("profiles list"), std::string("profiles show Mine --json"), export_bk,
                                   std::string("macros list"), std::string("config show --json")}) {
        EXPECT_EQ(Ctl(read).exit_code, 0) << read;
    }
    EXPECT_TRUE(fs::exists(bk));
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(StoreCliTest, AStoreThatCannotBeLoadedIsKeptAsideAndTheUserIsTold) {
    ASSERT_EQ(Ctl("profiles create Mine").exit_code, 0);
    auto stored = ReadBytes(data / kProDctName);
    // Dropping one byte makes the file one byte short of kProDctSize, and loading it reports the
    // wrong size.
    stored.resize(stored.size() - 1);  // a short file, as a failing disk leaves it
    WriteBytes(data / kProDctName, stored);
    // A bad file already exists, so the new copy must not overwrite it and takes the suffix .2
    // instead.
    WriteBytes(data / kProDctBadName, {1, 2, 3});  // kept from an earlier time

    const CtlRun list = Ctl("profiles list");
    EXPECT_NE(list.out.find("cannot be read (wrong size"), std::string::npos) << list.out;
    EXPECT_EQ(ReadBytes(data / kProDctName), stored) << "a reader leaves it";

    const CtlRun create = Ctl("profiles create Other");
    // A write command sets the short store aside, says where it was kept, and writes a new one.
    EXPECT_EQ(create.exit_code, 0) << create.out;
    const std::string kept = data / (std::string(kProDctBadName) + ".2");
    EXPECT_NE(create.out.find("kept as " + kept), std::string::npos) << create.out;
    EXPECT_EQ(ReadBytes(kept), stored);
    EXPECT_EQ(ReadBytes(data / kProDctBadName), (std::vector<std::uint8_t>{1, 2, 3}));
    // The short store is replaced by a full-size one.
    EXPECT_EQ(ReadBytes(data / kProDctName).size(), kProDctSize);
}

TEST_F(StoreCliTest, AStoreWithoutReadPermissionIsNotReplaced) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    ASSERT_EQ(Ctl("profiles create Mine").exit_code, 0);
    const auto stored = ReadBytes(data / kProDctName);
    // With no permissions the store cannot be read, and the create reports Permission denied.
    fs::permissions(data / kProDctName, fs::perms::none);
    const CtlRun create = Ctl("profiles create Other");
    EXPECT_NE(create.out.find("Permission denied"), std::string::npos) << create.out;
    // The store set aside under kProDctBadName is still unreadable, so read permission is granted
    // before its bytes are compared with the original.
    fs::permissions(data / kProDctBadName, fs::perms::owner_read);
    EXPECT_EQ(ReadBytes(data / kProDctBadName), stored);
}

TEST_F(StoreCliTest, AMissingOrZeroCurrentIdKeepsTheStoredProfiles) {
    // The first list runs on an empty folder. The count is taken only once Mine is stored.
    ASSERT_EQ(Ctl("profiles list").exit_code, 0);
    ASSERT_EQ(Ctl("profiles create Mine").exit_code, 0);
    const int stored = ProfileLines();
    // Without the current-id file, the list must still show the stored profiles and not fall back
    // to defaults.
    fs::remove(data / kCurIdName);
    EXPECT_EQ(ProfileLines(), stored);
    ASSERT_EQ(Ctl("profiles create Two").exit_code, 0);
    EXPECT_EQ(ProfileLines(), stored + 1);
    // Four zero bytes give a current id of zero, which must also keep the stored profiles.
    WriteBytes(data / kCurIdName, {0, 0, 0, 0});
    ASSERT_EQ(Ctl("profiles rename Two Three").exit_code, 0);
    // A rename leaves the count at stored + 1.
    EXPECT_EQ(ProfileLines(), stored + 1);
}

}  // namespace
}  // namespace quobel
