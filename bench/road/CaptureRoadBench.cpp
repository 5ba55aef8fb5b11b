// SPDX-License-Identifier: Apache-2.0
// The capture road timed the same way in an X11 and in a Wayland session, with the real
// app: `lettrix --capture` until every overlay has painted, and the button's release
// until the text is on the clipboard, for a 12-line paragraph; and the app's memory at
// rest. Run it under scripts/with-xvfb or scripts/with-sway; scripts/bench-roads runs it
// under both and prints the two side by side. Prints figures; never fails on them.
//   bench_capture_road [RUNS]     (12 unless given)
#include "common/LogContract.h"
#include "e2e/Desktop.h"
#include "e2e/LettrixProcess.h"
#include "support/TextScreen.h"
#include "wayland/WaylandSession.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

const TextPanel kParagraph{
    QRect(40, 40, 640, 310),
    {QStringLiteral("Every morning the small harbour wakes before the town does."),
     QStringLiteral("Fishing boats come back with the tide and the gulls follow them"),
     QStringLiteral("in long loops over the grey water. By seven the cafe on the"),
     QStringLiteral("corner has its chairs out, and the baker has sold half of the"),
     QStringLiteral("first batch. Visitors arrive around ten, mostly on foot from"),
     QStringLiteral("the station, and walk the length of the pier to the old light."),
     QStringLiteral("The museum opens at eleven and closes at four in the winter."),
     QStringLiteral("Tickets cost 6 euros for adults and children enter for free."),
     QStringLiteral("In the afternoon the wind turns and the boats go out again."),
     QStringLiteral("The ferry to the island leaves at 14:30 from the second quay."),
     QStringLiteral("Bicycles can be hired beside the station for 12 euros a day."),
     QStringLiteral("Nobody seems to be in a hurry, and that is the whole point.")}};

const QString kSentinel = QStringLiteral("before the capture");

// The monotonic clock, as the app's "%{time boot}" log stamps read it.
qint64 now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool onWayland() {
    return WaylandSession::running();
}

void printRow(const char* name, QList<double> v, const QString& note = QString()) {
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[qMin(v.size() - 1, int(q * (v.size() - 1) + 0.5))]; };
    std::printf("%-40s %8.0f %8.0f %8.0f %8.0f   %s\n", name, at(0.5), at(0.9), v.first(), v.last(),
                qPrintable(note));
}

double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? -1 : v[v.size() / 2];
}

double rssMb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong() / 1024.0;
    }
    return -1;
}

// The clipboard as an outside program sees it, and when it last changed: Qt's own
// clipboard on X11; on Wayland `wl-paste --watch`, which the compositor tells of every
// change whatever has the focus.
class ClipboardWatch {
public:
    ClipboardWatch() {
        if (!onWayland()) {
            QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed,
                             [this](QClipboard::Mode mode) {
                                 if (mode == QClipboard::Clipboard)
                                     changedAt = now();
                             });
            return;
        }
        watch.start(QStringLiteral("wl-paste"),
                    {QStringLiteral("--watch"), QStringLiteral("echo"), QStringLiteral("x")});
        QObject::connect(&watch, &QProcess::readyReadStandardOutput, [this] {
            changedAt = now();
            watch.readAllStandardOutput();
        });
    }
    ~ClipboardWatch() {
        watch.kill();
        watch.waitForFinished();
    }

    QString text() const {
        if (!onWayland())
            return QGuiApplication::clipboard()->text();
        QProcess paste;
        paste.start(QStringLiteral("wl-paste"), {QStringLiteral("-n")});
        if (!QTest::qWaitFor([&] { return paste.state() == QProcess::NotRunning; }, 5000))
            return QString();
        return QString::fromUtf8(paste.readAllStandardOutput()).trimmed();
    }

    bool reset() {
        if (onWayland()) {
            sentinelOwner.kill();
            sentinelOwner.waitForFinished();
            sentinelOwner.start(QStringLiteral("wl-copy"),
                                {QStringLiteral("--foreground"), kSentinel});
        } else {
            Desktop::setClipboard(kSentinel);
        }
        return QTest::qWaitFor([this] { return text() == kSentinel; }, 5000);
    }

    qint64 changedAt = -1;

private:
    QProcess watch;
    QProcess sentinelOwner;
};

// Whether every screen shows the selection's veil over its white board.
bool veiled() {
    if (!onWayland())
        return !Desktop::visibleWindows(QStringLiteral("Lettrix selection")).isEmpty();
    // The overlays are layer surfaces, which sway does not list among its windows: what
    // each screen shows tells.
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QImage spot =
            WaylandSession::regionPicture(QRect(screen->geometry().topLeft(), QSize(8, 8)));
        if (spot.isNull() || qRed(spot.pixel(4, 4)) > 230)
            return false;
    }
    return true;
}

// Why veiled() does not hold: where the overlays are, and what the screens show.
QByteArray overlaysMissing() {
    if (!onWayland())
        return "the overlays were not shown";
    QByteArray why = "the overlays were not shown; the screens' corners:";
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QImage spot =
            WaylandSession::regionPicture(QRect(screen->geometry().topLeft(), QSize(8, 8)));
        why += ' ' + screen->name().toUtf8() + '=' +
               (spot.isNull() ? QByteArray("none") : QColor(spot.pixel(4, 4)).name().toUtf8());
    }
    return why;
}

// Whether the paragraph is on the screen now: sway draws a new window on an output only
// once it is asked to repaint it, which taking a picture does.
bool boardsShown(const QRect& region) {
    if (!onWayland())
        return true;
    const QImage shot = WaylandSession::regionPicture(region);
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (qRed(shot.pixel(x, y)) < 60)
                return true;
        }
    }
    return false;
}

// A person holds the pointer still a moment before letting go of the button.
constexpr int kHumanRestMs = 200;

// A drag from `from` to `to`, the button let go restMs after the last move.
bool drag(QPoint from, QPoint to, int restMs) {
    const auto rest = [restMs] {
        QElapsedTimer still;
        still.start();
        return QTest::qWaitFor([&] { return still.elapsed() >= restMs; }, restMs + 1000);
    };
    if (!onWayland()) {
        if (restMs == 0)
            return Desktop::drag(from, to);
        return Desktop::drag(from, to, false) && rest() && Desktop::releaseButton();
    }
    if (restMs == 0)
        return WaylandSession::drag(from, to);
    const auto at = [](QPoint p) {
        return QStringList{QStringLiteral("move"), QString::number(p.x()), QString::number(p.y())};
    };
    return WaylandSession::pointerWhile(
        at(from) + QStringList{QStringLiteral("down"), QStringLiteral("left")} +
            at((from + to) / 2) + at(to),
        rest, {QStringLiteral("up"), QStringLiteral("left")});
}

// A capture that was not read exactly: the lines that differ, and the picture the app
// read kept beside the bench's others, to be looked at.
void reportMiss(LettrixProcess& app, const QString& text) {
    static int misses = 0;
    const QStringList got = text.split(u'\n');
    for (int i = 0; i < std::max(got.size(), kParagraph.lines.size()); ++i) {
        if (got.value(i) != kParagraph.lines.value(i))
            std::printf("  line %d read \"%s\"\n", i + 1, qPrintable(got.value(i)));
    }
    const QString picture = app.runtimeDir() + QStringLiteral("/ltrx-capture.png");
    // The picture is written after the text: it may not be there yet.
    (void)QTest::qWaitFor([&] { return QFile::exists(picture); }, 2000);
    const QString kept =
        QDir::temp().filePath(QStringLiteral("bench-capture-miss-%1.png").arg(++misses));
    QFile::remove(kept);
    if (QFile::copy(picture, kept))
        std::printf("  the picture read: %s\n", qPrintable(kept));
}

struct Capture {
    double toOverlay = -1;
    double toClipboard = -1;
    bool exact = false;
};

// The paragraph on the first screen, white boards on the others. New ones for every
// capture: sway takes full screen from a window when an overlay comes up on its output,
// and pointer input then lands on the overlays at odd places.
std::vector<std::unique_ptr<TextScreen>> showBoards() {
    std::vector<std::unique_ptr<TextScreen>> boards;
    for (QScreen* screen : QGuiApplication::screens()) {
        boards.push_back(std::make_unique<TextScreen>(
            screen, screen == QGuiApplication::primaryScreen() ? QList<TextPanel>{kParagraph}
                                                               : QList<TextPanel>{}));
        boards.back()->showFullScreen();
        if (!QTest::qWaitForWindowExposed(boards.back().get()))
            return {};
    }
    return boards;
}

Capture captureOnce(LettrixProcess& app, ClipboardWatch& clipboard, const QRect& region,
                    int restMs) {
    Capture result;
    // A capture that did not get as far as the clipboard says where it stopped.
    const auto stopped = [&result](const QByteArray& where) {
        std::printf("  a capture stopped: %s\n", where.constData());
        return result;
    };
    const auto boards = showBoards();
    if (boards.empty() || !QTest::qWaitFor([&] { return boardsShown(region); }, 10000))
        return stopped("the paragraph was not shown");
    if (!clipboard.reset())
        return stopped("the clipboard could not be set beforehand");
    if (onWayland()) {
        // Headless sway draws the pointer into what the screen shows: out of the way.
        const QRect corner = QGuiApplication::primaryScreen()->geometry();
        WaylandSession::pointer({QStringLiteral("move"), QString::number(corner.right() - 4),
                                 QString::number(corner.bottom() - 4)});
    }
    const int from = app.lines().size();
    QProcess command;
    command.setProcessEnvironment(app.environment());
    const qint64 asked = now();
    command.start(QStringLiteral(LETTRIX_BINARY), {QStringLiteral("--capture")});
    const QRegularExpression painted =
        LettrixProcess::line("lettrix.selection", LogContract::OverlayPainted);
    int last = from - 1;
    for (int i = 0; i < QGuiApplication::screens().size() && last >= -1; ++i)
        last = app.waitFor(painted, last + 1, 10000);
    command.waitForFinished(10000);
    if (last < 0 || !QTest::qWaitFor(veiled, 10000))
        return stopped(last < 0 ? "the overlays did not paint" : overlaysMissing());
    result.toOverlay = double(app.lineTime(last) - asked);

    clipboard.changedAt = -1;
    QFile::remove(app.runtimeDir() + QStringLiteral("/ltrx-capture.png"));
    if (!drag(region.topLeft(), region.bottomRight(), restMs))
        return stopped("the drag could not be made");
    const int released = app.waitFor(
        LettrixProcess::line("lettrix.selection", LogContract::SelectionReleased), from, 10000);
    if (released < 0)
        return stopped("the release was not seen");
    if (!QTest::qWaitFor([&] { return clipboard.changedAt >= 0; }, 30000))
        return stopped("the clipboard did not change");
    result.toClipboard = double(clipboard.changedAt - app.lineTime(released));
    const QString text = clipboard.text();
    result.exact = text == kParagraph.lines.join(u'\n');
    if (!result.exact)
        reportMiss(app, text);
    // The banner gone before the next capture, so that each has the machine alone.
    app.waitFor(LettrixProcess::line("lettrix.banner", LogContract::BannerFadedOut), released,
                5000);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 12;
    const bool wayland = onWayland();
    const char* road = wayland ? "wayland" : "x11";

    if (wayland && !WaylandSession::holdDevices()) {
        std::printf("%s: no virtual pointer\n", road);
        return 1;
    }
    const QRect region =
        kParagraph.frame.translated(QGuiApplication::primaryScreen()->geometry().topLeft())
            .adjusted(3, 3, -3, -3);

    LettrixProcess app;
    if (!app.start() ||
        app.waitFor(LettrixProcess::line("lettrix.ocr", LogContract::WarmUpDone)) < 0) {
        std::printf("%s: lettrix did not warm up\n", road);
        return 1;
    }
    const qint64 pid = app.process().processId();
    QElapsedTimer settle;
    settle.start();
    // Three seconds of the app settling, with events served meanwhile.
    (void)QTest::qWaitFor([&] { return settle.elapsed() >= 3000; }, 4000);
    const double idle = rssMb(pid);

    ClipboardWatch clipboard;
    QList<double> toOverlay, toClipboard, rested;
    int exact = 0, restedExact = 0;
    for (int i = 0; i < runs; ++i) {
        const Capture c = captureOnce(app, clipboard, region, 0);
        if (c.toOverlay >= 0)
            toOverlay << c.toOverlay;
        if (c.toClipboard >= 0)
            toClipboard << c.toClipboard;
        exact += c.exact;
        const Capture r = captureOnce(app, clipboard, region, kHumanRestMs);
        if (r.toClipboard >= 0)
            rested << r.toClipboard;
        restedExact += r.exact;
    }
    const double after = rssMb(pid);

    std::printf("Capture road on %s (%lld screens), 12-line paragraph %dx%d px, %d runs (ms)\n",
                wayland ? "Wayland, headless sway" : "X11, Xvfb",
                qlonglong(QGuiApplication::screens().size()), region.width(), region.height(),
                runs);
    std::printf("%-40s %8s %8s %8s %8s\n", "", "median", "p90", "min", "max");
    if (!toOverlay.isEmpty())
        printRow("lettrix --capture -> overlays painted", toOverlay);
    if (!toClipboard.isEmpty())
        printRow("release -> text on the clipboard", toClipboard,
                 QStringLiteral("%1/%2 exact").arg(exact).arg(runs));
    if (!rested.isEmpty())
        printRow("same, pointer still 200 ms before", rested,
                 QStringLiteral("%1/%2 exact").arg(restedExact).arg(runs));
    std::printf("RSS: %.1f MB idle after start-up, %.1f MB after the captures\n", idle, after);
    // One line for scripts/bench-roads to put beside the other road's.
    std::printf("summary %s overlay=%.0f clipboard=%.0f rested=%.0f exact=%d/%d idle=%.1f "
                "after=%.1f\n",
                road, median(toOverlay), median(toClipboard), median(rested), exact + restedExact,
                2 * runs, idle, after);
    app.stop();
    return 0;
}
