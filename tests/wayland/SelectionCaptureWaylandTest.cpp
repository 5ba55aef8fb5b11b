// SPDX-License-Identifier: Apache-2.0
// The capture flow of the tray application on the real Wayland services in headless
// sway: the screen is frozen through screen copying, the overlays show it, and a drag
// is cropped from it at each output's device resolution.
#include "app/AppDelegate.h"
#include "app/CaptureFile.h"
#include "fakes/FakeRecognizer.h"
#include "platform/wayland/WaylandServices.h"
#include "selection/ScreenSelectionController.h"
#include "selection/SelectionWindow.h"
#include "support/OwnSettings.h"
#include "support/PatternWindow.h"
#include "wayland/WaylandSession.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Device pixel (x, y) of output `index` in the colour that names it.
QColor devicePattern(int index, int x, int y) {
    return patternAt(x + index * 2048, y);
}

// Fills its output with the pattern at device resolution.
class DevicePatternWindow : public QWidget {
public:
    DevicePatternWindow(QScreen* screen, int index) : QWidget(nullptr, Qt::FramelessWindowHint) {
        setScreen(screen);
        setGeometry(screen->geometry());
        setWindowTitle(QStringLiteral("pattern"));
        const double scale = screen->devicePixelRatio();
        image = QImage((QSizeF(screen->geometry().size()) * scale).toSize(), QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixelColor(x, y, devicePattern(index, x, y));
        image.setDevicePixelRatio(scale);
    }
    QImage image;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, image); }
};

const QString overlayTitle = QStringLiteral("Lettrix selection");

QStringList bothOutputs() {
    return {QStringLiteral("HEADLESS-1"), QStringLiteral("HEADLESS-2")};
}

} // namespace

class SelectionCaptureWaylandTest : public QObject {
    Q_OBJECT

    bool patternsOnScreen() {
        for (const QString& output : bothOutputs())
            WaylandSession::repaint(output);
        platform::PlatformServices services = platform::makeWaylandServices();
        if (!services.freezer)
            return false;
        std::optional<platform::FrozenDesktop> answer;
        QObject::connect(services.freezer.get(), &platform::ScreenFreezer::frozen,
                         [&answer](const platform::FrozenDesktop& d) { answer = d; });
        QSignalSpy failed(services.freezer.get(), &platform::ScreenFreezer::failed);
        services.freezer->freeze();
        if (!QTest::qWaitFor([&] { return answer || !failed.isEmpty(); }, 10000) || !answer)
            return false;
        const platform::FrozenDesktop& desktop = *answer;
        if (desktop.screens.size() != patterns.size())
            return false;
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            const QImage& shot = desktop.screens[i].image;
            if (shot.size() != patterns[i]->image.size() ||
                shot.pixel(7, 5) != devicePattern(int(i), 7, 5).rgb() ||
                shot.pixel(shot.width() - 3, shot.height() - 2) !=
                    devicePattern(int(i), shot.width() - 3, shot.height() - 2).rgb())
                return false;
        }
        return true;
    }

    // Whether every output shows the overlay: the pattern under the veil, darker. Placed
    // is not yet on screen, and input goes to what is on screen.
    bool veiledEverywhere() {
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            const QImage shot =
                WaylandSession::outputPicture(QGuiApplication::screens()[int(i)]->name());
            const QPoint at(shot.width() / 2, 7);
            if (shot.isNull() || shot.pixel(at) == devicePattern(int(i), at.x(), at.y()).rgb())
                return false;
        }
        return true;
    }

    // The outputs the banner shows on now: where a spot at the bottom centre, just above
    // the gap the banner keeps, is not the pattern. Both spots are in one picture, so that
    // the answer holds for one moment of the banner's short life.
    QList<int> outputsWithBanner() {
        const QList<QScreen*> screens = QGuiApplication::screens();
        QList<QPoint> spots;
        QRect region;
        for (const QScreen* screen : screens) {
            const QRect g = screen->geometry();
            spots << QPoint(g.center().x(), g.bottom() + 1 - 70);
            region |= QRect(spots.back(), QSize(1, 1));
        }
        const QImage shot = WaylandSession::regionPicture(region);
        QList<int> shown;
        if (shot.isNull())
            return shown;
        // The picture has the highest scale; a spot of a lower one is enlarged, and may
        // blend with its neighbour, which differs from it by a step of the gradient.
        const double pictureScale = double(shot.width()) / region.width();
        for (int i = 0; i < int(screens.size()); ++i) {
            const double scale = screens[i]->devicePixelRatio();
            const QPoint device =
                (QPointF(spots[i] - screens[i]->geometry().topLeft()) * scale).toPoint();
            const QColor bare = devicePattern(i, device.x(), device.y());
            const QColor got =
                shot.pixelColor((QPointF(spots[i] - region.topLeft()) * pictureScale).toPoint());
            if (std::abs(got.red() - bare.red()) > 24 ||
                std::abs(got.green() - bare.green()) > 24 ||
                std::abs(got.blue() - bare.blue()) > 24)
                shown << i;
        }
        return shown;
    }

    static int outputIndexAt(QPointF point) {
        QScreen* screen = QGuiApplication::screenAt(point.toPoint());
        return int(QGuiApplication::screens().indexOf(screen));
    }

    // The overlays are layer surfaces, one per output, and not windows: sway lists
    // windows in its tree.
    static bool onLayers(const ScreenSelectionController& selection) {
        const QList<SelectionWindow*> overlays = selection.overlayWindows();
        const bool allOnLayers = std::all_of(overlays.begin(), overlays.end(),
                                             [](SelectionWindow* w) { return w->onLayer(); });
        return overlays.size() == 2 && allOnLayers &&
               WaylandSession::outputsShowing(overlayTitle).isEmpty();
    }

    OwnSettings ownSettings;
    QTemporaryDir runtimeDir;
    std::vector<std::unique_ptr<DevicePatternWindow>> patterns;

private slots:
    void initTestCase() {
        QVERIFY2(WaylandSession::running(), "needs scripts/with-sway");
        QVERIFY(ownSettings.isValid());
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(runtimeDir.isValid());
        // Lettrix's own files there; the compositor's socket is named by its full path.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
        QVERIFY(WaylandSession::holdDevices());
        const QList<QScreen*> screens = QGuiApplication::screens();
        QCOMPARE(screens.size(), 2);
        for (int i = 0; i < screens.size(); ++i) {
            patterns.push_back(std::make_unique<DevicePatternWindow>(screens[i], i));
            patterns.back()->showFullScreen();
        }
        QTRY_COMPARE(WaylandSession::outputsShowing(QStringLiteral("pattern")), bothOutputs());
        // Shown is not yet drawn: wait until a picture of the screen has the patterns, at
        // each output's device resolution.
        init();
    }

    // The pointer away from every crop: a compositor that draws the pointer itself puts it
    // into the pictures it copies. The patterns stay full screen through every capture:
    // the overlays are no windows that could take it from them.
    void init() {
        QVERIFY(WaylandSession::pointer(
            {QStringLiteral("move"), QStringLiteral("965"), QStringLiteral("790")}));
        // sway repaints in software: beside a busy suite the first picture can take 20 s.
        QTRY_VERIFY_WITH_TIMEOUT(patternsOnScreen(), 60000);
    }

    void cleanupTestCase() {
        QSettings(QStringLiteral("Lettrix"), QStringLiteral("Lettrix")).clear();
        patterns.clear();
    }

    // expected: which output's pattern, and its device pixels there.
    void dragIsCroppedFromTheFrozenScreen_data() {
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<int>("output");
        QTest::addColumn<QRect>("devicePixels");
        QTest::addColumn<QPoint>("at"); // where those pixels lie in the capture
        QTest::newRow("scale 1") << QPointF(1060, 100) << QPointF(1360, 300) << 0
                                 << QRect(100, 100, 300, 200) << QPoint(0, 0);
        QTest::newRow("scale 2, upwards") << QPointF(220, 250) << QPointF(20, 50) << 1
                                          << QRect(40, 100, 400, 400) << QPoint(0, 0);
        // Across outputs the capture has the higher scale; the scaled part is exact.
        QTest::newRow("from scale 1 into scale 2") << QPointF(1040, 100) << QPointF(840, 200) << 1
                                                   << QRect(1680, 200, 240, 200) << QPoint(0, 0);
    }
    void dragIsCroppedFromTheFrozenScreen() {
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        QFETCH(int, output);
        QFETCH(QRect, devicePixels);
        QFETCH(QPoint, at);
        QFile::remove(CaptureFile::path());

        auto recognizer = std::make_unique<FakeRecognizer>();
        FakeRecognizer* engine = recognizer.get();
        engine->respond = [](const QImage&) { return FakeRecognizer::linesOf("text"); };
        AppDelegate delegate(platform::makeWaylandServices(), std::move(recognizer));
        QVERIFY(delegate.start());
        QSignalSpy written(&delegate.lastCapture(), &CaptureFile::written);

        const QString focused = WaylandSession::focusedWindow();
        QVERIFY(!focused.isEmpty());
        const int endOutput = outputIndexAt(to);
        QVERIFY(endOutput >= 0);
        delegate.startCapture();
        QTRY_VERIFY(delegate.currentSelection());
        QVERIFY(onLayers(*delegate.currentSelection()));
        QTRY_VERIFY(veiledEverywhere());
        QVERIFY(WaylandSession::drag(from, to));
        QTRY_COMPARE(engine->seen().size(), 1);
        QVERIFY(!delegate.currentSelection());
        // The banner shows where the drag ended, and only there. It is up for 1.6 s and a
        // picture takes a good part of that: each is looked at once, as it comes.
        QList<int> withBanner;
        QVERIFY(QTest::qWaitFor(
            [&] {
                withBanner = outputsWithBanner();
                return !withBanner.isEmpty();
            },
            5000));
        QCOMPARE(withBanner, QList<int>{endOutput});
        QTRY_COMPARE(written.size(), 1);
        // The user's windows are as they were: the focused one keeps the keyboard, and a
        // full-screen one stays full screen.
        QCOMPARE(WaylandSession::focusedWindow(), focused);
        QVERIFY(WaylandSession::allFullScreen(QStringLiteral("pattern")));

        const QImage file = QImage(CaptureFile::path()).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!file.isNull());
        const QRectF logical = QRectF(from, to).normalized();
        const double scale = devicePixels.width() == logical.width() ? 1.0 : 2.0;
        QCOMPARE(file.size(), (logical.size() * scale).toSize());
        QImage expected = patterns[std::size_t(output)]
                              ->image.copy(devicePixels)
                              .convertToFormat(QImage::Format_RGB32);
        expected.setDevicePixelRatio(1.0);
        const QImage got = file.copy(QRect(at, devicePixels.size()));
        if (got != expected) {
            got.save(QDir::temp().filePath(QStringLiteral("wayland-capture-got.png")));
            expected.save(QDir::temp().filePath(QStringLiteral("wayland-capture-expected.png")));
        }
        QCOMPARE(got, expected);
    }

    // While the button is held, each output shows the frozen screen at its device
    // resolution: under the veil outside the selection, exactly as it was inside it.
    void veilAndHoleInDevicePixels_data() {
        QTest::addColumn<int>("output");
        QTest::newRow("scale 1") << 0;
        QTest::newRow("scale 2") << 1;
    }
    void veilAndHoleInDevicePixels() {
        QFETCH(int, output);
        AppDelegate delegate(platform::makeWaylandServices(), std::make_unique<FakeRecognizer>());
        QVERIFY(delegate.start());
        delegate.startCapture();
        QTRY_VERIFY(delegate.currentSelection());
        QVERIFY(onLayers(*delegate.currentSelection()));
        QTRY_VERIFY(veiledEverywhere());

        const QScreen* screen = QGuiApplication::screens()[output];
        const QPointF origin = screen->geometry().topLeft();
        const double scale = screen->devicePixelRatio();
        // The hole from (100, 80) to (400, 300) of the output; the crosshair runs through
        // the corner the pointer holds, the border and the size badge along the edges.
        const QPointF from = origin + QPointF(100, 80);
        const QPointF to = origin + QPointF(400, 300);
        const QList<QPoint> inside{{150, 120}, {250, 150}, {200, 250}};
        const QList<QPoint> outside{{50, 40}, {700, 100}, {600, 450}, {250, 400}};
        const auto shows = [&](const QImage& shot) {
            if (shot.isNull())
                return false;
            for (const QPoint& p : inside) {
                const QPoint d = (QPointF(p) * scale).toPoint();
                if (shot.pixel(d) != devicePattern(output, d.x(), d.y()).rgb())
                    return false;
            }
            for (const QPoint& p : outside) {
                const QPoint d = (QPointF(p) * scale).toPoint();
                const QColor bare = devicePattern(output, d.x(), d.y());
                const QColor got = shot.pixelColor(d);
                const auto veiled = [](int c) { return c * 184 / 255; };
                if (std::abs(got.red() - veiled(bare.red())) > 2 ||
                    std::abs(got.green() - veiled(bare.green())) > 2 ||
                    std::abs(got.blue() - veiled(bare.blue())) > 2)
                    return false;
            }
            return true;
        };
        // Pictures take a while each: the wait counts real time, not its own steps.
        const auto showsSoon = [&] {
            return QTest::qWaitFor(
                [&] { return shows(WaylandSession::outputPictureAsDrawn(screen->name())); }, 20000);
        };
        QVERIFY(WaylandSession::pointerWhile({"move", QString::number(from.x()),
                                              QString::number(from.y()), "down", "left", "move",
                                              QString::number(to.x()), QString::number(to.y())},
                                             showsSoon, {"up", "left"}));
        QTRY_VERIFY(!delegate.currentSelection());
    }

    void cancels_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << QStringLiteral("escape");
        QTest::newRow("right click") << QStringLiteral("right");
        QTest::newRow("click without a drag") << QStringLiteral("click");
    }
    void cancels() {
        QFETCH(QString, how);
        auto recognizer = std::make_unique<FakeRecognizer>();
        FakeRecognizer* engine = recognizer.get();
        AppDelegate delegate(platform::makeWaylandServices(), std::move(recognizer));
        QVERIFY(delegate.start());
        const QString focused = WaylandSession::focusedWindow();
        delegate.startCapture();
        QTRY_VERIFY(delegate.currentSelection());
        QVERIFY(onLayers(*delegate.currentSelection()));
        QTRY_VERIFY(veiledEverywhere());
        QSignalSpy cancelled(delegate.currentSelection(), &ScreenSelectionController::cancelled);
        const QPointF inside(1300, 400);
        if (how == QLatin1String("escape"))
            QVERIFY(WaylandSession::keys({QStringLiteral("Escape")}));
        else
            QVERIFY(WaylandSession::click(inside, how == QLatin1String("right")));
        QTRY_COMPARE(cancelled.size(), 1);
        QTRY_VERIFY(!delegate.currentSelection());
        QVERIFY(engine->seen().isEmpty());
        QCOMPARE(WaylandSession::focusedWindow(), focused);
        QVERIFY(WaylandSession::allFullScreen(QStringLiteral("pattern")));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Lettrix"));
    QApplication::setApplicationName(QStringLiteral("Lettrix"));
    SelectionCaptureWaylandTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SelectionCaptureWaylandTest.moc"
