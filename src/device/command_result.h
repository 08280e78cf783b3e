#pragma once
// The outcome of one feature-report exchange as the transports retry it.

namespace quobel {

// ok after one of the tries succeeded; err is the system error code of the last
// failed try (for "err=0x%x" log lines), 0 when the failure had none.
struct [[nodiscard]] CommandResult {
    bool ok = false;
    int err = 0;
    explicit operator bool() const { return ok; }
};

}  // namespace quobel
