/*
 * Wraps Unix-domain stream sockets addressed by a file path. ConnectLocal is the client side;
 * ListenLocal is the server side, and it restricts the socket file to its owner before accepting
 * connections. SendAll loops until everything is sent, and PeerPid asks the kernel for the peer's
 * process id. Sockets are close-on-exec and come back as UniqueFd, an empty one on failure.
 */
#include "platform/local_socket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quobel {

namespace {

// The path must be non-empty and leave room for its terminating NUL in sun_path; the copy includes
// the NUL and the rest of the address stays zeroed.
bool MakeAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace

UniqueFd ConnectLocal(const std::string& path) {
    sockaddr_un addr;
    if (!MakeAddress(path, addr)) return {};
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.Valid()) return {};
    if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) return {};
    return fd;
}

UniqueFd ListenLocal(const std::string& path, int backlog, std::string* why) {
    const auto fail = [why](std::string text) {
        if (why) *why = std::move(text);
        return UniqueFd();
    };
    sockaddr_un addr;
    // A path that does not fit is rejected before any file is removed.
    if (!MakeAddress(path, addr)) return fail("socket path too long: " + path);
    ::unlink(path.c_str());
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.Valid()) return fail(std::strerror(errno));
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        return fail(path + ": " + std::strerror(errno));
    }
    // Owner only before anyone can connect: listen comes after the mode is set.
    if (::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd.Get(), backlog) != 0) {
        // The message is built before unlink, which could change errno.
        std::string text = path + ": " + std::strerror(errno);
        ::unlink(path.c_str());
        return fail(std::move(text));
    }
    return fd;
}

// Partial sends are resumed and EINTR is retried. MSG_NOSIGNAL makes a closed peer give an error
// instead of raising SIGPIPE, and a return of 0 also counts as failure.
bool SendAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// SO_PEERCRED reports the credentials the peer had when it connected.
long long PeerPid(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return 0;
    return cred.pid;
}

}  // namespace quobel
