#pragma once
// Which other processes have a file open: for naming the program that holds a device's
// hidraw node when quobel cannot open it or an exchange with it fails. Only the
// processes whose open files this user may see (/proc/<pid>/fd) are named; nothing is
// done to them.

#include <string>
#include <vector>

namespace quobel {

struct ProcessHolder {
    int pid = 0;
    std::string name;  // /proc/<pid>/comm
    bool operator==(const ProcessHolder&) const = default;
};

// The processes other than this one with `path` open, by pid. proc_root is for tests.
[[nodiscard]] std::vector<ProcessHolder> ProcessesHolding(const std::string& path,
                                                          const std::string& proc_root = "/proc");

// "openrgb (pid 4242), foo (pid 17)"; empty for none.
[[nodiscard]] std::string FormatHolders(const std::vector<ProcessHolder>& holders);

}  // namespace quobel
