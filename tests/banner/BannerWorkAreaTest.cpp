// SPDX-License-Identifier: Apache-2.0
#include "banner/BannerManager.h"
#include "banner/BannerWindow.h"
#include "common/SystemColors.h"
#include "platform/x11/X11Compositor.h"
#include "support/X11TestSupport.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QTest>

// A desktop panel along the bottom of a single 3000 x 1200 monitor, announced the
// way panels do (_NET_WORKAREA): the banner keeps 48 px above the panel, not above
// the edge of the monitor.
class BannerWorkAreaTest : public QObject {
    Q_OBJECT

private slots:
    void staysAboveTheBottomPanel() {
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 3000, 1150));
        X11TestSupport::run(QStringLiteral("xdotool mousemove 700 300"));
        QTRY_COMPARE(QCursor::pos(), QPoint(700, 300));
        BannerManager manager(&platform::x11::compositorRunning);
        manager.show(QStringLiteral("✅"), QStringLiteral("Copied to clipboard"),
                     SystemColors::green());
        const QString info =
            X11TestSupport::output(QStringLiteral("xwininfo -id %1 | grep -E 'Absolute upper-left'")
                                       .arg(manager.window()->winId()));
        QCOMPARE(info.simplified(),
                 QStringLiteral("Absolute upper-left X: 1370 Absolute upper-left Y: 842"));
    }
};

int main(int argc, char** argv) {
    if (!X11TestSupport::setMonitors({QRect(0, 0, 3000, 1200)}) ||
        X11TestSupport::run(QStringLiteral(
            "xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA '0, 0, 3000, 1150'")) != 0) {
        fprintf(stderr, "could not set up the monitor and its work area\n");
        return 1;
    }
    QApplication app(argc, argv);
    BannerWorkAreaTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "BannerWorkAreaTest.moc"
