// SPDX-License-Identifier: Apache-2.0
#include "settings/LaunchAtLoginToggle.h"

#include "fakes/FakePlatform.h"
#include "platform/x11/AutostartLoginItemService.h"
#include "settings/CheckboxToggle.h"
#include "settings/WarningRow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every error message the toggle shows ends with this text. The expected message is built as
// "Couldn't <verb> launch-at-login: <reason>" followed by kSuffix.
const QString kSuffix = QStringLiteral(". Try from your desktop's startup applications settings.");

// Reaches the checkbox inside the CheckboxToggle, so a click lands on the box itself rather than
// on the title area.
QCheckBox* box(LaunchAtLoginToggle& t) {
    return t.toggle()->checkBox();
}

// Lets queued work (the deferred re-read) run, several turns deep.
void settle() {
    // Five turns are used because the deferred re-read may queue further work of its own. A single
    // processEvents call could return before that work runs.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class LaunchAtLoginToggleTest : public QObject {
    Q_OBJECT

private slots:
    void labels() {
        FakeLoginItemService service;
        LaunchAtLoginToggle toggle(service);
        QCOMPARE(toggle.toggle()->title(), QStringLiteral("Launch at login"));
        QCOMPARE(toggle.toggle()->description(),
                 QStringLiteral("Start Lettrix automatically when you log in."));
    }

    void showsTheReportedStatus_data() {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("enabled") << true;
        QTest::newRow("not enabled") << false;
    }
    // Constructing and showing the toggle reads the service. The test checks that the fake's value
    // is unchanged, so an appearance must never write the status back.
    void showsTheReportedStatus() {
        QFETCH(bool, enabled);
        FakeLoginItemService service;
        service.enabled = enabled;
        LaunchAtLoginToggle toggle(service);
        toggle.show();
        QCOMPARE(toggle.isOn(), enabled);
        QCOMPARE(service.enabled, enabled); // reading changes nothing
        QVERIFY(!toggle.warningRow()->isVisible());
    }

    void checkingRegisters() {
        FakeLoginItemService service;
        LaunchAtLoginToggle toggle(service);
        toggle.show();
        // A click on the box goes through the service. Success leaves errorMessage() as an empty
        // optional and keeps the warning row hidden.
        QTest::mouseClick(box(toggle), Qt::LeftButton);
        QVERIFY(service.enabled);
        QVERIFY(toggle.isOn());
        QVERIFY(!toggle.errorMessage());
        QVERIFY(!toggle.warningRow()->isVisible());
        // Clicking the title works like clicking the box.
        QTest::mouseClick(toggle.toggle(), Qt::LeftButton, {},
                          QPoint(toggle.toggle()->width() / 2, 4));
        // The second click is aimed at (width/2, 4), near the top of the toggle where the title
        // is. It must flip the state just as the box did.
        QVERIFY(!service.enabled);
        QVERIFY(!toggle.isOn());
    }

    void refusedRequestShowsWhyAndTheBoxReturns_data() {
        QTest::addColumn<bool>("enabledBefore");
        QTest::addColumn<QString>("verb");
        QTest::newRow("enable refused") << false << "enable";
        QTest::newRow("disable refused") << true << "disable";
    }
    void refusedRequestShowsWhyAndTheBoxReturns() {
        QFETCH(bool, enabledBefore);
        QFETCH(QString, verb);
        FakeLoginItemService service;
        service.enabled = enabledBefore;
        LaunchAtLoginToggle toggle(service);
        toggle.show();
        // The failure is set only after show(), so the first read succeeds and only the click's
        // request is refused.
        service.failure = QStringLiteral("the folder is read-only");
        QTest::mouseClick(box(toggle), Qt::LeftButton);

        // With enabledBefore false, verb is "enable", giving "Couldn't enable launch-at-login: the
        // folder is read-only. Try from your desktop's startup applications settings."
        const QString message =
            "Couldn't " + verb + " launch-at-login: the folder is read-only" + kSuffix;
        QCOMPARE(toggle.errorMessage(), std::optional<QString>(message));
        QVERIFY(toggle.warningRow()->isVisible());
        QCOMPARE(toggle.warningRow()->message(), message);
        // The box returns to its old state asynchronously, so QTRY keeps polling until isOn()
        // matches enabledBefore again.
        QTRY_COMPARE(toggle.isOn(), enabledBefore);
        // Putting the box back asks nothing more, so the reason stays in view.
        settle();
        QCOMPARE(toggle.errorMessage(), std::optional<QString>(message));
        // The fake's value is untouched, so the refused request changed nothing at the service.
        QCOMPARE(service.enabled, enabledBefore);

        // A later request that succeeds removes the row.
        service.failure.reset();
        // With the failure cleared, the same click now flips the service to the opposite state and
        // clears both the message and the row.
        QTest::mouseClick(box(toggle), Qt::LeftButton);
        QCOMPARE(service.enabled, !enabledBefore);
        QVERIFY(!toggle.errorMessage());
        QVERIFY(!toggle.warningRow()->isVisible());
    }

    // Hiding and showing again must make the toggle take the service's current value, not the
    // value it showed last time.
    void eachAppearanceReadsTheStatusAgain() {
        FakeLoginItemService service;
        service.enabled = true;
        LaunchAtLoginToggle toggle(service);
        toggle.show();
        QVERIFY(toggle.isOn());
        toggle.hide();
        service.enabled = false; // removed behind our back
        toggle.show();
        QVERIFY(!toggle.isOn());

        // A change found on appearance is a change like any other: it is applied.
        toggle.hide();
        service.enabled = true;
        service.failure = QStringLiteral("nope");
        toggle.show();
        // When the service reports enabled at appearance, the toggle requests enable through the
        // service. The fake refuses with "nope", yet isOn() stays true and the message names the
        // enable verb.
        QVERIFY(toggle.isOn());
        QCOMPARE(toggle.errorMessage(),
                 std::optional<QString>("Couldn't enable launch-at-login: nope" + kSuffix));
    }

    // The real autostart entry, in a private configuration folder.
    void withTheDesktopAutostartFolder() {
        QTemporaryDir config;
        // XDG_CONFIG_HOME is pointed at the temporary folder, so the real service writes its entry
        // under <tmp>/autostart. The variable is unset at the end of the test.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        const QString entry = config.path() + "/autostart/com.lx.lettrix.desktop";
        platform::x11::AutostartLoginItemService service;
        LaunchAtLoginToggle toggle(service);
        toggle.show();
        QVERIFY(!toggle.isOn());

        QTest::mouseClick(box(toggle), Qt::LeftButton);
        QVERIFY(QFile::exists(entry));
        QVERIFY(service.isEnabled());
        // Pulls the Exec= value out of the written desktop entry and parses it with execArguments.
        // If no Exec line exists, an empty string is passed. The parsed command must be exactly
        // this test binary's path.
        const std::optional<QStringList> command =
            platform::x11::AutostartLoginItemService::execArguments([&] {
                QFile f(entry);
                f.open(QIODevice::ReadOnly);
                for (const QByteArray& line : f.readAll().split('\n'))
                    if (line.startsWith("Exec="))
                        return QString::fromUtf8(line.mid(5));
                return QString();
            }());
        QCOMPARE(command,
                 std::optional<QStringList>(QStringList{QCoreApplication::applicationFilePath()}));

        QTest::mouseClick(box(toggle), Qt::LeftButton);
        // Disabling deletes the entry file rather than leaving it in place.
        QVERIFY(!QFile::exists(entry));
        QVERIFY(!toggle.errorMessage());

        // An autostart "folder" that is a plain file cannot hold the entry.
        QVERIFY(QDir(config.path() + "/autostart").removeRecursively());
        QFile blocker(config.path() + "/autostart");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QTest::mouseClick(box(toggle), Qt::LeftButton);
        QVERIFY(toggle.errorMessage());
        QVERIFY2(toggle.errorMessage()->startsWith("Couldn't enable launch-at-login: "),
                 qPrintable(*toggle.errorMessage()));
        QVERIFY(toggle.errorMessage()->endsWith(kSuffix));
        QVERIFY(toggle.warningRow()->isVisible());
        // The box is put back asynchronously. After settle() the warning row must still be showing
        // the reason.
        QTRY_VERIFY(!toggle.isOn());
        settle();
        QVERIFY(toggle.warningRow()->isVisible());
        qunsetenv("XDG_CONFIG_HOME");
    }
};

QTEST_MAIN(LaunchAtLoginToggleTest)
#include "LaunchAtLoginToggleTest.moc"
