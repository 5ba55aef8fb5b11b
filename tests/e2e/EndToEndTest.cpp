// SPDX-License-Identifier: Apache-2.0
// The whole road with the real lettrix executable under a private Xvfb with two
// monitors: shortcut, drag, capture, recognition, clipboard and banner.
#include "common/LogContract.h"
#include "common/Settings.h"
#include "e2e/Board.h"
#include "e2e/Desktop.h"
#include "e2e/LettrixProcess.h"
#include "platform/x11/X11ScreenCapture.h"
#include "support/X11TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTest>
#include <csignal>
#include <sys/stat.h>

using namespace Desktop;
using X11TestSupport::output;
using X11TestSupport::run;

namespace {

// Root-window pixels; the primary is not at the origin, so a rectangle measured from
// the primary would miss.
const QRect kPrimary(1400, 0, 1600, 1000);
// The second monitor lies left of the primary, starting at the origin, and is 200 px taller.
const QRect kSecond(0, 0, 1400, 1200);

// Each board lies wholly inside one monitor, with a light and a dark one on each. Each row of
// copiesTheTextUnderTheDrag covers one combination.
const Board kLightPrimary{QRect(1500, 80, 620, 130),
                          false,
                          16,
                          {QStringLiteral("The quick brown fox jumps over the lazy dog."),
                           QStringLiteral("Copy any text you can see on the screen."),
                           QStringLiteral("Invoice 2048 was paid on 14 March.")}};
const Board kDarkPrimary{QRect(2250, 600, 620, 130),
                         true,
                         16,
                         {QStringLiteral("Release the mouse button to copy the words."),
                          QStringLiteral("Dark panels are read as well as light ones."),
                          QStringLiteral("Seven lakes and three rivers.")}};
const Board kLightSecond{QRect(100, 150, 620, 130),
                         false,
                         16,
                         {QStringLiteral("Settings are kept between sessions."),
                          QStringLiteral("The banner tells you when the text is ready."),
                          QStringLiteral("Press Escape to stop without copying.")}};
const Board kDarkSecond{QRect(300, 900, 620, 130),
                        true,
                        16,
                        {QStringLiteral("A second monitor works like the first."),
                         QStringLiteral("Numbers such as 365 and 1024 stay exact."),
                         QStringLiteral("Paste the result wherever you like.")}};

// Put on the clipboard before every capture. A clipboard still holding it afterwards proves that
// nothing was copied.
const QString kSentinel = QStringLiteral("clipboard before the capture");
const QString kOverlay = QStringLiteral("Lettrix selection");
const QString kBanner = QStringLiteral("Lettrix");

// Each helper builds a pattern for a log line of one category; its exact shape comes from
// LettrixProcess::line.
QRegularExpression appLine(const char* text) {
    return LettrixProcess::line("lettrix.app", text);
}
QRegularExpression bannerLine(const char* text) {
    return LettrixProcess::line("lettrix.banner", text);
}
QRegularExpression hotkeyLine(const char* text, const QString& rest = QString()) {
    return LettrixProcess::line("lettrix.hotkey", text, rest);
}

} // namespace

class EndToEndTest : public QObject {
    Q_OBJECT

    QProcess board;
    // One instance shared by most cases. It is started in initTestCase and stopped in
    // storedShortcutIsTheOneThatWorks.
    std::unique_ptr<LettrixProcess> app;

    // Opens the overlays with the shortcut and waits until both are on screen.
    void openSelection(LettrixProcess& lettrix,
                       const QString& keys = QStringLiteral("shift+super+9")) {
        // from is the line count before the key press, so waitFor looks only at lines written
        // after it and never at an earlier capture's.
        const int from = lettrix.lines().size();
        QVERIFY(pressKeys(keys));
        QVERIFY(lettrix.waitFor(appLine(LogContract::CaptureBegins), from) >= 0);
        // One overlay per monitor, hence exactly two windows.
        QTRY_COMPARE_WITH_TIMEOUT(visibleWindows(kOverlay).size(), 2, 10000);
    }

    // After an outcome that copies nothing: the overlays are gone, the clipboard
    // is as it was and no banner came up.
    void expectNothingCopied(int from) {
        QTRY_VERIFY_WITH_TIMEOUT(visibleWindows(kOverlay).isEmpty(), 10000);
        QCOMPARE(clipboard(), kSentinel);
        QCOMPARE(app->find(bannerLine(LogContract::BannerShown), from), -1);
        QVERIFY(visibleWindows(kBanner).isEmpty());
    }

    void captureAndCheck(LettrixProcess& lettrix, const Board& b, const QString& keys) {
        setClipboard(kSentinel);
        // setClipboard runs a separate xclip, so the value is polled until it reads back. Every
        // later comparison then starts from a known clipboard.
        QTRY_COMPARE(clipboard(), kSentinel);
        const int from = lettrix.lines().size();
        openSelection(lettrix, keys);
        // A 4 px inset keeps the drag inside the panel. For kLightPrimary, bottomRight is
        // (2119,209), so the drag runs from (1504,84) to (2115,205).
        const QPoint start = b.frame.topLeft() + QPoint(4, 4);
        const QPoint end = b.frame.bottomRight() - QPoint(4, 4);
        QVERIFY(drag(start, end));

        const QString expected = b.text();
        QTRY_COMPARE_WITH_TIMEOUT(clipboard(), expected, 30000);

        // The banner comes up on the monitor under the pointer, then goes away.
        QVERIFY(lettrix.waitFor(bannerLine(LogContract::BannerPresented), from) >= 0);
        // The banner's monitor is picked by where the drag ended, since that is where the pointer
        // rests.
        const QRect monitor = kPrimary.contains(end) ? kPrimary : kSecond;
        QList<QRect> banners;
        QTRY_VERIFY_WITH_TIMEOUT(!(banners = visibleWindows(kBanner)).isEmpty(), 5000);
        QCOMPARE(banners.size(), 1);
        // The banner has a fixed 260×260 size.
        QCOMPARE(banners.first().size(), QSize(260, 260));
        QVERIFY2(monitor.contains(banners.first()), qPrintable(QStringLiteral("banner at %1,%2")
                                                                   .arg(banners.first().x())
                                                                   .arg(banners.first().y())));
        QVERIFY(lettrix.waitFor(bannerLine(LogContract::BannerHidden), from, 10000) >= 0);
        QTRY_VERIFY_WITH_TIMEOUT(visibleWindows(kBanner).isEmpty(), 5000);

        // The capture file is private and holds exactly the pixels that were read.
        const QString path = lettrix.runtimeDir() + QStringLiteral("/ltrx-capture.png");
        struct stat st {};
        // lstat does not follow links, so a symlink at this path fails S_ISREG instead of passing
        // through to its target.
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st), 0);
        QVERIFY(S_ISREG(st.st_mode));
        // All mode bits, including setuid, setgid and sticky, are compared, so the file must be
        // exactly 0600.
        QCOMPARE(st.st_mode & 07777, mode_t(0600));
        const QImage file(path);
        // The size is end minus start, 611×121 in the example above. The file is compared against
        // a fresh grab of the same rectangle, which works because the boards do not change.
        const QSize dragged(end.x() - start.x(), end.y() - start.y());
        QCOMPARE(file.size(), dragged);
        platform::x11::X11ScreenCapture screen;
        const std::optional<QImage> now = screen.capture(QRectF(start, dragged));
        QVERIFY(now.has_value());
        QCOMPARE(file.convertToFormat(QImage::Format_RGB32),
                 now->convertToFormat(QImage::Format_RGB32));
        // Running the OCR binary on the saved file must give the same text that reached the
        // clipboard.
        QCOMPARE(output(QStringLiteral("%1 '%2'").arg(LETTRIX_OCR_BINARY, path)).trimmed(),
                 expected);
    }

private slots:
    void initTestCase() {
        // The boards are shown before the app starts. The app counts as ready only once the
        // shortcut is registered, since every case presses it.
        QVERIFY(showBoards(board, {kLightPrimary, kDarkPrimary, kLightSecond, kDarkSecond}));

        app = std::make_unique<LettrixProcess>();
        QVERIFY(app->start());
        QVERIFY(app->waitFor(hotkeyLine(LogContract::RegisteredShortcut)) >= 0);
    }

    void cleanupTestCase() {
        // The app is ended before the boards are taken down.
        app.reset();
        board.kill();
        board.waitForFinished();
    }

    void copiesTheTextUnderTheDrag_data() {
        QTest::addColumn<Board>("board");
        QTest::newRow("light, primary") << kLightPrimary;
        QTest::newRow("dark, primary") << kDarkPrimary;
        QTest::newRow("light, second monitor") << kLightSecond;
        QTest::newRow("dark, second monitor") << kDarkSecond;
    }
    void copiesTheTextUnderTheDrag() {
        QFETCH(Board, board);
        captureAndCheck(*app, board, QStringLiteral("shift+super+9"));
    }

    // The rectangle the pointer rests on is read while the button is still down. Let go
    // there, that reading is the one copied; moved on first, the release's rectangle is.
    void readsAheadWhereThePointerRests_data() {
        QTest::addColumn<bool>("moveOn");
        QTest::newRow("let go where it rested") << false;
        QTest::newRow("moved on after resting") << true;
    }
    void readsAheadWhereThePointerRests() {
        QFETCH(bool, moveOn);
        setClipboard(kSentinel);
        QTRY_COMPARE(clipboard(), kSentinel);
        const int from = app->lines().size();
        openSelection(*app);
        const Board& b = kLightPrimary;
        const QPoint start = b.frame.topLeft() + QPoint(4, 4);
        const QPoint end = b.frame.bottomRight() - QPoint(4, 4);
        // At rest first over the first line alone when the pointer moves on.
        const QPoint rest = moveOn ? QPoint(end.x(), b.frame.top() + 42) : end;
        // With release false, the button stays down at rest. The app must log ReadingAhead before
        // the button is let go.
        QVERIFY(drag(start, rest, false));
        QVERIFY(app->waitFor(appLine(LogContract::ReadingAhead), from) >= 0);
        QVERIFY(moveOn ? moveAndRelease(end) : releaseButton());
        QTRY_COMPARE_WITH_TIMEOUT(clipboard(), b.text(), 30000);
        // ReadingAheadTaken appears only when the button is released where the pointer rested.
        // After moving on, the early reading is not used, yet the whole text is still copied.
        QCOMPARE(app->find(appLine(LogContract::ReadingAheadTaken), from) >= 0, !moveOn);
        QVERIFY(app->waitFor(bannerLine(LogContract::BannerHidden), from, 10000) >= 0);
    }

    void cancelsWithoutCopying_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("Escape") << QStringLiteral("xdotool key Escape");
        QTest::newRow("right click") << QStringLiteral("xdotool mousemove 600 500 click 3");
        // A press and release at one spot selects nothing and must be logged as a cancel.
        QTest::newRow("click without moving")
            << QStringLiteral("xdotool mousemove 600 500 click 1");
        QTest::newRow("right click mid-drag")
            << QStringLiteral("xdotool mousemove 600 500 mousedown 1 mousemove 700 600 "
                              "click 3 mouseup 1");
        // Pressing the shortcut again while selecting cancels the selection.
        QTest::newRow("the shortcut again") << QStringLiteral("xdotool key shift+super+9");
    }
    void cancelsWithoutCopying() {
        QFETCH(QString, action);
        setClipboard(kSentinel);
        QTRY_COMPARE(clipboard(), kSentinel);
        const int from = app->lines().size();
        openSelection(*app);
        QCOMPARE(run(action), 0);
        QVERIFY(app->waitFor(appLine(LogContract::SelectionCancelled), from, 10000) >= 0);
        expectNothingCopied(from);
    }

    void ignoresATinyDrag() {
        setClipboard(kSentinel);
        QTRY_COMPARE(clipboard(), kSentinel);
        const int from = app->lines().size();
        openSelection(*app);
        // The selection is 3 px wide and 20 px tall. It is logged as too small and copies nothing.
        QVERIFY(drag(QPoint(1600, 120), QPoint(1603, 140))); // 3 px wide
        QVERIFY(app->waitFor(appLine(LogContract::SelectionTooSmall), from, 10000) >= 0);
        expectNothingCopied(from);
    }

    void secondInstanceLeavesTheFirstWorking() {
        // Shares the running instance's home. It must end at once with exit 0 without registering
        // the shortcut, and the first instance must still capture afterwards.
        LettrixProcess second(app->home());
        QVERIFY(second.start());
        QVERIFY(second.process().waitForFinished(10000));
        QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process().exitCode(), 0);
        QCOMPARE(second.find(hotkeyLine(LogContract::RegisteredShortcut)), -1);
        QCOMPARE(app->process().state(), QProcess::Running);
        captureAndCheck(*app, kLightPrimary, QStringLiteral("shift+super+9"));
    }

    // Logging out or Ctrl+C in a terminal ends the app as its Quit item does.
    void terminationSignalsEndNormally_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void terminationSignalsEndNormally() {
        QFETCH(int, signal);
        LettrixProcess lettrix;
        QVERIFY(lettrix.start());
        // The shortcut itself belongs to the instance the other tests use.
        QVERIFY(lettrix.waitFor(hotkeyLine(LogContract::InstallingShortcut)) >= 0);
        // The signal goes straight to the pid. The app must end as with Quit: NormalExit, code 0
        // and a ShuttingDown line.
        QCOMPARE(::kill(pid_t(lettrix.process().processId()), signal), 0);
        QVERIFY(lettrix.process().waitForFinished(10000));
        QCOMPARE(lettrix.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(lettrix.process().exitCode(), 0);
        QVERIFY(lettrix.find(appLine(LogContract::ShuttingDown)) >= 0);
    }

    // A shortcut chosen in an earlier session is the one that works at start.
    void storedShortcutIsTheOneThatWorks() {
        // The shared instance is stopped first so that shift+super+9 is no longer held by it.
        app->stop();
        LettrixProcess stored;
        {
            // Written into this new home's config before start. The block closes QSettings, so the
            // value is on disk before the app reads it.
            QSettings settings(stored.configDir() + QStringLiteral("/Lettrix/Lettrix.conf"),
                               QSettings::IniFormat);
            // The app must report this stored value as Ctrl+Alt+K when it registers the shortcut.
            settings.setValue(Settings::ShortcutKey,
                              QByteArray(R"({"keyCode":40,"modifierFlagsRaw":786432})"));
        }
        QVERIFY(stored.start());
        QVERIFY(stored.waitFor(hotkeyLine(LogContract::RegisteredShortcut,
                                          QStringLiteral(" Ctrl+Alt+K"))) >= 0);

        const int from = stored.lines().size();
        // The old shortcut must not start a capture. The check below requires that the first
        // CaptureBegins after from comes directly after the Ctrl+Alt+K press.
        QVERIFY(pressKeys(QStringLiteral("shift+super+9"))); // not grabbed any more
        captureAndCheck(stored, kDarkSecond, QStringLiteral("ctrl+alt+k"));
        // find returns line indexes, so CaptureBegins must be the line right after
        // ShortcutPressed.
        QCOMPARE(
            stored.find(appLine(LogContract::CaptureBegins), from),
            stored.find(hotkeyLine(LogContract::ShortcutPressed, QStringLiteral(" Ctrl+Alt+K")),
                        from) +
                1);
    }
};

int main(int argc, char** argv) {
    // The two monitors are set with xrandr before QApplication exists. If that fails, the run ends
    // with code 2 and no test runs.
    if (!X11TestSupport::setMonitors({kPrimary, kSecond})) {
        qCritical("xrandr could not set the monitors");
        return 2;
    }
    QApplication app(argc, argv);
    EndToEndTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "EndToEndTest.moc"
