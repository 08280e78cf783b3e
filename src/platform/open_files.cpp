/*
 * Finds the processes that hold a file open by walking a /proc-style tree. Each all-digit
 * directory is a process, and every link in its fd/ is compared with the file's canonical path.
 * Processes whose fd/ cannot be listed are skipped, so only processes visible to this user are
 * found. Results are sorted by pid with names from comm, and FormatHolders joins them into one
 * message.
 */
#include "platform/open_files.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace quobel {

namespace {

// A directory name of digits only: a process.
int PidOf(const std::string& name) {
    // At most 9 digits, so atoi cannot overflow int; names such as "self" give 0 and are skipped.
    if (name.empty() || name.size() > 9 || !std::all_of(name.begin(), name.end(), [](char c) {
            return c >= '0' && c <= '9';
        }))
        return 0;
    return std::atoi(name.c_str());
}

// The first line of comm, or "?" when it cannot be read, for example because the process has
// exited.
std::string CommOf(const std::filesystem::path& dir) {
    std::ifstream in(dir / "comm");
    std::string name;
    std::getline(in, name);
    return name.empty() ? std::string("?") : name;
}

}  // namespace

std::vector<ProcessHolder> ProcessesHolding(const std::string& path, const std::string& proc_root) {
    namespace fs = std::filesystem;
    std::vector<ProcessHolder> out;
    std::error_code ec;
    // The links in fd/ name the file by its absolute path with links resolved.
    const fs::path want = fs::weakly_canonical(path, ec);
    if (ec) return out;
    const int self = static_cast<int>(::getpid());
    for (fs::directory_iterator it(proc_root, ec), end; !ec && it != end; it.increment(ec)) {
        const int pid = PidOf(it->path().filename().string());
        // The calling process is left out even when it holds the file itself.
        if (pid == 0 || pid == self) continue;
        std::error_code fd_ec;  // another user's process: its fd/ cannot be listed
        for (fs::directory_iterator fd(it->path() / "fd", fd_ec), fd_end; !fd_ec && fd != fd_end;
             fd.increment(fd_ec)) {
            std::error_code link_ec;
            const fs::path target = fs::read_symlink(fd->path(), link_ec);
            // Links that cannot be read are skipped; any other link must equal the canonical path
            // exactly.
            if (link_ec || target != want) continue;
            out.push_back({pid, CommOf(it->path())});
            // One entry per process, however many descriptors it has on the file.
            break;
        }
    }
    std::sort(out.begin(), out.end(), [](const ProcessHolder& a, const ProcessHolder& b) { return a.pid < b.pid; });
    return out;
}

// Gives entries such as "name (pid 42)" joined by ", "; no holders give an empty string.
std::string FormatHolders(const std::vector<ProcessHolder>& holders) {
    std::string out;
    for (const ProcessHolder& h : holders) {
        if (!out.empty()) out += ", ";
        out += h.name + " (pid " + std::to_string(h.pid) + ")";
    }
    return out;
}

}  // namespace quobel
