// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "app/CommandLine.h"

#include <QObject>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

// The running instance's end of `lettrix --capture` and its kin: a local socket that
// only this user can reach. Each connection sends one word and gets "ok" back; a peer
// of another user is dropped unheard.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    InstanceChannel();
    ~InstanceChannel() override;

    // Call only while holding the single-instance slot: whatever socket is at the path
    // was left by an instance that has ended. Returns why listening failed.
    std::optional<QString> listen(const QString& socketPath);
    // Takes no more commands and removes the socket, before the slot is given up so that
    // a successor's socket is never removed. Connections that asked to quit stay open until
    // the channel is destroyed: their senders learn in that way that the instance has ended.
    void close();

signals:
    // Emitted on the event loop's next turn after the sender got its answer.
    void commandReceived(CommandLine::Action action);

private:
    void accept();
    void read(QLocalSocket* socket);

    std::unique_ptr<QLocalServer> server;
};
