#pragma once
// Unix stream sockets named by a path: the window's single-instance socket and the
// simulated devices' control socket.

#include <string>
#include <string_view>
#include <utility>

namespace quobel {

// A file descriptor that closes itself; -1 holds none.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();

    [[nodiscard]] int Get() const { return m_fd; }
    [[nodiscard]] bool Valid() const { return m_fd >= 0; }
    // Hands the descriptor over; this holds none after.
    [[nodiscard]] int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd = -1;
};

// A socket connected to the one listening at path; none when nobody listens there or
// the path does not fit a socket address.
UniqueFd ConnectLocal(const std::string& path);
// A socket listening at path, its file open to the owner only. Whatever file was at
// path goes first (the caller has found that nobody listens there). None on failure,
// with why set.
UniqueFd ListenLocal(const std::string& path, int backlog, std::string* why);
// Sends all of text; false when the peer is gone.
bool SendAll(int fd, std::string_view text);
// The process id of a connected socket's peer; 0 when the system does not tell.
long long PeerPid(int fd);

}  // namespace quobel
