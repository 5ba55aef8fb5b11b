// SPDX-License-Identifier: Apache-2.0
// The Permissions page telling the truth on each desktop: on X11 that capture needs no
// permission; on Wayland the answer the portal's permission store keeps for Lettrix
// (played by python3-dbusmock on a private session bus), and Reset forgetting it.

#include "fakes/FakePlatform.h"
#include "platform/portal/PortalBus.h"
#include "platform/portal/PortalHostRegistry.h"
#include "platform/portal/PortalPermissionService.h"
#include "platform/x11/GrantedPermissionService.h"
#include "settings/PermissionsTab.h"
#include "support/DBusMock.h"
#include "support/PermissionStore.h"

#include <QDBusConnection>
#include <QDBusMetaType>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using Access = platform::PermissionService::Access;
using Answers = QMap<QString, QStringList>;

Q_DECLARE_METATYPE(Access)

namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kStore = QStringLiteral("org.freedesktop.impl.portal.PermissionStore");
const QString kOwn = QStringLiteral("com.lx.lettrix");

const QString kOneTimeDialog = QStringLiteral(
    "Lettrix reads the screen through the desktop's screenshot service. Desktops that ask show a "
    "one-time dialog at the first capture and keep the answer; Reset makes them ask again.");

bool shownOn(const QWidget* widget, const QWidget* page) {
    return widget->isVisibleTo(page);
}

// The texts on the page that say something, in order.
QStringList texts(const PermissionsTab& tab) {
    QStringList list;
    for (const QLabel* label : tab.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&tab) && !label->text().isEmpty())
            list << label->text();
    }
    return list;
}

// A page on the store's answer, with the portal for Lettrix's registration.
struct Page {
    std::unique_ptr<DBusMock> portal;
    std::unique_ptr<DBusMock> store;
    std::unique_ptr<platform::PortalPermissionService> permission;
    FakeRelauncher relauncher;
    std::unique_ptr<PermissionsTab> tab;

    // Without `withPortal` the session has no desktop portal at all.
    explicit Page(const QVariant& answers, bool withPortal = true) {
        if (withPortal)
            portal = std::make_unique<DBusMock>(QStringLiteral("desktop_portal"), kPortal,
                                                QVariantMap{{"registry", true}});
        if (answers.isValid()) {
            QVariantMap parameters;
            if (!answers.toStringList().isEmpty())
                parameters.insert("screenshot", QVariantMap{{kOwn, answers}});
            store =
                std::make_unique<DBusMock>(QStringLiteral("permission_store"), kStore, parameters);
        }
        const QDBusConnection bus = QDBusConnection::sessionBus();
        permission = std::make_unique<platform::PortalPermissionService>(
            bus, std::make_shared<platform::PortalHostRegistry>(bus, platform::portal::kAppId));
        tab = std::make_unique<PermissionsTab>(*permission, relauncher);
        tab->show();
    }
};

} // namespace

class PermissionsPortalTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "the test needs a session bus");
        qDBusRegisterMetaType<Answers>();
    }

    void showsTheStoredAnswer_data() {
        QTest::addColumn<QVariant>("answers"); // invalid: no store runs
        QTest::addColumn<Access>("access");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("resettable");
        QTest::newRow("yes") << QVariant(QStringList{"yes"}) << Access::Allowed
                             << "Granted — Lettrix can capture the selected area." << true;
        QTest::newRow("no") << QVariant(QStringList{"no"}) << Access::Denied
                            << "Not granted. Without this permission the desktop gives Lettrix no "
                               "picture of the screen, so every capture fails."
                            << true;
        QTest::newRow("not asked yet")
            << QVariant(QStringList{}) << Access::NotAsked
            << "Not asked yet — the desktop asks at the first capture." << false;
        QTest::newRow("no store") << QVariant() << Access::Unknown
                                  << "Unknown — the desktop's stored answer could not be read."
                                  << false;
    }
    void showsTheStoredAnswer() {
        QFETCH(QVariant, answers);
        QFETCH(Access, access);
        QFETCH(QString, status);
        QFETCH(bool, resettable);
        Page page(answers);
        QCOMPARE(page.tab->access(), access);
        QCOMPARE(page.tab->statusText()->text(), status);
        QCOMPARE(shownOn(page.tab->resetButton(), page.tab.get()), resettable);
        // The desktop asks by itself: nothing to request ahead, no relaunch to expect.
        QVERIFY(!shownOn(page.tab->requestAccessButton(), page.tab.get()));
        const QStringList shown = texts(*page.tab);
        QVERIFY(shown.contains(kOneTimeDialog));
        QVERIFY(!shown.contains("After granting permission you'll need to relaunch Lettrix for it "
                                "to take effect."));
    }

    // No portal on the session, and no screen copying on a desktop that needs the portal:
    // the page says so and what to do, and offers nothing to grant or reset.
    void noPortalAtAll() {
        Page page(QVariant(), false);
        QVERIFY(page.permission->captureUnavailable().has_value());
        QCOMPARE(page.tab->access(), Access::Unavailable);
        QCOMPARE(page.tab->statusText()->text(),
                 QStringLiteral("Not possible here — this desktop offers no way to read the "
                                "screen: neither screen copying nor a Screenshot portal, so every "
                                "capture fails. Install xdg-desktop-portal with this desktop's "
                                "portal back end (xdg-desktop-portal-gnome, -kde or -wlr), then "
                                "start Lettrix again."));
        QVERIFY(!shownOn(page.tab->resetButton(), page.tab.get()));
        QVERIFY(!shownOn(page.tab->requestAccessButton(), page.tab.get()));
        QVERIFY(!texts(*page.tab).contains(kOneTimeDialog));
        // With the portal there, the same service finds the route.
        Page withPortal(QStringList{"yes"});
        QVERIFY(!withPortal.permission->captureUnavailable());
        QCOMPARE(withPortal.tab->access(), Access::Allowed);
    }

    void resetForgetsTheAnswer() {
        Page page(QStringList{"no"});
        QCOMPARE(PermissionStore::screenshotAnswers().value(kOwn), QStringList{"no"});
        QVERIFY(!page.tab->hasScreenRecording());

        QTest::mouseClick(page.tab->resetButton(), Qt::LeftButton);
        QCOMPARE(PermissionStore::screenshotAnswers().value(kOwn), QStringList());
        QCOMPARE(page.tab->access(), Access::NotAsked);
        QVERIFY(!shownOn(page.tab->resetButton(), page.tab.get()));
        // No longer refused: what a grant while the page shows brings, this brings too.
        QVERIFY(page.tab->hasScreenRecording());
        QVERIFY(page.tab->needsRelaunchHint());
    }

    void x11NeedsNoPermission() {
        platform::x11::GrantedPermissionService permission;
        FakeRelauncher relauncher;
        PermissionsTab tab(permission, relauncher);
        tab.show();
        QCOMPARE(tab.access(), Access::NotNeeded);
        QCOMPARE(tab.statusText()->text(),
                 QStringLiteral("Not needed — on this desktop every app can read the screen, so "
                                "capture needs no permission."));
        for (const QPushButton* button : tab.findChildren<QPushButton*>())
            QVERIFY2(!button->isVisibleTo(&tab), qPrintable(button->text()));
        const QStringList shown = texts(tab);
        QVERIFY(!shown.contains(kOneTimeDialog));
        QVERIFY(!shown.contains("After granting permission you'll need to relaunch Lettrix for it "
                                "to take effect."));
    }
};

QTEST_MAIN(PermissionsPortalTest)
#include "PermissionsPortalTest.moc"
