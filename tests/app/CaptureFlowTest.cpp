// SPDX-License-Identifier: Apache-2.0
#include "app/AppDelegate.h"
#include "app/CaptureFile.h"
#include "app/PrivateFile.h"
#include "banner/BannerManager.h"
#include "banner/BannerWindow.h"
#include "fakes/FakePlatform.h"
#include "fakes/FakeRecognizer.h"
#include "hotkey/HotkeyManager.h"
#include "ocr/ImagePreprocessing.h"
#include "selection/ScreenSelectionController.h"
#include "selection/SelectionWindow.h"
#include "settings/SettingsView.h"
#include "support/OwnSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// init() puts this text on the clipboard before every test, so a comparison with it shows whether
// a capture changed the clipboard.
const QString kBefore = QStringLiteral("clipboard before the capture");

// A delegate on fakes, launched, with a private runtime directory for the capture file.
struct Fixture {
    // Declared before delegate, so the fakes are destroyed after the delegate that uses them.
    FakePlatform fakes;
    FakeRecognizer* recognizer;
    std::unique_ptr<AppDelegate> delegate;

    explicit Fixture(bool focusClipboard = false) {
        if (focusClipboard)
            fakes.useFocusClipboard();
        // A raw pointer to the engine is kept before ownership moves into the delegate. It stays
        // valid only as long as delegate lives.
        auto engine = std::make_unique<FakeRecognizer>();
        recognizer = engine.get();
        // The focus-clipboard choice above has to be made before take() hands the services to the
        // delegate.
        delegate = std::make_unique<AppDelegate>(fakes.take(), std::move(engine));
    }

    // Opens a selection and ends it with rect, as the controller would, with the pixels
    // the overlay kept when given.
    void select(const QRectF& rect, const QImage& pixels = QImage()) {
        // The selected signal is emitted on the controller directly, which skips the overlay
        // windows and any drawing.
        delegate->startCapture();
        ScreenSelectionController* controller = delegate->currentSelection();
        QVERIFY(controller);
        emit controller->selected(rect, pixels);
    }

    BannerState* banner() const {
        BannerWindow* w = delegate->banner().window();
        return w ? w->rootState() : nullptr;
    }
    // Zero while no banner window exists. Otherwise the window's presentation token, which the
    // tests compare with the number of banners they expect to have been shown.
    quint64 presentations() const {
        BannerWindow* w = delegate->banner().window();
        return w ? w->presentationToken() : 0;
    }
};

} // namespace

class CaptureFlowTest : public QObject {
    Q_OBJECT

private:
    OwnSettings ownSettings;
    QTemporaryDir runtimeDir;

private slots:
    void initTestCase() {
        QVERIFY(ownSettings.isValid());
        // Test mode points QStandardPaths at locations reserved for tests.
        QStandardPaths::setTestModeEnabled(true); // never the developer's own settings
        QVERIFY(runtimeDir.isValid());
        // The capture file goes under XDG_RUNTIME_DIR, so it is pointed at a temporary directory
        // that is removed with the test object.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
    }

    void init() {
        // Set again before every test because some tests point the variable elsewhere or unset it.
        // Removing the capture file lets each test see only its own write.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
        QFile::remove(CaptureFile::path());
        QGuiApplication::clipboard()->setText(kBefore);
    }

    void sizeThreshold_data() {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<bool>("captured");
        // The rows pin the minimum at 4 units on each side, inclusive: 4 × 4 is captured, 3.99 on
        // either side is not. A negative origin is still captured.
        QTest::newRow("4 x 4 exactly") << QRectF(10, 20, 4.0, 4.0) << true;
        QTest::newRow("3.99 wide") << QRectF(10, 20, 3.99, 100) << false;
        QTest::newRow("3.99 high") << QRectF(10, 20, 100, 3.99) << false;
        QTest::newRow("zero") << QRectF(10, 20, 0, 0) << false;
        QTest::newRow("large") << QRectF(-100, 50, 800, 600) << true;
    }
    void sizeThreshold() {
        QFETCH(QRectF, rect);
        QFETCH(bool, captured);
        Fixture f;
        QVERIFY(f.delegate->start());
        f.recognizer->respond = [](const QImage&) { return FakeRecognizer::linesOf("hello"); };
        f.select(rect);
        // Whether captured or refused, the selection has ended by the time select returns.
        QVERIFY(!f.delegate->currentSelection());
        QCOMPARE(f.fakes.screenCapture->requests.size(), captured ? 1 : 0);
        if (captured) {
            QCOMPARE(f.fakes.screenCapture->requests.first(), rect);
            // The capture request carries the selected rectangle unchanged, and exactly one banner
            // follows.
            QTRY_COMPARE(f.presentations(), quint64(1));
        } else {
            // Nothing was captured, so nothing was queued that could show a banner later.
            QCOMPARE(f.presentations(), quint64(0));
        }
    }

    // Pixels that come with the selection are the capture: the screen is not looked at
    // again, and the recogniser reads exactly them.
    void pixelsKeptByTheOverlayAreRead() {
        Fixture f;
        QVERIFY(f.delegate->start());
        f.recognizer->respond = [](const QImage&) { return FakeRecognizer::linesOf("kept"); };
        // A single red pixel makes the image distinct from a plain fill, so the comparison below
        // would catch a different image being read.
        QImage kept(120, 40, QImage::Format_RGB32);
        kept.fill(QColor(10, 120, 200));
        kept.setPixelColor(3, 5, Qt::red);
        f.select(QRectF(50, 60, 120, 40), kept);
        QTRY_COMPARE(f.presentations(), quint64(1));
        // No capture request at all shows that the kept pixels replaced a screen read rather than
        // adding to one.
        QVERIFY(f.fakes.screenCapture->requests.isEmpty());
        QCOMPARE(f.recognizer->seen().size(), 1);
        // The engine receives the preprocessed form of the kept image, not the raw pixels.
        QCOMPARE(f.recognizer->seen().first(), *ocr::preprocessedForOCR(kept));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    }

    void outcomes_data() {
        QTest::addColumn<bool>("captureFails");
        QTest::addColumn<QString>("recognized");
        QTest::addColumn<QString>("emoji");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QColor>("tint");
        QTest::addColumn<QString>("clipboard");
        // The failure tint is red and the success tint is green. Both are checked exactly.
        const QColor red(255, 59, 48), green(52, 199, 89);
        QTest::newRow("no image") << true << QString() << "❌"
                                  << "Recognition failed" << red << kBefore;
        // An empty recognition ends the same way as a failed capture: a failure banner and an
        // untouched clipboard.
        QTest::newRow("no text") << false << QString() << "❌"
                                 << "Recognition failed" << red << kBefore;
        QTest::newRow("text") << false << QStringLiteral("Hello, world\nsecond line") << "✅"
                              << "Copied to clipboard" << green
                              << QStringLiteral("Hello, world\nsecond line");
        QTest::newRow("unicode") << false << QStringLiteral("Grüße — 日本語 👍🏽") << "✅"
                                 << "Copied to clipboard" << green
                                 << QStringLiteral("Grüße — 日本語 👍🏽");
    }
    void outcomes() {
        QFETCH(bool, captureFails);
        QFETCH(QString, recognized);
        QFETCH(QString, emoji);
        QFETCH(QString, message);
        QFETCH(QColor, tint);
        QFETCH(QString, clipboard);
        Fixture f;
        QVERIFY(f.delegate->start());
        f.fakes.screenCapture->fail = captureFails;
        f.recognizer->respond = [recognized](const QImage&) {
            return FakeRecognizer::linesOf(recognized);
        };
        f.select(QRectF(0, 0, 200, 50));
        QTRY_COMPARE(f.presentations(), quint64(1));
        QCOMPARE(f.banner()->emoji(), emoji);
        QCOMPARE(f.banner()->message(), message);
        QCOMPARE(f.banner()->tint(), tint);
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
        // When the capture fails, the recogniser is never called.
        QCOMPARE(f.recognizer->seen().size(), captureFails ? 0 : 1);
    }

    // A compositor may refuse the text: another window took the keyboard while it was
    // read. The clipboard then keeps what it had, and a paste would give that, so the
    // banner waits for the clipboard's answer and says copied only when it holds the text.
    // The overlay that keeps the keyboard for the clipboard stays up until that answer.
    void bannerFollowsTheClipboardsAnswer_data() {
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("emoji");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QColor>("tint");
        QTest::newRow("held") << true << "✅"
                              << "Copied to clipboard" << QColor(52, 199, 89);
        QTest::newRow("refused") << false << "❌"
                                 << "Recognition failed" << QColor(255, 59, 48);
    }
    void bannerFollowsTheClipboardsAnswer() {
        QFETCH(bool, held);
        QFETCH(QString, emoji);
        QFETCH(QString, message);
        QFETCH(QColor, tint);
        // Fixture(true) uses the focus clipboard, whose fake records offered text and holds its
        // answer until the test gives one.
        Fixture f(true);
        QVERIFY(f.delegate->start());
        f.recognizer->respond = [](const QImage&) { return FakeRecognizer::linesOf("read"); };
        f.delegate->startCapture();
        ScreenSelectionController* controller = f.delegate->currentSelection();
        QVERIFY(controller);
        QPointer<SelectionWindow> drawnOn = controller->overlayWindows().value(0);
        QVERIFY(drawnOn);
        // Finishing on the overlay window, rather than emitting on the controller, runs the
        // controller's own path from the overlay.
        emit drawnOn->finished(QRectF(0, 0, 200, 50), false);
        QTRY_COMPARE(f.fakes.clipboard->offered, QStringList{"read"});
        // Pending events are run so that a banner would have had a chance to appear. None does
        // before the answer arrives.
        QCoreApplication::processEvents();
        QCOMPARE(f.presentations(), quint64(0));
        // The overlay window still exists while the clipboard has not answered.
        QVERIFY(drawnOn);
        QVERIFY(f.fakes.clipboard->answer(held));
        QTRY_COMPARE(f.presentations(), quint64(1));
        QCOMPARE(f.banner()->emoji(), emoji);
        QCOMPARE(f.banner()->message(), message);
        QCOMPARE(f.banner()->tint(), tint);
        // After the answer the overlay is destroyed, which clears the QPointer.
        QTRY_VERIFY(!drawnOn);
    }

    // A selection with more pixels than are read is refused at once, in words of its own;
    // nothing is read and the clipboard keeps what it had.
    void selectionTooLargeToRead() {
        Fixture f;
        QVERIFY(f.delegate->start());
        // The selection below is 8000 × 5001 = 40,008,000 pixels. The test expects this to be
        // refused before any reading.
        f.fakes.screenCapture->format = QImage::Format_Mono;
        f.recognizer->respond = [](const QImage&) { return FakeRecognizer::linesOf("text"); };
        f.select(QRectF(0, 0, 8000, 5001));
        QTRY_COMPARE(f.presentations(), quint64(1));
        QCOMPARE(f.banner()->emoji(), QStringLiteral("❌"));
        QCOMPARE(f.banner()->message(), QStringLiteral("Area too large to read"));
        QCOMPARE(f.banner()->tint(), QColor(255, 59, 48));
        QCOMPARE(f.recognizer->seen().size(), 0);
        QCOMPARE(QGuiApplication::clipboard()->text(), kBefore);
    }

    // A desktop with no way to read the screen: the user is told at start, once, on
    // stderr; each capture then ends in the failure banner, in words, and adds no warning.
    void noRouteToCaptureIsToldOnce() {
        const QString reason = QStringLiteral("This desktop offers no way to read the screen.");
        FakePlatform fakes;
        fakes.permission->unavailable = reason;
        platform::PlatformServices services = fakes.take();
        // Removing the capture service leaves the delegate with no way to read the screen.
        services.screenCapture.reset();
        AppDelegate delegate(std::move(services), std::make_unique<FakeRecognizer>());
        // The one expected warning is consumed here. failOnWarning then fails the test on any
        // further warning that matches "cannot capture", so neither capture may repeat it.
        QTest::ignoreMessage(
            QtWarningMsg,
            qPrintable(QStringLiteral("Lettrix: cannot capture the screen: ") + reason));
        QTest::failOnWarning(QRegularExpression(QStringLiteral("cannot capture")));
        QVERIFY(delegate.start());
        for (int attempt = 1; attempt <= 2; ++attempt) {
            delegate.startCapture();
            QVERIFY(!delegate.currentSelection());
            BannerWindow* window = delegate.banner().window();
            // The presentation token equals the attempt number, so each capture brings its own
            // failure banner: 1, then 2.
            QTRY_VERIFY(window && window->presentationToken() == quint64(attempt));
            QCOMPARE(window->rootState()->emoji(), QStringLiteral("❌"));
            QCOMPARE(window->rootState()->message(), QStringLiteral("Screen capture failed"));
            QCOMPARE(window->rootState()->tint(), QColor(255, 59, 48));
        }
        QCOMPARE(QGuiApplication::clipboard()->text(), kBefore);
    }

    void triggerDuringSelectionIsRefused() {
        Fixture f;
        QVERIFY(f.delegate->start());
        f.delegate->startCapture();
        ScreenSelectionController* first = f.delegate->currentSelection();
        QVERIFY(first);
        f.delegate->startCapture();
        // A second trigger while a selection is open does not replace it; the same controller
        // stays current.
        QCOMPARE(f.delegate->currentSelection(), first);
        emit first->cancelled();
        QVERIFY(!f.delegate->currentSelection());
        // Cancelling brings no banner and no capture request.
        QCOMPARE(f.presentations(), quint64(0));
        QCOMPARE(f.fakes.screenCapture->requests.size(), 0);
    }

    // Asked for between the overlays closing and the outcome arriving, the next capture
    // is not lost: it begins once the outcome is in.
    void triggerAfterOverlaysCloseBeginsNext() {
        Fixture f;
        QVERIFY(f.delegate->start());
        f.delegate->startCapture();
        ScreenSelectionController* first = f.delegate->currentSelection();
        QVERIFY(first);
        // cancel() finishes the controller and closes its overlays, yet the controller is still
        // current here.
        first->cancel();
        QVERIFY(first->finished());
        QVERIFY(first->overlayWindows().isEmpty());
        f.delegate->startCapture();
        // QTRY waits for a new, unfinished controller, showing that the trigger in between was
        // kept and acted on later.
        QTRY_VERIFY(f.delegate->currentSelection() && !f.delegate->currentSelection()->finished());
        // The cancelled selection asked for no capture.
        QCOMPARE(f.fakes.screenCapture->requests.size(), 0);
    }

    // The second capture starts while the first image is still being recognised.
    void twoCapturesReportInOrder() {
        Fixture f;
        QVERIFY(f.delegate->start());
        QSemaphore gate;
        // The gate holds recognition back, so both selections are made while the first image is
        // still unread.
        f.recognizer->gate = &gate;
        int call = 0;
        // The call counter makes the first recognition return "first" and the second return
        // "second", whichever image each one gets.
        f.recognizer->respond = [&call](const QImage&) {
            return FakeRecognizer::linesOf(++call == 1 ? "first" : "second");
        };
        QStringList seen;
        // Only non-empty clipboard changes are recorded, giving the order in which texts reached
        // the clipboard.
        connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [&seen] {
            const QString text = QGuiApplication::clipboard()->text();
            if (!text.isEmpty())
                seen << text;
        });
        f.select(QRectF(0, 0, 100, 40));
        f.select(QRectF(0, 100, 100, 40));
        QCOMPARE(f.fakes.screenCapture->requests.size(), 2);
        // Both recognitions are released together. The clipboard must still receive the texts in
        // selection order.
        gate.release(2);
        QTRY_COMPARE(f.presentations(), quint64(2));
        QCOMPARE(seen, QStringList({"first", "second"}));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("second"));
        // The clipboard outlives this test, and the lambda refers to the local list, so the
        // connection is removed before the list goes away.
        disconnect(QGuiApplication::clipboard(), nullptr, this, nullptr);
    }

    void unwritableCaptureDirectoryStillDeliversText() {
        QTemporaryDir dir;
        // XDG_RUNTIME_DIR is pointed at a plain file, so no capture file can be made under it.
        const QString notADirectory = dir.filePath("file");
        QFile plain(notADirectory);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(notADirectory));
        Fixture f;
        QVERIFY(f.delegate->start());
        f.recognizer->respond = [](const QImage&) { return FakeRecognizer::linesOf("still here"); };
        QSignalSpy written(&f.delegate->lastCapture(), &CaptureFile::written);
        f.select(QRectF(0, 0, 100, 40));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("still here"));
        QCOMPARE(f.banner()->message(), QStringLiteral("Copied to clipboard"));
        // written is still emitted once even though the runtime directory could not be used.
        QTRY_COMPARE(written.count(), 1);
        // Nothing was written over or into the plain file; the capture went to Qt's
        // private fallback instead.
        QCOMPARE(QFileInfo(notADirectory).size(), 0);
        // The empty plain file is left as it was, and the capture path no longer lies under it.
        QVERIFY(!CaptureFile::path().startsWith(notADirectory));
    }

    void withoutRuntimeVariableTheCaptureStaysInAPrivateDirectory() {
        // init() sets the variable again for the next test.
        qunsetenv("XDG_RUNTIME_DIR");
        const QString path = CaptureFile::path();
        const QString dir = QFileInfo(path).absolutePath();
        // Without the variable, the capture directory must not be the shared temporary directory.
        // It must also be 0700 and owned by the effective user.
        QVERIFY2(dir != QDir(QDir::tempPath()).absolutePath(), qPrintable(dir));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(dir).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
        QCOMPARE(st.st_uid, ::geteuid());
        // The file is removed, so the existence check below can only pass if this run wrote it.
        QFile::remove(path);

        Fixture f;
        QVERIFY(f.delegate->start());
        f.recognizer->respond = [](const QImage&) { return FakeRecognizer::linesOf("x"); };
        f.select(QRectF(0, 0, 30, 30));
        QTRY_COMPARE(f.presentations(), quint64(1));
        QTRY_VERIFY(QFileInfo::exists(path)); // written after the text is delivered
        QFile::remove(path);
    }

    void failedWriteNamesTheSystemsReason() {
        // A file size limit makes the write itself fail, as a full disk would.
        QTemporaryDir dir;
        const QString path = dir.filePath("capture.png");
        struct rlimit before {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &before), 0);
        // SIGXFSZ is ignored, so going past the limit makes the write fail with EFBIG instead of
        // ending the process.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = before;
        small.rlim_cur = 1024;
        // A 1024-byte limit against 8192 bytes of data.
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const std::optional<QString> error = PrivateFile::write(path, QByteArray(8192, 'x'));
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(error);
        // The error text includes the system's message for EFBIG.
        QVERIFY2(error->contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(*error));
        QVERIFY(!QFileInfo::exists(path));
        // Neither the target file nor any partial or temporary file is left in the directory.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 0);
    }

    void captureFileHoldsTheRecognisedImagePrivately() {
        Fixture f;
        QVERIFY(f.delegate->start());
        f.fakes.screenCapture->fill = QColor(12, 34, 56);
        f.recognizer->respond = [](const QImage&) { return FakeRecognizer::linesOf("x"); };
        QSignalSpy writes(&f.delegate->lastCapture(), &CaptureFile::written);
        f.select(QRectF(0, 0, 37, 21));
        QTRY_COMPARE(f.presentations(), quint64(1));
        QTRY_COMPARE(writes.count(), 1);
        // The written signal's first argument reports success.
        QCOMPARE(writes.first().first().toBool(), true);
        const QString path = CaptureFile::path();
        QCOMPARE(path, QDir(runtimeDir.path()).filePath("ltrx-capture.png"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        // The file can be read and written by its owner only.
        QCOMPARE(int(st.st_mode & 0777), 0600);
        const QImage written(path);
        QCOMPARE(f.recognizer->seen().size(), 1);
        // The file holds the image handed to recognition; the engine gets it prepared
        // (doubled, being narrower than 1500 pixels).
        QImage sent(37, 21, QImage::Format_RGB32);
        sent.fill(QColor(12, 34, 56));
        QCOMPARE(written.convertToFormat(QImage::Format_RGB32), sent);
        // The file holds the 37 × 21 image as captured. The engine received it doubled, at 74 ×
        // 42.
        QCOMPARE(f.recognizer->seen().first().size(), QSize(74, 42));
    }

    void plantedSymlinkIsNotFollowed() {
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.filePath("victim.txt");
        QFile v(victim);
        QVERIFY(v.open(QIODevice::WriteOnly));
        v.write("precious");
        v.close();
        const QString path = CaptureFile::path();
        // A symbolic link is planted at the capture path, pointing at a file with known content.
        QVERIFY(QFile::link(victim, path));

        Fixture f;
        QVERIFY(f.delegate->start());
        f.recognizer->respond = [](const QImage&) { return FakeRecognizer::linesOf("x"); };
        QSignalSpy written(&f.delegate->lastCapture(), &CaptureFile::written);
        f.select(QRectF(0, 0, 30, 30));
        QTRY_COMPARE(f.presentations(), quint64(1));
        QTRY_COMPARE(written.count(), 1);
        QVERIFY(v.open(QIODevice::ReadOnly));
        // The linked file keeps its content, so the capture was not written through the link.
        QCOMPARE(v.readAll(), QByteArray("precious"));
        // The capture path now holds a regular file with a readable image in it.
        QVERIFY(!QFileInfo(path).isSymLink());
        QVERIFY(!QImage(path).isNull());
    }

    // A selection ended just before the delegate goes: its outcome, still on the way, goes
    // with the controller, which the delegate owns, and never reaches what is gone.
    void outcomeAfterOwnerIsGoneDoesNothing() {
        Fixture f;
        QVERIFY(f.delegate->start());
        f.delegate->startCapture();
        QPointer<ScreenSelectionController> controller = f.delegate->currentSelection();
        QVERIFY(controller);
        const QList<SelectionWindow*> windows = controller->overlayWindows();
        QVERIFY(!windows.isEmpty());
        // Finishing on the overlay ends the selection while its outcome may still be on its way.
        emit windows.first()->finished(QRectF(0, 0, 100, 100), false);
        QVERIFY(controller->finished());
        // Destroying the delegate also destroys the controller it owns, which clears the QPointer.
        f.delegate.reset();
        QVERIFY(!controller);
    }

    void secondInstanceStopsBeforeAnythingElse() {
        Fixture f;
        // The fake reports that another instance is running.
        f.fakes.singleInstance->other = 4242;
        QVERIFY(!f.delegate->start());
        // start() returns false before asking about permission or touching hotkeys.
        QCOMPARE(f.fakes.permission->preflights, 0);
        QVERIFY(f.fakes.hotkeys->handlers.empty());
        QVERIFY(f.fakes.hotkeys->registrations.empty());
    }

    void launchWithoutPermissionAsksOnceAndGoesOn() {
        Fixture f;
        f.fakes.permission->granted = false;
        QVERIFY(f.delegate->start());
        // Permission is requested exactly once at launch. Start still succeeds, the permission
        // keeps being watched and the hotkey is registered.
        QCOMPARE(f.fakes.permission->requests, 1);
        QVERIFY(f.delegate->isWatchingScreenRecording());
        QCOMPARE(f.fakes.hotkeys->registrations.size(), size_t(1));
    }

    void terminationIsSafeWithNothingRegistered() {
        Fixture f;
        QVERIFY(f.delegate->start());
        // A second shutDown after the first must be harmless, and no hotkey registration is left.
        f.delegate->shutDown();
        f.delegate->shutDown();
        QVERIFY(f.fakes.hotkeys->registrations.empty());
    }
};

// QTEST_MAIN creates the application object and runs the private slots in order. The moc include
// is needed because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(CaptureFlowTest)
#include "CaptureFlowTest.moc"
