// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QString>
#include <optional>
#include <sys/types.h>

// Where the running instance listens for commands, and the checks that keep that
// channel private: a socket of mode 0600 in a directory of mode 0700, both owned by this
// user, beside the single-instance lock. Whatever fails a check is refused, never used.
namespace InstanceAddress {

// The socket's directory and the socket itself, for this user.
QString directory();
QString socketPath();

// Creates the directory (mode 0700) when missing, and checks it. Tightens the mode of a
// directory this user owns. Returns why it cannot be used, or nothing.
std::optional<QString> prepareDirectory(const QString& dir);

// Checks without creating anything: the directory is this user's and private, and the
// socket, when there, is a socket of this user's.
std::optional<QString> checkDirectory(const QString& dir);
std::optional<QString> checkSocket(const QString& path);

// The user id of the process at the other end of a connected local socket.
std::optional<uid_t> peerUid(int fd);

} // namespace InstanceAddress
