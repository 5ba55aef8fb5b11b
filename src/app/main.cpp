// SPDX-License-Identifier: Apache-2.0
#include "app/AppDelegate.h"
#include "app/CommandLine.h"
#include "app/DisplayCheck.h"
#include "app/InstanceAddress.h"
#include "app/InstanceChannel.h"
#include "app/Launch.h"
#include "app/NoTrayNotice.h"
#include "app/QuitOnSignals.h"
#include "app/SessionBus.h"
#include "common/UserWarning.h"
#include "ocr/TesseractRecognizer.h"
#include "platform/wayland/WaylandServices.h"
#include "platform/x11/DesktopServices.h"
#include "selection/ScreenSelectionController.h"

#include <QApplication>
#include <QTimer>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

void carryOut(AppDelegate& delegate, CommandLine::Action action) {
    switch (action) {
    case CommandLine::Action::Capture:
        // Given again while selecting, it cancels, as the shortcut pressed again does:
        // on desktops where the command is the shortcut, that is the only way it can.
        if (ScreenSelectionController* open = delegate.currentSelection();
            open && !open->finished())
            open->cancel();
        else
            delegate.startCapture();
        break;
    case CommandLine::Action::Settings:
        delegate.openSettings();
        break;
    case CommandLine::Action::Quit:
        QCoreApplication::quit();
        break;
    default:
        break;
    }
}

} // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // One heap for every thread. The recognition thread's own heap kept the free memory
    // at its top for good (only the main heap's top is ever given back), about 10 MB
    // after the first capture; the threads here take turns, so sharing costs nothing.
    mallopt(M_ARENA_MAX, 1);
#endif
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine::Request request = CommandLine::parse(arguments);
    if (const std::optional<int> status = Launch::answerAlone(request))
        return *status;

    SessionBus::noneUnlessConfigured();
    const std::unique_ptr<QApplication> app = DisplayCheck::openApplication(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Lettrix"));
    QApplication::setApplicationName(QStringLiteral("Lettrix"));
    QApplication::setQuitOnLastWindowClosed(false);
    QuitOnSignals quitOnSignals;

    // Made before the delegate and so destroyed after it: a sender of "quit" sees its
    // connection close only once the single-instance slot is free again.
    InstanceChannel channel;
    // The session Qt runs in decides: an X server (a real one, or the offscreen stand-in)
    // or a Wayland compositor, natively; never X through the compositor's X server.
    const bool wayland = QGuiApplication::platformName() == QLatin1String("wayland");
    AppDelegate delegate(wayland ? platform::makeWaylandServices()
                                 : platform::makeDesktopServices(),
                         ocr::makeDefaultRecognizer());
    if (!delegate.start())
        return Launch::handToStartingInstance(request);

    QObject::connect(&channel, &InstanceChannel::commandReceived, &delegate,
                     [&delegate](CommandLine::Action action) { carryOut(delegate, action); });
    if (const std::optional<QString> error = channel.listen(InstanceAddress::socketPath()))
        warnUser(QStringLiteral("lettrix --capture, --settings and --quit cannot reach this "
                                "instance: ") +
                 *error);
    NoTrayNotice::check(delegate);
    QObject::connect(app.get(), &QCoreApplication::aboutToQuit, &channel, &InstanceChannel::close);
    if (request.action != CommandLine::Action::Run)
        QTimer::singleShot(0, &delegate,
                           [&delegate, request] { carryOut(delegate, request.action); });
    return QApplication::exec();
}
