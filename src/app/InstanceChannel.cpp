// SPDX-License-Identifier: Apache-2.0
#include "InstanceChannel.h"

#include "app/InstanceAddress.h"
#include "common/Log.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QVariant>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A sender has this long to say its word; a command is a few bytes.
constexpr int kReadTimeoutMs = 5000;
// A sender that has buffered more than this many bytes without a line feed is dropped at once,
// without waiting for the read timeout.
constexpr qint64 kLongestLine = 64;

} // namespace

InstanceChannel::InstanceChannel() = default;

InstanceChannel::~InstanceChannel() {
    close();
}

std::optional<QString> InstanceChannel::listen(const QString& socketPath) {
    const QString dir = socketPath.left(socketPath.lastIndexOf(QLatin1Char('/')));
    if (const std::optional<QString> error = InstanceAddress::prepareDirectory(dir))
        return error;
    const QByteArray path = QFile::encodeName(socketPath);
    struct stat st {};
    // Something at the path that is not a socket is refused, not removed. A socket is unlinked
    // because listen's precondition says its instance has ended, and QLocalServer::listen could
    // not bind over it.
    if (::lstat(path.constData(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode))
            return QStringLiteral("'%1' is not a socket").arg(socketPath);
        if (::unlink(path.constData()) != 0)
            return QStringLiteral("cannot remove the stale '%1': %2")
                .arg(socketPath, QString::fromLocal8Bit(std::strerror(errno)));
    }
    server = std::make_unique<QLocalServer>();
    server->setMaxPendingConnections(8);
    if (!server->listen(socketPath)) {
        const QString error = server->errorString();
        // On failure the server is dropped, so close() and accept() then see no server.
        server.reset();
        return error;
    }
    // The directory already keeps others out; the socket's own mode says the same.
    ::chmod(path.constData(), 0600);
    connect(server.get(), &QLocalServer::newConnection, this, &InstanceChannel::accept);
    qCInfo(Log::app, "listening for commands at %s", path.constData());
    return std::nullopt;
}

void InstanceChannel::close() {
    if (server) {
        // Removes the socket file.
        server->close();
        server.reset();
    }
}

void InstanceChannel::accept() {
    // Drains every connection that is pending when the signal arrives. The null test covers
    // close() having reset the server between two turns.
    while (QLocalSocket* socket = server ? server->nextPendingConnection() : nullptr) {
        // The connection outlives the server when it asked to quit.
        socket->setParent(this);
        const std::optional<uid_t> peer = InstanceAddress::peerUid(int(socket->socketDescriptor()));
        // The peer is checked before any byte is read. A failed lookup counts as another user and
        // is logged as user id -1.
        if (!peer || *peer != ::geteuid()) {
            qCWarning(Log::app, "command channel: refused a connection from user id %lld",
                      peer ? qint64(*peer) : -1LL);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The timer is parented to the socket, so it dies with it. It aborts a connection that has
        // not sent a full line within 5 s. Once "answered" is set it does nothing, which keeps a
        // quit connection open.
        QTimer::singleShot(kReadTimeoutMs, socket, [socket] {
            if (!socket->property("answered").toBool()) {
                socket->abort();
                socket->deleteLater();
            }
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Reads once straight away, in case the word arrived before the readyRead connection was
        // made.
        read(socket);
    }
}

void InstanceChannel::read(QLocalSocket* socket) {
    // Each connection gets exactly one answer; anything sent after the first line is ignored.
    if (socket->property("answered").toBool())
        return;
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kLongestLine) {
            socket->abort();
            socket->deleteLater();
        }
        return;
    }
    // Qt's readLine stops after maxSize - 1 bytes, so at most 63 bytes are read. A longer line is
    // cut short and then fails as an unknown word.
    const QString word = QString::fromUtf8(socket->readLine(kLongestLine).trimmed());
    socket->setProperty("answered", true);
    const std::optional<CommandLine::Action> action = CommandLine::commandFromWord(word);
    if (!action) {
        qCWarning(Log::app, "command channel: unknown command '%s'", qUtf8Printable(word));
        socket->write("unknown\n");
        socket->disconnectFromServer();
        return;
    }
    qCInfo(Log::app, "command: %s", qUtf8Printable(word));
    socket->write("ok\n");
    socket->flush();
    // Kept open until the process ends: the sender waits for that.
    if (*action != CommandLine::Action::Quit)
        socket->disconnectFromServer();
    // The signal is emitted on a zero-length timer. This lets the write and the disconnect finish
    // before any slot runs, for example a slot that quits and destroys this channel.
    QTimer::singleShot(0, this, [this, action = *action] { emit commandReceived(action); });
}
