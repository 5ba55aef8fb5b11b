// SPDX-License-Identifier: Apache-2.0
#include "platform/x11/AutostartLoginItemService.h"
#include "support/X11TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using platform::x11::AutostartLoginItemService;

namespace {

// A program that records the path it was started as, so a launch through the entry
// shows which file really ran.
QString writeProbe(const QString& path) {
    // Creates every folder on the way, including names with spaces, shell characters or non-ASCII
    // letters.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // $0 is the path the shell was started as. Writing it to the file named in
    // LETTRIX_PROBE_MARKER shows which path the launch really used.
    file.write("#!/bin/sh\nprintf '%s' \"$0\" > \"$LETTRIX_PROBE_MARKER\"\n");
    file.close();
    // Owner-only execute permission is enough for gio launch, run as the same user, to start the
    // script.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // An empty string means the probe was written; otherwise the file's error text is returned,
    // and the test compares the result to QString().
    return {};
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    // A file that does not exist yet reads as empty, so QTRY_COMPARE keeps polling until the probe
    // has written the marker.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeText(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Counts as success only when every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

class LoginItemServiceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home;

    QString config() const { return home->filePath("config"); }
    // The entry's expected path and file name under the temporary config folder. The service's
    // entryPath() must equal it.
    QString entry() const { return config() + "/autostart/com.lx.lettrix.desktop"; }

private slots:
    // Each test gets a new temporary folder and points XDG_CONFIG_HOME into it, so the service
    // writes its entry there and not in the real config folder.
    void init() {
        home = std::make_unique<QTemporaryDir>();
        QVERIFY(home->isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config()));
    }

    void enableWritesAnEntryThatStartsThisProgram_data() {
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << "bin";
        QTest::newRow("spaces") << "My Programs/Lettrix 1.0";
        QTest::newRow("shell characters") << "a'b\"c$HOME`id`;d&e|f<g>h*i?j#k(l)m~n";
        QTest::newRow("backslashes") << "x\\y\\\\z\\";
        QTest::newRow("non-ASCII") << "Programme/Grüße 日本";
    }
    void enableWritesAnEntryThatStartsThisProgram() {
        QFETCH(QString, folder);
        const QString program = home->filePath("apps/" + folder + "/lettrix");
        QCOMPARE(writeProbe(program), QString());

        AutostartLoginItemService service(program);
        QCOMPARE(service.entryPath(), entry());
        QVERIFY(!service.isEnabled());
        QCOMPARE(service.enable(), std::nullopt);
        QVERIFY(QFile::exists(entry()));
        QVERIFY(service.isEnabled());
        // A service for a different program path must not see this entry as its own.
        QVERIFY(!AutostartLoginItemService(home->filePath("apps/other/lettrix")).isEnabled());

        // The desktop's own tools agree: the entry is valid and its command runs
        // exactly this file, as one argument.
        const QString validation = X11TestSupport::output(
            QStringLiteral("desktop-file-validate '%1' 2>&1; echo status=$?").arg(entry()));
        // The output is trimmed and must be exactly status=0, so any warning the validator prints
        // also fails the test.
        QCOMPARE(validation.trimmed(), QStringLiteral("status=0"));
        const QString marker = home->filePath("marker");
        // gio launch runs the entry the way a desktop would at login. The marker variable is
        // passed through to the probe.
        QProcess gio;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LETTRIX_PROBE_MARKER", marker);
        gio.setProcessEnvironment(env);
        gio.start("gio", {"launch", entry()});
        QVERIFY(gio.waitForFinished(10000));
        QCOMPARE(gio.exitCode(), 0);
        // Polled, because the probe may write the marker only after gio has already exited.
        QTRY_COMPARE(QString::fromUtf8(readAll(marker)), program);
    }

    void disableRemovesTheEntry() {
        // This path is never created: enable and disable only write and remove the entry, so the
        // program file need not exist.
        AutostartLoginItemService service("/usr/bin/lettrix");
        QCOMPARE(service.enable(), std::nullopt);
        QVERIFY(service.isEnabled());
        QCOMPARE(service.disable(), std::nullopt);
        QVERIFY(!QFile::exists(entry()));
        QVERIFY(!service.isEnabled());
        QCOMPARE(service.disable(), std::nullopt); // nothing left to remove is no failure
    }

    // Each row gives the raw contents of an entry file and whether isEnabled must report it as
    // this program's active entry.
    void statusFollowsTheEntry_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("enabled");
        const QByteArray head = "[Desktop Entry]\nType=Application\nName=Lettrix\n";
        QTest::newRow("ours") << head + "Exec=\"/usr/bin/lettrix\"\n" << true;
        // A field code after the program does not stop the match, and neither does a missing pair
        // of quotes.
        QTest::newRow("unquoted, with a field code") << head + "Exec=/usr/bin/lettrix %U\n" << true;
        QTest::newRow("hidden") << head + "Exec=/usr/bin/lettrix\nHidden=true\n" << false;
        QTest::newRow("switched off in place")
            << head + "Exec=/usr/bin/lettrix\nX-GNOME-Autostart-enabled=false\n"
            << false;
        QTest::newRow("another program") << head + "Exec=/usr/bin/lettrix-old\n" << false;
        // Only the first argument of Exec is compared. Here it is env, so the entry is not this
        // program's.
        QTest::newRow("program as an argument") << head + "Exec=env /usr/bin/lettrix\n" << false;
        QTest::newRow("no Exec") << head << false;
        QTest::newRow("unterminated quote") << head + "Exec=\"/usr/bin/lettrix\n" << false;
        // An Exec line outside the [Desktop Entry] group is ignored.
        QTest::newRow("other group only")
            << QByteArray("[Other]\nExec=/usr/bin/lettrix\n") << false;
        QTest::newRow("empty file") << QByteArray() << false;
    }
    void statusFollowsTheEntry() {
        QFETCH(QByteArray, content);
        QFETCH(bool, enabled);
        QVERIFY(writeText(entry(), content));
        QCOMPARE(AutostartLoginItemService("/usr/bin/lettrix").isEnabled(), enabled);
    }

    // blocker is a path under the config folder that is written as a plain file before enable()
    // runs. mentions is text the error message must contain.
    void failuresAreDescribed_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("blocker"); // made a plain file so nothing can be written
        QTest::addColumn<QString>("mentions");
        QTest::newRow("autostart folder is a file") << "/usr/bin/lettrix"
                                                    << "autostart"
                                                    << "autostart";
        // A file at autostart/…desktop/x makes the entry's own path a folder, so it cannot be
        // written as a file.
        QTest::newRow("entry is a folder") << "/usr/bin/lettrix"
                                           << "autostart/com.lx.lettrix.desktop/x"
                                           << "com.lx.lettrix.desktop";
        // A newline would start a new key line in the entry, so enable() must refuse this path.
        QTest::newRow("newline in the path")
            << "/opt/evil\nExec=/bin/sh" << QString() << "/opt/evil";
        QTest::newRow("relative path") << "lettrix" << QString() << "lettrix";
        QTest::newRow("percent sign in the path") << "/opt/100%/lettrix" << QString() << "100%";
    }
    void failuresAreDescribed() {
        QFETCH(QString, program);
        QFETCH(QString, blocker);
        QFETCH(QString, mentions);
        // Rows with an empty blocker test the program path alone and create nothing beforehand.
        if (!blocker.isEmpty())
            QVERIFY(writeText(config() + "/" + blocker, "x"));
        AutostartLoginItemService service(program);
        const std::optional<QString> error = service.enable();
        QVERIFY(error);
        QVERIFY2(error->contains(mentions), qPrintable(*error));
        QVERIFY(!service.isEnabled());
        // isFile is checked rather than exists, because in the "entry is a folder" row a folder of
        // that name is present.
        QVERIFY(!QFileInfo(entry()).isFile());
    }

    // Each row gives a program path whose quoted Exec value must split back into exactly that one
    // argument.
    void execValueRoundTrips_data() {
        QTest::addColumn<QString>("program");
        QTest::newRow("plain") << "/usr/bin/lettrix";
        QTest::newRow("every reserved character")
            << QStringLiteral("/a b\"c'd\\e>f<g~h|i&j;k$l*m?n#o(p)q`r");
        QTest::newRow("double backslash") << QStringLiteral("/x\\\\y");
    }
    void execValueRoundTrips() {
        QFETCH(QString, program);
        const std::optional<QString> value = AutostartLoginItemService::execValue(program);
        QVERIFY(value);
        // No newline may appear, so the value fits on the single line of an Exec key.
        QVERIFY(!value->contains('\n'));
        QCOMPARE(AutostartLoginItemService::execArguments(*value), QStringList{program});
    }
};

QTEST_GUILESS_MAIN(LoginItemServiceTest)
#include "LoginItemServiceTest.moc"
