#pragma once
// Start-up timestamps for the measuring scripts. With QUOBEL_STARTUP_TRACE set in the
// environment each mark writes "quobel-startup STEP MICROSECONDS CPU_MICROSECONDS" to
// standard error: the time on the monotonic clock, so a script can subtract the moment
// it started the process, and the CPU time the process has used, which a loaded
// machine changes far less. Without the variable a mark costs one cached test.

namespace quobel {

void StartupMark(const char* step);

}  // namespace quobel
