// SPDX-License-Identifier: Apache-2.0
// `lettrix --capture` and its kin as a user's desktop runs them: separate processes
// against the real app under a private Xvfb.
#include "e2e/Desktop.h"
#include "e2e/LettrixProcess.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Desktop;

namespace {

const QString kOverlay = QStringLiteral("Lettrix selection");
const QString kSettings = QStringLiteral("Lettrix — Settings");
// Used only as the owner of the files planted in anotherUsersChannelIsRefused. The error text
// checked there names this number.
constexpr uid_t kOtherUser = 12345;

// The defaults, exitCode -1 and crashed true, are what a run that never ended returns. A timeout
// therefore fails both the crash check and any exit-code comparison.
struct Outcome {
    int exitCode = -1;
    bool crashed = true;
    QString out;
    QString err;
};

// One short-lived `lettrix ARGS` run to its end.
Outcome run(const QStringList& arguments, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(LETTRIX_BINARY), arguments);
    Outcome outcome;
    // A run still going after 30 s is killed and reaped without reading its output. err carries a
    // marker so that a failing check prints why.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        outcome.err = QStringLiteral("(did not end)");
        return outcome;
    }
    outcome.exitCode = process.exitCode();
    // A run that ended by a signal counts as crashed. QProcess gives no useful exit code in that
    // case.
    outcome.crashed = process.exitStatus() != QProcess::NormalExit;
    outcome.out = QString::fromUtf8(process.readAllStandardOutput());
    outcome.err = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

// The path is built from each LettrixProcess's own runtime directory, so separate homes never
// share a socket.
QString socketOf(const LettrixProcess& app) {
    return app.runtimeDir() + QStringLiteral("/lettrix/command.socket");
}

// The instance takes commands once its socket is there.
bool listening(const LettrixProcess& app) {
    // Only checks that the path exists, so a planted or leftover file at that path also counts.
    return QFileInfo(socketOf(app)).exists();
}

// Taken by value so the caller's environment is left intact. With both variables gone, the child
// has neither an X11 nor a Wayland display to find.
QProcessEnvironment withoutDisplay(QProcessEnvironment env) {
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

// D-Bus processes started from an app with this runtime directory (they inherit its
// environment): what an autolaunched session bus leaves behind.
QStringList busProcessesOf(const LettrixProcess& app) {
    QStringList found;
    // Compared whole against each NUL-separated entry of /proc/PID/environ. A process counts only
    // if its XDG_RUNTIME_DIR equals this app's runtime directory exactly.
    const QByteArray wanted = "XDG_RUNTIME_DIR=" + QFile::encodeName(app.runtimeDir());
    // Every directory under /proc is tried. Entries whose comm cannot be opened, or whose name
    // does not start with "dbus-", drop out.
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QByteArray name = comm.readAll().trimmed();
        if (!name.startsWith("dbus-"))
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        // A process whose environ cannot be read is passed over. Each match is listed as "PID
        // name" so a failure message shows what was left.
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(wanted))
            found << pid + QLatin1Char(' ') + QString::fromLatin1(name);
    }
    return found;
}

} // namespace

// Each case makes its own LettrixProcess home, so runtime directories, locks and sockets never
// carry over between cases. Window titles are matched exactly through visibleWindows.
class CommandLineTest : public QObject {
    Q_OBJECT

    static bool needRoot() { return ::geteuid() == 0; }

private slots:
    void cleanup() {
        // Whatever a failed case left up must not disturb the next one.
        if (!visibleWindows(kOverlay).isEmpty())
            pressKeys(QStringLiteral("Escape"));
    }

    // Answered at once, with or without a display, and never by starting the app.
    void answersWithoutStarting_data() {
        // Every row below runs twice, with and without a display. out and err are substrings the
        // output must contain.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("display");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        for (const bool display : {false, true}) {
            const char* where = display ? "display" : "no display";
            QTest::addRow("--help, %s", where)
                << QStringList{"--help"} << display << 0 << "Usage: lettrix"
                << "";
            QTest::addRow("--version, %s", where)
                << QStringList{"--version"} << display << 0 << "lettrix "
                << "";
            QTest::addRow("unknown option, %s", where)
                << QStringList{"--capture-now"} << display << 2 << ""
                << "lettrix: unknown option '--capture-now'";
            QTest::addRow("stray word, %s", where) << QStringList{"settings"} << display << 2 << ""
                                                   << "unexpected argument";
            QTest::addRow("two commands, %s", where)
                << QStringList{"--capture", "--quit"} << display << 2 << ""
                << "only one of";
        }
        // This row has a display only, and must end with exit 0 even though nothing answers.
        QTest::newRow("--quit with nothing running") << QStringList{"--quit"} << true << 0 << ""
                                                     << "Lettrix is not running";
    }
    void answersWithoutStarting() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, display);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        // A fresh home with nothing started in it, so no instance exists for the command to reach.
        LettrixProcess home;
        const QProcessEnvironment env =
            display ? home.environment() : withoutDisplay(home.environment());
        const Outcome outcome = run(arguments, env);
        QVERIFY2(!outcome.crashed, qPrintable(outcome.err));
        QCOMPARE(outcome.exitCode, exitCode);
        QVERIFY2(outcome.out.contains(out), qPrintable(outcome.out));
        QVERIFY2(outcome.err.contains(err), qPrintable(outcome.err));
        // contains("") is always true, so an empty expected out is checked separately as a stdout
        // with nothing on it.
        if (out.isEmpty())
            QVERIFY(outcome.out.isEmpty());
        // No instance was ever started: it would have taken the lock.
        QVERIFY(!QFileInfo::exists(home.runtimeDir() + QStringLiteral("/lettrix.lock")));
    }

    void noDisplayIsOneLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("display");  // empty: none set
        QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM; empty: unset
        QTest::addColumn<QString>("says");
        const QString none = QStringLiteral("lettrix: no X11 or Wayland display found");
        QTest::newRow("no display set") << QStringList{} << ""
                                        << "" << none;
        QTest::newRow("--capture, no display set") << QStringList{"--capture"} << ""
                                                   << "" << none;
        QTest::newRow("--settings, no display set") << QStringList{"--settings"} << ""
                                                    << "" << none;
        // The message must also name this display string, as checked below.
        QTest::newRow("display that is not there") << QStringList{} << ":4095"
                                                   << "" << none;
        // An unknown QT_QPA_PLATFORM makes Qt fail to load a platform plugin. The app must still
        // print a single line and exit 1 rather than crash.
        QTest::newRow("platform Qt does not have")
            << QStringList{} << ""
            << "no-such-platform"
            << "lettrix: cannot start: Could not find the Qt platform plugin";
    }
    void noDisplayIsOneLine() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, display);
        QFETCH(QString, platform);
        QFETCH(QString, says);
        LettrixProcess home;
        // Starts from an environment with no display and adds back only what the row sets.
        QProcessEnvironment env = withoutDisplay(home.environment());
        if (!display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), display);
        if (!platform.isEmpty())
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        const Outcome outcome = run(arguments, env);
        QVERIFY2(!outcome.crashed, qPrintable(outcome.err));
        QCOMPARE(outcome.exitCode, 1);
        // Empty pieces are skipped, so a trailing newline does not count. Exactly one non-empty
        // line is allowed on stderr.
        const QStringList lines = outcome.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(says), qPrintable(lines.first()));
        if (!display.isEmpty())
            QVERIFY(lines.first().contains(display));
    }

    // The running instance does what it is told, and --quit returns once it has ended.
    void commandsReachTheRunningInstance() {
        LettrixProcess app;
        QVERIFY(app.start());
        // Commands are sent only once the socket exists, which is when the instance takes them.
        QTRY_VERIFY_WITH_TIMEOUT(listening(app), 20000);
        const QProcessEnvironment env = app.environment();

        // This process exits 0 once it has handed the command over. The overlay is shown by the
        // running instance, so it is polled separately.
        Outcome outcome = run({QStringLiteral("--capture")}, env);
        QCOMPARE(outcome.exitCode, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!visibleWindows(kOverlay).isEmpty(), 10000);
        QVERIFY(pressKeys(QStringLiteral("Escape")));
        QTRY_VERIFY_WITH_TIMEOUT(visibleWindows(kOverlay).isEmpty(), 10000);

        // Again: the cancelled selection left nothing in the way. Given once more while
        // selecting, the command cancels, as the shortcut does.
        QCOMPARE(run({QStringLiteral("-c")}, env).exitCode, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!visibleWindows(kOverlay).isEmpty(), 10000);
        // A second --capture while the overlay is up closes it instead of opening another.
        QCOMPARE(run({QStringLiteral("--capture")}, env).exitCode, 0);
        QTRY_VERIFY_WITH_TIMEOUT(visibleWindows(kOverlay).isEmpty(), 10000);

        outcome = run({QStringLiteral("--settings")}, env);
        QCOMPARE(outcome.exitCode, 0);
        QTRY_COMPARE_WITH_TIMEOUT(visibleWindows(kSettings).size(), 1, 10000);

        // --quit must return with nothing on stderr, and the instance must have ended normally
        // with code 0 and removed its socket.
        outcome = run({QStringLiteral("--quit")}, env);
        QCOMPARE(outcome.exitCode, 0);
        QVERIFY2(outcome.err.isEmpty(), qPrintable(outcome.err));
        QVERIFY(app.process().waitForFinished(5000));
        QCOMPARE(app.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.process().exitCode(), 0);
        QVERIFY(!QFileInfo::exists(socketOf(app)));
    }

    // With nothing running, the command starts Lettrix, which then does it.
    void commandStartsLettrix_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("window");
        QTest::newRow("--capture") << "--capture" << kOverlay;
        QTest::newRow("--settings") << "--settings" << kSettings;
    }
    void commandStartsLettrix() {
        QFETCH(QString, option);
        QFETCH(QString, window);
        LettrixProcess app;
        // The launch itself becomes the instance and carries out the option it was started with.
        QVERIFY(app.start({option}));
        QTRY_VERIFY_WITH_TIMEOUT(!visibleWindows(window).isEmpty(), 20000);
        // Once the window is up, the process is still running and listening: it stayed as the
        // instance instead of ending after the command.
        QCOMPARE(app.process().state(), QProcess::Running);
        QVERIFY(listening(app));
        // Only the overlay needs dismissing here; the settings window is left for --quit to close.
        if (window == kOverlay) {
            QVERIFY(pressKeys(QStringLiteral("Escape")));
            QTRY_VERIFY_WITH_TIMEOUT(visibleWindows(kOverlay).isEmpty(), 10000);
        }
        QCOMPARE(run({QStringLiteral("--quit")}, app.environment()).exitCode, 0);
        QVERIFY(app.process().waitForFinished(5000));
        QCOMPARE(app.process().exitCode(), 0);
    }

    // Two launches at once with nothing running: one becomes the instance, the other
    // hands it the command once it listens, and ends.
    void simultaneousLaunchesLeaveOneInstance() {
        LettrixProcess first;
        // Both share one home, and so one runtime directory, lock and socket path. Which of the
        // two wins is not fixed.
        LettrixProcess second(first.home());
        QVERIFY(first.start({QStringLiteral("--settings")}));
        QVERIFY(second.start({QStringLiteral("--settings")}));
        LettrixProcess* ended = nullptr;
        // Polls until either process has ended. The assignment inside the condition records which
        // one, and if neither ends within 30 s the check fails.
        QTRY_VERIFY_WITH_TIMEOUT((ended = first.process().state() == QProcess::NotRunning ? &first
                                          : second.process().state() == QProcess::NotRunning
                                              ? &second
                                              : nullptr),
                                 30000);
        // Whichever did not end is the instance.
        LettrixProcess& instance = ended == &first ? second : first;
        QCOMPARE(ended->process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(ended->process().exitCode(), 0);
        // Both launches asked for settings, yet exactly one window must be up.
        QTRY_COMPARE_WITH_TIMEOUT(visibleWindows(kSettings).size(), 1, 10000);
        QCOMPARE(instance.process().state(), QProcess::Running);
        QCOMPARE(run({QStringLiteral("--quit")}, instance.environment()).exitCode, 0);
        QVERIFY(instance.process().waitForFinished(5000));
    }

    // A channel that is not this user's own is never talked to; the app itself still
    // runs, and takes commands where its own directory allows.
    void anotherUsersChannelIsRefused_data() {
        QTest::addColumn<bool>("foreignDirectory");
        QTest::addColumn<bool>("appListens"); // once started, in spite of the plant
        QTest::newRow("another user's directory") << true << false;
        QTest::newRow("another user's socket") << false << true;
    }
    void anotherUsersChannelIsRefused() {
        QFETCH(bool, foreignDirectory);
        QFETCH(bool, appListens);
        // lchown to another uid needs root, so the case is skipped for other users.
        if (!needRoot())
            QSKIP("planting another user's files needs root");
        LettrixProcess app;
        const QString dir = app.runtimeDir() + QStringLiteral("/lettrix");
        // The app's directory is made in advance with mode 0700. A real listening socket is then
        // bound at the command path inside it.
        QVERIFY(QDir().mkdir(dir));
        QCOMPARE(::chmod(QFile::encodeName(dir).constData(), 0700), 0);
        const QByteArray socketPath = QFile::encodeName(socketOf(app));
        const int planted = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
        QCOMPARE(::bind(planted, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        QCOMPARE(::listen(planted, 4), 0);
        // The row decides which node gets the foreign owner: the directory or the socket. lchown
        // changes the node itself, even if it were a link.
        const QByteArray owned = foreignDirectory ? QFile::encodeName(dir) : socketPath;
        QCOMPARE(::lchown(owned.constData(), kOtherUser, kOtherUser), 0);

        const QProcessEnvironment env = app.environment();
        // The planted socket is still listening during this run, so a connection would succeed. It
        // is closed right after.
        Outcome outcome = run({QStringLiteral("--capture")}, env);
        ::close(planted);
        QVERIFY(!outcome.crashed);
        // The client must refuse with exit 1 and name the foreign uid. It must neither open the
        // overlay nor become an instance, as the absent lock file shows.
        QCOMPARE(outcome.exitCode, 1);
        QVERIFY2(outcome.err.contains(QStringLiteral("user id 12345")), qPrintable(outcome.err));
        QVERIFY(visibleWindows(kOverlay).isEmpty());
        QVERIFY(!QFileInfo::exists(app.runtimeDir() + QStringLiteral("/lettrix.lock")));

        // The app still starts despite the plant. The lock file is the sign that it did.
        QVERIFY(app.start());
        QTRY_VERIFY_WITH_TIMEOUT(
            QFileInfo::exists(app.runtimeDir() + QStringLiteral("/lettrix.lock")), 20000);
        if (appListens) {
            // The stale socket in its own directory is replaced by one of its own.
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(socketOf(app)).ownerId() == ::geteuid(), 20000);
            QCOMPARE(run({QStringLiteral("--settings")}, env).exitCode, 0);
            QTRY_COMPARE_WITH_TIMEOUT(visibleWindows(kSettings).size(), 1, 10000);
        } else {
            // With a foreign directory, a later command still fails with exit 1 and no window,
            // even though the app is running.
            outcome = run({QStringLiteral("--settings")}, env);
            QCOMPARE(outcome.exitCode, 1);
            QVERIFY(visibleWindows(kSettings).isEmpty());
        }
        // In both rows the instance keeps running.
        QCOMPARE(app.process().state(), QProcess::Running);
    }

    // Without a tray (this display has none), the first start opens the settings window
    // once, saying how to come back to it; every start warns on stderr, log channels off.
    void withoutTrayTheFirstStartShowsSettings() {
        LettrixProcess app(QString(), true);
        QProcessEnvironment env = app.environment();
        // QT_LOGGING_RULES is removed from the helper's environment so the warning is counted with
        // the log channels as the app has them by default.
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
        QVERIFY(app.start({}, env));
        QTRY_COMPARE_WITH_TIMEOUT(visibleWindows(kSettings).size(), 1, 20000);
        // Taller than without the notice, by the notice's lines.
        QVERIFY2(visibleWindows(kSettings).first().height() > 360,
                 qPrintable(QString::number(visibleWindows(kSettings).first().height())));
        QTRY_VERIFY_WITH_TIMEOUT(listening(app), 20000);
        QCOMPARE(run({QStringLiteral("--quit")}, env).exitCode, 0);
        QVERIFY(app.process().waitForFinished(5000));
        // The output of the first start, read after it has ended. The tray warning must appear
        // exactly once.
        const QStringList first = app.lines();
        QCOMPARE(first.filter(QStringLiteral("lettrix: warning: no system tray found")).size(), 1);

        // Reuses the same home, so whatever the first start left there is what the second start
        // sees.
        LettrixProcess again(app.home());
        QVERIFY(again.start({}, env));
        QTRY_VERIFY_WITH_TIMEOUT(listening(again), 20000);
        // Shown once: by the time the instance listens, a window opened at launch is mapped.
        QTest::qWait(500);
        QVERIFY(visibleWindows(kSettings).isEmpty());
        QCOMPARE(run({QStringLiteral("--quit")}, env).exitCode, 0);
        QVERIFY(again.process().waitForFinished(5000));
        // The warning is printed again on this start, even though the window is not shown.
        QCOMPARE(
            again.lines().filter(QStringLiteral("lettrix: warning: no system tray found")).size(),
            1);
    }

    // Without a session bus, nothing is started that stays after Lettrix.
    void noSessionBusLeavesNothingBehind() {
        LettrixProcess app;
        QProcessEnvironment env = app.environment();
        // With no DBUS_SESSION_BUS_ADDRESS, the app has no session bus to connect to.
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        QVERIFY(app.start({}, env));
        QTRY_VERIFY_WITH_TIMEOUT(listening(app), 20000);
        QCOMPARE(run({QStringLiteral("--settings")}, env).exitCode, 0);
        QTRY_COMPARE_WITH_TIMEOUT(visibleWindows(kSettings).size(), 1, 10000);
        QCOMPARE(run({QStringLiteral("--quit")}, env).exitCode, 0);
        QVERIFY(app.process().waitForFinished(5000));
        // Checked only after the app has ended. Any dbus- process still carrying this runtime
        // directory outlived it.
        const QStringList left = busProcessesOf(app);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(", "))));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    CommandLineTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "CommandLineTest.moc"
