/*
 * Reads and replaces whole files. A write goes to a temporary beside the final target, named with
 * a suffix, the process id and a counter, and takes over the old file's mode and owner. It is
 * optionally fsynced, then renamed over the target, with symlinks resolved first so the link
 * itself survives. Temporaries a crash leaves behind are known by that name, and
 * RemoveLeftoverTempFiles deletes them once the process that made them is gone. Reads are capped
 * both by the size stat reports and while reading.
 */
#include "base/file_io.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "base/log.h"
#include "base/unique_fd.h"

namespace quobel {
namespace {

// "a/b.ini" gives "a", "/b.ini" gives "/", "b.ini" gives ".".
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The file a path finally names, following symlinks (at most as many as the system
// would). A dangling link gives the path it points to, so the save creates that file.
std::string ResolveLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        // A link that cannot be read counts as the target itself, so the rename then replaces the
        // link.
        if (n <= 0) return path;
        target.resize(static_cast<std::size_t>(n));
        // A relative target is taken from the link's folder: link "d/p" pointing to "x.ini"
        // becomes "d/x.ini".
        path = target.front() == '/' ? target : FolderOf(path) + "/" + target;
    }
    return path;
}

std::string TempPathFor(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    // The pid and a process-wide counter give each save its own name, whether the saves come from
    // one process or several; O_EXCL below still catches a clash.
    return target + kTempSuffix + "." + std::to_string(::getpid()) + "." + std::to_string(counter++);
}

// The process id in "<...>.quobel-tmp.<pid>.<n>"; 0 for the older name, -1 for none.
long TempOwner(std::string_view name) {
    // With S for the suffix, "p.iniS.123.4" gives 123 and "p.iniS" gives 0; "p.iniS.123",
    // "p.iniS.x.4" and "p.iniS.0.4" give -1. rfind takes the last S in the name.
    const std::string_view suffix(kTempSuffix);
    const auto at = name.rfind(suffix);
    if (at == std::string_view::npos) return -1;
    std::string_view rest = name.substr(at + suffix.size());
    if (rest.empty()) return 0;
    if (rest.front() != '.') return -1;
    rest.remove_prefix(1);
    const auto dot = rest.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size()) return -1;
    long pid = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + dot, pid);
    if (ec != std::errc() || end != rest.data() + dot || pid <= 0) return -1;
    for (const char c : rest.substr(dot + 1)) {
        if (c < '0' || c > '9') return -1;
    }
    return pid;
}

}  // namespace

bool IsTempFileName(std::string_view file_name) { return TempOwner(file_name) >= 0; }

bool IsStaleTempFileName(std::string_view file_name) {
    const long pid = TempOwner(file_name);
    if (pid < 0) return false;
    if (pid == 0) return true;
    // This process's own temporaries may belong to a save still running, so they are kept.
    if (pid == static_cast<long>(::getpid())) return false;
    // EPERM: the process lives under another user; only ESRCH says it is gone.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void RemoveLeftoverTempFiles(const std::string& folder, bool recurse) {
    std::error_code ec;
    // An error while listing ends the walk quietly; a folder that cannot be opened loses nothing.
    for (std::filesystem::directory_iterator it(folder, ec); !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::error_code type_ec;
        const std::string name = it->path().filename().string();
        if (it->is_directory(type_ec)) {
            // Symlinked folders are not entered, so the walk stays under folder and cannot loop.
            if (recurse && !it->is_symlink(type_ec)) RemoveLeftoverTempFiles(it->path().string(), true);
        } else if (IsStaleTempFileName(name)) {
            std::error_code rm;
            if (std::filesystem::remove(it->path(), rm)) LogPrint("Removed unfinished save %s", it->path().string().c_str());
        }
    }
}

namespace {

// The rest of an open file, or nullopt on a read error or past max_bytes (EFBIG).
std::optional<std::vector<std::uint8_t>> ReadAll(int fd, std::size_t max_bytes) {
    std::vector<std::uint8_t> data;
    std::uint8_t chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        // A file that grows while it is read is held to the same limit.
        if (static_cast<std::size_t>(n) > max_bytes - data.size()) {
            errno = EFBIG;
            return std::nullopt;
        }
        data.insert(data.end(), chunk, chunk + n);
    }
    return data;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) return std::nullopt;
    return ReadAll(fd.Get(), SIZE_MAX);
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::size_t max_bytes) {
    // O_NONBLOCK keeps open from waiting on a FIFO, which the S_ISREG check then refuses with
    // EINVAL.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.Get() < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) return std::nullopt;
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return std::nullopt;
    }
    // Rejects an oversized file before reading anything; ReadAll still holds the limit if the file
    // grows meanwhile.
    if (static_cast<std::uint64_t>(st.st_size) > max_bytes) {
        errno = EFBIG;
        return std::nullopt;
    }
    return ReadAll(fd.Get(), max_bytes);
}

bool WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> data) {
    return WriteFileAtomicEx(path, data).ok();
}

namespace {

WriteResult WriteReplacing(const std::string& path, std::span<const std::uint8_t> data,
                           const BeforeRenameHook& before_rename, bool flush) {
    const std::string target = ResolveLinks(path);
    const std::string temp = TempPathFor(target);
    // O_EXCL | O_NOFOLLOW: never write through a name someone else placed there.
    UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    // Nothing to remove, as the temporary was never created.
    if (fd.Get() < 0) return {WriteStep::kCreate, errno};
    // Sets errno back after unlink, which may change it, so callers see the failing step's error.
    auto fail = [&temp](WriteStep step, int err) {
        ::unlink(temp.c_str());
        errno = err;
        return WriteResult{step, err};
    };
    // Only an existing target lends its mode and owner; a failed fchown is ignored, as a user
    // cannot give files away.
    if (struct stat old {}; ::stat(target.c_str(), &old) == 0) {
        // The replacement keeps what the user set on the file.
        if (::fchmod(fd.Get(), old.st_mode & 07777) != 0) return fail(WriteStep::kCreate, errno);
        (void)!::fchown(fd.Get(), old.st_uid, old.st_gid);
    }
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd.Get(), data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(WriteStep::kWrite, errno);
        }
        done += static_cast<std::size_t>(n);
    }
    // Close is checked as well, since a write error can first show up there; without flush the
    // fsync is skipped.
    if ((flush && ::fsync(fd.Get()) != 0) || !fd.Close()) return fail(WriteStep::kWrite, errno);
    // The hook sees the finished temporary; refusing it leaves the target untouched and reports
    // kRename with EIO.
    if (before_rename && !before_rename(temp)) return fail(WriteStep::kRename, EIO);
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail(WriteStep::kRename, errno);
    // Without flush nothing is forced to disk, yet readers still see either the old file or the
    // new one whole.
    if (!flush) return {};
    // Make the rename itself durable.
    UniqueFd dir(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder that cannot be opened or synced does not fail a save whose rename already happened.
    if (dir.Get() >= 0) (void)::fsync(dir.Get());
    return {};
}

}  // namespace

WriteResult WriteFileAtomicEx(const std::string& path, std::span<const std::uint8_t> data,
                              const BeforeRenameHook& before_rename) {
    return WriteReplacing(path, data, before_rename, true);
}

bool WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> data) {
    // The same replacement with neither fsync and no hook.
    return WriteReplacing(path, data, {}, false).ok();
}

}  // namespace quobel
