#pragma once
// Unix stream sockets named by a path: the window's single-instance socket and the
// simulated devices' control socket.

#include <string>
#include <string_view>

#include "base/unique_fd.h"

namespace quobel {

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
