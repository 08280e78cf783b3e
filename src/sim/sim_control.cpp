/*
 * Lets a command line drive the simulated devices over a local socket. SimControlServer::Start()
 * refuses when another server already answers on the path, then listens and runs Serve() on a
 * jthread. Serve() takes one connection at a time, reads one line, answers with RunSimCommand()'s
 * text and closes. SendSimCommand() is the client side: one line out, the whole answer back.
 * Stop() wakes the thread through an eventfd, joins, closes both descriptors and removes the
 * socket file.
 */
#include "sim/sim_control.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/local_socket.h"

namespace quobel {

namespace {

constexpr std::size_t kMaxLine = 256;

// Reads until the peer closes (or limit bytes); a time-out keeps a stuck peer from
// holding the caller.
std::string ReadAll(int fd, std::size_t limit, int timeout_ms, bool stop_at_newline) {
    std::string out;
    char buf[512];
    // The limit is checked before each read, so the result can pass it by up to one 512-byte
    // buffer.
    while (out.size() < limit) {
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, timeout_ms);
        if (r < 0 && errno == EINTR) continue;
        // A time-out (poll returns 0) or a poll error ends the read with what has arrived so far.
        if (r <= 0) break;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        if (stop_at_newline && out.find('\n') != std::string::npos) break;
    }
    return out;
}

SimDevice* DeviceOf(SimBackend& sim, std::string_view kind) {
    if (kind == "mouse") return sim.Mouse();
    if (kind == "keyboard") return sim.Keyboard();
    if (kind == "pad") return sim.Pad();
    return nullptr;
}

// Accepts one or two characters that strtoul reads whole in base 16, such as "f" or "3c".
bool ParseHexByte(const std::string& word, std::uint8_t& out) {
    if (word.empty() || word.size() > 2) return false;
    char* end = nullptr;
    const unsigned long v = std::strtoul(word.c_str(), &end, 16);
    if (end == nullptr || *end != '\0') return false;
    out = static_cast<std::uint8_t>(v);
    return true;
}

}  // namespace

std::string SimControlSocketPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Only an absolute XDG_RUNTIME_DIR is used; otherwise the path under /tmp carries the user id,
    // so each user gets a separate one.
    if (runtime != nullptr && runtime[0] == '/') return std::string(runtime) + "/quobel-sim.sock";
    return "/tmp/quobel-sim-" + std::to_string(::getuid()) + ".sock";
}

std::string RunSimCommand(SimBackend& sim, std::string_view line) {
    std::istringstream in{std::string(line)};
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    // The second word always names a device, so every command needs one of mouse, keyboard or pad.
    if (words.size() < 2) return std::string("error: usage: ") + kSimUsage + "\n";
    SimDevice* dev = DeviceOf(sim, words[1]);
    if (dev == nullptr) return "error: no simulated " + words[1] + "\n";
    const std::string& cmd = words[0];
    if (cmd == "plug" && words.size() == 2) {
        dev->Plug();
        return "ok\n";
    }
    if (cmd == "unplug" && words.size() == 2) {
        dev->Unplug();
        return "ok\n";
    }
    // notify takes exactly four hex bytes, for the mouse only: "notify mouse 1 2 3 4".
    if (cmd == "notify" && words.size() == 6 && words[1] == "mouse") {
        std::uint8_t b[4];
        for (int i = 0; i < 4; ++i) {
            if (!ParseHexByte(words[static_cast<std::size_t>(2 + i)], b[i])) return "error: not a hex byte: " + words[static_cast<std::size_t>(2 + i)] + "\n";
        }
        if (!sim.Mouse()->EmitNotification(b[0], b[1], b[2], b[3])) return "error: the mouse is unplugged\n";
        return "ok\n";
    }
    if (cmd == "dump" && words.size() == 2) {
        std::string out = "ok\n";
        // Room for " xx" and its terminating NUL.
        char hex[4];
        // Each entry becomes a line such as "name: 01 ff".
        for (const SimDevice::DumpEntry& e : dev->Dump()) {
            out += e.name + ":";
            for (std::uint8_t byte : e.bytes) {
                std::snprintf(hex, sizeof hex, " %02x", byte);
                out += hex;
            }
            out += "\n";
        }
        return out;
    }
    if (cmd == "forget" && words.size() == 2) {
        dev->Forget();
        return "ok\n";
    }
    // At least one byte is needed: "poke keyboard 5 12 ff 00" writes 0xff, 0x00 at offset 12 of
    // report 0x05.
    if (cmd == "poke" && words.size() >= 5) {
        std::uint8_t report = 0;
        if (!ParseHexByte(words[2], report)) return "error: not a hex report id: " + words[2] + "\n";
        char* end = nullptr;
        const unsigned long offset = std::strtoul(words[3].c_str(), &end, 10);
        // The offset is decimal and at most 0xFFFF. An empty word is refused, since strtoul would
        // read it as 0.
        if (words[3].empty() || end == nullptr || *end != '\0' || offset > 0xFFFF)
            return "error: not a byte offset: " + words[3] + "\n";
        std::vector<std::uint8_t> bytes(words.size() - 4);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (!ParseHexByte(words[4 + i], bytes[i])) return "error: not a hex byte: " + words[4 + i] + "\n";
        }
        if (const std::string why = dev->Poke(report, offset, bytes); !why.empty()) return "error: " + why + "\n";
        return "ok\n";
    }
    return std::string("error: usage: ") + kSimUsage + "\n";
}

bool SimControlServer::Start(SimBackend& sim, const std::string& path, std::string* error) {
    Stop();
    const auto fail = [&](const std::string& why) {
        if (error != nullptr) *error = why;
        if (listen_fd_ >= 0) ::close(listen_fd_);
        if (wake_fd_ >= 0) ::close(wake_fd_);
        listen_fd_ = wake_fd_ = -1;
        return false;
    };
    // A successful connect means a running server owns the path, so its socket file must not be
    // replaced.
    if (ConnectLocal(path).Valid()) return fail("another simulated quobel serves " + path);
    // A socket file left there belongs to a program that was killed.
    std::string listen_why;
    listen_fd_ = ListenLocal(path, 4, &listen_why).Release();
    if (listen_fd_ < 0) return fail(listen_why);
    wake_fd_ = ::eventfd(0, EFD_CLOEXEC);
    // fail also closes the listening socket opened above.
    if (wake_fd_ < 0) return fail(std::strerror(errno));
    sim_ = &sim;
    path_ = path;
    thread_ = std::jthread([this](std::stop_token st) { Serve(st); });
    return true;
}

void SimControlServer::Stop() {
    // Without a running thread nothing was opened, so there is nothing to close.
    if (!thread_.joinable()) return;
    thread_.request_stop();
    // An eventfd write must be 8 bytes; a nonzero count makes it readable, which ends Serve.
    const std::uint64_t one = 1;
    (void)!::write(wake_fd_, &one, sizeof one);
    thread_.join();
    ::close(listen_fd_);
    ::close(wake_fd_);
    listen_fd_ = wake_fd_ = -1;
    ::unlink(path_.c_str());
}

void SimControlServer::Serve(std::stop_token st) {
    while (!st.stop_requested()) {
        pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents != 0) return;
        if ((fds[0].revents & POLLIN) == 0) continue;
        const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // The peer gets one second and at most kMaxLine bytes to send its line.
        std::string line = ReadAll(fd, kMaxLine, 1000, true);
        // Only the first line is run; anything after the newline is ignored.
        if (const auto nl = line.find('\n'); nl != std::string::npos) line.resize(nl);
        (void)SendAll(fd, RunSimCommand(*sim_, line));
        ::close(fd);
    }
}

bool SendSimCommand(const std::string& path, std::string_view line, std::string& answer) {
    const UniqueFd fd = ConnectLocal(path);
    if (!fd.Valid()) return false;
    std::string request(line);
    request += '\n';
    const bool sent = SendAll(fd.Get(), request);
    ::shutdown(fd.Get(), SHUT_WR);
    answer = sent ? ReadAll(fd.Get(), 1 << 20, 5000, false) : std::string();
    // An empty answer counts as failure, as does a failed send.
    return sent && !answer.empty();
}

}  // namespace quobel
