// SPDX-License-Identifier: Apache-2.0
// The screenshot permission as the portal's permission store keeps it, against a store
// (and a portal, for the host registry) played by python3-dbusmock: which answer
// counts for Lettrix, and a reset that forgets only Lettrix's answer.

#include "platform/portal/PortalPermissionService.h"

#include "platform/portal/PortalBus.h"
#include "platform/portal/PortalHostRegistry.h"
#include "support/DBusMock.h"
#include "support/PermissionStore.h"

#include <QDBusConnection>
#include <QDBusMetaType>
#include <QTest>
#include <memory>

using platform::PermissionService;
using platform::PortalHostRegistry;
using platform::PortalPermissionService;
using Access = PermissionService::Access;
using Answers = QMap<QString, QStringList>;

// Registers Access as a Qt meta-type so it can be a QTest data column, fetched with QFETCH and
// compared with QCOMPARE.
Q_DECLARE_METATYPE(Access)

namespace {

// The bus names the two mocks claim: the portal, and the permission store whose entries the
// service reads and resets.
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kStore = QStringLiteral("org.freedesktop.impl.portal.PermissionStore");
const QString kOwn = QStringLiteral("com.lx.lettrix");
const QString kShared; // the id the portal gives every unsandboxed program

// Builds the store's starting contents for the mock, with one "screenshot" entry mapping each app
// id to its list of answers; for example {{kOwn, {"yes"}}} becomes {"screenshot": {kOwn:
// ["yes"]}}.
QVariantMap storeWith(const Answers& answers) {
    QVariantMap entry;
    for (auto it = answers.cbegin(); it != answers.cend(); ++it)
        entry.insert(it.key(), it.value());
    return {{QStringLiteral("screenshot"), entry}};
}

} // namespace

// Each data row starts its own mocks as locals of the test function, so no store or portal state
// carries over from one row to the next.
class PortalPermissionServiceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void readsTheAnswerThatCounts_data();
    void readsTheAnswerThatCounts();
    void resetForgetsOnlyLettrixsAnswer_data();
    void resetForgetsOnlyLettrixsAnswer();

private:
    // A portal with or without the host registry, and the service on it.
    struct Desktop {
        // Members are destroyed in reverse order, so the service goes first, then the registry it
        // shares, and the portal mock last.
        std::unique_ptr<DBusMock> portal;
        std::shared_ptr<PortalHostRegistry> registry;
        std::unique_ptr<PortalPermissionService> service;
    };
    // Starts the portal mock, then builds a registry and a service on the session bus; the caller
    // checks that the mock runs.
    static Desktop desktop(bool registry);
};

void PortalPermissionServiceTest::initTestCase() {
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "the test needs a session bus");
    // Registers QMap<QString, QStringList> with Qt D-Bus so that replies of that shape can be
    // marshalled and demarshalled, as the store's screenshot answers are read.
    qDBusRegisterMetaType<Answers>();
}

PortalPermissionServiceTest::Desktop PortalPermissionServiceTest::desktop(bool registry) {
    Desktop d;
    d.portal = std::make_unique<DBusMock>(QStringLiteral("desktop_portal"), kPortal,
                                          QVariantMap{{"registry", registry}});
    // Shared because the service keeps hold of the registry; it is built with the app id from
    // PortalBus.
    d.registry = std::make_shared<PortalHostRegistry>(QDBusConnection::sessionBus(),
                                                      platform::portal::kAppId);
    d.service =
        std::make_unique<PortalPermissionService>(QDBusConnection::sessionBus(), d.registry);
    return d;
}

// Rows differ in whether the portal offers the host registry, whether a store runs at all, and
// which answers it holds.
void PortalPermissionServiceTest::readsTheAnswerThatCounts_data() {
    QTest::addColumn<bool>("registry");
    QTest::addColumn<bool>("storeRuns");
    QTest::addColumn<QVariantMap>("store");
    QTest::addColumn<Access>("access");

    // A registered app's own answer counts; otherwise the one for every unsandboxed app.
    QTest::newRow("own yes") << true << true << storeWith({{kOwn, {"yes"}}, {kShared, {"no"}}})
                             << Access::Allowed;
    QTest::newRow("own no") << true << true << storeWith({{kOwn, {"no"}}, {kShared, {"yes"}}})
                            << Access::Denied;
    QTest::newRow("registered, only the shared answer")
        << true << true << storeWith({{kShared, {"yes"}}}) << Access::NotAsked;
    QTest::newRow("shared yes") << false << true << storeWith({{kShared, {"yes"}}, {kOwn, {"no"}}})
                                << Access::Allowed;
    QTest::newRow("shared no") << false << true << storeWith({{kShared, {"no"}}}) << Access::Denied;
    QTest::newRow("asks every time")
        << false << true << storeWith({{kShared, {"ask"}}}) << Access::NotAsked;
    // An empty store means no answer was ever given, so the result is NotAsked; with no store on
    // the bus the service cannot tell, which gives Unknown.
    QTest::newRow("no entry") << true << true << QVariantMap() << Access::NotAsked;
    QTest::newRow("no store") << true << false << QVariantMap() << Access::Unknown;
}

void PortalPermissionServiceTest::readsTheAnswerThatCounts() {
    QFETCH(bool, registry);
    QFETCH(bool, storeRuns);
    QFETCH(QVariantMap, store);
    QFETCH(Access, access);

    // Left empty when storeRuns is false, so nothing owns the store's bus name.
    std::unique_ptr<DBusMock> permissionStore;
    if (storeRuns) {
        permissionStore =
            std::make_unique<DBusMock>(QStringLiteral("permission_store"), kStore, store);
        QVERIFY(permissionStore->isRunning());
    }
    Desktop d = desktop(registry);
    QVERIFY(d.portal->isRunning());

    QCOMPARE(d.service->screenCaptureAccess(), access);
    // Only a stored no stops a capture: otherwise the desktop asks, or needs no asking.
    QCOMPARE(d.service->preflightScreenCapture(), access != Access::Denied);
    QCOMPARE(d.service->requestScreenCapture(), access != Access::Denied);
    // A reset is offered in every row, even the one where no store runs.
    QVERIFY(d.service->canResetScreenCapture());
}

// Each row names the app id whose answer the reset must remove and the one whose answer it must
// leave as it was.
void PortalPermissionServiceTest::resetForgetsOnlyLettrixsAnswer_data() {
    QTest::addColumn<bool>("registry");
    QTest::addColumn<QVariantMap>("store");
    QTest::addColumn<QString>("forgotten");
    QTest::addColumn<QString>("kept");

    QTest::newRow("registered") << true << storeWith({{kOwn, {"no"}}, {kShared, {"yes"}}}) << kOwn
                                << kShared;
    QTest::newRow("unregistered") << false << storeWith({{kShared, {"no"}}, {kOwn, {"yes"}}})
                                  << kShared << kOwn;
    // With nothing stored, the reset still has to succeed and leave no entry behind for Lettrix's
    // own id.
    QTest::newRow("nothing stored") << true << QVariantMap() << kOwn << QString();
}

void PortalPermissionServiceTest::resetForgetsOnlyLettrixsAnswer() {
    QFETCH(bool, registry);
    QFETCH(QVariantMap, store);
    QFETCH(QString, forgotten);
    QFETCH(QString, kept);

    DBusMock permissionStore(QStringLiteral("permission_store"), kStore, store);
    QVERIFY(permissionStore.isRunning());
    Desktop d = desktop(registry);
    QVERIFY(d.portal->isRunning());

    // A snapshot of the store's screenshot answers, read through the test's PermissionStore
    // helper, so the kept answer can be compared after the reset.
    const Answers before = PermissionStore::screenshotAnswers();
    QVERIFY(d.service->resetScreenCapture());
    // Once the answer is gone the service reports NotAsked, and preflight passes because no stored
    // no remains.
    QCOMPARE(d.service->screenCaptureAccess(), Access::NotAsked);
    QVERIFY(d.service->preflightScreenCapture());
    const Answers after = PermissionStore::screenshotAnswers();
    QVERIFY(!after.contains(forgotten));
    if (!kept.isNull()) {
        QVERIFY(!before.value(kept).isEmpty());
        QCOMPARE(after.value(kept), before.value(kept));
    }
}

QTEST_GUILESS_MAIN(PortalPermissionServiceTest)
#include "PortalPermissionServiceTest.moc"
