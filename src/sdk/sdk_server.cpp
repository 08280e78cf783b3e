/*
 * Runs the lighting SDK TCP listener on loopback. Start() opens the listening socket and a
 * non-blocking pipe, then launches Serve() on a jthread. Serve() polls the pipe, the listener and
 * every client, passes received bytes to each client's Session, and queues the answers in that
 * client's out buffer to be flushed as the socket allows. Stop() requests the stop, writes a byte
 * to the pipe so the blocking poll returns, joins, and only then closes the descriptors, so the
 * thread never sees them closed under it.
 */
#include "sdk/sdk_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "base/log.h"

namespace quobel::sdk {

namespace {

bool NonBlocking(int fd) {
    const int fl = fcntl(fd, F_GETFL, 0);
    // This also sets close-on-exec, and gives false if any of the three fcntl calls fails.
    return fl >= 0 && fcntl(fd, F_SETFL, fl | O_NONBLOCK) == 0 && fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

// A listening socket on 127.0.0.1:port; -1 with errno set.
int Listen(std::uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int one = 1;
    (void)setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 8) != 0 ||
        !NonBlocking(fd)) {
        // errno is saved across close() so that Start() can report the failing call's reason, such
        // as EADDRINUSE.
        const int err = errno;
        close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

struct Client {
    int fd = -1;
    std::unique_ptr<Session> session;
    std::vector<std::uint8_t> out;
    // Bytes of out already sent; out is cleared only once all of it has gone.
    std::size_t sent = 0;  // of out
};

void CloseClient(Client& c, const char* why) {
    LogPrint("SDK client %d (%s) closed: %s", c.fd, c.session->ClientName().c_str(), why);
    close(c.fd);
    c.fd = -1;
}

// Sends what the socket takes now; false when the connection broke.
bool Flush(Client& c) {
    while (c.sent < c.out.size()) {
        const ssize_t n = send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
        // A full socket buffer or an interrupt is not a break: the rest stays in out, and POLLOUT
        // is asked for on the next round.
        if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        c.sent += static_cast<std::size_t>(n);
    }
    c.out.clear();
    c.sent = 0;
    return true;
}

}  // namespace

bool Server::Start(std::uint16_t port, bool next_if_taken, std::string* note, std::string* error) {
    Stop();
    int fd = Listen(port);
    std::uint16_t got = port;
    // Only one further port is tried, never for port 0 or 65535: port 8000 taken gives 8001.
    if (fd < 0 && errno == EADDRINUSE && next_if_taken && port != 0 && port < 0xFFFF) {
        got = static_cast<std::uint16_t>(port + 1);
        fd = Listen(got);
        if (fd >= 0 && note)
            *note = "port " + std::to_string(port) + " is taken; the lighting SDK server listens on port " +
                    std::to_string(got);
    }
    if (fd < 0) {
        if (error) *error = "cannot listen on 127.0.0.1:" + std::to_string(got) + ": " + std::strerror(errno);
        return false;
    }
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        if (error) *error = std::string("no wake-up pipe: ") + std::strerror(errno);
        close(fd);
        return false;
    }
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    // With port 0 the kernel picks the port; it is read back here so that Port() reports it.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) got = ntohs(addr.sin_port);
    listen_fd_ = fd;
    wake_read_ = pipe_fds[0];
    wake_write_ = pipe_fds[1];
    port_ = got;
    LogPrint("SDK server: listening on 127.0.0.1:%u", static_cast<unsigned>(port_));
    thread_ = std::jthread([this](std::stop_token st) { Serve(st); });
    return true;
}

void Server::Stop() {
    if (thread_.joinable()) {
        thread_.request_stop();
        const std::uint8_t b = 1;
        (void)!write(wake_write_, &b, 1);
        thread_.join();
    }
    for (int* fd : {&listen_fd_, &wake_read_, &wake_write_}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

void Server::Serve(std::stop_token st) {
    std::vector<Client> clients;
    std::vector<pollfd> fds;
    std::vector<std::uint8_t> buf(16 * 1024);
    while (!st.stop_requested()) {
        fds.clear();
        fds.push_back({wake_read_, POLLIN, 0});
        fds.push_back({listen_fd_, POLLIN, 0});
        for (const Client& c : clients)
            fds.push_back({c.fd, static_cast<short>(POLLIN | (c.out.empty() ? 0 : POLLOUT)), 0});
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            LogPrint("SDK server: poll failed: %s", std::strerror(errno));
            break;
        }
        // Nothing reads the wake pipe; any event on it ends the loop.
        if (fds[0].revents != 0) break;
        for (std::size_t i = 0; i < clients.size(); ++i) {
            Client& c = clients[i];
            // fds was built before this loop, and clients are erased only after it, so fds[i + 2]
            // always belongs to clients[i].
            const short ev = fds[i + 2].revents;
            if (ev == 0) continue;
            if ((ev & POLLOUT) != 0 && !Flush(c)) {
                CloseClient(c, "the connection broke");
                continue;
            }
            if ((ev & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
            const ssize_t n = recv(c.fd, buf.data(), buf.size(), 0);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
            if (n <= 0) {
                CloseClient(c, n == 0 ? "the client left" : "the connection broke");
                continue;
            }
            // The session may append answers to c.out even when it fails; they are flushed once
            // before the close.
            const bool ok = c.session->Feed(std::span(buf.data(), static_cast<std::size_t>(n)), c.out);
            if (!ok) {
                LogPrint("SDK client %d: %s", c.fd, c.session->Error().c_str());
                (void)Flush(c);
                CloseClient(c, "a bad packet");
                continue;
            }
            if (!Flush(c)) {
                CloseClient(c, "the connection broke");
            } else if (c.out.size() - c.sent > kMaxClientOutput) {
                CloseClient(c, "it does not read its answers");
            }
        }
        std::erase_if(clients, [](const Client& c) { return c.fd < 0; });
        if ((fds[1].revents & POLLIN) != 0) {
            while (true) {
                // The loop accepts until accept4 fails, which drains every pending connection.
                // Clients added here join the poll set on the next round.
                const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (fd < 0) break;
                if (clients.size() >= kMaxClients) {
                    LogPrint("SDK server: %zu clients already, one more is turned away", clients.size());
                    close(fd);
                    continue;
                }
                clients.push_back({fd, std::make_unique<Session>(service_), {}, 0});
                LogPrint("SDK client %d connected", fd);
            }
        }
    }
    for (Client& c : clients) close(c.fd);
}

}  // namespace quobel::sdk
