// SPDX-License-Identifier: Apache-2.0
#include "platform/x11/FileLockSingleInstance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Registers Guard as a metatype so that it can be a QTest data column and be compared with
// QCOMPARE in the data-driven rows below.
Q_DECLARE_METATYPE(platform::x11::FileLockSingleInstance::Guard)

namespace {

// A lettrix process with its own runtime directory, home and configuration.
std::unique_ptr<QProcess> launch(const QString& runtimeDir) {
    // The process is returned already started, and callers wait for it or poll it. The runtime
    // directory, HOME and XDG_CONFIG_HOME all live under runtimeDir, so each launch uses
    // runtimeDir/lettrix.lock and reads no real user's settings.
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtimeDir);
    env.insert("HOME", runtimeDir + "/home");
    env.insert("XDG_CONFIG_HOME", runtimeDir + "/config");
    process->setProcessEnvironment(env);
    // The child's stderr goes straight to the test's stderr, so its diagnostics appear in the test
    // log.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // LETTRIX_BINARY is a string-literal macro naming the program to run; it is started with no
    // arguments.
    process->start(QStringLiteral(LETTRIX_BINARY), {});
    return process;
}

// Gives the pid text that the holder keeps in the lock file, with its newline trimmed. It is empty
// while the file cannot be opened, so QTRY_COMPARE keeps retrying until the child has written it.
QByteArray lockHolder(const QString& runtimeDir) {
    QFile file(runtimeDir + "/lettrix.lock");
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// Whether some process has bound this name in the abstract socket namespace.
bool abstractNameBound(const QByteArray& name) {
    // /proc/net/unix has one line per Unix socket, and an abstract name shows as '@' plus the name
    // at the line's end. Matching " @name\n" requires the whole name, so a longer name that starts
    // with this one does not match.
    QFile table(QStringLiteral("/proc/net/unix"));
    return table.open(QIODevice::ReadOnly) && table.readAll().contains(" @" + name + '\n');
}

using Guard = platform::x11::FileLockSingleInstance::Guard;
// Both the uid and the gid of "another user": the owner of planted files and the ids root takes in
// AsOrdinaryUser and in the squatter child.
constexpr uid_t OtherUser = 65534;
// Worked out once, at static initialisation, with the test's starting ids.
const bool runsAsRoot = ::geteuid() == 0;

// Root passes every permission check; rows about permissions run with an ordinary
// user's effective ids, as a user's Lettrix would. Nothing changes for an ordinary user.
class AsOrdinaryUser {
public:
    // The group is changed first, while root's effective uid still grants the right to pick any
    // gid. Once the uid has dropped, setegid to OtherUser would be refused.
    explicit AsOrdinaryUser(bool wanted) : active(wanted && runsAsRoot) {
        if (active && (::setegid(OtherUser) != 0 || ::seteuid(OtherUser) != 0))
            qFatal("cannot take an ordinary user's ids");
    }
    ~AsOrdinaryUser() {
        // The order is the reverse of the constructor's. seteuid(0) is allowed because the real
        // and saved uid are still 0, and it gives back the privilege that setegid(0) then needs.
        if (active && (::seteuid(0) != 0 || ::setegid(0) != 0))
            qFatal("cannot take root's ids back");
    }
    // Copies are deleted so that the ids are restored exactly once.
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    // True only when the ids were actually switched, so the destructor undoes only what the
    // constructor did.
    bool active;
};

// What is at the lock file's path, or around it, before Lettrix starts.
enum class Planted {
    Nothing,
    // A regular file owned by the current or ordinary user that still holds a pid line, as a
    // killed holder would leave it.
    StaleFile,
    Directory,
    // A symlink at the lock path that points to a regular file beside it.
    LinkToFile,
    DanglingLink,
    Fifo,
    OtherUsersFile,
    // A file with mode 000; only a non-root user is stopped by that.
    NoPermission,
    // The runtime directory becomes read-only (0500), so nothing new can be created in it.
    ReadOnlyDirectory,
    // The lock path lies under a directory that does not exist.
    NoDirectory,
};

// Plants it in dir (which the ordinary user owns when the row runs as one) and returns
// the lock file's path; empty when this user cannot plant it.
QString plant(Planted planted, const QString& dir, bool ordinaryUser) {
    // The returned path is dir/lettrix.lock for every case except NoDirectory.
    const QString path = dir + QStringLiteral("/lettrix.lock");
    const QByteArray file = QFile::encodeName(path);
    // When the row will run under the ordinary user's ids, planted files go to OtherUser, so that
    // after the switch the process owns them. Otherwise they belong to whoever runs the test.
    const uid_t owner = ordinaryUser && runsAsRoot ? OtherUser : ::geteuid();
    // Creates or reuses the file at `at`, writes a pid-like line, closes it, then sets the owner
    // and the exact mode. chmod comes last because open's mode is narrowed by the umask. With mode
    // 0, open still returns a writable descriptor for a newly created file.
    const auto makeFile = [&](const QByteArray& at, mode_t mode) {
        const int fd = ::open(at.constData(), O_CREAT | O_WRONLY, mode);
        const bool made = fd >= 0 && ::write(fd, "99999\n", 6) == 6 && ::close(fd) == 0 &&
                          ::chown(at.constData(), owner, owner) == 0 &&
                          ::chmod(at.constData(), mode) == 0;
        // The && chain stops at the first failing call, so any failed step gives false and plant
        // then returns an empty path.
        return made;
    };
    switch (planted) {
    case Planted::Nothing:
        return path;
    case Planted::StaleFile:
        return makeFile(file, 0600) ? path : QString();
    case Planted::Directory:
        return ::mkdir(file.constData(), 0700) == 0 ? path : QString();
    case Planted::LinkToFile:
        // The link's target is relative, so it resolves beside the link inside dir.
        return makeFile(file + ".real", 0600) && ::symlink("lettrix.lock.real", file) == 0
                   ? path
                   : QString();
    case Planted::DanglingLink:
        // No "nowhere" exists in dir, so the link dangles.
        return ::symlink("nowhere", file.constData()) == 0 ? path : QString();
    case Planted::Fifo:
        return ::mkfifo(file.constData(), 0600) == 0 ? path : QString();
    case Planted::OtherUsersFile:
        // Only root may give a file to another uid. For a non-root run this gives an empty path
        // and the row is skipped. The file is first made as the current user and then handed over.
        return runsAsRoot && makeFile(file, 0644) &&
                       ::chown(file.constData(), OtherUser, OtherUser) == 0
                   ? path
                   : QString();
    case Planted::NoPermission:
        // The file is owned by the row's user but has no permission bits. Its row runs as the
        // ordinary user because root would pass the check.
        return makeFile(file, 0) ? path : QString();
    case Planted::ReadOnlyDirectory:
        // With mode 0500 the owner can still list and enter the directory but cannot create in it.
        return ::chmod(QFile::encodeName(dir).constData(), 0500) == 0 ? path : QString();
    case Planted::NoDirectory:
        // Nothing is created here; the lock path's parent is missing.
        return dir + QStringLiteral("/gone/lettrix.lock");
    }
    // The switch names every enumerator, so this is reached only for a value outside the enum.
    return {};
}

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    // claim() returns nullopt when this object now holds the slot, and the holder's pid when it
    // does not. Both objects live in one process, so the refusal names getpid(). This also shows
    // the lock is exclusive between objects, not only between processes.
    void claimIsExclusiveWithinOneMachine() {
        QTemporaryDir dir;
        const QString path = dir.filePath("slot.lock");
        auto first = std::make_unique<platform::x11::FileLockSingleInstance>(path);
        QCOMPARE(first->claim(), std::nullopt);
        platform::x11::FileLockSingleInstance second(path);
        QCOMPARE(second.claim(), std::optional<pid_t>(::getpid()));
        // Destroying the holder releases the slot. The same refused object may then call claim()
        // again and succeed.
        first.reset(); // the holder goes away: the slot is free again
        QCOMPARE(second.claim(), std::nullopt);
    }

    // Whatever is found at the lock file's path or around it, one instance runs and a
    // second is kept out: by the lock file when it can be used, else by the stand-in
    // lock outside the file system. Either is free again once its holder is gone.
    void oneInstanceWhateverIsAtTheLockPath_data() {
        QTest::addColumn<Planted>("planted");
        QTest::addColumn<bool>("ordinaryUser");
        // The mechanism that the winning instance is expected to report from guard().
        QTest::addColumn<Guard>("guard");
        QTest::newRow("nothing there yet") << Planted::Nothing << false << Guard::LockFile;
        QTest::newRow("a stale file of ours") << Planted::StaleFile << false << Guard::LockFile;
        QTest::newRow("a directory") << Planted::Directory << false << Guard::AbstractSocket;
        QTest::newRow("a link to a file") << Planted::LinkToFile << false << Guard::AbstractSocket;
        QTest::newRow("a dangling link") << Planted::DanglingLink << false << Guard::AbstractSocket;
        QTest::newRow("a FIFO") << Planted::Fifo << false << Guard::AbstractSocket;
        QTest::newRow("another user's file")
            << Planted::OtherUsersFile << false << Guard::AbstractSocket;
        // These two rows run under OtherUser's ids because root ignores permission bits.
        QTest::newRow("a file with mode 000")
            << Planted::NoPermission << true << Guard::AbstractSocket;
        QTest::newRow("a runtime directory we cannot write")
            << Planted::ReadOnlyDirectory << true << Guard::AbstractSocket;
        QTest::newRow("no runtime directory")
            << Planted::NoDirectory << false << Guard::AbstractSocket;
    }
    void oneInstanceWhateverIsAtTheLockPath() {
        QFETCH(Planted, planted);
        QFETCH(bool, ordinaryUser);
        QFETCH(Guard, guard);
        QTemporaryDir top;
        // The runtime directory sits one level below the temporary directory, so its owner and
        // mode can change without touching the QTemporaryDir's own directory.
        const QString dir = top.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkdir(dir));
        if (ordinaryUser && runsAsRoot) {
            // Opening the parent to 0755 lets the ordinary user reach the runtime directory below
            // it.
            QVERIFY(::chmod(QFile::encodeName(top.path()).constData(), 0755) == 0);
            // The ordinary user then owns the runtime directory, as a user's runtime directory
            // would be owned.
            QVERIFY(::chown(QFile::encodeName(dir).constData(), OtherUser, OtherUser) == 0);
        }
        const QString path = plant(planted, dir, ordinaryUser);
        // An empty path comes only from OtherUsersFile on a non-root run.
        if (path.isEmpty())
            QSKIP("only root can give a file to another user");

        // The ids switch only after planting, which needs root. first and second are declared
        // later, so they are destroyed before the ids are given back, and their release runs as
        // the ordinary user.
        AsOrdinaryUser user(ordinaryUser);
        auto first = std::make_unique<platform::x11::FileLockSingleInstance>(path);
        QCOMPARE(first->claim(), std::nullopt);
        // After a successful claim, guard() tells which mechanism holds the slot.
        QCOMPARE(first->guard(), guard);
        platform::x11::FileLockSingleInstance second(path);
        QCOMPARE(second.claim(), std::optional<pid_t>(::getpid()));
        // A refused instance holds nothing.
        QCOMPARE(second.guard(), Guard::None);
        first.reset();
        QCOMPARE(second.claim(), std::nullopt);
        // On its second try, the former duplicate takes over through the same mechanism the first
        // holder used.
        QCOMPARE(second.guard(), guard);
        // This runs while still under the ordinary user's ids, which own the directory. It
        // restores the write bit so the temporary tree can be emptied.
        if (planted == Planted::ReadOnlyDirectory)
            ::chmod(QFile::encodeName(dir).constData(), 0700); // so that it can be removed
    }

    // Another user has taken the stand-in's name while the lock file is unusable: that
    // user's process is no Lettrix of ours, so this one runs, unguarded, rather than not.
    void standInHeldByAnotherUser() {
        if (!runsAsRoot)
            QSKIP("only root can act as another user");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lettrix.lock"));
        QVERIFY(QDir().mkdir(path));
        // The abstract socket name that the instance derives from this lock path.
        const QByteArray name = platform::x11::FileLockSingleInstance::fallbackName(path);
        // Value-initialisation leaves sun_path[0] zero. The name copied after it therefore lives
        // in the abstract namespace.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
        // The length covers the leading zero byte and the name, with no terminator, because
        // abstract names are measured by length alone.
        const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());

        // ready tells the parent that the child has bound the name. hold keeps the child alive
        // until the parent closes its write end.
        int ready[2];
        int hold[2];
        QVERIFY(::pipe(ready) == 0 && ::pipe(hold) == 0);
        const pid_t squatter = ::fork();
        QVERIFY(squatter >= 0);
        // The socket is made while still root, but it is bound only after the ids drop, so the
        // name belongs to OtherUser. setgid comes first because a non-root uid could not change
        // the gid. On any failure the child exits 1 without writing to ready.
        if (squatter == 0) {
            // Only system calls between fork and exit.
            char byte = 0;
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::setgid(OtherUser) != 0 || ::setuid(OtherUser) != 0 ||
                ::bind(s, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
                ::write(ready[1], "x", 1) != 1)
                ::_exit(1);
            ::close(hold[1]);
            // The child closed its own copy of hold's write end, so this read blocks until the
            // parent closes its copy and then sees EOF.
            while (::read(hold[0], &byte, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        char byte = 0;
        // The parent closed its write end of ready just above. If the child exits without writing,
        // this read returns 0 instead of blocking.
        const bool bound = ::read(ready[0], &byte, 1) == 1;
        std::optional<pid_t> other;
        // It starts as LockFile so that a skipped claim cannot meet the None check below by
        // accident.
        Guard guard = Guard::LockFile;
        if (bound) {
            // The claim runs while the squatter still holds the name.
            platform::x11::FileLockSingleInstance instance(path);
            other = instance.claim();
            guard = instance.guard();
        }
        ::close(hold[1]);
        ::close(ready[0]);
        int status = 0;
        ::waitpid(squatter, &status, 0);
        // The checks come only after the child is reaped. An early return from a failed check
        // therefore cannot leave the child blocked on the pipe.
        QVERIFY(bound);
        QCOMPARE(other, std::nullopt);
        QCOMPARE(guard, Guard::None);
    }

    // A process started by the holder as its replacement waits for exactly that holder,
    // as long as it lives, also past the bound (when it says so); anyone else is a
    // duplicate at once.
    void successorWaitsForItsPredecessor_data() {
        QTest::addColumn<QByteArray>("named"); // "self" names the holder
        QTest::addColumn<int>("holderLeavesAfterMs");
        QTest::addColumn<bool>("lockFileUsable");
        QTest::addColumn<bool>("takesOver");
        QTest::newRow("predecessor leaves") << QByteArray("self") << 300 << true << true;
        // 2500 ms is past the 1500 ms bound given to the successor, yet the successor is still
        // expected to wait and take over.
        QTest::newRow("predecessor leaves past the bound")
            << QByteArray("self") << 2500 << true << true;
        QTest::newRow("predecessor leaves, lock file unusable")
            << QByteArray("self") << 300 << false << true;
        // A pid that is not the holder's: the successor is a duplicate and leaves at once.
        QTest::newRow("someone else named") << QByteArray("1234567") << 300 << true << false;
        QTest::newRow("someone else named, lock file unusable")
            << QByteArray("1234567") << 300 << false << false;
        // Malformed, negative and empty values are all treated as naming no predecessor.
        QTest::newRow("not a pid") << QByteArray("12abc") << 300 << true << false;
        QTest::newRow("negative") << QByteArray("-5") << 300 << true << false;
        QTest::newRow("not named") << QByteArray() << 300 << true << false;
    }
    void successorWaitsForItsPredecessor() {
        QFETCH(QByteArray, named);
        QFETCH(int, holderLeavesAfterMs);
        QFETCH(bool, lockFileUsable);
        QFETCH(bool, takesOver);
        using namespace std::chrono;
        QTemporaryDir dir;
        const QString path = dir.filePath("slot.lock");
        if (!lockFileUsable)
            QVERIFY(QDir().mkdir(path));
        auto holder = std::make_unique<platform::x11::FileLockSingleInstance>(path);
        // The holder claims first, so the successor finds the slot taken.
        QCOMPARE(holder->claim(), std::nullopt);

        const char* variable = platform::x11::FileLockSingleInstance::successorVariable;
        // Set before the successor is built and cleared only after its claim.
        qputenv(variable, named == "self" ? QByteArray::number(::getpid()) : named);
        // The second argument is the wait bound in milliseconds.
        platform::x11::FileLockSingleInstance successor(path, milliseconds(1500));
        // The holder is dropped from another thread while claim() blocks on this one.
        std::thread leaving([&] {
            std::this_thread::sleep_for(milliseconds(holderLeavesAfterMs));
            holder.reset(); // the old instance ends
        });
        const auto start = steady_clock::now();
        const std::optional<pid_t> other = successor.claim();
        const auto waited = duration_cast<milliseconds>(steady_clock::now() - start).count();
        // Joined before any check, because a failed check returns and would destroy holder while
        // the thread still uses it.
        leaving.join();
        qunsetenv(variable);

        if (takesOver) {
            QCOMPARE(other, std::nullopt);
            QCOMPARE(successor.guard(), lockFileUsable ? Guard::LockFile : Guard::AbstractSocket);
            // 20 ms of slack for timer and scheduling jitter.
            QVERIFY2(waited >= holderLeavesAfterMs - 20, qPrintable(QString::number(waited)));
        } else {
            // A duplicate leaves at once.
            QCOMPARE(other, std::optional<pid_t>(::getpid()));
            // 250 ms is well under the holder's 300 ms, so a pass shows the duplicate did not wait
            // for the holder.
            QVERIFY2(waited < 250, qPrintable(QString::number(waited)));
        }
    }

    void secondProcessExitsAtOnce_data() {
        QTest::addColumn<bool>("lockFileUsable");
        QTest::newRow("lock file") << true;
        QTest::newRow("a directory in the lock file's place") << false;
    }
    void secondProcessExitsAtOnce() {
        QFETCH(bool, lockFileUsable);
        QTemporaryDir dir;
        // The name is derived from the same lock path the children use, runtimeDir/lettrix.lock.
        const QByteArray standIn =
            platform::x11::FileLockSingleInstance::fallbackName(dir.filePath("lettrix.lock"));
        if (!lockFileUsable)
            QVERIFY(QDir().mkdir(dir.filePath("lettrix.lock")));
        auto first = launch(dir.path());
        QVERIFY(first->waitForStarted());
        if (lockFileUsable)
            QTRY_COMPARE(lockHolder(dir.path()), QByteArray::number(first->processId()));
        else
            QTRY_VERIFY(abstractNameBound(standIn));

        auto second = launch(dir.path());
        // A duplicate should leave on its own with status 0, because being a duplicate is not an
        // error.
        QVERIFY(second->waitForFinished(10000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(first->state(), QProcess::Running);
        if (lockFileUsable)
            QCOMPARE(lockHolder(dir.path()), QByteArray::number(first->processId()));
        QCOMPARE(abstractNameBound(standIn), !lockFileUsable);

        first->terminate();
        QVERIFY(first->waitForFinished(10000));
    }

    // SIGKILL gives the process no chance to clean up, so the file remains with the dead pid in
    // it.
    void claimOfAKilledProcessDoesNotCount() {
        QTemporaryDir dir;
        auto first = launch(dir.path());
        QTRY_COMPARE(lockHolder(dir.path()), QByteArray::number(first->processId()));
        ::kill(pid_t(first->processId()), SIGKILL);
        QVERIFY(first->waitForFinished(10000));
        QVERIFY(QFile::exists(dir.filePath("lettrix.lock"))); // the stale file stays behind

        auto next = launch(dir.path());
        // The stale file does not block the next launch, because the lock on it ended with its
        // process.
        QTRY_COMPARE(lockHolder(dir.path()), QByteArray::number(next->processId()));
        QCOMPARE(next->state(), QProcess::Running);
        next->terminate();
        QVERIFY(next->waitForFinished(10000));
    }

    void simultaneousLaunchesLeaveOne() {
        QTemporaryDir dir;
        std::vector<std::unique_ptr<QProcess>> processes;
        // Four launches at once race for the same lock file.
        for (int i = 0; i < 4; ++i)
            processes.push_back(launch(dir.path()));
        // Three of them must leave with status 0; the holder of the lock stays.
        QTRY_COMPARE_WITH_TIMEOUT(
            std::count_if(processes.begin(), processes.end(),
                          [](const auto& p) { return p->state() == QProcess::NotRunning; }),
            3l, 15000);
        // After three have exited, the one still running must be the pid named in the lock file.
        for (const auto& p : processes) {
            if (p->state() == QProcess::NotRunning) {
                QCOMPARE(p->exitCode(), 0);
            } else {
                QCOMPARE(lockHolder(dir.path()), QByteArray::number(p->processId()));
                p->terminate();
                QVERIFY(p->waitForFinished(10000));
            }
        }
    }
};

// No widgets are involved, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
