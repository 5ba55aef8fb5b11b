// SPDX-License-Identifier: Apache-2.0
// Prints what a picture of the desktop costs through the Screenshot portal: request to
// picture per display, over a dozen runs, and what each display's picture holds. Needs
// a Wayland session with a desktop portal (scripts/with-sway gives one); elsewhere it
// says so and ends.
#include "platform/portal/PortalServices.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char* accessName(platform::PermissionService::Access access) {
    using Access = platform::PermissionService::Access;
    switch (access) {
    case Access::NotNeeded:
        return "not needed";
    case Access::Allowed:
        return "allowed";
    case Access::Denied:
        return "denied";
    case Access::NotAsked:
        return "not asked yet";
    case Access::Unknown:
        return "unknown";
    }
    return "?";
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        // Qt would start a bus of its own that outlives the benchmark.
        std::puts("bench_portal: no session bus; run it in a Wayland session with a desktop "
                  "portal (scripts/with-sway)");
        return 0;
    }
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 12;

    platform::PortalServices portal = platform::PortalServices::make();
    std::printf("screenshot permission: %s\n",
                accessName(portal.permission->screenCaptureAccess()));

    std::vector<double> times;
    platform::FrozenDesktop last;
    for (int i = 0; i < runs; ++i) {
        QEventLoop loop;
        QString failure;
        QObject::connect(portal.freezer.get(), &platform::ScreenFreezer::frozen, &loop,
                         [&](const platform::FrozenDesktop& desktop) {
                             last = desktop;
                             loop.quit();
                         });
        QObject::connect(portal.freezer.get(), &platform::ScreenFreezer::failed, &loop,
                         [&](const QString& reason) {
                             failure = reason;
                             loop.quit();
                         });
        QElapsedTimer timer;
        timer.start();
        portal.freezer->freeze();
        loop.exec();
        if (!failure.isEmpty()) {
            std::printf("run %d failed: %s\n", i + 1, qPrintable(failure));
            return 0;
        }
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const std::vector<double> inOrder = times;
    std::sort(times.begin(), times.end());
    std::printf("%-44s %8.1f ms\n", "first picture (registration included)", inOrder.front());
    std::printf("%-44s %8.1f ms  (min %.1f, max %.1f, %d runs)\n", "portal picture, median",
                times[times.size() / 2], times.front(), times.back(), runs);
    for (const platform::FrozenScreen& screen : last.screens)
        std::printf("display at %g,%g %gx%g logical: picture %dx%d\n", screen.logical.x(),
                    screen.logical.y(), screen.logical.width(), screen.logical.height(),
                    screen.image.width(), screen.image.height());
    return 0;
}
