// SPDX-License-Identifier: Apache-2.0
#include "DisplayCheck.h"

#include <QApplication>
#include <QList>
#include <cstdio>
#include <unistd.h>

namespace DisplayCheck {
namespace {

struct Held {
    QtMsgType type;
    QByteArray category;
    QString message;
};

QList<Held>* held = nullptr;

QByteArray describeEnvironment() {
    const QByteArray x11 = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    if (x11.isEmpty() && wayland.isEmpty())
        return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    QByteArray tried;
    if (!x11.isEmpty())
        tried += "DISPLAY=" + x11;
    if (!wayland.isEmpty())
        tried += (tried.isEmpty() ? "" : ", ") + QByteArray("WAYLAND_DISPLAY=") + wayland;
    return "cannot connect to " + tried;
}

// While the platform connects, messages wait: if it fails, Qt's own lines about plugins
// would bury the one that matters.
void holdMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        // A platform named in QT_QPA_PLATFORM that Qt does not have is no missing display.
        for (const Held& m : *held) {
            if (m.message.startsWith(QLatin1String("Could not find the Qt platform plugin"))) {
                std::fprintf(stderr, "lettrix: cannot start: %s\n", qUtf8Printable(m.message));
                std::fflush(stderr);
                ::_exit(1);
            }
        }
        std::fprintf(stderr, "lettrix: no X11 or Wayland display found (%s)\n",
                     describeEnvironment().constData());
        std::fflush(stderr);
        // Nothing of the half-made application is worth tearing down.
        ::_exit(1);
    }
    held->append({type, QByteArray(context.category), message});
}

} // namespace

std::unique_ptr<QApplication> openApplication(int& argc, char** argv) {
    QList<Held> messages;
    held = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(holdMessages);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    held = nullptr;
    for (const Held& m : messages) {
        const QMessageLogContext context(nullptr, 0, nullptr, m.category.constData());
        qt_message_output(m.type, context, m.message);
    }
    return app;
}

} // namespace DisplayCheck
