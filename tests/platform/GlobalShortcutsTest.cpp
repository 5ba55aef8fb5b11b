// SPDX-License-Identifier: Apache-2.0
// The capture shortcut through the desktop's shortcuts portal, played by python3-dbusmock
// on a private session bus: one session under Lettrix's fixed token, the shortcut bound
// with the stored combination as its trigger, the desktop's presses reaching the hot-key
// handlers, the trigger the desktop reports, and every way of not getting a shortcut.

#include "fakes/FakePlatform.h"
#include "platform/KeyPositions.h"
#include "platform/KeyboardLayout.h"
#include "platform/XkbKeymapLayout.h"
#include "platform/portal/GlobalShortcutsSession.h"
#include "platform/portal/PortalBus.h"
#include "platform/portal/PortalHostRegistry.h"
#include "platform/portal/PortalHotkeyService.h"
#include "support/DBusMock.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using platform::GlobalShortcutsSession;
using platform::HotkeyService;
using platform::PortalHostRegistry;
using platform::PortalHotkeyService;
using State = GlobalShortcutsSession::State;

Q_DECLARE_METATYPE(State)

namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
constexpr Qt::KeyboardModifiers kShiftSuper{Qt::ShiftModifier | Qt::MetaModifier};

// Tells the mock portal that the user did something on the desktop.
void desktopDoes(const QString& method, const QString& argument) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortal, kPortalPath, QStringLiteral("com.lx.lettrix.Test"), method);
    call << argument;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
}

// A session and the hot-key service over it, with a fake in-window service beneath.
struct Shortcuts {
    std::shared_ptr<GlobalShortcutsSession> session;
    FakeHotkeyService* inWindow;
    std::unique_ptr<PortalHotkeyService> service;
    QList<HotkeyService::Ref> pressed;

    Shortcuts() {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        session = std::make_shared<GlobalShortcutsSession>(
            bus, std::make_shared<PortalHostRegistry>(bus, platform::portal::kAppId));
        auto fake = std::make_unique<FakeHotkeyService>();
        inWindow = fake.get();
        service = std::make_unique<PortalHotkeyService>(session, std::move(fake));
        service->installHandler([this](HotkeyService::Ref ref) {
            pressed << ref;
            return true;
        });
    }

    // Registers the combination and waits for the portal's last word on it.
    HotkeyService::Result registerAndSettle(std::uint32_t keyCode, Qt::KeyboardModifiers mods) {
        const HotkeyService::Result result = service->registerHotkey(keyCode, mods);
        [&] { QTRY_VERIFY_WITH_TIMEOUT(session->state() != State::Asking, 10000); }();
        return result;
    }
};

} // namespace

class GlobalShortcutsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "the test needs a session bus");
        platform::setKeyboardLayout(platform::XkbKeymapLayout::fromNames(QStringLiteral("us")));
    }

    void bindsOneShortcutInTheFixedSession_data() {
        QTest::addColumn<bool>("registry");
        QTest::addColumn<uint>("keyCode");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("preferred");
        QTest::newRow("default, registered app")
            << true << platform::KeyPositions::Nine << kShiftSuper << "SHIFT+LOGO+9";
        QTest::newRow("all four, no registry")
            << false << platform::KeyPositions::K
            << (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier)
            << "CTRL+ALT+SHIFT+LOGO+k";
        QTest::newRow("function key")
            << true << 122u << Qt::KeyboardModifiers(Qt::ControlModifier) << "CTRL+F1";
    }
    void bindsOneShortcutInTheFixedSession() {
        QFETCH(bool, registry);
        QFETCH(uint, keyCode);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, preferred);
        DBusMock portal(QStringLiteral("desktop_portal"), kPortal,
                        {{"registry", registry}, {"shortcuts", QVariantMap()}});
        QVERIFY(portal.isRunning());

        Shortcuts s;
        QSignalSpy changed(s.session.get(), &GlobalShortcutsSession::changed);
        QVERIFY(s.registerAndSettle(keyCode, modifiers).ok());
        QCOMPARE(s.session->state(), State::Bound);
        QCOMPARE(s.session->trigger(), preferred);
        QVERIFY(!changed.isEmpty());

        // Registration first where there is a registry, then one session under the fixed
        // token, one shortcut bound in it, and a look at what the desktop holds.
        QStringList calls = portal.callLog(kPortalPath);
        QTRY_VERIFY((calls = portal.callLog(kPortalPath)).size() == (registry ? 4 : 3));
        if (registry)
            QCOMPARE(calls.takeFirst(), QStringLiteral("Register com.lx.lettrix"));
        QVERIFY2(calls[0].startsWith("CreateSession ") &&
                     calls[0].contains(" session_handle_token=lettrix"),
                 qPrintable(calls[0]));
        const QString session =
            QStringLiteral("%1/session/%2/lettrix")
                .arg(kPortalPath, QDBusConnection::sessionBus().baseService().mid(1).replace(
                                      QLatin1Char('.'), QLatin1Char('_')));
        QCOMPARE(calls[1], QStringLiteral("BindShortcuts %1 capture description=Capture Text "
                                          "preferred_trigger=%2")
                               .arg(session, preferred));
        QCOMPARE(calls[2], QStringLiteral("ListShortcuts ") + session);
    }

    // Plasma 5.27 binds what comes with the session, and its BindShortcuts binds nothing
    // new: it opens the desktop's shortcut settings, which must not happen at every start.
    void desktopThatBindsWithTheSession() {
        DBusMock portal(QStringLiteral("desktop_portal"), kPortal,
                        {{"registry", false}, {"shortcuts", QVariantMap{{"atCreation", true}}}});
        QVERIFY(portal.isRunning());
        Shortcuts s;
        const HotkeyService::Result capture =
            s.registerAndSettle(platform::KeyPositions::Nine, kShiftSuper);
        QCOMPARE(s.session->state(), State::Bound);
        QCOMPARE(s.session->trigger(), QStringLiteral("SHIFT+LOGO+9"));
        const QStringList calls = portal.callLog(kPortalPath);
        QCOMPARE(calls.size(), 1);
        QVERIFY2(calls[0].startsWith("CreateSession ") &&
                     calls[0].endsWith(" session_handle_token=lettrix; capture "
                                       "description=Capture Text preferred_trigger=SHIFT+LOGO+9"),
                 qPrintable(calls[0]));
        desktopDoes(QStringLiteral("Activate"), QStringLiteral("capture"));
        QTRY_COMPARE(s.pressed, QList<HotkeyService::Ref>{capture.ref});
    }

    void desktopPressesReachTheHandlers() {
        DBusMock portal(
            QStringLiteral("desktop_portal"), kPortal,
            {{"registry", true}, {"shortcuts", QVariantMap{{"trigger", "Meta+Shift+9"}}}});
        QVERIFY(portal.isRunning());
        Shortcuts s;
        const HotkeyService::Result capture =
            s.registerAndSettle(platform::KeyPositions::Nine, kShiftSuper);
        QVERIFY(capture.ok());
        QCOMPARE(s.session->trigger(), QStringLiteral("Meta+Shift+9"));
        desktopDoes(QStringLiteral("Activate"), QStringLiteral("capture"));
        QTRY_COMPARE(s.pressed, QList<HotkeyService::Ref>{capture.ref});
        // The combination reaching a Lettrix window (the desktop did not take it, as with
        // no binding there) is the same hot key.
        QCOMPARE(s.inWindow->registrations.size(), size_t(1));
        QVERIFY(s.inWindow->press(platform::KeyPositions::Nine, kShiftSuper));
        QCOMPARE(s.pressed, (QList<HotkeyService::Ref>{capture.ref, capture.ref}));
        s.pressed.clear();

        // Escape is a key of Lettrix's own windows: registered there, its presses passed on
        // under this service's own name for it.
        const HotkeyService::Result escape =
            s.service->registerHotkey(platform::KeyPositions::Escape, Qt::NoModifier);
        QVERIFY(escape.ok());
        QVERIFY(escape.ref != capture.ref);
        QCOMPARE(s.inWindow->registrations.size(), size_t(2));
        QVERIFY(s.inWindow->press(platform::KeyPositions::Escape, Qt::NoModifier));
        QCOMPARE(s.pressed, (QList<HotkeyService::Ref>{escape.ref}));
        s.service->unregisterHotkey(escape.ref);
        QCOMPARE(s.inWindow->registrations.size(), size_t(1));

        // Once unregistered, the desktop's presses no longer count, nor the window's.
        s.service->unregisterHotkey(capture.ref);
        QVERIFY(s.inWindow->registrations.empty());
        s.pressed.clear();
        desktopDoes(QStringLiteral("Activate"), QStringLiteral("capture"));
        // The portal's signals come before its answer to the call, so they are in.
        QCoreApplication::processEvents();
        QVERIFY(s.pressed.isEmpty());
    }

    void triggerFollowsTheDesktop() {
        DBusMock portal(QStringLiteral("desktop_portal"), kPortal,
                        {{"registry", true}, {"shortcuts", QVariantMap{{"version", 2}}}});
        QVERIFY(portal.isRunning());
        Shortcuts s;
        QVERIFY(s.registerAndSettle(platform::KeyPositions::Nine, kShiftSuper).ok());
        QTRY_COMPARE(s.session->trigger(), QStringLiteral("SHIFT+LOGO+9"));

        QSignalSpy changed(s.session.get(), &GlobalShortcutsSession::changed);
        desktopDoes(QStringLiteral("SetTrigger"), QStringLiteral("Ctrl+Alt+C"));
        QVERIFY(changed.wait(5000));
        QCOMPARE(s.session->trigger(), QStringLiteral("Ctrl+Alt+C"));

        QVERIFY(s.session->canConfigure());
        s.session->configure();
        QTRY_VERIFY(portal.callLog(kPortalPath).last().startsWith("ConfigureShortcuts "));
    }

    void restartedPortalIsBoundAgain() {
        const QVariantMap parameters{{"registry", true}, {"shortcuts", QVariantMap()}};
        auto portal =
            std::make_unique<DBusMock>(QStringLiteral("desktop_portal"), kPortal, parameters);
        QVERIFY(portal->isRunning());
        Shortcuts s;
        const HotkeyService::Result capture =
            s.registerAndSettle(platform::KeyPositions::Nine, kShiftSuper);
        QCOMPARE(s.session->state(), State::Bound);

        // Gone, and on this bus nothing starts it again on demand.
        portal.reset();
        QTRY_COMPARE_WITH_TIMEOUT(s.session->state(), State::Absent, 10000);

        portal = std::make_unique<DBusMock>(QStringLiteral("desktop_portal"), kPortal, parameters);
        QVERIFY(portal->isRunning());
        QTRY_COMPARE_WITH_TIMEOUT(s.session->state(), State::Bound, 10000);
        QVERIFY(portal->callLog(kPortalPath)
                    .join('\n')
                    .contains("capture description=Capture Text preferred_trigger=SHIFT+LOGO+9"));

        // One press, one delivery: the desktop's signals are listened for once.
        desktopDoes(QStringLiteral("Activate"), QStringLiteral("capture"));
        // The portal's signals come before its answer to the call, so they are in.
        QCoreApplication::processEvents();
        QCOMPARE(s.pressed, QList<HotkeyService::Ref>{capture.ref});
    }

    void noShortcutWithoutTheDesktopsConsent_data() {
        QTest::addColumn<bool>("portalRuns");
        QTest::addColumn<QVariant>("shortcuts");
        QTest::addColumn<State>("state");
        QTest::addColumn<bool>("configurable");
        QTest::newRow("no portal at all") << false << QVariant() << State::Absent << false;
        QTest::newRow("portal without shortcuts") << true << QVariant() << State::Absent << false;
        QTest::newRow("session refused")
            << true << QVariant(QVariantMap{{"create", 2}}) << State::Refused << false;
        QTest::newRow("user declined in the dialog")
            << true << QVariant(QVariantMap{{"bind", 1}}) << State::Declined << false;
        QTest::newRow("binding failed")
            << true << QVariant(QVariantMap{{"bind", 2}}) << State::Refused << false;
        QTest::newRow("nothing bound")
            << true << QVariant(QVariantMap{{"bindNone", true}}) << State::Refused << false;
        QTest::newRow("version 1 bound, no dialog to open")
            << true << QVariant(QVariantMap{{"version", 1}}) << State::Bound << false;
    }
    void noShortcutWithoutTheDesktopsConsent() {
        QFETCH(bool, portalRuns);
        QFETCH(QVariant, shortcuts);
        QFETCH(State, state);
        QFETCH(bool, configurable);
        std::unique_ptr<DBusMock> portal;
        if (portalRuns) {
            QVariantMap parameters{{"registry", true}};
            if (shortcuts.isValid())
                parameters.insert("shortcuts", shortcuts);
            portal =
                std::make_unique<DBusMock>(QStringLiteral("desktop_portal"), kPortal, parameters);
            QVERIFY(portal->isRunning());
        }
        Shortcuts s;
        // Handed to the desktop: what it makes of it comes later, through the session.
        QVERIFY(s.registerAndSettle(platform::KeyPositions::Nine, kShiftSuper).ok());
        QCOMPARE(s.session->state(), state);
        QCOMPARE(s.session->canConfigure(), configurable);
        if (state != State::Bound)
            QVERIFY(!s.session->refusal().isEmpty());
    }
};

QTEST_GUILESS_MAIN(GlobalShortcutsTest)
#include "GlobalShortcutsTest.moc"
