// SPDX-License-Identifier: Apache-2.0
#include "platform/wayland/PipeWriter.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

using platform::wayland::PipeWriter;

namespace {

// A pipe whose reading end the test holds, not blocking.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
            read = ends[0];
            write = ends[1];
        }
    }
    ~Pipe() {
        if (read >= 0)
            close(read);
    }
    // What the pipe holds now; sets ended once the writer has closed its end.
    QByteArray take(bool& ended) const {
        QByteArray got;
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(read, buffer, sizeof buffer);
            if (n > 0) {
                got.append(buffer, n);
                continue;
            }
            ended = n == 0;
            return got;
        }
    }
};

QByteArray text(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

} // namespace

class PipeWriterTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { std::signal(SIGPIPE, SIG_IGN); }

    // The reader takes the text at its own pace, in pieces of whatever size; the writer
    // returns at once, hands over every byte in order, then closes.
    void everyByteReachesAReaderThatTakesItsTime_data() {
        QTest::addColumn<qsizetype>("size");
        QTest::newRow("empty") << qsizetype(0);
        QTest::newRow("fits the pipe") << qsizetype(1000);
        QTest::newRow("many times the pipe") << qsizetype(4 << 20);
    }
    void everyByteReachesAReaderThatTakesItsTime() {
        QFETCH(qsizetype, size);
        Pipe pipe;
        QVERIFY(pipe.read >= 0);
        const QByteArray sent = text(size);
        QObject owner;
        PipeWriter::start(pipe.write, sent, &owner);
        QByteArray got;
        bool ended = false;
        QVERIFY(QTest::qWaitFor(
            [&] {
                got += pipe.take(ended);
                return ended;
            },
            20000));
        QCOMPARE(got.size(), sent.size());
        QVERIFY(got == sent);
    }

    // A reader that never reads holds nothing up, and one that goes away ends the writing
    // without harm; an owner that goes first closes the pipe.
    void aReaderThatGoesEndsTheWriting() {
        Pipe pipe;
        QObject owner;
        PipeWriter::start(pipe.write, text(1 << 20), &owner);
        QPointer<QObject> writer = owner.children().value(0);
        QVERIFY(writer);
        close(pipe.read);
        pipe.read = -1;
        QTRY_VERIFY(!writer);
    }
    void anOwnerThatGoesClosesThePipe() {
        Pipe pipe;
        auto owner = std::make_unique<QObject>();
        PipeWriter::start(pipe.write, text(1 << 20), owner.get());
        QCOMPARE(owner->children().size(), 1);
        bool ended = false;
        pipe.take(ended);
        QVERIFY(!ended);
        owner.reset();
        pipe.take(ended);
        QVERIFY(ended);
    }
};

QTEST_GUILESS_MAIN(PipeWriterTest)
#include "PipeWriterTest.moc"
