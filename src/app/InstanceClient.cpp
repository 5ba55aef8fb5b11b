// SPDX-License-Identifier: Apache-2.0
#include "InstanceClient.h"

#include "app/InstanceAddress.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace InstanceClient {
namespace {

using Clock = std::chrono::steady_clock;

// Closes the descriptor however the exchange ends.
class Descriptor {
public:
    // Owns fd from now on; -1 means there is no descriptor, and it is not closed.
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    const int fd;
};

// Returns the milliseconds left, clamped at 0. A deadline already 20 ms past gives 0, so poll
// returns at once instead of receiving a negative timeout, which would mean waiting forever.
int remainingMs(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return int(std::max<long long>(0, left.count()));
}

// Reads until a line feed, the end of the stream or the deadline. Returns false on timeout.
bool readLine(int fd, Clock::time_point deadline, QByteArray& line, bool& ended) {
    ended = false;
    // Loops until the buffer holds a line feed. Bytes after it from the same read stay in line.
    while (!line.contains('\n')) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, remainingMs(deadline));
        // A poll interrupted by a signal is retried with the time still left, rather than being
        // counted as a timeout.
        if (ready < 0 && errno == EINTR)
            continue;
        // 0 means the deadline has passed and a negative value means another error; both are
        // reported as a timeout.
        if (ready <= 0)
            return false;
        char buffer[64];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // A read of 0 bytes is the end of the stream. A read error other than EINTR is treated the
        // same way, so the caller gets whatever was read so far, with ended set.
        if (n <= 0) {
            ended = true;
            return true;
        }
        line.append(buffer, n);
        // More than 256 bytes with no line feed ends the read early, returning true. The caller
        // then sees a reply that is not "ok\n".
        if (line.size() > 256)
            return true;
    }
    return true;
}

// Waits for the other end to close: the instance keeps the connection of a quit
// command open until it has ended.
bool waitForEnd(int fd, Clock::time_point deadline) {
    // Discards whatever the instance sends and returns true only when the stream ends; reaching
    // the deadline first returns false.
    for (;;) {
        QByteArray rest;
        bool ended = false;
        if (!readLine(fd, deadline, rest, ended))
            return false;
        if (ended)
            return true;
    }
}

Result connectTo(const QString& socketPath, int& fd) {
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must keep a terminating zero, so a path of sizeof sun_path bytes or more is
    // refused. address was zero-filled, so the memcpy needs no explicit terminator.
    if (size_t(path.size()) >= sizeof address.sun_path)
        return {Outcome::Refused,
                QStringLiteral("the socket path '%1' is too long").arg(socketPath)};
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {Outcome::NoAnswer, QString::fromLocal8Bit(std::strerror(errno))};
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        // Left behind by an instance that crashed, or removed just now.
        if (error == ECONNREFUSED || error == ENOENT)
            return {Outcome::NoInstance, {}};
        return {Outcome::NoAnswer, QString::fromLocal8Bit(std::strerror(error))};
    }
    // The checks on the path came before the connection; the kernel's word on who
    // listens is what counts.
    const std::optional<uid_t> peer = InstanceAddress::peerUid(fd);
    if (!peer || *peer != ::geteuid()) {
        return {Outcome::Refused, QStringLiteral("'%1' is served by user id %2, not by you")
                                      .arg(socketPath)
                                      .arg(peer ? qint64(*peer) : -1)};
    }
    return {Outcome::Delivered, {}};
}

} // namespace

Result send(const QString& socketPath, const QString& word, std::chrono::milliseconds timeout) {
    // A missing directory or socket means no instance, while one that exists but fails the owner
    // or mode checks is Refused. The isSymLink tests make a dangling link count as present, so it
    // reaches the lstat checks and is refused rather than taken for no instance.
    const QString dir = QFileInfo(socketPath).path();
    if (!QFileInfo::exists(dir) && !QFileInfo(dir).isSymLink())
        return {Outcome::NoInstance, {}};
    if (const std::optional<QString> error = InstanceAddress::checkDirectory(dir))
        return {Outcome::Refused, *error};
    if (!QFileInfo::exists(socketPath) && !QFileInfo(socketPath).isSymLink())
        return {Outcome::NoInstance, {}};
    if (const std::optional<QString> error = InstanceAddress::checkSocket(socketPath))
        return {Outcome::Refused, *error};

    int raw = -1;
    const Result connected = connectTo(socketPath, raw);
    // Wraps the descriptor straight after connectTo, so every return below closes it, including
    // connectTo's own failures after socket() succeeded.
    const Descriptor fd(raw);
    if (connected.outcome != Outcome::Delivered)
        return connected;

    // The deadline starts after connecting, so timeout covers only sending the word and waiting
    // for the reply.
    const Clock::time_point deadline = Clock::now() + timeout;
    const QByteArray request = word.toUtf8() + '\n';
    // MSG_NOSIGNAL: a peer that has already closed yields EPIPE instead of a SIGPIPE that would
    // end this process.
    if (::send(fd.fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) !=
        ssize_t(request.size()))
        return {Outcome::NoAnswer, QString::fromLocal8Bit(std::strerror(errno))};

    QByteArray reply;
    bool ended = false;
    if (!readLine(fd.fd, deadline, reply, ended))
        return {Outcome::NoAnswer,
                QStringLiteral("no answer within %1 s").arg(timeout.count() / 1000.0)};
    // The comparison is exact. "unknown\n", or a reply with bytes after its line feed, counts as
    // NoAnswer.
    if (reply != "ok\n")
        return {Outcome::NoAnswer,
                QStringLiteral("unexpected answer '%1'").arg(QString::fromUtf8(reply.trimmed()))};
    // For quit, waits up to 10 s more for the instance to close the connection, which it leaves
    // open until its process ends.
    if (word == QLatin1String("quit") &&
        !waitForEnd(fd.fd, Clock::now() + std::chrono::seconds(10)))
        return {Outcome::NoAnswer, QStringLiteral("the instance took the command but did not end")};
    return {Outcome::Delivered, {}};
}

Result sendWhenReady(const QString& socketPath, const QString& word,
                     std::chrono::milliseconds patience) {
    const Clock::time_point deadline = Clock::now() + patience;
    for (;;) {
        // Each attempt uses send's default 5 s timeout. Only NoInstance is retried, every 50 ms.
        // The deadline is tested after each attempt, so even zero patience makes one attempt.
        const Result result = send(socketPath, word);
        if (result.outcome != Outcome::NoInstance || Clock::now() >= deadline)
            return result;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace InstanceClient
