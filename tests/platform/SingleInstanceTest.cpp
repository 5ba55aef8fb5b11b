// SPDX-License-Identifier: Apache-2.0
#include "platform/x11/FileLockSingleInstance.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <csignal>
#include <thread>
#include <unistd.h>

namespace {

// A lettrix process with its own runtime directory, home and configuration.
std::unique_ptr<QProcess> launch(const QString& runtimeDir) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtimeDir);
    env.insert("HOME", runtimeDir + "/home");
    env.insert("XDG_CONFIG_HOME", runtimeDir + "/config");
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QStringLiteral(LETTRIX_BINARY), {});
    return process;
}

QByteArray lockHolder(const QString& runtimeDir) {
    QFile file(runtimeDir + "/lettrix.lock");
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void claimIsExclusiveWithinOneMachine() {
        QTemporaryDir dir;
        const QString path = dir.filePath("slot.lock");
        auto first = std::make_unique<platform::x11::FileLockSingleInstance>(path);
        QCOMPARE(first->claim(), std::nullopt);
        platform::x11::FileLockSingleInstance second(path);
        QCOMPARE(second.claim(), std::optional<pid_t>(::getpid()));
        first.reset(); // the holder goes away: the slot is free again
        QCOMPARE(second.claim(), std::nullopt);
    }

    // A process started by the holder as its replacement waits for exactly that holder,
    // and only for a bounded time; anyone else is a duplicate at once.
    void successorWaitsForItsPredecessor_data() {
        QTest::addColumn<QByteArray>("named");        // "self" names the holder
        QTest::addColumn<int>("holderLeavesAfterMs"); // -1: it stays
        QTest::addColumn<bool>("takesOver");
        QTest::newRow("predecessor leaves") << QByteArray("self") << 300 << true;
        QTest::newRow("predecessor stays") << QByteArray("self") << -1 << false;
        QTest::newRow("someone else named") << QByteArray("1234567") << 300 << false;
        QTest::newRow("not a pid") << QByteArray("12abc") << 300 << false;
        QTest::newRow("negative") << QByteArray("-5") << 300 << false;
        QTest::newRow("not named") << QByteArray() << 300 << false;
    }
    void successorWaitsForItsPredecessor() {
        QFETCH(QByteArray, named);
        QFETCH(int, holderLeavesAfterMs);
        QFETCH(bool, takesOver);
        using namespace std::chrono;
        QTemporaryDir dir;
        const QString path = dir.filePath("slot.lock");
        auto holder = std::make_unique<platform::x11::FileLockSingleInstance>(path);
        QCOMPARE(holder->claim(), std::nullopt);

        const char* variable = platform::x11::FileLockSingleInstance::successorVariable;
        qputenv(variable, named == "self" ? QByteArray::number(::getpid()) : named);
        platform::x11::FileLockSingleInstance successor(path, milliseconds(1500));
        std::thread leaving([&] {
            if (holderLeavesAfterMs < 0)
                return;
            std::this_thread::sleep_for(milliseconds(holderLeavesAfterMs));
            holder.reset(); // the old instance ends
        });
        const auto start = steady_clock::now();
        const std::optional<pid_t> other = successor.claim();
        const auto waited = duration_cast<milliseconds>(steady_clock::now() - start).count();
        leaving.join();
        qunsetenv(variable);

        if (takesOver) {
            QCOMPARE(other, std::nullopt);
            QVERIFY2(waited >= holderLeavesAfterMs - 20, qPrintable(QString::number(waited)));
        } else {
            QCOMPARE(other, std::optional<pid_t>(::getpid()));
            // A duplicate leaves at once; one that waited in vain gives up at the bound.
            if (named == "self")
                QVERIFY2(waited >= 1500 && waited < 3000, qPrintable(QString::number(waited)));
            else
                QVERIFY2(waited < 250, qPrintable(QString::number(waited)));
        }
    }

    void secondProcessExitsAtOnce() {
        QTemporaryDir dir;
        auto first = launch(dir.path());
        QVERIFY(first->waitForStarted());
        QTRY_COMPARE(lockHolder(dir.path()), QByteArray::number(first->processId()));

        auto second = launch(dir.path());
        QVERIFY(second->waitForFinished(10000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(first->state(), QProcess::Running);
        QCOMPARE(lockHolder(dir.path()), QByteArray::number(first->processId()));

        first->terminate();
        QVERIFY(first->waitForFinished(10000));
    }

    void claimOfAKilledProcessDoesNotCount() {
        QTemporaryDir dir;
        auto first = launch(dir.path());
        QTRY_COMPARE(lockHolder(dir.path()), QByteArray::number(first->processId()));
        ::kill(pid_t(first->processId()), SIGKILL);
        QVERIFY(first->waitForFinished(10000));
        QVERIFY(QFile::exists(dir.filePath("lettrix.lock"))); // the stale file stays behind

        auto next = launch(dir.path());
        QTRY_COMPARE(lockHolder(dir.path()), QByteArray::number(next->processId()));
        QCOMPARE(next->state(), QProcess::Running);
        next->terminate();
        QVERIFY(next->waitForFinished(10000));
    }

    void simultaneousLaunchesLeaveOne() {
        QTemporaryDir dir;
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int i = 0; i < 4; ++i)
            processes.push_back(launch(dir.path()));
        // Three of them must leave with status 0; the holder of the lock stays.
        QTRY_COMPARE_WITH_TIMEOUT(
            std::count_if(processes.begin(), processes.end(),
                          [](const auto& p) { return p->state() == QProcess::NotRunning; }),
            3l, 15000);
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

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
