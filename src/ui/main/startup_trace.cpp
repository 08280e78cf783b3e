/*
 * Prints each step's name with monotonic and process CPU time in microseconds to stderr, only when
 * QUOBEL_STARTUP_TRACE is set.
 */
#include "ui/main/startup_trace.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace quobel {

namespace {

long long Microseconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    // Two seconds and 500000 nanoseconds give 2000500.
    return static_cast<long long>(ts.tv_sec) * 1000000LL + ts.tv_nsec / 1000;
}

}  // namespace

void StartupMark(const char* step) {
    static const bool on = std::getenv("QUOBEL_STARTUP_TRACE") != nullptr;
    if (!on) return;
    std::fprintf(stderr, "quobel-startup %s %lld %lld\n", step, Microseconds(CLOCK_MONOTONIC),
                 Microseconds(CLOCK_PROCESS_CPUTIME_ID));
    std::fflush(stderr);
}

}  // namespace quobel
