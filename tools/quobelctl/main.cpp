// quobelctl: configuration, devices, profiles and macros from the command line.

#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "commands.h"

namespace {

using quobel::ctl::Args;
using quobel::ctl::Globals;

// Goes to stdout for --help and to stderr, after the error, for every usage mistake.
constexpr std::string_view kUsage =
    "usage: quobelctl [--program-dir DIR] [--data-dir DIR] [--simulate] COMMAND ...\n"
    "\n"
    "commands:\n"
    "  config check                 read the configuration and print every message\n"
    "  config show [--json]         print the effective configuration\n"
    "  profiles list | create NAME | delete P | rename P NAME | select P\n"
    "  profiles export P FILE.bk | import FILE.bk | show [P] [--json]\n"
    "                               P is a profile name or 0xID\n"
    "  macros list | show NAME [--json] | import FILE.mck | export NAME FILE.mck\n"
    "  devices                      one line per configured device: present, absent or no access\n"
    "  verify [--kind mouse|keyboard|pad|all] [--trace]\n"
    "                               whether the devices hold the current profile (reads only)\n"
    "  udev-rules                   print the udev rule for the configured devices\n"
    "  apply [--kind mouse|keyboard|pad|all] [--profile NAME|0xID] [--flags HEX] [--trace]\n"
    "                               write a profile (default: the current one) to the devices\n"
    "  sim plug|unplug|dump|forget KIND\n"
    "                               drive the simulated devices of a running quobel --simulate\n"
    "  sim notify mouse B0 B1 B2 B3 send a notification report from the simulated mouse\n"
    "  sim poke KIND REPORT OFFSET BYTE...\n"
    "                               change stored bytes, as another program would\n"
    "  serve --sdk [--port N]       serve the lighting SDK protocol on 127.0.0.1 (port 6742)\n"
    "                               until SIGINT or SIGTERM\n";

struct Command {
    std::string_view name;
    int (*run)(const Globals&, const Args&);
};

// Searched in order by exact match on the first word that is not a global option.
constexpr Command kCommands[] = {
    {"config", quobel::ctl::CmdConfig},
    {"profiles", quobel::ctl::CmdProfiles},
    {"macros", quobel::ctl::CmdMacros},
    {"devices", quobel::ctl::CmdDevices},
    {"apply", quobel::ctl::CmdApply},
    {"sim", quobel::ctl::CmdSim},
    {"verify", quobel::ctl::CmdVerify},
    {"udev-rules", quobel::ctl::CmdUdevRules},
    {"serve", quobel::ctl::CmdServe},
};

}  // namespace

int main(int argc, char** argv) {
    Globals g;
    g.out = &std::cout;
    g.err = &std::cerr;
    int i = 1;
    // Global options are read only before the command word; the first word not starting with "--"
    // ends them, so in "quobelctl --simulate verify --trace" the --trace belongs to verify.
    for (; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Help wins at once with exit 0, even when other global options came before it.
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
        // When --program-dir or --data-dir is the last word it has no value, falls to the next
        // branch and is reported as an unknown option with exit 2.
        if ((a == "--program-dir" || a == "--data-dir") && i + 1 < argc) {
            (a == "--program-dir" ? g.program_dir : g.data_dir) = argv[++i];
        } else if (a == "--simulate") {
            g.simulate = true;
        } else if (a.starts_with("--")) {
            std::cerr << "quobelctl: unknown option " << a << "\n" << kUsage;
            return 2;
        } else {
            break;
        }
    }
    // Options but no command word: usage and exit 2.
    if (i >= argc) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string_view name = argv[i];
    // The command gets only the words after its name.
    const Args args(argv + i + 1, argv + argc);
    for (const Command& c : kCommands) {
        if (c.name != name) continue;
        // The last line: a fault in a command ends it with a message, not an abort.
        try {
            // The command's own code is the exit code; an escaping exception becomes exit 1 with
            // the command's name in the message.
            return c.run(g, args);
        } catch (const std::exception& e) {
            std::cerr << "quobelctl: " << name << " failed: " << e.what() << "\n";
        } catch (...) {
            std::cerr << "quobelctl: " << name << " failed\n";
        }
        return 1;
    }
    // Exit codes follow one scheme: 0 success, 1 failure, 2 usage.
    std::cerr << "quobelctl: unknown command " << name << "\n" << kUsage;
    return 2;
}
