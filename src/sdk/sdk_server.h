#pragma once
// The lighting SDK server: a TCP listener on 127.0.0.1 only (the protocol has no
// authentication), in a thread of its own, serving each client a Session.
//
// Limits: kMaxClients connections at once (a further one is accepted and closed at
// once); packets up to kMaxPacketData bytes of data; at most kMaxClientOutput bytes of
// answers waiting for a client that does not read them, beyond which that client is
// dropped. Sockets are non-blocking: a slow or stalled client holds up nobody.

#include <cstdint>
#include <string>
#include <thread>

#include "config/sdk_options.h"
#include "sdk/sdk_session.h"

namespace quobel::sdk {

inline constexpr std::size_t kMaxClients = 16;
inline constexpr std::size_t kMaxClientOutput = 1024 * 1024;

class Server {
public:
    explicit Server(Service service) : service_(std::move(service)) {}
    ~Server() { Stop(); }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Listens on 127.0.0.1:port, or on port + 1 when port is taken and `next_if_taken`;
    // `note` tells which port was taken when the next one is used. False with the reason
    // in *error when no port could be had. Port 0: any free port (tests).
    bool Start(std::uint16_t port, bool next_if_taken, std::string* note, std::string* error);
    // Ends every connection and the thread; waits for it.
    void Stop();

    [[nodiscard]] std::uint16_t Port() const { return port_; }
    [[nodiscard]] bool Running() const { return listen_fd_ >= 0; }

private:
    void Serve(std::stop_token st);

    Service service_;
    int listen_fd_ = -1;
    int wake_read_ = -1;
    int wake_write_ = -1;
    std::uint16_t port_ = 0;
    std::jthread thread_;
};

}  // namespace quobel::sdk
