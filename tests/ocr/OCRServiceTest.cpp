// SPDX-License-Identifier: Apache-2.0
#include "ocr/OCRService.h"

#include "fakes/FakeRecognizer.h"
#include "ocr/ImagePreprocessing.h"
#include "ocr/ReadText.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QPainter>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <atomic>
#include <stdexcept>

using ocr::Observation;
using ocr::RecognitionResult;

namespace {

// What one completion received, and where.
struct Outcome {
    // Guards every field below, because the completion writes them on the worker thread while the
    // test thread polls callCount.
    QMutex mutex;
    // Counts completions, so a call that completes twice or never shows up in the comparisons.
    int calls = 0;
    // Empty both before any completion and after one that delivered no text.
    std::optional<QString> text;
    QString thread;

    // The callback captures this, so the Outcome must stay alive until the service has called it.
    ocr::OCRService::Completion completion() {
        return [this](std::optional<QString> received) {
            QMutexLocker lock(&mutex);
            ++calls;
            text = std::move(received);
            thread = QThread::currentThread()->objectName();
        };
    }
    int callCount() {
        QMutexLocker lock(&mutex);
        return calls;
    }
};

// Puts the observations in a result with no error set.
RecognitionResult observations(std::vector<Observation> list) {
    RecognitionResult r;
    r.observations = std::move(list);
    return r;
}

// Several tests tell images apart only by their width.
QImage blank(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Records how often warmUp runs, on which thread, and whether any image had been recognised before
// it.
class WarmUpCounter : public FakeRecognizer {
public:
    void warmUp() override {
        ++warmUps;
        thread = QThread::currentThread()->objectName();
        // An empty seen() list means warmUp ran before the first recognition.
        startedBeforeFirstImage = seen().isEmpty();
    }
    std::atomic<int> warmUps{0};
    QString thread;
    bool startedBeforeFirstImage = false;
};

// Records the releases of idle models, and whether one came while an image was read.
class ReleaseRecorder : public FakeRecognizer {
public:
    using Release = ocr::TextRecognizer::Release;

    // Marks the span of the base recognition, so a release that overlaps it sets
    // releasedWhileReading.
    ocr::RecognitionResult recognize(const QImage& image) override {
        reading = true;
        ocr::RecognitionResult result = FakeRecognizer::recognize(image);
        reading = false;
        return result;
    }
    // Releases are appended in call order under the mutex; the flag stays set once set.
    void releaseIdle(Release what) override {
        QMutexLocker lock(&mutex);
        released << what;
        releasedWhileReading = releasedWhileReading || reading;
        thread = QThread::currentThread()->objectName();
    }
    QList<Release> releases() {
        QMutexLocker lock(&mutex);
        return released;
    }
    std::atomic<bool> reading{false};
    std::atomic<bool> releasedWhileReading{false};
    QString thread;

private:
    QMutex mutex;
    QList<Release> released;
};

// Keeps the stop flag each recognition is given.
class StopRecorder : public FakeRecognizer {
public:
    // Each pointer is kept in call order, nullptr included, so the test can tell which calls
    // passed a flag.
    void stopWhen(const std::atomic<bool>* flag) override {
        QMutexLocker lock(&mutex);
        flags << flag;
    }
    QList<const std::atomic<bool>*> given() {
        QMutexLocker lock(&mutex);
        return flags;
    }

private:
    QMutex mutex;
    QList<const std::atomic<bool>*> flags;
};

} // namespace

// Drives OCRService through recognisers built on FakeRecognizer, waits with QTRY macros for
// completions that arrive on the worker thread, and also calls the image preparation and reading
// helpers directly.
class OCRServiceTest : public QObject {
    Q_OBJECT

private slots:
    // The log lines are written, so that their formatting runs too; nothing here reads them.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("lettrix.ocr=true")); }

    // What the recogniser found, and the text the completion gets.
    void joining_data() {
        QTest::addColumn<RecognitionResult>("found");
        QTest::addColumn<QString>("text"); // null: completion gets nothing

        // "foo" and "bar" share the row at y 0.3 and are ordered by left edge, not delivery order;
        // only the first candidate, "foo" and not "fool", is used; "baz" at y 0.7 starts a second
        // line.
        QTest::newRow("two words on a line, one below")
            << observations({{QRectF(0.5, 0.3, 0.3, 0.1), {"bar"}},
                             {QRectF(0.1, 0.7, 0.3, 0.1), {"baz"}},
                             {QRectF(0.1, 0.3, 0.3, 0.1), {"foo", "fool"}}})
            << "foo bar\nbaz";
        // An empty result, like results that yield only line feeds, completes with nothing rather
        // than an empty string.
        QTest::newRow("no observations") << RecognitionResult() << QString();
        QTest::newRow("one line without candidates")
            << observations({{QRectF(0.1, 0.4, 0.3, 0.1), {}}}) << QString();
        // Two empty lines join to a lone line feed: nothing to copy, so no result.
        QTest::newRow("two lines without candidates")
            << observations({{QRectF(0.1, 0.2, 0.3, 0.1), {}}, {QRectF(0.1, 0.7, 0.3, 0.1), {}}})
            << QString();
        // An observation without candidates still makes its own line, so a blank line stays
        // between "a" and "c".
        QTest::newRow("an empty line between lines stays")
            << observations({{QRectF(0.1, 0.1, 0.3, 0.1), {"a"}},
                             {QRectF(0.1, 0.4, 0.3, 0.1), {}},
                             {QRectF(0.1, 0.7, 0.3, 0.1), {"c"}}})
            << "a\n\nc";
        // Words on one row are joined by one space: " x " + " " + "" gives " x  ", trailing spaces
        // kept.
        QTest::newRow("candidates are neither trimmed nor filtered")
            << observations(
                   {{QRectF(0.1, 0.4, 0.3, 0.1), {" x "}}, {QRectF(0.5, 0.4, 0.3, 0.1), {""}}})
            << " x  ";
        // A combining accent and an emoji with a skin-tone modifier come through unchanged.
        QTest::newRow("characters counted as the reader sees them")
            << observations(
                   {{QRectF(0.1, 0.4, 0.3, 0.1), {QString::fromUtf8("e\u0301t\u00e9 👍🏽")}}})
            << QString::fromUtf8("e\u0301t\u00e9 👍🏽");
    }
    void joining() {
        QFETCH(RecognitionResult, found);
        QFETCH(QString, text);
        auto engine = std::make_unique<FakeRecognizer>();
        engine->respond = [found](const QImage&) { return found; };
        Outcome outcome;
        {
            ocr::OCRService service(std::move(engine));
            service.recognizeText(blank(40, 20), outcome.completion());
            QTRY_COMPARE(outcome.callCount(), 1);
        }
        // A null text column means the completion must get nullopt; otherwise it must get exactly
        // that text.
        QCOMPARE(outcome.text.has_value(), !text.isNull());
        if (outcome.text)
            QCOMPARE(*outcome.text, text);
    }

    void failuresGiveNothing_data() {
        QTest::addColumn<bool>("throws");
        QTest::newRow("engine reports an error") << false;
        QTest::newRow("engine throws") << true;
    }
    // An error set in the result and an exception from the recogniser both complete with nothing,
    // and the second call shows the service still serves after a failure.
    void failuresGiveNothing() {
        QFETCH(bool, throws);
        auto engine = std::make_unique<FakeRecognizer>();
        engine->respond = [throws](const QImage&) -> RecognitionResult {
            if (throws)
                throw std::runtime_error("engine exploded");
            // The lines do hold text, so only the error decides that nothing is delivered.
            RecognitionResult r = FakeRecognizer::linesOf("ignored");
            r.error = "data missing";
            return r;
        };
        Outcome first, second;
        ocr::OCRService service(std::move(engine));
        service.recognizeText(blank(10, 10), first.completion());
        service.recognizeText(blank(10, 10), second.completion());
        // Calls complete in order, so once the second has completed the first must have too.
        QTRY_COMPARE(second.callCount(), 1);
        QCOMPARE(first.callCount(), 1);
        QVERIFY(!first.text);
        QVERIFY(!second.text);
    }

    void completionRunsOnTheWorkerThread() {
        auto engine = std::make_unique<FakeRecognizer>();
        engine->respond = [](const QImage&) { return FakeRecognizer::linesOf("hello"); };
        ocr::OCRService service(std::move(engine));
        Outcome outcome;
        service.recognizeText(blank(30, 30), outcome.completion());
        QTRY_COMPARE(outcome.callCount(), 1);
        // The completion is not sent back to the calling thread; it runs on the worker, which
        // carries this object name.
        QCOMPARE(outcome.thread, QStringLiteral("com.lx.lettrix.ocr"));
        QCOMPARE(*outcome.text, QStringLiteral("hello"));
    }

    void manyCallsCompleteOnceEachInOrder() {
        auto engine = std::make_unique<FakeRecognizer>();
        // Answering with the received width reveals both the order of the calls and how each image
        // was prepared.
        engine->respond = [](const QImage& image) {
            return FakeRecognizer::linesOf(QString::number(image.width()));
        };
        QMutex mutex;
        QStringList order;
        {
            ocr::OCRService service(std::move(engine));
            for (int i = 1; i <= 40; ++i) {
                service.recognizeText(blank(i, 5), [&](std::optional<QString> text) {
                    QMutexLocker lock(&mutex);
                    order << text.value_or("none");
                });
            }
            // Reads under the mutex because completions append on the worker; the 20-second
            // timeout allows for 40 queued recognitions.
            QTRY_COMPARE_WITH_TIMEOUT(
                [&] {
                    QMutexLocker l(&mutex);
                    return order.size();
                }(),
                40, 20000);
        }
        QStringList expected;
        for (int i = 1; i <= 40; ++i)
            expected << QString::number(i * 2); // each image was doubled before recognition
        // Widths 1 to 40 are all below 1500 and so arrive doubled, each exactly once and in
        // submission order.
        QCOMPARE(order, expected);
    }

    // The second call starts only after the first has finished.
    void secondWaitsForFirst() {
        QSemaphore gate;
        auto engine = std::make_unique<FakeRecognizer>();
        // The raw pointer stays usable after the move because the service keeps the recogniser for
        // its whole life.
        FakeRecognizer* fake = engine.get();
        fake->gate = &gate;
        fake->respond = [](const QImage& image) {
            // The first image, 10 wide, arrives doubled to 20; the second, 11 wide, arrives as 22.
            return FakeRecognizer::linesOf(image.width() == 20 ? "first" : "second");
        };
        ocr::OCRService service(std::move(engine));
        Outcome first, second;
        service.recognizeText(blank(10, 10), first.completion());
        service.recognizeText(blank(11, 10), second.completion());
        // The first recognition has reached the recogniser and is held at the gate.
        QTRY_COMPARE(fake->seen().size(), 1);
        // Not a synchronisation: the first call is held long enough for the second one to
        // start if the queue let it.
        QTest::qWait(150);
        QCOMPARE(fake->seen().size(), 1);
        QCOMPARE(first.callCount(), 0);
        // One permit for each of the two recognitions.
        gate.release(2);
        QTRY_COMPARE(second.callCount(), 1);
        QCOMPARE(*first.text, QStringLiteral("first"));
        QCOMPARE(*second.text, QStringLiteral("second"));
        QCOMPARE(fake->seen().size(), 2);
    }

    // A recognition whose stop flag is set while it reads completes with nothing, whatever
    // the recogniser found; one stopped before it begins never reaches the recogniser; the
    // next one, without a flag, reads as usual and the recogniser is told of no flag.
    void stoppedRecognitionGivesNothing() {
        QSemaphore gate;
        auto engine = std::make_unique<StopRecorder>();
        StopRecorder* fake = engine.get();
        fake->gate = &gate;
        fake->respond = [](const QImage&) { return FakeRecognizer::linesOf("read"); };
        ocr::OCRService service(std::move(engine));
        // The test keeps its own reference to each flag so it can set them after the calls are
        // queued.
        auto whileReading = std::make_shared<std::atomic<bool>>(false);
        auto beforeReading = std::make_shared<std::atomic<bool>>(false);
        Outcome stopped, neverBegun, after;
        service.recognizeText(blank(10, 10), stopped.completion(), whileReading);
        service.recognizeText(blank(11, 10), neverBegun.completion(), beforeReading);
        service.recognizeText(blank(12, 10), after.completion());
        QTRY_COMPARE(fake->seen().size(), 1);
        // Set while the first image is held inside the recogniser and before the second is taken
        // from the queue.
        whileReading->store(true);
        beforeReading->store(true);
        gate.release(2);
        QTRY_COMPARE(after.callCount(), 1);
        QCOMPARE(stopped.callCount(), 1);
        QVERIFY(!stopped.text);
        QCOMPARE(neverBegun.callCount(), 1);
        QVERIFY(!neverBegun.text);
        QCOMPARE(*after.text, QStringLiteral("read"));
        QCOMPARE(fake->seen().size(), 2);
        // The 12-wide third image arrived doubled to 24, which shows the second image never
        // reached the recogniser.
        QCOMPARE(fake->seen().last().width(), 24); // the third image, enlarged
        const QList<const std::atomic<bool>*> flags = fake->given();
        QVERIFY(flags.contains(whileReading.get()));
        QVERIFY(!flags.contains(beforeReading.get()));
        // The call without a flag passes nullptr, so the stop flag of an earlier call is not left
        // in place.
        QCOMPARE(flags.last(), nullptr);
    }

    // Work still queued when the service goes away completes all the same.
    void destructionCompletesQueuedWork() {
        QSemaphore gate;
        auto engine = std::make_unique<FakeRecognizer>();
        FakeRecognizer* fake = engine.get();
        fake->gate = &gate;
        fake->respond = [](const QImage&) { return FakeRecognizer::linesOf("done"); };
        Outcome running, queued1, queued2;
        auto service = std::make_unique<ocr::OCRService>(std::move(engine));
        service->recognizeText(blank(10, 10), running.completion());
        service->recognizeText(blank(10, 10), queued1.completion());
        service->recognizeText(blank(10, 10), queued2.completion());
        QTRY_COMPARE(fake->seen().size(), 1);
        // Three permits, so no recognition stays held at the gate while the service is destroyed.
        gate.release(3);
        // Destruction returns only after every queued completion has run, which is why the counts
        // below are read at once, without QTRY.
        service.reset();
        QCOMPARE(running.callCount(), 1);
        QCOMPARE(queued1.callCount(), 1);
        QCOMPARE(queued2.callCount(), 1);
        QCOMPARE(*running.text, QStringLiteral("done"));
        // Whichever had not started when the service went away got nothing.
        const int recognised = int(fake->seen().size());
        // A queued call that reached the recogniser got text and one not begun got nothing; the
        // running call accounts for the 1.
        QCOMPARE(int(queued1.text.has_value()) + int(queued2.text.has_value()), recognised - 1);
    }

    void warmUpRunsFirstOnTheWorker() {
        auto engine = std::make_unique<WarmUpCounter>();
        WarmUpCounter* fake = engine.get();
        fake->respond = [](const QImage&) { return FakeRecognizer::linesOf("x"); };
        ocr::OCRService service(std::move(engine));
        // Called before any recognition is queued; the warm-up must then run once, on the worker,
        // ahead of the first image.
        service.warmUp();
        Outcome outcome;
        service.recognizeText(blank(10, 10), outcome.completion());
        QTRY_COMPARE(outcome.callCount(), 1);
        QCOMPARE(fake->warmUps.load(), 1);
        QCOMPARE(fake->thread, QStringLiteral("com.lx.lettrix.ocr"));
        QVERIFY(fake->startedBeforeFirstImage);
    }

    // Idle after its last job, the worker has the recogniser let go first of the models the
    // last image did not need, then of all but its first. Every job starts the idle time
    // anew, also one that was queued while another ran.
    void idleModelsAreReleased() {
        using namespace std::chrono_literals;
        using Release = ocr::TextRecognizer::Release;
        auto engine = std::make_unique<ReleaseRecorder>();
        ReleaseRecorder* fake = engine.get();
        QSemaphore gate;
        fake->gate = &gate;
        // Two idle times, 20 ms and 60 ms; the next test shows the second one times the
        // AllButFirst release.
        ocr::OCRService service(std::move(engine), {20ms, 60ms});
        Outcome first, second;
        service.recognizeText(blank(10, 10), first.completion());
        // Queued while the first is held, so the worker is never idle between the two jobs and
        // only one pair of releases follows them.
        service.recognizeText(blank(10, 10), second.completion());
        QTRY_COMPARE(fake->seen().size(), 1);
        gate.release(2);
        QTRY_COMPARE(second.callCount(), 1);
        QTRY_COMPARE(fake->releases(), (QList<Release>{Release::Unused, Release::AllButFirst}));
        QCOMPARE(fake->thread, QStringLiteral("com.lx.lettrix.ocr"));

        // Reusing first is harmless: only the release list is checked from here on.
        service.recognizeText(blank(10, 10), first.completion());
        gate.release();
        // A new job after both releases earns a fresh pair.
        QTRY_COMPARE(fake->releases().size(), 4);
        QCOMPARE(fake->releases().mid(2), (QList<Release>{Release::Unused, Release::AllButFirst}));
        QVERIFY(!fake->releasedWhileReading);
    }

    // A job between the two releases starts over: the models the last image needed stay.
    void jobBetweenReleasesStartsOver() {
        using namespace std::chrono_literals;
        using Release = ocr::TextRecognizer::Release;
        auto engine = std::make_unique<ReleaseRecorder>();
        ReleaseRecorder* fake = engine.get();
        // With the second idle time at one hour, only the Unused release can come while the test
        // runs.
        ocr::OCRService service(std::move(engine), {20ms, 1h});
        Outcome outcome;
        service.recognizeText(blank(10, 10), outcome.completion());
        QTRY_COMPARE(fake->releases(), QList<Release>{Release::Unused});
        service.recognizeText(blank(10, 10), outcome.completion());
        // The job after the first release starts the idle time over, so Unused comes again instead
        // of AllButFirst.
        QTRY_COMPARE(fake->releases(), (QList<Release>{Release::Unused, Release::Unused}));
    }

    // The recogniser receives the prepared image, also when its size stays.
    void preparedImageReachesTheRecogniser_data() {
        QTest::addColumn<QSize>("input");
        QTest::addColumn<QSize>("prepared");
        // Width decides: below 1500 both sides are doubled, at 1500 the size stays, and a height
        // of 3000 does not prevent doubling.
        QTest::newRow("1499 wide is doubled") << QSize(1499, 10) << QSize(2998, 20);
        QTest::newRow("1500 wide keeps its size") << QSize(1500, 10) << QSize(1500, 10);
        QTest::newRow("narrow and tall is doubled") << QSize(200, 3000) << QSize(400, 6000);
        QTest::newRow("1 x 1") << QSize(1, 1) << QSize(2, 2);
    }
    void preparedImageReachesTheRecogniser() {
        QFETCH(QSize, input);
        QFETCH(QSize, prepared);
        auto engine = std::make_unique<FakeRecognizer>();
        FakeRecognizer* fake = engine.get();
        ocr::OCRService service(std::move(engine));
        Outcome outcome;
        service.recognizeText(blank(input.width(), input.height()), outcome.completion());
        QTRY_COMPARE(outcome.callCount(), 1);
        QCOMPARE(fake->seen().first().size(), prepared);
    }

    // An image that cannot be prepared goes to the recogniser as it is.
    void unpreparedImageIsRecognisedAsItIs() {
        auto engine = std::make_unique<FakeRecognizer>();
        FakeRecognizer* fake = engine.get();
        ocr::OCRService service(std::move(engine));
        Outcome outcome;
        // A null image cannot be prepared; it still reaches the recogniser unchanged, and the
        // completion gets no text.
        service.recognizeText(QImage(), outcome.completion());
        QTRY_COMPARE(outcome.callCount(), 1);
        QVERIFY(!outcome.text);
        QCOMPARE(fake->seen().size(), 1);
        QVERIFY(fake->seen().first().isNull());
    }

    // The unsharp mask leaves flat areas alone and steepens an edge: darker just before it,
    // lighter just after.
    void sharpeningSteepensEdges() {
        // At 1600 wide the size stays, so only sharpening changes the step from 64 to 192 at
        // column 800.
        QImage step(1600, 8, QImage::Format_Grayscale8);
        for (int y = 0; y < step.height(); ++y) {
            uchar* row = step.scanLine(y);
            for (int x = 0; x < step.width(); ++x)
                row[x] = x < 800 ? 64 : 192;
        }
        const std::optional<QImage> out = ocr::preprocessedForOCR(step);
        QVERIFY(out);
        QCOMPARE(out->size(), step.size());
        const uchar* row = out->constScanLine(4);
        // Far from the edge the values stay exactly 64 and 192.
        QCOMPARE(int(row[100]), 64);
        QCOMPARE(int(row[1500]), 192);
        // Just left of the edge the value dips below 64; just right of it, it rises above 192.
        QVERIFY2(row[799] < 64, qPrintable(QString::number(row[799])));
        QVERIFY2(row[800] > 192, qPrintable(QString::number(row[800])));
    }

    // Colour and transparency become the luminance the text has over a white page.
    void preparedImageIsLuminanceOverWhite_data() {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("luminance");
        QTest::newRow("white") << QColor(Qt::white) << 255;
        QTest::newRow("black") << QColor(Qt::black) << 0;
        QTest::newRow("transparent") << QColor(0, 0, 0, 0) << 255;
        // Alpha 128 over white: 0 × 128/255 + 255 × 127/255 = 127.
        QTest::newRow("half-transparent black") << QColor(0, 0, 0, 128) << 127;
        QTest::newRow("pure green") << QColor(0, 255, 0) << 150;
    }
    void preparedImageIsLuminanceOverWhite() {
        QFETCH(QColor, colour);
        QFETCH(int, luminance);
        // Straight and premultiplied alpha must give the same luminance.
        for (QImage::Format format : {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
                                      QImage::Format_RGBA8888}) {
            // At 1600 wide there is no doubling; column 800 of row 2 is sampled, with a tolerance
            // of 1.
            QImage image(1600, 4, format);
            image.fill(colour);
            const std::optional<QImage> out = ocr::preprocessedForOCR(image);
            QVERIFY(out);
            QCOMPARE(out->format(), QImage::Format_Grayscale8);
            QVERIFY2(qAbs(int(out->constScanLine(2)[800]) - luminance) <= 1,
                     qPrintable(QStringLiteral("format %1 gives %2")
                                    .arg(int(format))
                                    .arg(out->constScanLine(2)[800])));
        }
    }

    // A pathological image is averaged down to the pixel budget, keeping its shape.
    // An image with more pixels than are read never reaches the recogniser; one with as
    // many does, whole.
    void pixelsThatAreRead_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("read");
        // 8000 × 5000 is 40,000,000 pixels and is read; one more row, 40,008,000, is not, so the
        // limit lies in between.
        QTest::newRow("as many as are read") << QSize(8000, 5000) << true;
        QTest::newRow("one row more") << QSize(8000, 5001) << false;
        QTest::newRow("an 8000 x 8000 page") << QSize(8000, 8000) << false;
    }
    void pixelsThatAreRead() {
        QFETCH(QSize, size);
        QFETCH(bool, read);
        QCOMPARE(ocr::tooLargeToRead(size), !read);
        FakeRecognizer engine;
        engine.respond = [](const QImage&) { return FakeRecognizer::linesOf("text"); };
        QImage image(size, QImage::Format_Mono);
        image.fill(0);
        // readText is called on the calling thread here, with no service around it.
        const std::optional<QString> text = ocr::readText(engine, image);
        QCOMPARE(text, read ? std::optional<QString>(QStringLiteral("text")) : std::nullopt);
        QCOMPARE(engine.seen().size(), read ? 1 : 0);
        if (read)
            QCOMPARE(engine.seen().first().size(), size);
    }

    void hugeImageIsReducedToTheBudget() {
        QImage huge(12000, 9000, QImage::Format_Mono);
        // Index 0 is white, so fill(0) makes a white page.
        huge.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        huge.fill(0);
        const std::optional<QImage> out = ocr::preprocessedForOCR(huge);
        QVERIFY(out);
        QVERIFY(qint64(out->width()) * out->height() <= ocr::kMaxRecognitionPixels);
        // 12000 × 9000 halved on each side gives 6000 × 4500, which is 27,000,000 pixels, within
        // the budget and with the shape kept.
        QCOMPARE(out->size(), QSize(6000, 4500));
        // Averaging white pixels gives white: 255 at an inner pixel.
        QCOMPARE(int(out->constScanLine(100)[100]), 255);
    }
};

QTEST_GUILESS_MAIN(OCRServiceTest)
#include "OCRServiceTest.moc"
