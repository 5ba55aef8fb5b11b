// SPDX-License-Identifier: Apache-2.0
// The whole road as the user feels it, with the real app on a private display.
//   bench_road            release-to-clipboard latency against the shell pipeline, for a
//                         12-line paragraph and a small region, and start-up to a working
//                         shortcut
//   bench_road --steps    where the time of one capture of 1, 3 and 12 lines goes, step by
//                         step, from the app's own log
//   bench_road --soak N   N captures in a row: memory, threads, windows and grabs
//   bench_road --scripts  memory across Latin, Chinese, Japanese and Korean captures,
//                         and after the idle recogniser has let go of their models
//                         (about six minutes)
// Prints figures; never fails on them.
#include "common/LogContract.h"
#include "e2e/Board.h"
#include "e2e/Desktop.h"
#include "e2e/LettrixProcess.h"
#include "platform/x11/X11Reply.h"
#include "support/X11TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <xcb/xcb.h>

using namespace Desktop;

namespace {

const Board kParagraph{
    QRect(200, 150, 640, 300),
    false,
    14,
    {QStringLiteral("Every morning the small harbour wakes before the town does."),
     QStringLiteral("Fishing boats come back with the tide and the gulls follow them"),
     QStringLiteral("in long loops over the grey water. By seven the cafe on the"),
     QStringLiteral("corner has its chairs out, and the baker has sold half of the"),
     QStringLiteral("first batch. Visitors arrive around ten, mostly on foot from"),
     QStringLiteral("the station, and walk the length of the pier to the old light."),
     QStringLiteral("The museum opens at eleven and closes at four in the winter."),
     QStringLiteral("Tickets cost 6 euros for adults and children enter for free."),
     QStringLiteral("In the afternoon the wind turns and the boats go out again."),
     QStringLiteral("Nobody seems to be in a hurry, and that is the whole point."),
     QStringLiteral("When the last ferry leaves at nine, the harbour lights come on"),
     QStringLiteral("one by one and the town goes quiet until the next morning.")}};

// One line and three, beside the paragraph, for the step-by-step costs.
const Board kOneLine{QRect(1000, 400, 520, 50),
                     false,
                     16,
                     {QStringLiteral("Your changes were saved to the shared folder.")}};
const Board kThreeLines{QRect(1000, 500, 560, 110),
                        false,
                        16,
                        {QStringLiteral("Storage used: 41.2 GB of 128 GB"),
                         QStringLiteral("Last backup finished today at 09:14"),
                         QStringLiteral("Next backup is planned for tomorrow night.")}};

const Board kSmall{QRect(1000, 150, 460, 100),
                   true,
                   16,
                   {QStringLiteral("Soak test line one: 12 apples."),
                    QStringLiteral("Soak test line two: 34 pears.")}};

// One board per script, each read with a model of its own.
const QList<std::pair<const char*, Board>> kScripts{
    {"Latin",
     {QRect(200, 150, 640, 90),
      false,
      16,
      {QStringLiteral("Every morning the small harbour wakes before the town does."),
       QStringLiteral("Tickets cost 6 euros for adults and children enter for free.")}}},
    {"Chinese",
     {QRect(200, 300, 460, 90),
      false,
      18,
      {QStringLiteral("这个应用需要访问你的相机。"), QStringLiteral("图片已经保存到你的桌面。")}}},
    {"Japanese",
     {QRect(200, 450, 460, 90),
      false,
      18,
      {QStringLiteral("ファイルを保存しました。"), QStringLiteral("設定を開いてください。")}}},
    {"Korean",
     {QRect(200, 600, 460, 90),
      false,
      18,
      {QStringLiteral("파일을 저장했습니다."), QStringLiteral("설정을 열어 주세요.")}}},
};

const QString kSentinel = QStringLiteral("before");

// The monotonic clock, as the app's "%{time boot}" log stamps read it.
qint64 now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

struct Stats {
    double median, p90, min, max;
};

Stats stats(QList<double> v) {
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[qMin(v.size() - 1, int(q * (v.size() - 1) + 0.5))]; };
    return {at(0.5), at(0.9), v.first(), v.last()};
}

void printRow(const char* name, const QList<double>& v, int exact) {
    const Stats s = stats(v);
    std::printf("%-38s %8.0f %8.0f %8.0f %8.0f   %d/%lld right\n", name, s.median, s.p90, s.min,
                s.max, exact, qlonglong(v.size()));
}

// Waits until the clipboard holds something other than `before`; returns the time
// of the last ownership change and the text, or -1 after the timeout.
std::pair<qint64, QString> waitForClipboardChange(const QString& before, int timeoutMs) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    QEventLoop loop;
    qint64 changedAt = -1;
    QString text;
    auto conn =
        QObject::connect(clipboard, &QClipboard::changed, &loop, [&](QClipboard::Mode mode) {
            if (mode != QClipboard::Clipboard)
                return;
            const qint64 at = now();
            const QString current = clipboard->text();
            if (!current.isEmpty() && current != before) {
                changedAt = at;
                text = current;
                loop.quit();
            }
        });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(conn);
    return {changedAt, text};
}

bool resetClipboard() {
    setClipboard(kSentinel);
    QElapsedTimer t;
    t.start();
    while (QGuiApplication::clipboard()->text() != kSentinel) {
        if (t.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

bool openSelection(LettrixProcess& app) {
    const int from = app.lines().size();
    if (!pressKeys(QStringLiteral("shift+super+9")))
        return false;
    if (app.waitFor(LettrixProcess::line("lettrix.app", LogContract::CaptureBegins), from, 10000) <
        0)
        return false;
    return waitUntil([] { return !visibleWindows(QStringLiteral("Lettrix selection")).isEmpty(); },
                     10000);
}

struct Capture {
    qint64 released = -1; // monotonic milliseconds of the mouse release
    double ms = -1;       // release to clipboard, or -1
    bool exact = false;
};

// A person holds the pointer still a moment before letting go of the button; the app
// begins reading once it has rested 80 ms.
constexpr int kHumanRestMs = 200;

// One capture of `board`, the button let go restMs after the pointer's last move.
Capture capture(LettrixProcess& app, const Board& board, int restMs = 0) {
    Capture result;
    if (!resetClipboard() || !openSelection(app))
        return result;
    const QPoint from = board.frame.topLeft() + QPoint(3, 3);
    const QPoint to = board.frame.bottomRight() - QPoint(3, 3);
    if (!drag(from, to, false))
        return result;
    if (restMs > 0) {
        QElapsedTimer rest;
        rest.start();
        while (rest.elapsed() < restMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, restMs - int(rest.elapsed()));
    }
    result.released = now();
    releaseButton();
    const auto [changedAt, text] = waitForClipboardChange(kSentinel, 30000);
    if (changedAt < 0)
        return result;
    result.exact = text == board.text();
    result.ms = double(changedAt - result.released);
    return result;
}

// One capture of `board`; returns release-to-clipboard milliseconds, or -1.
double captureOnce(LettrixProcess& app, const Board& board, bool* exact, int restMs = 0) {
    const Capture c = capture(app, board, restMs);
    *exact = c.exact;
    return c.ms;
}

double pipelineOnce(const Board& board, const QString& environment, bool* exact) {
    if (!resetClipboard())
        return -1;
    const QRect r = board.frame.adjusted(3, 3, -3, -3);
    const QString command =
        QStringLiteral("%1 import -window root -crop %2x%3+%4+%5 png:- | %1 tesseract - - "
                       "2>/dev/null | xclip -selection clipboard")
            .arg(environment)
            .arg(r.width())
            .arg(r.height())
            .arg(r.x())
            .arg(r.y());
    const qint64 started = now();
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    const auto [changedAt, text] = waitForClipboardChange(kSentinel, 60000);
    shell.waitForFinished();
    if (changedAt < 0)
        return -1;
    // The tool separates the blocks it finds with empty lines; the words are what count.
    *exact =
        text.split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QLatin1Char('\n')) == board.text();
    return double(changedAt - started);
}

// The text on screen and the app started and warmed up, both ended with the scene.
struct Scene {
    QProcess boards;
    LettrixProcess app;

    bool start(const QList<Board>& shown) {
        if (!showBoards(boards, shown)) {
            std::printf("text board did not start\n");
            return false;
        }
        if (!app.start() ||
            app.waitFor(LettrixProcess::line("lettrix.ocr", LogContract::WarmUpDone)) < 0) {
            std::printf("lettrix did not warm up\n");
            return false;
        }
        return true;
    }
    ~Scene() {
        app.stop();
        boards.kill();
        boards.waitForFinished();
    }
};

// Each board in turn, the app's capture and then the pipeline with one thread, so that
// both see the same load; the uncapped pipeline is shown for reference.
void latency(int runs) {
    const QList<std::pair<const char*, Board>> boards{{"12-line paragraph", kParagraph},
                                                      {"small region, 2 lines", kSmall}};
    Scene scene;
    if (!scene.start({kParagraph, kSmall}))
        return;
    LettrixProcess& app = scene.app;

    // Each case's ratio on its own: a median pooled over both cases would be the median of
    // one case or the other, whichever has more runs near the middle.
    QList<std::pair<const char*, double>> ratios;
    for (const auto& [name, board] : boards) {
        QList<double> lettrix, rested, pipeline, pipelineCapped;
        int lettrixExact = 0, restedExact = 0, pipelineExact = 0, cappedExact = 0;
        // Let the banner go before the next one runs, so each has the machine alone.
        const auto bannerGone = [&app] {
            app.waitFor(LettrixProcess::line("lettrix.banner", LogContract::BannerFadedOut),
                        app.lines().size() - 1, 5000);
        };
        for (int i = 0; i < runs; ++i) {
            bool exact = false;
            double ms = captureOnce(app, board, &exact);
            if (ms >= 0) {
                lettrix << ms;
                lettrixExact += exact;
            }
            bannerGone();
            ms = captureOnce(app, board, &exact, kHumanRestMs);
            if (ms >= 0) {
                rested << ms;
                restedExact += exact;
            }
            bannerGone();
            double p = pipelineOnce(board, QString(), &exact);
            if (p >= 0) {
                pipeline << p;
                pipelineExact += exact;
            }
            p = pipelineOnce(board, QStringLiteral("OMP_THREAD_LIMIT=1"), &exact);
            if (p >= 0) {
                pipelineCapped << p;
                cappedExact += exact;
            }
        }
        std::printf("Release to clipboard, %s %dx%d px at 1x, %d runs (ms)\n", name,
                    board.frame.width() - 6, board.frame.height() - 6, runs);
        std::printf("%-38s %8s %8s %8s %8s\n", "", "median", "p90", "min", "max");
        if (!lettrix.isEmpty())
            printRow("lettrix (mouse release -> clipboard)", lettrix, lettrixExact);
        if (!rested.isEmpty())
            printRow("same, pointer still 200 ms before", rested, restedExact);
        if (!pipeline.isEmpty())
            printRow("import | tesseract | xclip", pipeline, pipelineExact);
        if (!pipelineCapped.isEmpty())
            printRow("same, OMP_THREAD_LIMIT=1", pipelineCapped, cappedExact);
        if (!lettrix.isEmpty() && !pipelineCapped.isEmpty()) {
            ratios.append({name, stats(lettrix).median / stats(pipelineCapped).median});
            std::printf("lettrix / pipeline with one thread (medians): %.2f", ratios.last().second);
            if (!rested.isEmpty())
                std::printf("; with the pointer still 200 ms: %.2f",
                            stats(rested).median / stats(pipelineCapped).median);
            std::printf("\n\n");
        }
    }
    if (ratios.isEmpty())
        return;
    std::printf("lettrix / pipeline with one thread, medians of each case:");
    double worst = 0;
    for (const auto& [name, ratio] : ratios) {
        std::printf(" %s %.2f;", name, ratio);
        worst = std::max(worst, ratio);
    }
    std::printf(" the worse %.2f\n", worst);
}

// The app's log lines from the release to the clipboard, each with its time since the
// release: the selection's end, the capture, the preparation, each pass of the
// recogniser and the clipboard.
void printSteps(LettrixProcess& app, int from, const Capture& c) {
    const QStringList lines = app.lines();
    qint64 last = c.released;
    for (int i = from; i < lines.size(); ++i) {
        const qint64 at = app.lineTime(i);
        if (at < c.released || at > c.released + qint64(c.ms) + 5)
            continue;
        const QString& line = lines[i];
        if (line.startsWith(QLatin1String("lettrix.banner")) ||
            line.startsWith(QLatin1String("lettrix.hotkey")))
            continue;
        std::printf("  %+6lld ms (+%4lld)  %s\n", qlonglong(at - c.released), qlonglong(at - last),
                    qUtf8Printable(line.left(150)));
        last = at;
    }
    std::printf("  %+6.0f ms          clipboard holds the text%s\n", c.ms,
                c.exact ? "" : " (NOT exact)");
}

void steps(int runs) {
    const QList<std::pair<const char*, Board>> boards{
        {"1 line", kOneLine}, {"3 lines", kThreeLines}, {"12 lines", kParagraph}};
    Scene scene;
    if (!scene.start({kParagraph, kOneLine, kThreeLines}))
        return;
    LettrixProcess& app = scene.app;
    for (const auto& [name, board] : boards) {
        QList<double> times;
        Capture shown;
        int shownFrom = 0;
        for (int i = 0; i < runs; ++i) {
            const int from = app.lines().size();
            const Capture c = capture(app, board);
            app.waitFor(LettrixProcess::line("lettrix.banner", LogContract::BannerFadedOut),
                        app.lines().size() - 1, 5000);
            if (c.ms < 0)
                continue;
            // The run nearest the median so far is shown.
            times << c.ms;
            if (shown.ms < 0 ||
                std::abs(c.ms - stats(times).median) < std::abs(shown.ms - stats(times).median)) {
                shown = c;
                shownFrom = from;
            }
        }
        if (times.isEmpty()) {
            std::printf("%s: no capture reached the clipboard\n", name);
            continue;
        }
        std::printf("\n%s, %dx%d px: median %.0f ms over %lld runs; one run near it:\n", name,
                    board.frame.width() - 6, board.frame.height() - 6, stats(times).median,
                    qlonglong(times.size()));
        printSteps(app, shownFrom, shown);
    }
}

void startup(int runs) {
    QList<double> toShortcut;
    for (int i = 0; i < runs; ++i) {
        LettrixProcess app;
        const qint64 started = now();
        app.start();
        const int line = app.waitFor(
            LettrixProcess::line("lettrix.hotkey", LogContract::RegisteredShortcut), 0, 20000);
        if (line >= 0 && app.lineTime(line) >= 0)
            toShortcut << double(app.lineTime(line) - started);
        app.waitFor(LettrixProcess::line("lettrix.ocr", LogContract::WarmUpDone), 0, 20000);
        app.stop();
    }
    std::printf("\nStart to a registered shortcut, %d launches (ms)\n", runs);
    if (!toShortcut.isEmpty())
        printRow("process start -> shortcut grabbed", toShortcut, int(toShortcut.size()));
}

// Resident memory and threads of a process, from /proc. Threads of Qt's pool (image
// conversion and scaling) are counted apart: they end 30 s after their last job.
struct Usage {
    long rssKb = -1;
    long peakKb = -1; // the most resident memory the process has had
    int threads = 0;
    int pooled = 0;
    double mb() const { return rssKb / 1024.0; }
};

Usage usageOf(qint64 pid) {
    Usage usage;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                usage.rssKb = line.mid(6).trimmed().split(' ').first().toLong();
            if (line.startsWith("VmHWM:"))
                usage.peakKb = line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + QLatin1Char('/') + tid + QStringLiteral("/comm"));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        ++(comm.readAll().trimmed() == "Thread (pooled)" ? usage.pooled : usage.threads);
    }
    return usage;
}

int lettrixWindows() {
    return X11TestSupport::output(
               QStringLiteral("xwininfo -root -children | grep -i lettrix | grep -vc textboard"))
        .trimmed()
        .toInt();
}

// Whether Escape can be grabbed by someone else, i.e. nobody holds it.
bool escapeIsFree() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return false;
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_keycode_t escape = 9; // evdev Escape + 8
    const platform::x11::Reply<xcb_generic_error_t> error(xcb_request_check(
        c, xcb_grab_key_checked(c, 1, root, 0, escape, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
    const bool free = !error;
    xcb_disconnect(c);
    return free;
}

void soak(int captures) {
    Scene scene;
    if (!scene.start({kSmall}))
        return;
    LettrixProcess& app = scene.app;
    const qint64 pid = app.process().processId();
    const Usage idle = usageOf(pid);
    const int idleWindows = lettrixWindows();
    std::printf("idle after start-up: RSS %.1f MB, %d threads (+%d pooled), %d X windows\n",
                idle.mb(), idle.threads, idle.pooled, idleWindows);

    int failed = 0, wrong = 0;
    QElapsedTimer clock;
    clock.start();
    double afterFirst = -1;
    for (int i = 1; i <= captures; ++i) {
        bool exact = false;
        if (captureOnce(app, kSmall, &exact) < 0)
            ++failed;
        else if (!exact)
            ++wrong;
        if (i == 1) {
            // The first capture sets up the banner and the clipboard for good.
            app.waitFor(LettrixProcess::line("lettrix.banner", LogContract::BannerFadedOut),
                        app.lines().size() - 1, 5000);
            afterFirst = usageOf(pid).mb();
        }
        if (i % 50 == 0)
            std::printf("after %3d captures: RSS %.1f MB (%.0f s)\n", i, usageOf(pid).mb(),
                        clock.elapsed() / 1000.0);
        std::fflush(stdout);
    }
    app.waitFor(LettrixProcess::line("lettrix.banner", LogContract::BannerFadedOut),
                app.lines().size() - 1, 5000);
    waitUntil([] { return visibleWindows(QStringLiteral("Lettrix")).isEmpty(); }, 5000);
    const Usage end = usageOf(pid);
    std::printf("after %d captures (%d failed, %d not exact): RSS %.1f MB (%+.1f MB since idle, "
                "%+.1f MB since the first capture), %d threads (+%d pooled), %d X windows, "
                "%lld visible\n",
                captures, failed, wrong, end.mb(), end.mb() - idle.mb(), end.mb() - afterFirst,
                end.threads, end.pooled, lettrixWindows(),
                qlonglong(visibleWindows(QStringLiteral("Lettrix")).size() +
                          visibleWindows(QStringLiteral("Lettrix selection")).size()));
    std::printf("Escape grab released: %s\n", escapeIsFree() ? "yes" : "NO");
    // The capture buffer is kept for 2 s after the last capture, for the next one.
    QElapsedTimer pause;
    pause.start();
    waitUntil([&] { return pause.elapsed() >= 3000; }, 4000);
    const Usage settled = usageOf(pid);
    std::printf("3 s later: RSS %.1f MB (%+.1f MB since idle)\n", settled.mb(),
                settled.mb() - idle.mb());
    waitUntil([&] { return usageOf(pid).pooled == 0; }, 40000);
    const Usage later = usageOf(pid);
    std::printf("once the pool is empty (%.0f s later): RSS %.1f MB (%+.1f MB since idle), "
                "%d threads (+%d pooled)\n",
                pause.elapsed() / 1000.0, later.mb(), later.mb() - idle.mb(), later.threads,
                later.pooled);
}

// Captures every script's board once; prints each one's release-to-clipboard time and
// the memory after it.
void captureScripts(LettrixProcess& app, qint64 pid, const char* when) {
    std::printf("\n%s\n%-10s %10s %10s %6s\n", when, "", "ms", "RSS MB", "exact");
    for (const auto& [name, board] : kScripts) {
        bool exact = false;
        const double ms = captureOnce(app, board, &exact);
        app.waitFor(LettrixProcess::line("lettrix.banner", LogContract::BannerFadedOut),
                    app.lines().size() - 1, 5000);
        std::printf("%-10s %10.0f %10.1f %6s\n", name, ms, usageOf(pid).mb(),
                    ms < 0 ? "failed" : (exact ? "yes" : "no"));
        std::fflush(stdout);
    }
}

void scripts() {
    QList<Board> boards;
    for (const auto& [name, board] : kScripts)
        boards << board;
    QProcess boardProcess;
    if (!showBoards(boardProcess, boards)) {
        std::printf("text board did not start\n");
        return;
    }
    LettrixProcess app;
    if (!app.start() ||
        app.waitFor(LettrixProcess::line("lettrix.ocr", LogContract::WarmUpDone)) < 0) {
        std::printf("lettrix did not warm up\n");
        return;
    }
    const qint64 pid = app.process().processId();
    QElapsedTimer settle;
    settle.start();
    waitUntil([&] { return settle.elapsed() >= 3000; }, 4000);
    const Usage idle = usageOf(pid);
    std::printf("idle after start-up: RSS %.1f MB\n", idle.mb());

    captureScripts(app, pid, "first capture of each script (its model starts)");
    captureScripts(app, pid, "second capture of each script");
    const Usage busy = usageOf(pid);
    std::printf("peak RSS so far: %.1f MB\n", busy.peakKb / 1024.0);

    std::printf("\nafter the last capture:");
    QElapsedTimer idleFor;
    idleFor.start();
    for (int s = 10; s <= 60; s += 10) {
        waitUntil([&] { return idleFor.elapsed() >= s * 1000; }, s * 1000 + 1000);
        std::printf(" %d s %.1f MB;", s, usageOf(pid).mb());
        std::fflush(stdout);
    }
    const Usage later = usageOf(pid);
    std::printf("\none minute after the last capture: RSS %.1f MB (%+.1f MB since idle)\n",
                later.mb(), later.mb() - idle.mb());
    // Every model but the first goes after five minutes.
    waitUntil([&] { return idleFor.elapsed() >= 310000; }, 311000);
    const Usage longer = usageOf(pid);
    std::printf("five minutes after the last capture: RSS %.1f MB (%+.1f MB since idle)\n",
                longer.mb(), longer.mb() - idle.mb());

    captureScripts(app, pid, "first capture of each script after the models were let go");
    app.stop();
    boardProcess.kill();
    boardProcess.waitForFinished();
}

} // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    const qsizetype soakAt = args.indexOf(QStringLiteral("--soak"));
    if (soakAt >= 0) {
        soak(soakAt + 1 < args.size() ? args[soakAt + 1].toInt() : 300);
        return 0;
    }
    if (args.contains(QStringLiteral("--steps"))) {
        steps(5);
        return 0;
    }
    if (args.contains(QStringLiteral("--scripts"))) {
        scripts();
        return 0;
    }
    latency(12);
    startup(10);
    std::printf("(right: the recognised lines equal the shown ones; empty lines that the tool\n"
                "puts between blocks are not counted against it)\n");
    return 0;
}
