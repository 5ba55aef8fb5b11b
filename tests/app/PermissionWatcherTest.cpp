// SPDX-License-Identifier: Apache-2.0
#include "app/AppDelegate.h"
#include "fakes/FakePlatform.h"
#include "fakes/FakeRecognizer.h"
#include "support/OwnSettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

struct Fixture {
    FakePlatform fakes;
    std::unique_ptr<AppDelegate> delegate;

    explicit Fixture(bool grantedAtLaunch) {
        fakes.permission->granted = grantedAtLaunch;
        delegate = std::make_unique<AppDelegate>(fakes.take(), std::make_unique<FakeRecognizer>());
    }

    // Waits until the watcher has asked at least n more times.
    void waitForPolls(int n) {
        const int target = fakes.permission->preflights + n;
        QTRY_VERIFY_WITH_TIMEOUT(fakes.permission->preflights >= target, 1000 * n + 2000);
    }
};

// Runs the main loop until something quits it; 1 when nothing did within the bound.
int runUntilQuit(int boundMs) {
    QTimer safetyNet;
    safetyNet.callOnTimeout([] { QCoreApplication::exit(1); });
    safetyNet.start(boundMs);
    return QCoreApplication::exec();
}

} // namespace

class PermissionWatcherTest : public QObject {
    Q_OBJECT

private:
    OwnSettings ownSettings;
    QTemporaryDir config;

private slots:
    void initTestCase() {
        QVERIFY(ownSettings.isValid());
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    }

    void grantedAtLaunchNeverWatches() {
        Fixture f(true);
        QVERIFY(f.delegate->start());
        QCOMPARE(f.fakes.permission->requests, 0);
        QVERIFY(!f.delegate->isWatchingScreenRecording());
        QTest::qWait(1200); // a watcher would have asked by now
        QCOMPARE(f.fakes.permission->preflights, 1);
        QCOMPARE(f.fakes.relauncher->launches, 0);
    }

    // Missing at launch: asked for once, then polled every second for as long as it
    // stays missing; the grant stops the polling, starts a new instance and ends this
    // one 0.3 s after the launch was reported, also when the launch failed.
    void grantWhileWatchingRelaunches_data() {
        QTest::addColumn<bool>("launchFails");
        QTest::newRow("new instance started") << false;
        QTest::newRow("launch failed") << true;
    }
    void grantWhileWatchingRelaunches() {
        QFETCH(bool, launchFails);
        Fixture f(false);
        if (launchFails)
            f.fakes.relauncher->failure = QStringLiteral("no such file");
        QVERIFY(f.delegate->start());
        QCOMPARE(f.fakes.permission->requests, 1);
        QVERIFY(f.delegate->isWatchingScreenRecording());

        f.waitForPolls(2);
        QVERIFY(f.delegate->isWatchingScreenRecording());
        QCOMPARE(f.fakes.relauncher->launches, 0);

        QElapsedTimer sinceReport;
        int pollsAtReport = 0;
        f.fakes.relauncher->onReport = [&] {
            sinceReport.start();
            pollsAtReport = f.fakes.permission->preflights;
            QVERIFY(!f.delegate->isWatchingScreenRecording());
        };
        f.fakes.permission->granted = true;
        QCOMPARE(runUntilQuit(10000), 0);

        QVERIFY(sinceReport.isValid());
        QVERIFY2(sinceReport.elapsed() >= 295, qPrintable(QString::number(sinceReport.elapsed())));
        QCOMPARE(f.fakes.relauncher->launches, 1);
        QCOMPARE(f.fakes.permission->preflights, pollsAtReport); // polling ended at the grant
        QVERIFY(!f.delegate->isWatchingScreenRecording());
        QVERIFY(f.fakes.hotkeys->registrations.empty()); // the normal termination ran
    }

    // A delegate that is gone by the time the grant is seen starts nothing.
    void grantAfterTheDelegateIsGoneDoesNothing() {
        auto f = std::make_unique<Fixture>(false);
        QVERIFY(f->delegate->start());
        FakeRelauncher* relauncher = f->fakes.relauncher;
        f->fakes.permission->granted = true;
        f->delegate.reset();
        QTest::qWait(1300);
        QCOMPARE(relauncher->launches, 0);
    }
};

QTEST_MAIN(PermissionWatcherTest)
#include "PermissionWatcherTest.moc"
