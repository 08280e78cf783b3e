#pragma once
// Pauses that return at once, except the first pause of at least `hold` milliseconds:
// the thread that sleeps it stays there until the test opens the gate. Shows who waits
// for a device's closing pause, without any wall time.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "base/sleeper.h"

namespace quobel::test {

class GateSleeper final : public Sleeper {
public:
    explicit GateSleeper(std::chrono::milliseconds hold) : hold_(hold) {}
    GateSleeper(const GateSleeper&) = delete;
    GateSleeper& operator=(const GateSleeper&) = delete;

    // Opens the gate when it goes out of scope: made after the threads that sleep here
    // (and the gate before them), so a test that failed early never joins a thread that
    // is held in the gate.
    struct Opener {
        explicit Opener(GateSleeper& g) : gate(g) {}
        GateSleeper& gate;
        Opener(const Opener&) = delete;
        Opener& operator=(const Opener&) = delete;
        ~Opener() { gate.Open(); }
    };
    [[nodiscard]] Opener OpenOnExit() { return Opener(*this); }

    void Sleep(std::chrono::milliseconds ms) override {
        std::unique_lock lock(mutex_);
        slept_.push_back(ms);
        if (ms < hold_ || used_) return;
        used_ = true;
        holding_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
        holding_ = false;
    }

    // True once a thread sleeps in the gate (false after `timeout`).
    bool WaitHolding(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return holding_; });
    }
    [[nodiscard]] bool Holding() {
        std::lock_guard lock(mutex_);
        return holding_;
    }
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Every pause asked for so far, in order.
    [[nodiscard]] std::vector<std::chrono::milliseconds> Slept() {
        std::lock_guard lock(mutex_);
        return slept_;
    }

private:
    const std::chrono::milliseconds hold_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool used_ = false;
    bool holding_ = false;
    bool open_ = false;
    std::vector<std::chrono::milliseconds> slept_;
};

}  // namespace quobel::test
