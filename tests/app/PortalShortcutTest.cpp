// SPDX-License-Identifier: Apache-2.0
// The capture shortcut pressed on a desktop that binds it through its shortcuts portal,
// played by python3-dbusmock on a private session bus: the press reaches the running
// app the way the X11 hot key does, opening the selection, and pressed again, cancelling it.

#include "app/AppDelegate.h"
#include "app/TrayMenu.h"
#include "fakes/FakePlatform.h"
#include "fakes/FakeRecognizer.h"
#include "platform/KeyPositions.h"
#include "platform/KeyboardLayout.h"
#include "platform/XkbKeymapLayout.h"
#include "platform/portal/PortalServices.h"
#include "selection/ScreenSelectionController.h"
#include "support/DBusMock.h"
#include "support/OwnSettings.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

void pressOnTheDesktop() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortal, kPortalPath, QStringLiteral("com.lx.lettrix.Test"), QStringLiteral("Activate"));
    call << QStringLiteral("capture");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
}

} // namespace

class PortalShortcutTest : public QObject {
    Q_OBJECT

private:
    OwnSettings ownSettings;

    static QList<std::uint32_t> inWindowKeys(const FakePlatform& fakes) {
        QList<std::uint32_t> keys;
        for (const auto& [ref, combination] : fakes.hotkeys->registrations)
            keys << combination.keyCode;
        std::sort(keys.begin(), keys.end());
        return keys;
    }

private slots:
    void initTestCase() {
        QVERIFY(ownSettings.isValid());
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "the test needs a session bus");
        platform::setKeyboardLayout(platform::XkbKeymapLayout::fromNames(QStringLiteral("us")));
    }

    void desktopsPressStartsAndCancelsACapture() {
        DBusMock portal(QStringLiteral("desktop_portal"), kPortal,
                        {{"registry", true}, {"shortcuts", QVariantMap{{"version", 2}}}});
        QVERIFY(portal.isRunning());

        // The desktop's services as a Wayland session has them, over fakes of the rest.
        FakePlatform fakes;
        platform::PlatformServices services = fakes.take();
        platform::PortalServices portalServices = platform::PortalServices::make(
            QDBusConnection::sessionBus(), std::move(services.hotkeys), QStringLiteral("KDE"),
            QStringLiteral("lettrix --capture"));
        services.hotkeys = std::move(portalServices.hotkeys);
        services.desktopShortcut = std::move(portalServices.desktopShortcut);
        platform::DesktopShortcut* desktop = services.desktopShortcut.get();
        AppDelegate delegate(std::move(services), std::make_unique<FakeRecognizer>());
        QVERIFY(delegate.start());
        QTRY_COMPARE_WITH_TIMEOUT(desktop->way(), platform::DesktopShortcut::Way::Portal, 10000);
        QVERIFY(!delegate.currentSelection());

        pressOnTheDesktop();
        QTRY_VERIFY(delegate.currentSelection());
        ScreenSelectionController* selection = delegate.currentSelection();
        QSignalSpy cancelled(selection, &ScreenSelectionController::cancelled);
        QVERIFY(!selection->overlayWindows().isEmpty());
        // In Lettrix's own window: the capture shortcut, for presses the desktop does not
        // take, and Escape while the selection is open.
        QCOMPARE(inWindowKeys(fakes), (QList<std::uint32_t>{platform::KeyPositions::Nine,
                                                            platform::KeyPositions::Escape}));

        pressOnTheDesktop();
        QVERIFY(cancelled.wait(5000));
        QTRY_VERIFY(!delegate.currentSelection());
        QCOMPARE(inWindowKeys(fakes), QList<std::uint32_t>{platform::KeyPositions::Nine});
    }

    // The tray menu names the key the desktop reports where it holds the shortcut, even when
    // it is not the one Lettrix asked for, and follows a change made in the desktop's
    // settings; where the user binds the command in the desktop's own settings it names none.
    void trayHintShowsTheDesktopsKey_data() {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QVariant>("shortcuts"); // invalid: the portal has no shortcuts
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("changedTo"); // empty: no change made on the desktop

        QTest::newRow("KDE, another key than asked for")
            << "KDE" << QVariant(QVariantMap{{"version", 2}, {"trigger", "Ctrl+Alt+T"}})
            << "Capture Text…\tCtrl+Alt+T"
            << "Meta+X";
        QTest::newRow("GNOME 48, the key asked for")
            << "GNOME" << QVariant(QVariantMap{{"trigger", "Shift+Super+9"}})
            << "Capture Text…\tShift+Super+9"
            << "";
        QTest::newRow("the desktop assigned no key")
            << "KDE" << QVariant(QVariantMap{{"version", 2}, {"trigger", ""}}) << "Capture Text…"
            << "";
        QTest::newRow("sway binds it in its configuration")
            << "sway" << QVariant() << "Capture Text…"
            << "";
        QTest::newRow("another desktop binds the command")
            << "Hyprland" << QVariant() << "Capture Text…"
            << "";
    }
    void trayHintShowsTheDesktopsKey() {
        QFETCH(QString, desktop);
        QFETCH(QVariant, shortcuts);
        QFETCH(QString, hint);
        QFETCH(QString, changedTo);
        QVariantMap parameters{{"registry", true}};
        if (shortcuts.isValid())
            parameters.insert(QStringLiteral("shortcuts"), shortcuts);
        DBusMock portal(QStringLiteral("desktop_portal"), kPortal, parameters);
        QVERIFY(portal.isRunning());

        FakePlatform fakes;
        platform::PlatformServices services = fakes.take();
        platform::PortalServices portalServices = platform::PortalServices::make(
            QDBusConnection::sessionBus(), std::move(services.hotkeys), desktop,
            QStringLiteral("lettrix --capture"));
        services.hotkeys = std::move(portalServices.hotkeys);
        services.desktopShortcut = std::move(portalServices.desktopShortcut);
        platform::DesktopShortcut* desktopShortcut = services.desktopShortcut.get();
        AppDelegate delegate(std::move(services), std::make_unique<FakeRecognizer>());
        QVERIFY(delegate.start());
        QTRY_VERIFY_WITH_TIMEOUT(desktopShortcut->way() != platform::DesktopShortcut::Way::Asking,
                                 10000);
        QTRY_COMPARE(delegate.menu()->captureItem()->text(), hint);

        if (changedTo.isEmpty())
            return;
        QDBusMessage call = QDBusMessage::createMethodCall(kPortal, kPortalPath,
                                                           QStringLiteral("com.lx.lettrix.Test"),
                                                           QStringLiteral("SetTrigger"));
        call << changedTo;
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
        QTRY_COMPARE(delegate.menu()->captureItem()->text(), "Capture Text…\t" + changedTo);
    }
};

QTEST_MAIN(PortalShortcutTest)
#include "PortalShortcutTest.moc"
