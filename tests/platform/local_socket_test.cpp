#include "platform/local_socket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "common/temp_dir.h"

namespace quobel {
namespace {

// A listener's file is the owner's only; a connection reaches it and names this
// process; a path nobody listens on, or one too long for an address, connects nothing.
TEST(LocalSocket, ListensForTheOwnerOnlyAndTellsThePeer) {
    test::TempDir dir;
    const std::string path = dir.path() + "/s";
    std::string why;
    const UniqueFd server = ListenLocal(path, 4, &why);
    ASSERT_TRUE(server.Valid()) << why;
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const UniqueFd client = ConnectLocal(path);
    ASSERT_TRUE(client.Valid());
    EXPECT_EQ(PeerPid(client.Get()), ::getpid());
    EXPECT_TRUE(SendAll(client.Get(), "hello"));
    const UniqueFd accepted(::accept(server.Get(), nullptr, nullptr));
    ASSERT_TRUE(accepted.Valid());
    char buf[8] = {};
    EXPECT_EQ(::recv(accepted.Get(), buf, sizeof buf, 0), 5);
    EXPECT_STREQ(buf, "hello");

    EXPECT_FALSE(ConnectLocal(dir.path() + "/nobody").Valid());
    const std::string too_long = dir.path() + "/" + std::string(200, 'x');
    EXPECT_FALSE(ConnectLocal(too_long).Valid());
    EXPECT_FALSE(ListenLocal(too_long, 4, &why).Valid());
    EXPECT_NE(why.find("too long"), std::string::npos);
}

// What a killed program leaves, a socket file nobody listens on, is taken over.
TEST(LocalSocket, AStaleSocketFileIsReplaced) {
    test::TempDir dir;
    const std::string path = dir.path() + "/s";
    {
        const UniqueFd killed = ListenLocal(path, 4, nullptr);
        ASSERT_TRUE(killed.Valid());
    }
    ASSERT_FALSE(ConnectLocal(path).Valid());  // the file is there, nobody listens
    const UniqueFd again = ListenLocal(path, 4, nullptr);
    ASSERT_TRUE(again.Valid());
    EXPECT_TRUE(ConnectLocal(path).Valid());
}

TEST(UniqueFd, ClosesOnceWhateverHoldsItLast) {
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    UniqueFd a(fds[0]);
    {
        UniqueFd b = std::move(a);
        EXPECT_FALSE(a.Valid());
        EXPECT_EQ(b.Get(), fds[0]);
        UniqueFd c(fds[1]);
        c = std::move(b);  // fds[1] closes here, fds[0] moves on
        EXPECT_EQ(c.Get(), fds[0]);
        EXPECT_EQ(::fcntl(fds[1], F_GETFD), -1);
    }
    EXPECT_EQ(::fcntl(fds[0], F_GETFD), -1);
}

}  // namespace
}  // namespace quobel
