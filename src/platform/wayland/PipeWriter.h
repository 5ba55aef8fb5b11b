// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QByteArray>
#include <QObject>
#include <memory>

class QSocketNotifier;

namespace platform::wayland {

// Hands bytes to a reader through a pipe without ever waiting for it: what the pipe
// does not take at once is written as the reader makes room. The pipe is closed once
// everything is written or the reader has gone.
class PipeWriter : public QObject {
public:
    // Takes the descriptor. Returns at once; writing goes on from the event loop under
    // owner, which ends it (and closes the pipe) if it goes first.
    static void start(int fd, QByteArray bytes, QObject* owner);
    ~PipeWriter() override;

private:
    PipeWriter(int fd, QByteArray bytes, qsizetype written, QObject* owner);
    void writeMore();

    int fd;
    QByteArray bytes;
    qsizetype written;
    std::unique_ptr<QSocketNotifier> notifier;
};

} // namespace platform::wayland
