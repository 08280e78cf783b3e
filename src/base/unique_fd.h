#pragma once
// A file descriptor that closes itself.

#include <unistd.h>

#include <utility>

namespace quobel {

// Owns a descriptor; -1 holds none.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            if (m_fd >= 0) ::close(m_fd);
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() {
        if (m_fd >= 0) ::close(m_fd);
    }

    [[nodiscard]] int Get() const { return m_fd; }
    [[nodiscard]] bool Valid() const { return m_fd >= 0; }
    // Hands the descriptor over; this holds none after.
    [[nodiscard]] int Release() { return std::exchange(m_fd, -1); }
    // Closes now, so that the close's error can be seen; this holds none after.
    [[nodiscard]] bool Close() { return ::close(Release()) == 0; }

private:
    int m_fd = -1;
};

}  // namespace quobel
