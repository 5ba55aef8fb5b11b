// SPDX-License-Identifier: Apache-2.0
// How fast the selection overlays appear and follow the pointer on a 4K display.
// Runs itself under a 3840x2160 Xvfb when the current display is smaller.
#include "platform/x11/X11Compositor.h"
#include "platform/x11/X11CursorService.h"
#include "platform/x11/X11HotkeyService.h"
#include "platform/x11/X11OverlaySurfaces.h"
#include "platform/x11/X11ScreenCapture.h"
#include "selection/ScreenSelectionController.h"
#include "selection/SelectionView.h"
#include "selection/SelectionWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <unistd.h>
#include <vector>

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void report(const char* what, const std::vector<double>& ms) {
    std::printf("%-52s median %7.2f ms   min %7.2f   max %7.2f   (n=%zu)\n", what, median(ms),
                *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()),
                ms.size());
}

// CPU time rather than wall time: the machine this runs on is often shared, and the
// overlay's cost is what it asks of this process and of the X server.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The private Xvfb that scripts/with-xvfb started next to us, if that is where we run.
pid_t xServerPid() {
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(getppid()));
    if (!children.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& pid : children.readAll().split(' ')) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(pid.trimmed())));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "Xvfb")
            return pid.trimmed().toInt();
    }
    return 0;
}

double serverCpuMs(pid_t pid) {
    if (pid == 0)
        return 0;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // utime and stime, fields 14 and 15 of the whole line
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) * 1e3 / sysconf(_SC_CLK_TCK);
}

struct CpuClock {
    pid_t server = xServerPid();
    double client0 = processCpuMs(), server0 = serverCpuMs(server);
    double client() const { return processCpuMs() - client0; }
    double serverSide() const { return serverCpuMs(server) - server0; }
};

// Watches the application for the overlay views' paint events. Qt paints a window when
// the server reports it exposed (a translucent one already while it is shown), so the
// start of its first paint is when it is on the screen for the first time.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(const QElapsedTimer& clock) : clock(clock) {
        qApp->installEventFilter(this);
    }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    std::map<QObject*, double> firstPaint; // ms after begin(), per view
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && dynamic_cast<SelectionView*>(o))
            firstPaint.emplace(o, clock.nsecsElapsed() / 1e6);
        return QObject::eventFilter(o, e);
    }

private:
    const QElapsedTimer& clock;
};

struct Appearance {
    double begin;                // begin() returned
    double exposed;              // the last overlay starts its first paint
    double painted;              // every overlay painted once
    double onServer;             // and a round trip later, the server has drawn it
    double clientCpu, serverCpu; // CPU spent up to then by this process and by the X server
    bool composed = false;       // through a surface, not Qt's backing store
};

Appearance appear(bool composited, platform::x11::X11CursorService& cursor,
                  platform::HotkeyService& hotkeys, platform::x11::X11ScreenCapture& capture,
                  platform::OverlaySurfaces* surfaces) {
    ScreenSelectionController controller(
        hotkeys, cursor, capture, [composited] { return composited; }, DisplaySource::screens(),
        surfaces);
    QElapsedTimer clock;
    clock.start();
    PaintWatch watch(clock);
    const CpuClock cpu;
    controller.begin();
    Appearance a{};
    a.begin = clock.nsecsElapsed() / 1e6;
    const auto windows = controller.overlayWindows();
    auto done = [&] {
        for (SelectionWindow* w : windows) {
            if (!w->windowHandle() || !w->windowHandle()->isExposed() ||
                !watch.firstPaint.count(w->view()))
                return false;
        }
        return true;
    };
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    a.painted = clock.nsecsElapsed() / 1e6;
    a.composed = windows.first()->view()->paintsIntoSurface();
    for (const auto& [view, at] : watch.firstPaint)
        a.exposed = std::max(a.exposed, at);
    capture.capture(QRectF(0, 0, 1, 1)); // a round trip: everything sent before is drawn
    a.onServer = clock.nsecsElapsed() / 1e6;
    a.clientCpu = cpu.client();
    a.serverCpu = cpu.serverSide();
    return a;
}

void sendMove(QWidget* view, QPointF p, Qt::MouseButtons buttons) {
    QMouseEvent move(QEvent::MouseMove, p, view->mapToGlobal(p), Qt::NoButton, buttons,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
}

// One pointer step of a drag: the event, the repaint of what changed and its flush.
std::vector<double> dragSteps(bool composited, platform::x11::X11CursorService& cursor,
                              platform::HotkeyService& hotkeys,
                              platform::x11::X11ScreenCapture& capture,
                              platform::OverlaySurfaces* surfaces, double* fullPaint) {
    ScreenSelectionController controller(
        hotkeys, cursor, capture, [composited] { return composited; }, DisplaySource::screens(),
        surfaces);
    controller.begin();
    SelectionWindow* window = controller.overlayWindows().first();
    while (!window->windowHandle()->isExposed())
        QCoreApplication::processEvents();
    QWidget* view = window->view();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(400, 300),
                      view->mapToGlobal(QPointF(400, 300)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(view, &press);
    QCoreApplication::processEvents();

    std::vector<double> steps;
    QElapsedTimer clock;
    for (int i = 1; i <= 200; ++i) {
        clock.start();
        sendMove(view, QPointF(400 + i * 15, 300 + i * 8), Qt::LeftButton);
        QCoreApplication::processEvents();
        capture.capture(QRectF(0, 0, 1, 1));
        steps.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::vector<double> full;
    for (int i = 0; i < 10; ++i) {
        clock.start();
        view->repaint();
        capture.capture(QRectF(0, 0, 1, 1));
        full.push_back(clock.nsecsElapsed() / 1e6);
    }
    *fullPaint = median(full);
    return steps;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QSize root = QGuiApplication::primaryScreen()->virtualSize();
    if ((root.width() < 3840 || root.height() < 2160) &&
        !qEnvironmentVariableIsSet("LETTRIX_BENCH_4K")) {
        std::fflush(stdout);
        setenv("LETTRIX_BENCH_4K", "1", 1);
        const QByteArray script = QByteArray(LETTRIX_SOURCE_DIR) + "/scripts/with-xvfb";
        const QByteArray self = QCoreApplication::applicationFilePath().toLocal8Bit();
        execl(script.constData(), script.constData(), "--size", "3840x2160", self.constData(),
              static_cast<char*>(nullptr));
        std::perror("exec with-xvfb");
        return 1;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    std::printf("load average %s", qPrintable(QString::fromLatin1([] {
                    QFile f(QStringLiteral("/proc/loadavg"));
                    return f.open(QIODevice::ReadOnly) ? f.readLine() : QByteArray("?\n");
                }())));
    std::printf("display %dx%d at %.0fx, compositor running: %s\n", screen->geometry().width(),
                screen->geometry().height(), screen->devicePixelRatio(),
                platform::x11::compositorRunning() ? "yes" : "no");

    {
        // A desktop has drawn every pixel of its screen long before a selection; a fresh
        // Xvfb has not, and its first write to each page of the screen costs far more than
        // the drawing.
        QWidget desktop(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        desktop.setGeometry(screen->geometry());
        desktop.setAutoFillBackground(true);
        desktop.show();
        while (!desktop.windowHandle() || !desktop.windowHandle()->isExposed())
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    platform::x11::X11CursorService cursor;
    platform::x11::X11HotkeyService hotkeys;
    platform::x11::X11ScreenCapture capture;
    // --toolkit: the overlays paint through Qt's backing store over a snapshot, as they do
    // when the window system cannot compose them.
    platform::x11::X11OverlaySurfaces overlaySurfaces;
    const QStringList args0 = QCoreApplication::arguments();
    platform::OverlaySurfaces* surfaces =
        args0.contains(QStringLiteral("--toolkit")) ? nullptr : &overlaySurfaces;

    std::vector<double> grab, grabClient, grabServer;
    for (int i = 0; i < 15; ++i) {
        QElapsedTimer clock;
        clock.start();
        const CpuClock cpu;
        capture.capture(QRectF(screen->geometry()));
        grab.push_back(clock.nsecsElapsed() / 1e6);
        grabClient.push_back(cpu.client());
        grabServer.push_back(cpu.serverSide());
    }
    report("snapshot of the whole display", grab);
    report("  CPU of this process", grabClient);
    report("  CPU of the X server (10 ms ticks)", grabServer);

    if (!args0.contains(QStringLiteral("--unprepared"))) {
        // As the application does at launch, for both roads: the server's memory for a
        // display-sized window is the same whoever fills it.
        QElapsedTimer clock;
        clock.start();
        overlaySurfaces.prepare({screen->geometry().size() * screen->devicePixelRatio()});
        const double returned = clock.nsecsElapsed() / 1e6;
        capture.capture(QRectF(0, 0, 1, 1));
        const double roundTrip = clock.nsecsElapsed() / 1e6;
        overlaySurfaces.finishPreparing();
        std::printf("%-52s %7.2f ms\n", "overlays prepared at launch: main thread blocked",
                    returned);
        std::printf("%-52s %7.2f ms\n", "  a round trip to the server meanwhile",
                    roundTrip - returned);
        std::printf("%-52s %7.2f ms\n", "  the server done", clock.nsecsElapsed() / 1e6);
    }

    const QStringList args = QCoreApplication::arguments();
    std::vector<bool> modes = {false, true};
    if (args.contains(QStringLiteral("--translucent")))
        modes = {true};
    if (args.contains(QStringLiteral("--snapshot")))
        modes = {false};
    for (const bool composited : modes) {
        std::vector<double> begin, exposed, painted, onServer, clientCpu, serverCpu;
        for (int i = 0; i < 15; ++i) {
            const Appearance a = appear(composited, cursor, hotkeys, capture, surfaces);
            if (i == 0)
                std::printf("overlay composed by the window system: %s\n",
                            a.composed ? "yes" : "no");
            // The first few apart: whatever the window system has yet to make ready shows there.
            if (i < 3)
                std::printf("selection %d of the process (%s): pixels drawn by the server "
                            "%.2f ms after begin(), X server CPU %.0f ms\n",
                            i + 1, composited ? "translucent" : "snapshot", a.onServer,
                            a.serverCpu);
            begin.push_back(a.begin);
            exposed.push_back(a.exposed);
            painted.push_back(a.painted);
            onServer.push_back(a.onServer);
            clientCpu.push_back(a.clientCpu);
            serverCpu.push_back(a.serverCpu);
            QCoreApplication::processEvents();
        }
        const char* mode = composited ? "translucent" : "snapshot";
        std::printf("-- overlay with %s background\n", mode);
        report("begin() returns", begin);
        report("begin() to overlay exposed (first paint starts)", exposed);
        report("begin() to overlay painted", painted);
        report("begin() to pixels drawn by the server", onServer);
        report("  CPU of this process until then", clientCpu);
        report("  CPU of the X server until then (10 ms ticks)", serverCpu);
        double full = 0;
        const std::vector<double> steps =
            dragSteps(composited, cursor, hotkeys, capture, surfaces, &full);
        report("one drag step (event, partial repaint, flush)", steps);
        // A surface is painted again only where something changed or was exposed; a
        // repaint() Qt asks for costs nothing then.
        if (!surfaces)
            std::printf("%-52s median %7.2f ms\n", "full repaint of the overlay, for comparison",
                        full);
        QCoreApplication::processEvents();
    }
    return 0;
}
