// SPDX-License-Identifier: Apache-2.0
// Lettrix's windows on a compositor that draws title bars itself (sway): Qt needs no
// OpenGL driver for them, which would cost 50 MB with a software renderer.
#include "platform/wayland/WaylandServices.h"
#include "wayland/WaylandSession.h"

#include <QFile>
#include <QScreen>
#include <QWidget>
#include <QtTest>

namespace {

// The OpenGL libraries Qt loads to learn whether it could draw title bars.
QStringList openGlDriversLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("/proc/self/maps unreadable")};
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QString path = QString::fromUtf8(line.mid(line.indexOf('/')));
        if ((path.contains(QLatin1String("/dri/")) || path.contains(QLatin1String("libEGL_"))) &&
            !found.contains(path))
            found << path;
    }
    return found;
}

} // namespace

class WaylandWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(WaylandSession::running(), "needs scripts/with-sway"); }

    // A frameless overlay and a window with a title bar, as the settings window has.
    void windowsNeedNoOpenGl() {
        QVERIFY(openGlDriversLoaded().isEmpty());
        const platform::PlatformServices services = platform::makeWaylandServices();
        QWidget overlay(nullptr, Qt::FramelessWindowHint);
        overlay.setScreen(QGuiApplication::primaryScreen());
        overlay.showFullScreen();
        QWidget titled;
        titled.setWindowTitle(QStringLiteral("titled"));
        titled.resize(300, 200);
        titled.show();
        QVERIFY(QTest::qWaitForWindowExposed(&overlay));
        QVERIFY(QTest::qWaitForWindowExposed(&titled));
        QCOMPARE(openGlDriversLoaded(), QStringList());
    }
};

QTEST_MAIN(WaylandWindowsTest)
#include "WaylandWindowsTest.moc"
