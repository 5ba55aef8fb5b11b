// SPDX-License-Identifier: Apache-2.0
// The private channel between a launch and the running instance, with real sockets:
// what reaches the instance, and everything either end must refuse.
#include "app/InstanceChannel.h"

#include "app/InstanceClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using CommandLine::Action;
using InstanceClient::Outcome;

// Registers both enums as metatypes so they can be used as QTest data columns and compared with
// QCOMPARE.
Q_DECLARE_METATYPE(CommandLine::Action)
Q_DECLARE_METATYPE(InstanceClient::Outcome)

namespace {

// A user id for root-only tests to switch to or chown files to; refusal details are expected to
// name it as "user id 12345".
constexpr uid_t kOtherUser = 12345;

// Converts a path into the local 8-bit encoding that the POSIX calls below expect.
QByteArray name(const QString& path) {
    return QFile::encodeName(path);
}

// lstat reports a symlink itself rather than its target, and the 07777 mask keeps the permission,
// setuid, setgid and sticky bits; on failure it returns all ones, which never equals 0700 or 0600.
mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(name(path).constData(), &st) == 0 ? (st.st_mode & 07777) : mode_t(-1);
}

// A socket bound at the path and listening, that never accepts: connections succeed
// and hear nothing. With close, a socket file that nothing listens on.
int bindSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = name(path);
    // The zero-initialised address leaves the rest of sun_path as zeros, which terminates the
    // copied path.
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    // With a backlog of 4, connections complete in the kernel queue even though nothing ever calls
    // accept, so a client connects and then waits for an answer.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Runs the event loop until the client in another thread is done.
InstanceClient::Result finish(std::future<InstanceClient::Result>& pending, int timeoutMs = 15000) {
    // qWaitFor keeps processing events while it polls, and the channel living on this thread needs
    // those events to accept and answer; a zero wait_for only tests readiness.
    const bool done = QTest::qWaitFor(
        [&] { return pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        timeoutMs);
    // On timeout a NoAnswer result is returned instead of blocking in get(), so the test fails on
    // the comparison; the future from std::async still blocks in its destructor until the thread
    // ends.
    if (!done)
        return {Outcome::NoAnswer, QStringLiteral("the client did not return")};
    return pending.get();
}

// What a client of another user hears: forks, becomes that user, connects and sends
// "capture". The child's status is 0 when it was answered "ok", 1 when not, 2 when it
// could not even connect.
pid_t connectAsOtherUser(const QString& path) {
    const QByteArray bytes = name(path);
    // The parent gets the child's pid back at once; only the child runs the code below and ends in
    // _exit.
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    // The group is changed first, because after setuid the process is no longer root and could not
    // change it; status 3 means the switch failed.
    if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0)
        ::_exit(3);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    // Status 2 when the other user cannot connect at all, for example when the directory's
    // permissions keep it out.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        ::_exit(2);
    [[maybe_unused]] const ssize_t sent = ::write(fd, "capture\n", 8);
    char reply[8] = {};
    // A read of 0 bytes, meaning the server closed the connection, or any reply not starting with
    // "ok" gives status 1.
    const ssize_t n = ::read(fd, reply, sizeof reply);
    ::_exit(n >= 2 && reply[0] == 'o' && reply[1] == 'k' ? 0 : 1);
}

} // namespace

// Each test function gets a fresh temporary base, with dir and socket as paths beneath it; dir is
// not created by init, so each test decides whether it exists and how.
class InstanceChannelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> base;
    QString dir;
    QString socket;
    // The channel is reset in cleanup before base, so it closes and removes its socket while the
    // temporary directory still exists.
    std::unique_ptr<InstanceChannel> channel;
    QList<Action> received;

    // Creates a new channel, records every command it receives into received, and returns nullopt
    // on success or the error text.
    std::optional<QString> listen() {
        channel = std::make_unique<InstanceChannel>();
        // The slot runs on this thread's event loop, so received fills only while events are
        // processed, which is why the tests check it with QTRY_ and qWait.
        connect(channel.get(), &InstanceChannel::commandReceived, this,
                [this](Action action) { received << action; });
        return channel->listen(socket);
    }

    // Only root can chown files to another user or setuid to one; other users skip those rows.
    static void needRoot() {
        if (::geteuid() != 0)
            QSKIP("planting another user's files needs root");
    }

private slots:
    void init() {
        base = std::make_unique<QTemporaryDir>();
        QVERIFY(base->isValid());
        dir = base->path() + QStringLiteral("/lettrix");
        socket = dir + QStringLiteral("/command.socket");
        received.clear();
    }
    void cleanup() {
        channel.reset();
        base.reset();
    }

    void commandsReachTheInstance_data() {
        QTest::addColumn<Action>("action");
        QTest::newRow("capture") << Action::Capture;
        QTest::newRow("settings") << Action::Settings;
        QTest::newRow("quit") << Action::Quit;
    }
    void commandsReachTheInstance() {
        QFETCH(Action, action);
        QCOMPARE(listen(), std::nullopt);
        // Private however the process's umask is set.
        QCOMPARE(modeOf(dir), mode_t(0700));
        QCOMPARE(modeOf(socket), mode_t(0600));

        const QString word = CommandLine::commandWord(action);
        auto pending = std::async(std::launch::async,
                                  [this, word] { return InstanceClient::send(socket, word); });
        QTRY_COMPARE(received, QList<Action>{action});
        if (action == Action::Quit) {
            // The sender waits until the instance has ended.
            QTest::qWait(200);
            QCOMPARE(pending.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
            channel.reset();
        }
        const InstanceClient::Result result = finish(pending);
        QCOMPARE(result.outcome, Outcome::Delivered);
        QCOMPARE(received.size(), 1);
        // Closing removes the socket: the next launch finds nobody, not a stale file.
        channel.reset();
        QVERIFY(!QFileInfo::exists(socket));
        QCOMPARE(InstanceClient::send(socket, word).outcome, Outcome::NoInstance);
    }

    void clientChecksBeforeTalking_data() {
        QTest::addColumn<QString>("plant");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("detail");
        QTest::newRow("no directory") << "" << Outcome::NoInstance << "";
        QTest::newRow("no socket") << "empty directory" << Outcome::NoInstance << "";
        QTest::newRow("stale socket") << "stale socket" << Outcome::NoInstance << "";
        QTest::newRow("directory open to others")
            << "open directory" << Outcome::Refused << "open to other users";
        QTest::newRow("directory is a link")
            << "linked directory" << Outcome::Refused << "not a directory";
        QTest::newRow("file instead of a socket") << "file" << Outcome::Refused << "not a socket";
        QTest::newRow("another user's directory")
            << "foreign directory" << Outcome::Refused << "user id 12345";
        QTest::newRow("another user's socket")
            << "foreign socket" << Outcome::Refused << "user id 12345";
        QTest::newRow("nobody answers") << "silent socket" << Outcome::NoAnswer << "no answer";
    }
    void clientChecksBeforeTalking() {
        QFETCH(QString, plant);
        QFETCH(Outcome, outcome);
        QFETCH(QString, detail);
        if (plant.startsWith(QStringLiteral("foreign")))
            needRoot();

        int held = -1;
        if (plant == QStringLiteral("linked directory")) {
            QVERIFY(QDir().mkdir(base->path() + QStringLiteral("/real"),
                                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            QVERIFY(QFile::link(base->path() + QStringLiteral("/real"), dir));
        } else if (!plant.isEmpty()) {
            // Every plant except "no directory" and the symlink starts from a private 0700
            // directory.
            QCOMPARE(::mkdir(name(dir).constData(), 0700), 0);
        }
        if (plant == QStringLiteral("stale socket")) {
            // Binding and then closing leaves a socket file with no listener; a failed bind
            // returns -1, so close fails and the check fails.
            QVERIFY(::close(bindSocket(socket)) == 0);
        } else if (plant == QStringLiteral("silent socket")) {
            // held keeps the silent socket listening until the client has returned, so its
            // connection is queued and never refused.
            QVERIFY((held = bindSocket(socket)) >= 0);
        } else if (plant == QStringLiteral("open directory")) {
            QCOMPARE(::chmod(name(dir).constData(), 0755), 0);
        } else if (plant == QStringLiteral("file")) {
            // Opening for writing creates an empty regular file where the socket should be; it is
            // closed at the end of the block.
            QFile file(socket);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (plant == QStringLiteral("foreign directory")) {
            QCOMPARE(::chown(name(dir).constData(), kOtherUser, kOtherUser), 0);
        } else if (plant == QStringLiteral("foreign socket")) {
            // A live one: the client must not even connect.
            QCOMPARE(listen(), std::nullopt);
            // lchown changes the owner of the socket file itself, while the directory stays owned
            // by the test user.
            QCOMPARE(::lchown(name(socket).constData(), kOtherUser, kOtherUser), 0);
        }

        // The 300 ms timeout lets the silent socket produce NoAnswer quickly rather than after the
        // default wait.
        auto pending = std::async(std::launch::async, [this] {
            return InstanceClient::send(socket, QStringLiteral("capture"),
                                        std::chrono::milliseconds(300));
        });
        const InstanceClient::Result result = finish(pending);
        if (held >= 0)
            ::close(held);
        QCOMPARE(result.outcome, outcome);
        QVERIFY2(result.detail.contains(detail), qPrintable(result.detail));
        QTest::qWait(50); // a command that slipped through would have arrived by now
        // None of the planted cases may have delivered a command.
        QVERIFY(received.isEmpty());
    }

    // The directory keeps other users out; should it be opened, the server still
    // drops a peer of another user unheard.
    void serverDropsAnotherUsersPeer() {
        needRoot();
        QCOMPARE(listen(), std::nullopt);
        // 0711 lets the other user pass through both directories without listing them, and 0666
        // lets it connect, so only the server's own check of its peer stands in the way.
        QCOMPARE(::chmod(name(base->path()).constData(), 0711), 0);
        QCOMPARE(::chmod(name(dir).constData(), 0711), 0);
        QCOMPARE(::chmod(name(socket).constData(), 0666), 0);

        const pid_t child = connectAsOtherUser(socket);
        QVERIFY(child > 0);
        int status = -1;
        bool reaped = false;
        // waitpid with WNOHANG is polled inside QTRY so the event loop keeps running for the
        // channel; reaped latches the result, because a second waitpid on a reaped child would
        // fail.
        QTRY_VERIFY_WITH_TIMEOUT(reaped || (reaped = ::waitpid(child, &status, WNOHANG) == child),
                                 10000);
        QVERIFY(WIFEXITED(status));
        // Status 1, not 2, shows that the connection was made and then dropped without an answer.
        QCOMPARE(WEXITSTATUS(status), 1); // connected, and not answered
        QTest::qWait(50);
        QVERIFY(received.isEmpty());

        // The channel still serves its own user, once the directory is private again.
        QCOMPARE(::chmod(name(dir).constData(), 0700), 0);
        auto pending = std::async(std::launch::async, [this] {
            return InstanceClient::send(socket, QStringLiteral("settings"));
        });
        QCOMPARE(finish(pending).outcome, Outcome::Delivered);
        QTRY_COMPARE(received, QList<Action>{Action::Settings});
    }

    // A word that commandFromWord does not know must not become a command; the client reports
    // NoAnswer with "unknown" in the detail.
    void unknownWordIsNotObeyed() {
        QCOMPARE(listen(), std::nullopt);
        auto pending = std::async(std::launch::async, [this] {
            return InstanceClient::send(socket, QStringLiteral("rm -rf"));
        });
        const InstanceClient::Result result = finish(pending);
        QCOMPARE(result.outcome, Outcome::NoAnswer);
        QVERIFY2(result.detail.contains(QStringLiteral("unknown")), qPrintable(result.detail));
        QTest::qWait(50);
        QVERIFY(received.isEmpty());
    }

    // A launch that lost the race to an instance still starting up: the command arrives
    // once that instance listens.
    void commandWaitsForAStartingInstance() {
        // sendWhenReady starts while no directory or socket exists yet, and may wait up to 10 s
        // for one.
        auto pending = std::async(std::launch::async, [this] {
            return InstanceClient::sendWhenReady(socket, QStringLiteral("capture"),
                                                 std::chrono::seconds(10));
        });
        QTest::qWait(300);
        // After 300 ms it must still be waiting rather than having given up with NoInstance.
        QCOMPARE(pending.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
        // Listening only now shows that the waiting client picks up a socket that appears later.
        QCOMPARE(listen(), std::nullopt);
        QCOMPARE(finish(pending).outcome, Outcome::Delivered);
        QTRY_COMPARE(received, QList<Action>{Action::Capture});
    }

    // listen takes over a stale socket and tightens a too-open directory of its own, but refuses a
    // file, a symlink or another user's directory.
    void listenTakesOnlyWhatIsSafe_data() {
        QTest::addColumn<QString>("plant");
        QTest::addColumn<QString>("error"); // empty: listening works
        QTest::newRow("stale socket") << "stale socket"
                                      << "";
        QTest::newRow("own directory opened up") << "open directory"
                                                 << "";
        QTest::newRow("file in the socket's place") << "file"
                                                    << "not a socket";
        QTest::newRow("directory is a link") << "linked directory"
                                             << "not a directory";
        QTest::newRow("another user's directory") << "foreign directory"
                                                  << "user id 12345";
    }
    void listenTakesOnlyWhatIsSafe() {
        QFETCH(QString, plant);
        QFETCH(QString, error);
        if (plant.startsWith(QStringLiteral("foreign")))
            needRoot();
        if (plant == QStringLiteral("linked directory")) {
            // Unlike the client test, the real directory gets default permissions here; the
            // refusal must come from dir being a link.
            QVERIFY(QDir().mkdir(base->path() + QStringLiteral("/real")));
            QVERIFY(QFile::link(base->path() + QStringLiteral("/real"), dir));
        } else {
            QCOMPARE(::mkdir(name(dir).constData(), 0700), 0);
        }
        if (plant == QStringLiteral("stale socket"))
            QVERIFY(::close(bindSocket(socket)) == 0);
        else if (plant == QStringLiteral("open directory"))
            QCOMPARE(::chmod(name(dir).constData(), 0777), 0);
        else if (plant == QStringLiteral("file"))
            QVERIFY(QFile(socket).open(QIODevice::WriteOnly));
        else if (plant == QStringLiteral("foreign directory"))
            QCOMPARE(::chown(name(dir).constData(), kOtherUser, kOtherUser), 0);

        // When listen fails, channel still holds the failed channel until cleanup resets it.
        const std::optional<QString> result = listen();
        if (!error.isEmpty()) {
            QVERIFY(result.has_value());
            QVERIFY2(result->contains(error), qPrintable(*result));
            return;
        }
        QCOMPARE(result, std::nullopt);
        // A directory planted as 0777 must be back at 0700 after listen.
        QCOMPARE(modeOf(dir), mode_t(0700));
        auto pending = std::async(std::launch::async, [this] {
            return InstanceClient::send(socket, QStringLiteral("capture"));
        });
        // Delivery proves that a stale socket file was replaced by a live socket.
        QCOMPARE(finish(pending).outcome, Outcome::Delivered);
    }
};

// QTEST_GUILESS_MAIN provides the QCoreApplication event loop that the channel and qWaitFor use,
// without a display.
QTEST_GUILESS_MAIN(InstanceChannelTest)
#include "InstanceChannelTest.moc"
