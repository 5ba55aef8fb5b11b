// SPDX-License-Identifier: Apache-2.0
#include "QuitOnSignals.h"

#include "common/Log.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A signal handler may only do async-signal-safe things: it writes the signal's
// number to a pipe that the event loop watches.
int pipeEnds[2] = {-1, -1};
// The signals routed through the pipe; the destructor gives each one back its default action.
const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onSignal(int number) {
    const int saved = errno;
    // Only one byte is written; these three signal numbers fit in a char.
    const char byte = char(number);
    // The write end is non-blocking, so a full pipe drops the byte instead of blocking inside the
    // handler. errno is saved and restored because the interrupted code may be about to read it.
    [[maybe_unused]] const ssize_t n = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

} // namespace

QuitOnSignals::QuitOnSignals() {
    // When the pipe cannot be made, no handler is installed, and these signals keep their default
    // action.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(Log::app, "signal pipe failed: %s", strerror(errno));
        return;
    }
    notifier = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, [] {
        char byte = 0;
        // Drains every queued byte, since several signals may arrive before the notifier fires.
        // The non-blocking read ends the loop once the pipe is empty.
        while (::read(pipeEnds[0], &byte, 1) == 1)
            qCInfo(Log::app, "signal %d — quitting", int(byte));
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by these signals resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
}

QuitOnSignals::~QuitOnSignals() {
    // The handlers are reset before the pipe is closed, so a late signal never writes to a closed
    // or reused descriptor.
    for (const int number : kSignals)
        ::signal(number, SIG_DFL);
    notifier.reset();
    for (int& end : pipeEnds) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}
