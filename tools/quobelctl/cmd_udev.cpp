// quobelctl udev-rules: the udev rule for the devices cfg.ini configures.

#include <ostream>

#include "commands.h"
#include "config/udev_rule.h"

namespace quobel::ctl {

int CmdUdevRules(const Globals& g, const Args& args) {
    if (!args.empty()) {
        *g.err << "usage: quobelctl udev-rules\n";
        return 2;
    }
    // Only cfg.ini is read: the rule is made at build time too, where no data folder is wanted.
    Config config;
    config.szAppPath = ProgramFolder(PathsFor(g));
    if (config.szAppPath.empty()) {
        *g.err << "quobelctl: cannot find the program folder; use --program-dir\n";
        return 1;
    }
    CollectingReporter reporter;  // the configuration's messages are "config check"'s
    if (!DataInit(config, reporter, ProcessLog(), {})) {
        *g.err << "quobelctl: cannot read " << config.szAppPath << "cfg.ini\n";
        return 1;
    }
    *g.out << UdevRules(config);
    return 0;
}

}  // namespace quobel::ctl
