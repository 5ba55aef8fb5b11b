// SPDX-License-Identifier: Apache-2.0
#include "PipeWriter.h"

#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform::wayland {

namespace {

enum class Progress { Done, Later };

// Writes what the pipe takes now; Done when all is written or no more can ever be.
Progress writeNow(int fd, const QByteArray& bytes, qsizetype& written) {
    while (written < bytes.size()) {
        const ssize_t n =
            write(fd, bytes.constData() + written, std::size_t(bytes.size() - written));
        if (n > 0) {
            written += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return Progress::Later;
        return Progress::Done; // the reader has gone
    }
    return Progress::Done;
}

} // namespace

void PipeWriter::start(int fd, QByteArray bytes, QObject* owner) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    qsizetype written = 0;
    if (writeNow(fd, bytes, written) == Progress::Done) {
        close(fd);
        return;
    }
    new PipeWriter(fd, std::move(bytes), written, owner);
}

PipeWriter::PipeWriter(int fd, QByteArray bytes, qsizetype written, QObject* owner)
    : QObject(owner), fd(fd), bytes(std::move(bytes)), written(written),
      notifier(std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write)) {
    connect(notifier.get(), &QSocketNotifier::activated, this, &PipeWriter::writeMore);
}

PipeWriter::~PipeWriter() {
    notifier.reset();
    close(fd);
}

void PipeWriter::writeMore() {
    if (writeNow(fd, bytes, written) == Progress::Later)
        return;
    notifier->setEnabled(false);
    deleteLater();
}

} // namespace platform::wayland
