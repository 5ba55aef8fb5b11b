// SPDX-License-Identifier: Apache-2.0
#include "platform/portal/NotificationBannerSurface.h"

#include "support/DBusMock.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTest>

using platform::NotificationBannerSurface;

namespace {

const QString kBus = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// The notifications the service shows now, from its call log.
QSet<uint> openNotifications(const QStringList& log) {
    static const QRegularExpression notified(QStringLiteral("^Notify .* -> (\\d+)$"));
    static const QRegularExpression closed(QStringLiteral("^CloseNotification (\\d+)$"));
    QSet<uint> open;
    for (const QString& line : log) {
        if (const auto m = notified.match(line); m.hasMatch())
            open.insert(m.captured(1).toUInt());
        if (const auto m = closed.match(line); m.hasMatch())
            open.remove(m.captured(1).toUInt());
    }
    return open;
}

} // namespace

// The banner as a desktop notification, against python3-dbusmock's stand-in for the
// desktop's notification service on a private session bus.
class NotificationBannerSurfaceTest : public QObject {
    Q_OBJECT

private slots:
    void noServiceNoSurface() { QVERIFY(!NotificationBannerSurface::make()); }

    // Shown, a banner is a transient notification with its words, and hiding withdraws it;
    // banners in quick succession, before the desktop answers, leave only the last one
    // up, or none once hidden.
    void showAndWithdraw_data() {
        QTest::addColumn<QStringList>("banners"); // shown one after the other
        QTest::addColumn<bool>("hideAfter");
        QTest::addColumn<int>("leftOpen");
        const QStringList one{QStringLiteral("Copied to clipboard")};
        const QStringList two{QStringLiteral("Copied to clipboard"),
                              QStringLiteral("Recognition failed")};
        QTest::newRow("one, shown") << one << false << 1;
        QTest::newRow("one, hidden") << one << true << 0;
        QTest::newRow("two, the last shown") << two << false << 1;
        QTest::newRow("two, hidden") << two << true << 0;
    }
    void showAndWithdraw() {
        QFETCH(QStringList, banners);
        QFETCH(bool, hideAfter);
        QFETCH(int, leftOpen);
        DBusMock notifications(QStringLiteral("notifications"), kBus);
        QVERIFY(notifications.isRunning());
        std::unique_ptr<NotificationBannerSurface> surface = NotificationBannerSurface::make();
        QVERIFY(surface);
        const QScreen& screen = *QGuiApplication::primaryScreen();

        for (const QString& words : banners)
            QVERIFY(surface->show(screen, QImage(), 24, words));
        if (hideAfter)
            surface->hide();
        const auto notifiedAll = [&] {
            return notifications.callLog(kPath).filter(QStringLiteral("Notify ")).size() ==
                   banners.size();
        };
        QTRY_VERIFY(notifiedAll());
        QTRY_COMPARE(openNotifications(notifications.callLog(kPath)).size(), leftOpen);
        const QStringList log = notifications.callLog(kPath);
        QVERIFY2(log.first().contains(QStringLiteral("summary=Copied to clipboard transient=true")),
                 qPrintable(log.join('\n')));
        if (leftOpen) {
            // The one left is the last banner's.
            const QString last = log.filter(QStringLiteral("Notify ")).last();
            QVERIFY2(last.contains(QStringLiteral("summary=") + banners.last()), qPrintable(last));
            QVERIFY(
                openNotifications(log).contains(last.section(QStringLiteral("-> "), 1).toUInt()));
            surface->hide();
            QTRY_VERIFY(openNotifications(notifications.callLog(kPath)).isEmpty());
        }
    }
};

QTEST_MAIN(NotificationBannerSurfaceTest)
#include "NotificationBannerSurfaceTest.moc"
