// SPDX-License-Identifier: Apache-2.0
#include "settings/PermissionsTab.h"

#include "common/SystemColors.h"
#include "fakes/FakePlatform.h"
#include "settings/DesktopSettings.h"
#include "support/ImageChecks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Exact status texts that shows() compares against, one for each access state.
const QString kGranted = QStringLiteral("Granted — Lettrix can capture the selected area.");
const QString kMissing =
    QStringLiteral("Not granted. Without this permission the desktop gives Lettrix no picture of "
                   "the screen, so every capture fails.");

// A page with its own fakes, shown as a window.
struct Page {
    // The fake counts preflight checks and access requests, and tests read those counters to see
    // what the page asked.
    FakePermissionService permission;
    FakeRelauncher relauncher;
    std::unique_ptr<PermissionsTab> tab;

    // The page is only constructed here; each test decides when to show it, because showing is
    // what starts polling.
    explicit Page(bool granted) {
        permission.granted = granted;
        tab = std::make_unique<PermissionsTab>(permission, relauncher);
    }

    // Waits until the page has polled at least n more times, and the result landed.
    void waitForPolls(int n) {
        // The target is fixed before waiting. The timeout gives about one second per poll plus 1.5
        // s of slack, so n = 1 allows 2.5 s. The extra processEvents lets the widget apply the
        // answer after the counter rose.
        const int target = permission.preflights + n;
        QTRY_VERIFY_WITH_TIMEOUT(permission.preflights >= target, 1000 * n + 1500);
        QCoreApplication::processEvents();
    }

    QColor symbolColor() const {
        // Judges the status symbol by the dominant colour of its pixmap rather than by which image
        // was set.
        return ImageChecks::dominantColor(tab->statusSymbol()->pixmap().toImage());
    }
    // All three parts must agree. The text must match, Request Access must be visible only when
    // not granted, and the symbol must be green when granted or orange when not.
    bool shows(bool granted) const {
        return tab->statusText()->text() == (granted ? kGranted : kMissing) &&
               tab->requestAccessButton()->isVisible() == !granted &&
               symbolColor() == (granted ? SystemColors::green() : SystemColors::orange());
    }
};

} // namespace

class PermissionsTabTest : public QObject {
    Q_OBJECT

private slots:
    void fixedTexts() {
        Page page(true);
        page.tab->show();
        QCOMPARE(page.tab->requestAccessButton()->text(), QStringLiteral("Request Access"));
        // Access asked for ahead keeps no answer that could be reset.
        QVERIFY(!page.tab->resetButton()->isVisible());
        QCOMPARE(page.tab->relaunchButton()->text(), QStringLiteral("Relaunch"));
        // Collects every label, hidden ones included, so the test checks the texts exist rather
        // than that they are shown.
        const QList<QLabel*> labels = page.tab->findChildren<QLabel*>();
        QStringList texts;
        for (const QLabel* l : labels)
            texts << l->text();
        QVERIFY(texts.contains("Screen Recording"));
        QVERIFY(texts.contains("OCR works for any language — Latin, Cyrillic, Chinese, Japanese, "
                               "Korean and more."));
        QVERIFY(texts.contains("After granting permission you'll need to relaunch Lettrix for it "
                               "to take effect."));
    }

    void missingAtAppearanceThenGranted() {
        Page page(false);
        page.tab->show();
        // Showing the page with access missing starts polling at once.
        QVERIFY(page.tab->isPolling());
        QVERIFY(page.shows(false));
        QVERIFY(!page.tab->relaunchButton()->isVisible());
        page.waitForPolls(1);
        QVERIFY(page.shows(false)); // nothing changed yet

        page.permission.granted = true;
        // 2500 ms leaves room for at least one poll to notice the grant.
        QTRY_VERIFY_WITH_TIMEOUT(page.tab->relaunchButton()->isVisible(), 2500);
        QVERIFY(page.shows(true));
        QVERIFY(page.tab->needsRelaunchHint());
        // At the right end of the button row.
        QVERIFY(page.tab->relaunchButton()->geometry().right() >
                page.tab->width() - 24 - page.tab->relaunchButton()->width() / 2);

        // Revoked again while shown: the not-granted form comes back, Relaunch stays.
        page.permission.granted = false;
        // Once earned, the relaunch hint outlives a later revocation, so only the status form goes
        // back.
        QTRY_VERIFY_WITH_TIMEOUT(page.shows(false), 2500);
        QVERIFY(page.tab->relaunchButton()->isVisible());
    }

    void grantedAtAppearanceNeverOffersRelaunch() {
        Page page(true);
        page.tab->show();
        QVERIFY(page.shows(true));
        page.permission.granted = false;
        page.waitForPolls(1);
        QVERIFY(page.shows(false));
        page.permission.granted = true;
        page.waitForPolls(1);
        QVERIFY(page.shows(true));
        // A grant already present when the page appeared is the baseline, so losing and regaining
        // it does not earn a relaunch hint.
        QVERIFY(!page.tab->needsRelaunchHint());
        QVERIFY(!page.tab->relaunchButton()->isVisible());
    }

    void leavingAndComingBackRetakesTheBaseline() {
        Page page(false);
        page.tab->show();
        page.tab->hide();
        // Hiding stops polling. The 1300 ms wait is longer than the poll interval these tests
        // assume, yet the preflight count must not move.
        QVERIFY(!page.tab->isPolling());
        const int polls = page.permission.preflights;
        QTest::qWait(1300); // a poll would have happened by now
        QCOMPARE(page.permission.preflights, polls);

        page.permission.granted = true; // granted while away
        page.tab->show();
        // On re-showing, the current grant becomes the new baseline, so being granted while away
        // earns no Relaunch button.
        QVERIFY(page.tab->initialState());
        QVERIFY(page.shows(true));
        page.waitForPolls(1);
        QVERIFY(!page.tab->relaunchButton()->isVisible());

        // A hint earned before leaving survives leaving and coming back.
        Page earned(false);
        earned.tab->show();
        earned.permission.granted = true;
        QTRY_VERIFY_WITH_TIMEOUT(earned.tab->needsRelaunchHint(), 2500);
        earned.tab->hide();
        earned.tab->show();
        QVERIFY(earned.tab->relaunchButton()->isVisible());
    }

    void desktopSettingsProgram_data() {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("chosen");
        const QStringList both = {"gnome-control-center", "systemsettings"};
        // Desktop names are colon-separated. An earlier name wins over a later one, and matching
        // ignores case, as the "x-cinnamon:gnome" row shows. An unknown desktop falls back to any
        // known installed program, and an empty string means none was found.
        QTest::newRow("GNOME") << "ubuntu:GNOME" << both << "/usr/bin/gnome-control-center";
        QTest::newRow("KDE") << "KDE" << both << "/usr/bin/systemsettings";
        QTest::newRow("Plasma 5 name")
            << "KDE" << QStringList{"systemsettings5"} << "/usr/bin/systemsettings5";
        QTest::newRow("case and order")
            << "x-cinnamon:gnome" << QStringList{"gnome-control-center", "cinnamon-settings"}
            << "/usr/bin/cinnamon-settings";
        QTest::newRow("unknown desktop, something known")
            << "i3" << QStringList{"systemsettings"} << "/usr/bin/systemsettings";
        QTest::newRow("nothing installed") << "GNOME" << QStringList{} << "";
    }
    void desktopSettingsProgram() {
        QFETCH(QString, desktop);
        QFETCH(QStringList, installed);
        QFETCH(QString, chosen);
        // Answers /usr/bin/<name> for names in the installed list and an empty string otherwise,
        // so program() can only choose from that list.
        const auto find = [&](const QString& name) {
            return installed.contains(name) ? "/usr/bin/" + name : QString();
        };
        QCOMPARE(DesktopSettings::program(desktop, find), chosen);
    }

    void requestAccessAsksThePlatform() {
        Page page(false);
        page.tab->show();
        QTest::mouseClick(page.tab->requestAccessButton(), Qt::LeftButton);
        // One click on Request Access makes exactly one request to the platform.
        QCOMPARE(page.permission.requests, 1);
    }

    void pollingStopsWithThePage() {
        auto page = std::make_unique<Page>(false);
        page->tab->show();
        // The tab is destroyed while its poll timer is running. The 1200 ms wait lets a poll come
        // due; the test has no assertion and passes if the process keeps running.
        page->tab.reset(); // the window goes away while polling
        QTest::qWait(1200);
    }

    // Relaunch starts a new instance and ends this one 0.3 s after the launch was
    // reported, also when it failed.
    void relaunchEndsThisInstance_data() {
        QTest::addColumn<bool>("launchFails");
        QTest::newRow("launched") << false;
        QTest::newRow("launch failed") << true;
    }
    void relaunchEndsThisInstance() {
        QFETCH(bool, launchFails);
        Page page(false);
        if (launchFails)
            page.relauncher.failure = QStringLiteral("no such file");
        page.tab->show();
        page.permission.granted = true;
        QTRY_VERIFY_WITH_TIMEOUT(page.tab->relaunchButton()->isVisible(), 2500);

        QElapsedTimer sinceReport;
        // The click is queued so that it runs inside the event loop started below. Relaunch is
        // expected to end that loop with exit code 0.
        QTimer::singleShot(0, page.tab.get(), [&] {
            QTest::mouseClick(page.tab->relaunchButton(), Qt::LeftButton);
            QCOMPARE(page.relauncher.launches, 1);
            // The fake reports on the next turn; start timing there.
            QTimer::singleShot(0, page.tab.get(), [&] { sinceReport.start(); });
        });
        QTimer safetyNet;
        // Ends the loop with code 1 after 5 s, so a relaunch that never quits fails the exec()
        // comparison instead of hanging.
        safetyNet.callOnTimeout([] { QCoreApplication::exit(1); });
        safetyNet.start(5000);
        QCOMPARE(QCoreApplication::exec(), 0);
        // 280 ms checks the 0.3 s delay, leaving 20 ms for timer jitter.
        QVERIFY2(sinceReport.elapsed() >= 280, qPrintable(QString::number(sinceReport.elapsed())));
        // Ending this instance must not trigger a second launch, even when the first one failed.
        QCOMPARE(page.relauncher.launches, 1);
    }
};

QTEST_MAIN(PermissionsTabTest)
#include "PermissionsTabTest.moc"
