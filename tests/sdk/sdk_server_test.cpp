// The server over real sockets: a bad packet, a stalled client or one client too many
// ends only that connection; the port next to a taken one is used.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "sdk/sdk_server.h"
#include "sdk_fixture.h"

namespace quobel {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Packet(std::uint32_t dev, std::uint32_t id, Bytes data = {}) {
    Bytes b = {'O', 'R', 'G', 'B'};
    for (std::uint32_t v : {dev, id, static_cast<std::uint32_t>(data.size())})
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

class Conn {
public:
    explicit Conn(std::uint16_t port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    }
    ~Conn() { close(fd_); }
    Conn(const Conn&) = delete;
    Conn& operator=(const Conn&) = delete;

    bool Send(const Bytes& b) { return send(fd_, b.data(), b.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(b.size()); }
    // Reads n bytes, waiting up to 5 s; fewer when the server closed the connection.
    Bytes Read(std::size_t n) {
        Bytes out;
        while (out.size() < n) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 5000) <= 0) break;
            std::uint8_t buf[4096];
            const ssize_t got = recv(fd_, buf, std::min(sizeof buf, n - out.size()), 0);
            if (got <= 0) break;
            out.insert(out.end(), buf, buf + got);
        }
        return out;
    }
    // True when the server closed the connection (within 5 s).
    bool Closed() {
        std::uint8_t buf[4096];
        while (true) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 5000) <= 0) return false;
            const ssize_t got = recv(fd_, buf, sizeof buf, 0);
            if (got == 0) return true;
            if (got < 0) return errno == ECONNRESET;
        }
    }
    [[nodiscard]] bool Connected() const { return connected_; }
    [[nodiscard]] int Fd() const { return fd_; }

private:
    int fd_;
    bool connected_ = false;
};

class SdkServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(server.Start(0, false, nullptr, &error)) << error;
    }
    // A request for the controller count is answered with 3.
    static bool Answers(Conn& c) {
        if (!c.Send(Packet(0, 0))) return false;
        const Bytes a = c.Read(20);
        return a.size() == 20 && a[16] == 3;
    }

    Config cfg = test::SdkConfig();
    TextTable texts;
    test::FakeHost host;
    sdk::Server server{{sdk::MakeDevices(cfg, texts), &host}};
};

TEST_F(SdkServerTest, BadPacketClosesOnlyThatConnection) {
    Conn good(server.Port()), bad(server.Port());
    ASSERT_TRUE(Answers(good));
    ASSERT_TRUE(bad.Send({'G', 'E', 'T', ' ', '/', '\r', '\n'}));
    EXPECT_TRUE(bad.Closed());
    EXPECT_TRUE(Answers(good));
    Conn oversized(server.Port());
    Bytes big = Packet(0, 50);
    big[14] = 0x10;  // 1 MiB of data announced
    ASSERT_TRUE(oversized.Send(big));
    EXPECT_TRUE(oversized.Closed());
    EXPECT_TRUE(Answers(good));
}

// A client that asks and never reads is dropped once its answers pile up; the others
// are served all along.
TEST_F(SdkServerTest, StalledClientIsDroppedAndBlocksNobody) {
    Conn stalled(server.Port()), good(server.Port());
    int small = 4096;
    setsockopt(stalled.Fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    const timeval limit{5, 0};  // a send that cannot go on fails instead of hanging the test
    setsockopt(stalled.Fd(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    Bytes requests;
    for (int i = 0; i < 2000; ++i) {
        const Bytes p = Packet(1, 1);
        requests.insert(requests.end(), p.begin(), p.end());
    }
    bool dropped = false;
    for (int round = 0; round < 20 && !dropped; ++round) {
        dropped = !stalled.Send(requests);
        ASSERT_TRUE(Answers(good));
    }
    EXPECT_TRUE(dropped || stalled.Closed());
    EXPECT_TRUE(Answers(good));
}

TEST_F(SdkServerTest, OneClientTooManyIsTurnedAway) {
    std::vector<std::unique_ptr<Conn>> conns;
    for (std::size_t i = 0; i < sdk::kMaxClients; ++i) {
        conns.push_back(std::make_unique<Conn>(server.Port()));
        ASSERT_TRUE(Answers(*conns.back()));
    }
    Conn extra(server.Port());
    EXPECT_TRUE(extra.Closed());
    conns.pop_back();
    // Its place is free again once the server has seen the client leave.
    for (int tries = 0; tries < 50; ++tries) {
        Conn next(server.Port());
        if (Answers(next)) return;
    }
    ADD_FAILURE() << "no place after a client left";
}

TEST(SdkServerPort, TakenPortMovesToTheNext) {
    const int taker = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(taker, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(taker, 1), 0);
    socklen_t len = sizeof a;
    ASSERT_EQ(getsockname(taker, reinterpret_cast<sockaddr*>(&a), &len), 0);
    const std::uint16_t taken = ntohs(a.sin_port);

    Config cfg = test::SdkConfig();
    TextTable texts;
    test::FakeHost host;
    sdk::Server strict{{sdk::MakeDevices(cfg, texts), &host}};
    std::string note, error;
    EXPECT_FALSE(strict.Start(taken, false, &note, &error));
    EXPECT_NE(error.find(std::to_string(taken)), std::string::npos) << error;

    sdk::Server server{{sdk::MakeDevices(cfg, texts), &host}};
    if (server.Start(taken, true, &note, &error)) {
        EXPECT_EQ(server.Port(), taken + 1);
        EXPECT_NE(note.find(std::to_string(taken)), std::string::npos) << note;
        EXPECT_NE(note.find(std::to_string(taken + 1)), std::string::npos) << note;
    }  // else the next port happened to be taken too
    close(taker);
}

}  // namespace
}  // namespace quobel
