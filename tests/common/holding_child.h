#pragma once
// A child process that holds a file open, standing for another program that holds a
// device node: it opens the file and runs `sleep`, so /proc shows it as "sleep".

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace quobel::test {

class HoldingChild {
public:
    explicit HoldingChild(const std::string& path) {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            // Not close-on-exec: sleep inherits it, as the holder keeps its node open.
            if (::open(path.c_str(), O_RDONLY) < 0) ::_exit(1);
            ::execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
            ::_exit(1);
        }
        ::close(ready[1]);
        // The pipe closes when the child runs sleep (or ends): then it holds the file.
        char c = 0;
        while (::read(ready[0], &c, 1) > 0) {
        }
        ::close(ready[0]);
    }
    HoldingChild(const HoldingChild&) = delete;
    HoldingChild& operator=(const HoldingChild&) = delete;
    ~HoldingChild() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);  // our own child only
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    [[nodiscard]] int pid() const { return static_cast<int>(pid_); }

private:
    pid_t pid_ = -1;
};

}  // namespace quobel::test
