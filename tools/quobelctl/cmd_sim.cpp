// quobelctl sim: drives the simulated devices of a running `quobel --simulate`.

#include <ostream>
#include <string>

#include "commands.h"
#include "sim/sim_control.h"

namespace quobel::ctl {

int CmdSim(const Globals& g, const Args& args) {
    // A plug, unplug, dump or forget command takes exactly one more word, notify takes "mouse" and
    // four bytes, poke at least five words; the kind and the byte words are not checked here, the
    // running program's answer decides.
    const bool kind_cmd = args.size() == 2 && (args[0] == "plug" || args[0] == "unplug" || args[0] == "dump" ||
                                               args[0] == "forget");
    const bool notify = args.size() == 6 && args[0] == "notify" && args[1] == "mouse";
    const bool poke = args.size() >= 5 && args[0] == "poke";
    if (!kind_cmd && !notify && !poke) {
        *g.err << "usage: quobelctl sim plug|unplug|dump|forget mouse|keyboard|pad\n"
                  "       quobelctl sim notify mouse B0 B1 B2 B3\n"
                  "       quobelctl sim poke mouse|keyboard|pad REPORT OFFSET BYTE...\n";
        return 2;
    }
    std::string line;
    // Joins the words with single spaces into one line, e.g. {"plug", "mouse"} becomes "plug
    // mouse".
    for (const std::string& a : args) line += (line.empty() ? "" : " ") + a;
    const std::string path = SimControlSocketPath();
    std::string answer;
    if (!SendSimCommand(path, line, answer)) {
        *g.err << "quobelctl: no simulated quobel is running (start it with quobel --simulate; looked for " << path
               << ")\n";
        return 1;
    }
    // Anything not starting with "ok\n" is printed whole as the error; on success those first
    // three characters are dropped and the rest goes to g.out.
    if (!answer.starts_with("ok\n")) {
        *g.err << "quobelctl: " << answer;
        return 1;
    }
    *g.out << answer.substr(3);
    return 0;
}

}  // namespace quobel::ctl
