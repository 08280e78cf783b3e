/*
 * Ties the command line to the start-up shared with the window. PathsFor lays --program-dir and
 * --data-dir over the platform's folders without creating the data folder; LoadConfiguration runs
 * the same start-up core with those paths and turns its failures into notes on g.err; LoadSession
 * does the same into a Session. RunSubcommand dispatches a command's second word.
 */
#include <filesystem>
#include <ostream>
#include <system_error>

#include "base/log.h"
#include "commands.h"

namespace quobel::ctl {

StartupPaths PathsFor(const Globals& g) {
    StartupPaths paths = PlatformStartupPaths();
    paths.program_dir = g.program_dir;
    paths.data_dir = g.data_dir;
    // Readers leave a missing data folder missing; writers make it when they lock it.
    paths.create_data_folder = false;
    return paths;
}

std::optional<int> RunSubcommand(std::span<const Subcommand> table, const Globals& g, const Args& args) {
    if (args.empty()) return std::nullopt;
    for (const Subcommand& c : table) {
        // The first entry whose name equals the first argument runs with that word removed;
        // nullopt, also for no arguments, leaves the usage message to the caller.
        if (c.name == args.front()) return c.run(g, Args(args.begin() + 1, args.end()));
    }
    return std::nullopt;
}

StartupResult LoadSession(const Globals& g, Session& session, Reporter& reporter) {
    return LoadConfiguration(g, session.config, session.texts, reporter);
}

void StreamReporter::Report(std::string_view caption, std::string_view text) {
    out_ << caption << ": " << text << "\n";
}

StartupResult LoadConfiguration(const Globals& g, Config& config, TextTable& texts, Reporter& reporter) {
    const StartupPaths paths = PathsFor(g);
    const std::string cfg = ProgramFolder(paths) + "cfg.ini";
    std::error_code ec;
    // A missing cfg.ini is only a warning; start-up still runs and every option takes its default.
    if (!std::filesystem::is_regular_file(cfg, ec)) {
        *g.err << "quobelctl: cannot read " << cfg << "; every option takes its default\n";
    }
    // The result is passed back whatever it is; only the two folder failures get a note here.
    const StartupResult result = StartCore(paths, config, texts, reporter, ProcessLog());
    if (result == StartupResult::NoProgramFolder) {
        *g.err << "quobelctl: cannot find the program folder; use --program-dir\n";
    } else if (result == StartupResult::NoDataFolder) {
        *g.err << "quobelctl: " << kNoDataFolderText << "\n";
    }
    return result;
}

}  // namespace quobel::ctl
