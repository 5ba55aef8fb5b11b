// SPDX-License-Identifier: Apache-2.0
#include "common/LogContract.h"
#include "support/X11TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <csignal>

namespace {

// One user of the relaunch harness: home, runtime directory, the permission file and
// the log all processes of that user append to, one line each "pid category: message".
struct User {
    QTemporaryDir dir;
    QString runtime() const { return dir.filePath("run"); }
    QString permissionFile() const { return dir.filePath("permission"); }
    QString settingsFile() const { return dir.filePath("settings"); }
    QString logFile() const { return dir.filePath("log"); }

    User() {
        QDir(dir.path()).mkpath("run");
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Whatever a failed test left running of this user: ours to end.
    ~User() {
        for (const pid_t pid : instances())
            ::kill(pid, SIGKILL);
    }

    void setPermission(const QByteArray& state) const { write(permissionFile(), state); }

    static void write(const QString& path, const QByteArray& text) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
    }

    std::unique_ptr<QProcess> start(bool withSettings) const {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dir.path());
        env.insert("XDG_RUNTIME_DIR", runtime());
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        env.insert("LETTRIX_TEST_PERMISSION_FILE", permissionFile());
        if (withSettings)
            env.insert("LETTRIX_TEST_SETTINGS", settingsFile());
        env.insert("QT_LOGGING_RULES", "lettrix.*=true");
        env.insert("QT_MESSAGE_PATTERN", "%{pid} %{category}: %{message}");
        process->setProcessEnvironment(env);
        // A file, not a pipe: the new instance inherits it and outlives this process.
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(logFile(), QIODevice::Append);
        process->start(QStringLiteral(RELAUNCH_HARNESS), {});
        return process;
    }

    pid_t lockHolder() const { return pid_t(read(runtime() + "/lettrix.lock").toLongLong()); }

    // Every running harness process of this user. A child an instance forks on its way
    // to run another program (the session bus's autolaunch, the relauncher) shares the
    // executable and environment until its exec succeeds, and without a session bus
    // the autolaunch child never execs at all; it is not an instance.
    QList<pid_t> instances() const {
        const QString exe = QFileInfo(QStringLiteral(RELAUNCH_HARNESS)).canonicalFilePath();
        const QByteArray mine = "XDG_RUNTIME_DIR=" + QFile::encodeName(runtime());
        QHash<pid_t, pid_t> parentOf;
        for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
            bool isPid = false;
            const pid_t pid = pid_t(entry.toLongLong(&isPid));
            if (!isPid || QFileInfo("/proc/" + entry + "/exe").canonicalFilePath() != exe)
                continue;
            QFile environ("/proc/" + entry + "/environ");
            if (!environ.open(QIODevice::ReadOnly))
                continue;
            if (environ.readAll().split('\0').contains(mine) && !isZombie(entry))
                parentOf.insert(pid, parent(entry));
        }
        QList<pid_t> found;
        for (auto it = parentOf.cbegin(); it != parentOf.cend(); ++it)
            if (!parentOf.contains(it.value()))
                found << it.key();
        std::sort(found.begin(), found.end());
        return found;
    }

    static pid_t parent(const QString& pid) {
        const QByteArray stat = read("/proc/" + pid + "/stat");
        const qsizetype close = stat.lastIndexOf(')');
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        return close < 0 || fields.size() < 2 ? 0 : pid_t(fields[1].toLongLong());
    }

    static bool isZombie(const QString& pid) {
        const QByteArray stat = read("/proc/" + pid + "/stat");
        const qsizetype close = stat.lastIndexOf(')');
        return close < 0 || stat.mid(close + 2, 1) == "Z";
    }

    QStringList log(pid_t pid) const {
        QStringList lines;
        const QString prefix = QString::number(pid) + ' ';
        for (const QString& line : QString::fromUtf8(read(logFile())).split('\n'))
            if (line.startsWith(prefix))
                lines << line.mid(prefix.size());
        return lines;
    }
};

// Ends a process this test started, directly or through a relaunch.
void stop(pid_t pid) {
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists("/proc/" + QString::number(pid)) ||
                                 User::isZombie(QString::number(pid)),
                             10000);
}

} // namespace

// A running instance relaunches itself on the real desktop services: a new process
// of the same executable, which takes over the single-instance slot once the old one
// has ended. Afterwards exactly one instance runs, and it is the new one.
class RelaunchTest : public QObject {
    Q_OBJECT

private:
    // Checks the outcome of a relaunch of `old`, then ends the new instance.
    void exactlyTheNewOneRemains(const User& user, QProcess& old) {
        const pid_t oldPid = pid_t(old.processId());
        QVERIFY(old.waitForFinished(20000));
        QCOMPARE(old.exitStatus(), QProcess::NormalExit);
        QCOMPARE(old.exitCode(), 0);

        QTRY_VERIFY_WITH_TIMEOUT(user.lockHolder() != oldPid && user.lockHolder() > 0, 20000);
        const pid_t newPid = user.lockHolder();
        QTRY_COMPARE_WITH_TIMEOUT(user.instances(), QList<pid_t>({newPid}), 10000);

        // The new one launched fully, not as a duplicate, and holds the hot key the old
        // one gave back on its way out.
        QTRY_VERIFY_WITH_TIMEOUT(
            user.log(newPid).contains(QStringLiteral("lettrix.hotkey: %1 Shift+Super+9")
                                          .arg(LogContract::RegisteredShortcut)),
            10000);
        const QStringList lines = user.log(newPid);
        QVERIFY(!lines.filter(LogContract::AnotherInstanceRuns).size());
        QVERIFY(!lines.filter(LogContract::ShortcutRefused).size());
        QVERIFY(user.log(oldPid).contains(
            QStringLiteral("lettrix.app: %1").arg(LogContract::ShuttingDown)));

        stop(newPid);
        QTRY_COMPARE_WITH_TIMEOUT(user.instances(), QList<pid_t>(), 10000);
    }

private slots:
    void initTestCase() { QCOMPARE(X11TestSupport::run(QStringLiteral("setxkbmap us")), 0); }

    void watcherRelaunchesOnGrant() {
        User user;
        user.setPermission("denied");
        auto old = user.start(false);
        QVERIFY(old->waitForStarted(10000));
        const pid_t oldPid = pid_t(old->processId());
        QTRY_COMPARE_WITH_TIMEOUT(user.lockHolder(), oldPid, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(user.log(oldPid).filter(LogContract::PermissionDenied).size() == 1,
                                 10000);

        user.setPermission("granted");
        QTRY_VERIFY_WITH_TIMEOUT(!user.log(oldPid).filter(LogContract::PermissionGranted).isEmpty(),
                                 10000);
        exactlyTheNewOneRemains(user, *old);
    }

    // The Relaunch button of the Permissions page, clicked on the screen.
    void permissionsPageRelaunches() {
        User user;
        user.setPermission("granted"); // so that no watcher runs
        auto old = user.start(true);
        QVERIFY(old->waitForStarted(10000));
        QTRY_COMPARE_WITH_TIMEOUT(user.lockHolder(), pid_t(old->processId()), 10000);

        user.setPermission("denied");
        QTRY_COMPARE_WITH_TIMEOUT(User::read(user.settingsFile()), QByteArray("shown"), 10000);
        user.setPermission("granted");
        QRegularExpression position("^(\\d+) (\\d+)$");
        QTRY_VERIFY_WITH_TIMEOUT(
            position.match(QString::fromLatin1(User::read(user.settingsFile()))).hasMatch(), 10000);
        const QRegularExpressionMatch at =
            position.match(QString::fromLatin1(User::read(user.settingsFile())));
        QCOMPARE(X11TestSupport::run(QStringLiteral("xdotool mousemove %1 %2 click 1")
                                         .arg(at.captured(1), at.captured(2))),
                 0);
        exactlyTheNewOneRemains(user, *old);
    }
};

QTEST_GUILESS_MAIN(RelaunchTest)
#include "RelaunchTest.moc"
