// SPDX-License-Identifier: Apache-2.0
#include "app/AppDelegate.h"
#include "app/CaptureFile.h"
#include "common/Settings.h"
#include "fakes/FakeRecognizer.h"
#include "platform/x11/DesktopServices.h"
#include "selection/ScreenSelectionController.h"
#include "selection/SelectionWindow.h"
#include "support/OwnSettings.h"
#include "support/PatternWindow.h"
#include "support/X11TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The primary sits right of a wider monitor: not at the root's origin.
const QList<QRect> monitors{QRect(1920, 0, 1080, 1200), QRect(0, 0, 1920, 1080)};

using X11TestSupport::xdotool;

} // namespace

// The tray application's capture flow on the real desktop services: the overlays open,
// a drag reaches the capture with the right rectangle, and none of the overlay is in
// the captured pixels.
class SelectionCaptureX11Test : public QObject {
    Q_OBJECT

private:
    // Checked in initTestCase before any test runs; cleanupTestCase clears Settings::store()
    // afterwards, so the dim preference the drag test writes does not outlive the run.
    OwnSettings ownSettings;
    // Kept as a member so the directory that XDG_RUNTIME_DIR points to exists for every test
    // function, not only during initTestCase.
    QTemporaryDir runtimeDir;
    // Shown once and left under every overlay; its image is the reference that each capture is
    // compared with, cropped to the dragged rectangle.
    std::unique_ptr<PatternWindow> pattern;
    // Starts 420 pixels inside the left monitor, which ends at x 1920, and reaches 480 into the
    // primary, so rows can drag on either monitor or across the seam and always over known pixels.
    const QRect patternRect{1500, 100, 900, 700}; // root pixels, across both monitors

private slots:
    void initTestCase() {
        QVERIFY(ownSettings.isValid());
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(runtimeDir.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
        // Confirms that the layout main set through xrandr is what Qt sees, with the primary at x
        // 1920, which the drag rows rely on.
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), monitors.first());
        pattern = std::make_unique<PatternWindow>(patternRect);
        pattern->show();
        // The pattern must be on screen before any overlay opens, or there is nothing known to
        // capture.
        QVERIFY(QTest::qWaitForWindowExposed(pattern.get()));
    }
    void cleanupTestCase() { Settings::store().clear(); }

    void dragIsCapturedWithoutTheOverlay_data() {
        QTest::addColumn<bool>("dim");
        QTest::addColumn<QPoint>("from"); // root pixels
        QTest::addColumn<QPoint>("to");
        // For the upward row, (2100, 700) to (1600, 300) spans root (1600, 300, 500, 400), which
        // is (100, 200, 500, 400) in the pattern image.
        QTest::newRow("veiled, on the primary") << true << QPoint(2000, 150) << QPoint(2300, 400);
        QTest::newRow("veiled, across the monitors, upwards")
            << true << QPoint(2100, 700) << QPoint(1600, 300);
        QTest::newRow("without veil, on the left monitor")
            << false << QPoint(1550, 200) << QPoint(1850, 260);
    }
    void dragIsCapturedWithoutTheOverlay() {
        QFETCH(bool, dim);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        // Written before the delegate is built, so the overlays opened below use this row's
        // setting.
        Settings::store().setValue(Settings::DimBackgroundKey, dim);
        // A file left by an earlier row could otherwise pass the size and pixel checks.
        QFile::remove(CaptureFile::path());

        auto recognizer = std::make_unique<FakeRecognizer>();
        FakeRecognizer* engine = recognizer.get();
        engine->respond = [](const QImage&) { return FakeRecognizer::linesOf("text"); };
        AppDelegate delegate(platform::makeDesktopServices(), std::move(recognizer));
        QVERIFY(delegate.start());
        // Created after start and before the capture, so it counts only the write caused by this
        // drag.
        QSignalSpy writes(&delegate.lastCapture(), &CaptureFile::written);

        // The pointer is placed at the start point first, so the mousedown in the later xdotool
        // command presses at `from`.
        QCOMPARE(xdotool(QStringLiteral("mousemove %1 %2").arg(from.x()).arg(from.y())), 0);
        delegate.startCapture();
        ScreenSelectionController* selection = delegate.currentSelection();
        QVERIFY(selection);
        // One overlay per monitor in `monitors`.
        QCOMPARE(selection->overlayWindows().size(), 2);
        for (SelectionWindow* w : selection->overlayWindows())
            QVERIFY(QTest::qWaitForWindowExposed(w));

        QCOMPARE(
            xdotool(
                QStringLiteral("mousedown 1 mousemove %1 %2 mouseup 1").arg(to.x()).arg(to.y())),
            0);
        // The recognizer sees exactly one image, and by then the selection controller is gone.
        QTRY_COMPARE(engine->seen().size(), 1);
        QVERIFY(!delegate.currentSelection());
        QTRY_COMPARE(writes.count(), 1);

        // Normalised like a drag in either direction: (2000, 150) to (2300, 400) gives (2000, 150,
        // 300, 250).
        const QRect root(QPoint(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
                         QSize(std::abs(to.x() - from.x()), std::abs(to.y() - from.y())));
        // Subtracting the pattern's origin (1500, 100) turns (2000, 150, 300, 250) into (500, 50,
        // 300, 250) in the image.
        const QImage expected = pattern->image.copy(root.translated(-patternRect.topLeft()));
        const QImage written(CaptureFile::path());
        QCOMPARE(written.size(), root.size());
        // Equal pixels mean no veil, border, crosshair or badge made it into the capture.
        QCOMPARE(written.convertToFormat(QImage::Format_RGB32), expected);
    }

    // Without a compositor the overlay covers the screen with the window system's copy of
    // it, and that copy is what is read: a window that goes away under the overlay is still
    // in the capture, as the user saw it while dragging. (A live look once the overlays
    // close would find the bare root there.) A rectangle across two monitors is read live.
    void captureIsTheScreenAsTheSelectionShowedIt_data() {
        QTest::addColumn<QPoint>("from"); // root pixels
        QTest::addColumn<QPoint>("to");
        // True only for the rows that stay on one monitor, which are read from the copy shown
        // under the overlay.
        QTest::addColumn<bool>("asShown");
        QTest::newRow("on the primary") << QPoint(2000, 150) << QPoint(2300, 400) << true;
        QTest::newRow("on the left monitor, upwards")
            << QPoint(1850, 600) << QPoint(1550, 200) << true;
        QTest::newRow("across the monitors") << QPoint(1800, 300) << QPoint(2100, 500) << false;
    }
    void captureIsTheScreenAsTheSelectionShowedIt() {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(bool, asShown);
        QFile::remove(CaptureFile::path());
        auto recognizer = std::make_unique<FakeRecognizer>();
        FakeRecognizer* engine = recognizer.get();
        engine->respond = [](const QImage&) { return FakeRecognizer::linesOf("text"); };
        AppDelegate delegate(platform::makeDesktopServices(), std::move(recognizer));
        QVERIFY(delegate.start());
        QSignalSpy writes(&delegate.lastCapture(), &CaptureFile::written);

        QCOMPARE(xdotool(QStringLiteral("mousemove %1 %2").arg(from.x()).arg(from.y())), 0);
        delegate.startCapture();
        ScreenSelectionController* selection = delegate.currentSelection();
        QVERIFY(selection);
        for (SelectionWindow* w : selection->overlayWindows())
            QVERIFY(QTest::qWaitForWindowExposed(w));
        // Hidden after the overlays are exposed, so the window vanishes under them while the user
        // drags.
        pattern->hide();
        QCOMPARE(
            xdotool(
                QStringLiteral("mousedown 1 mousemove %1 %2 mouseup 1").arg(to.x()).arg(to.y())),
            0);
        QTRY_COMPARE(engine->seen().size(), 1);
        QTRY_COMPARE(writes.count(), 1);
        // Shown again so later rows and test functions find the pattern where they expect it.
        pattern->show();
        QVERIFY(QTest::qWaitForWindowExposed(pattern.get()));

        const QRect root(QPoint(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
                         QSize(std::abs(to.x() - from.x()), std::abs(to.y() - from.y())));
        const QImage shown = pattern->image.copy(root.translated(-patternRect.topLeft()));
        const QImage written = QImage(CaptureFile::path()).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(written.size(), root.size());
        // For the row across the monitors the live read finds the root without the pattern, so the
        // pixels differ.
        QCOMPARE(written == shown, asShown);
    }

    void shortcutOpensTheOverlaysAndCancelsThem() {
        AppDelegate delegate(platform::makeDesktopServices(), std::make_unique<FakeRecognizer>());
        QVERIFY(delegate.start());
        // The global shortcut goes through the real desktop services, not through a direct call.
        QCOMPARE(xdotool(QStringLiteral("key shift+super+9")), 0);
        QTRY_VERIFY(delegate.currentSelection());
        for (SelectionWindow* w : delegate.currentSelection()->overlayWindows())
            QVERIFY(QTest::qWaitForWindowExposed(w));
        // Pressed again while selecting: cancels instead of starting another capture.
        QCOMPARE(xdotool(QStringLiteral("key shift+super+9")), 0);
        QTRY_VERIFY(!delegate.currentSelection());
        // Checked again after a pause, so a second selection opening late after the cancel would
        // still fail the test.
        QTest::qWait(150);
        QVERIFY(!delegate.currentSelection());
    }
};

int main(int argc, char** argv) {
    // The monitors are set before QApplication exists, so Qt reads the new layout when it starts;
    // the test cannot run on any other layout.
    if (!X11TestSupport::setMonitors(monitors)) {
        std::fprintf(stderr, "xrandr could not set the monitors\n");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Lettrix"));
    QApplication::setApplicationName(QStringLiteral("Lettrix"));
    SelectionCaptureX11Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "SelectionCaptureX11Test.moc"
