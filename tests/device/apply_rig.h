#pragma once
// What an encoder test runs an apply against besides its device: recorded pauses and
// boxes, a macro list, and the apply environment bound to them.

#include <utility>

#include "base/reporter.h"
#include "base/sleeper.h"
#include "device/report_io.h"
#include "macro/macro_list.h"

namespace quobel::test {

struct ApplyRig {
    RecordingSleeper sleeper;
    CollectingReporter reporter;
    MacroList macros;
    ApplyEnv env;

    ApplyRig() = default;
    ApplyRig(const ApplyRig&) = delete;  // env points into the rig
    ApplyRig& operator=(const ApplyRig&) = delete;

    // Binds env to the rig and to io, with the test's key codes and macro_num slots of 128 bytes.
    void Bind(ReportIo& io, KeyCodec codec, int macro_num) {
        env.io = &io;
        env.sleeper = &sleeper;
        env.reporter = &reporter;
        env.macros = &macros;
        env.codec = std::move(codec);
        env.limits.nMacroBufSize = 128;
        env.limits.nMacroNum = macro_num;
    }
};

}  // namespace quobel::test
