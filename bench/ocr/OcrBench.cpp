// SPDX-License-Identifier: Apache-2.0
// Recognition speed and accuracy on screen-like images, against the tesseract command-line
// tool on the same files. Prints a table; run by hand (make bench, or build/bench/bench_ocr).
//
//   bench_ocr [--runs N] [--cli-runs N] [--only TEXT] [--write DIR] [--no-cli] [--scripts]
//
// --scripts prints the other scripts' table alone.

#include "measure/EditDistance.h"
#include "ocr/EngineThreads.h"
#include "ocr/OCRService.h"
#include "ocr/Scenes.h"
#include "ocr/TesseractRecognizer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <future>
#include <map>
#include <sys/resource.h>
#include <tesseract/baseapi.h>

namespace {

// These defaults apply when a flag is absent; parse overrides them from the command line.
struct Options {
    int runs = 9;
    int cliRuns = 5;
    QString only;
    QString writeDir;
    bool cli = true;
    bool scriptsOnly = false;
};

// Wall figures are in seconds, taken from sorted samples.
struct Figures {
    double median = 0;
    double p90 = 0;
    double cpu = 0; // median processor time of all threads, seconds
};

// Counts processor time of every thread in this process, so the engine's worker threads count too.
double processCpu() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// Sums user and system time of child processes that have been waited for; the microsecond parts
// are added before dividing, so a sum over one second still comes out right.
double childrenCpu() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Takes copies, so sorting leaves the caller's Samples untouched; wall and cpu are sorted apart,
// so the cpu median need not come from the median wall run. Empty input gives all zeros.
Figures summarise(std::vector<double> wall, std::vector<double> cpu) {
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    Figures f;
    if (wall.empty())
        return f;
    // Takes the middle element, or the upper one for even counts: 10 runs give index 5.
    f.median = wall[wall.size() / 2];
    // With 9 runs, ceil(8.1) - 1 = 8 picks the slowest run; min keeps the index within the vector.
    f.p90 = wall[std::min(wall.size() - 1, std::size_t(std::ceil(0.9 * wall.size())) - 1)];
    f.cpu = cpu[cpu.size() / 2];
    return f;
}

// Wall and processor time of runs, collected one at a time so that runs of different
// subjects can be interleaved (a machine whose load drifts then burdens them alike).
struct Samples {
    // Filled in pairs, one wall and one cpu value per run.
    std::vector<double> wall, cpu;
    Figures figures() const { return summarise(wall, cpu); }
};

// Whitespace is layout, not text: runs of it count as one space.
QString normalised(const QString& text) {
    // simplified trims both ends and turns every run of whitespace, newlines included, into one
    // space, so line breaks never count as errors.
    return text.simplified();
}

// Character errors per 100 characters of the truth.
double errorRate(const QString& got, const QString& truth) {
    const QString t = normalised(truth);
    // Levenshtein edits scaled to 100 truth characters: 3 edits against 150 characters give 2.0;
    // an empty truth divides by 1 instead of 0.
    return 100.0 * editDistance(normalised(got), t) / std::max<qsizetype>(1, t.size());
}

// Truth lines that came out exactly, in order, as lines of their own.
int exactLines(const QString& got, const QString& truth) {
    // Each truth line counts once if it equals any whole line of the output, wherever that line
    // stands.
    const QStringList lines = got.split('\n');
    int exact = 0;
    for (const QString& line : truth.split('\n'))
        exact += lines.contains(line) ? 1 : 0;
    return exact;
}

// Reads VmRSS, given in kB, and divides by 1024, so "VmRSS:  204800 kB" gives 200; returns 0 when
// the file cannot be read or has no such line.
double residentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

class Recognition {
public:
    Recognition() : service(ocr::makeDefaultRecognizer()) {}

    // Seconds from submission until the engine is ready.
    double warmUp() {
        QElapsedTimer timer;
        timer.start();
        // Warm-up is submitted first, then an empty image is recognised; waiting for that answer
        // is what makes the timer cover the whole warm-up.
        service.warmUp();
        recognize(QImage()); // queued behind the warm-up
        return timer.nsecsElapsed() / 1e9;
    }

    // Turns the callback into a blocking call: get() waits until the service calls back, which
    // keeps the reference to the local promise valid; an empty optional becomes an empty string.
    QString recognize(const QImage& image) {
        std::promise<std::optional<QString>> done;
        auto result = done.get_future();
        service.recognizeText(
            image, [&done](std::optional<QString> text) { done.set_value(std::move(text)); });
        return result.get().value_or(QString());
    }

    // One timed recognition, added to samples.
    QString time(const QImage& image, Samples& samples);

private:
    // One service handles every measurement in main and the three tables, so all timings after
    // warmUp use the same started engine.
    ocr::OCRService service;
};

// Runs one process to completion and records its wall and processor time; when output is wanted,
// each call overwrites it.
void timeCommand(const QString& program, const QStringList& arguments,
                 const QProcessEnvironment& environment, Samples& samples, QString* output) {
    QProcess process;
    process.setProcessEnvironment(environment);
    // Child time covers only processes already waited for, so the difference after waitForFinished
    // is this child's share, as long as no other child ends meanwhile.
    const double cpu0 = childrenCpu();
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    process.waitForFinished(-1);
    samples.wall.push_back(timer.nsecsElapsed() / 1e9);
    samples.cpu.push_back(childrenCpu() - cpu0);
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
}

// An empty limit removes OMP_THREAD_LIMIT, leaving OpenMP at its default thread count; "1"
// confines tesseract to one OpenMP thread.
QProcessEnvironment environmentWith(const QString& threadLimit) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (threadLimit.isEmpty())
        env.remove("OMP_THREAD_LIMIT");
    else
        env.insert("OMP_THREAD_LIMIT", threadLimit);
    return env;
}

QString ms(double seconds) {
    // Prints whole milliseconds: 0.0234 s prints as 23.
    return QString::number(seconds * 1000.0, 'f', 0);
}

// Skips the program name and ignores unknown arguments; a value flag consumes the next argument, a
// missing value reads as empty, and counts below 1 or not numbers become 1.
Options parse(const QStringList& args) {
    Options o;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == "--runs") {
            o.runs = std::max(1, next.toInt());
            ++i;
        } else if (a == "--cli-runs") {
            o.cliRuns = std::max(1, next.toInt());
            ++i;
        } else if (a == "--only") {
            o.only = next;
            ++i;
        } else if (a == "--write") {
            o.writeDir = next;
            ++i;
        } else if (a == "--no-cli") {
            o.cli = false;
        } else if (a == "--scripts") {
            o.scriptsOnly = true;
        }
    }
    return o;
}

} // namespace

// Both clocks bracket the same blocking recognize call; processor time covers all threads, so it
// can exceed wall time when the engine works in parallel.
QString Recognition::time(const QImage& image, Samples& samples) {
    const double cpu0 = processCpu();
    QElapsedTimer timer;
    timer.start();
    QString text = recognize(image);
    samples.wall.push_back(timer.nsecsElapsed() / 1e9);
    samples.cpu.push_back(processCpu() - cpu0);
    return text;
}

// Light on dark against its dark-on-light twin, runs alternating.
void lightOnDark(Recognition& recognition, int runs, QTextStream& out) {
    out << "\nLight-on-dark cost (ours, dark / light twin, runs alternating):\n";
    const std::vector<Scene> all = makeScenes();
    // At each scale, the last paragraph and paragraph-dark scenes found are compared.
    for (int scale : {1, 2}) {
        const Scene* light = nullptr;
        const Scene* dark = nullptr;
        for (const Scene& s : all) {
            if (s.scale == scale && s.kind == "paragraph")
                light = &s;
            if (s.scale == scale && s.kind == "paragraph-dark")
                dark = &s;
        }
        Samples sl, sd;
        // Light and dark alternate run by run, so a drift in machine load falls on both alike.
        for (int i = 0; i < runs; ++i) {
            recognition.time(light->image, sl);
            recognition.time(dark->image, sd);
        }
        const Figures fl = sl.figures();
        const Figures fd = sd.figures();
        // Ratios are dark over light, so a value above 1.00 means light-on-dark text costs more.
        out << QString("  paragraph@%1x: light %2 ms, dark %3 ms, ratio %4 (cpu %5 / %6 ms, %7)\n")
                   .arg(scale)
                   .arg(ms(fl.median), ms(fd.median))
                   .arg(fd.median / fl.median, 0, 'f', 2)
                   .arg(ms(fd.cpu), ms(fl.cpu))
                   .arg(fd.cpu / fl.cpu, 0, 'f', 2);
        out.flush();
    }
}

void scriptTable(Recognition& recognition, const Options& o, QTextStream& out) {
    // Other scripts, found without being told, against English text of about the same size
    // (as many lines, 14 px). The first image of a script also starts its model.
    out << "\nScripts, found without being told (14 px, four lines or one, ours). first: the "
           "first image of the script, its model starting; after eng: each run follows the "
           "English twin's (the script is detected again); again: runs follow one another. "
           "x eng: the script's median against its English twin's, the twin timed in the same "
           "loop (wall / cpu).\n";
    out << QString("%1 %2 | %3 | %4 | %5 | %6 | %7 | %8\n")
               .arg("scene", -14)
               .arg("size", 9)
               .arg("first", 6)
               .arg("after eng med/cpu", 17)
               .arg("again med/cpu", 13)
               .arg("CER", 4)
               .arg("x eng wall/cpu", 14)
               .arg("RSS MB");

    const std::vector<Scene> scriptScenes = makeScriptScenes();
    for (const Scene& s : scriptScenes) {
        // --only filters scripts by name, but English scenes always pass, so their rows print next
        // to the scripts they pair with.
        if (!o.only.isEmpty() && !s.name.contains(o.only) && s.kind != "eng")
            continue;
        const Scene* twin = nullptr;
        for (const Scene& t : scriptScenes) {
            // The twin is an English scene with the same scale and the same number of lines; when
            // several match, the last one wins.
            if (t.kind == "eng" && t.scale == s.scale && t.truth.count('\n') == s.truth.count('\n'))
                twin = &t;
        }
        Samples first, afterEnglish, again, english;
        // One run comes before any other of this scene and is kept in its own Samples, which is
        // why its wall[0] is printed as "first".
        recognition.time(s.image, first);
        QString text;
        // Each run of the script follows one of its twin; text keeps the last of these outputs,
        // and the CER is computed on it.
        for (int i = 0; i < o.runs; ++i) {
            recognition.time(twin->image, english);
            text = recognition.time(s.image, afterEnglish);
        }
        // Then the script runs back to back, with no English in between.
        for (int i = 0; i < o.runs; ++i)
            recognition.time(s.image, again);
        const Figures fa = afterEnglish.figures();
        const Figures fg = again.figures();
        const Figures fe = english.figures();
        out << QString("%1 %2 | %3 | %4 | %5 | %6 | %7 | %8\n")
                   .arg(s.name, -14)
                   .arg(QString("%1x%2").arg(s.image.width()).arg(s.image.height()), 9)
                   .arg(ms(first.wall[0]), 6)
                   .arg(QString("%1/%2").arg(ms(fa.median), ms(fa.cpu)), 17)
                   .arg(QString("%1/%2").arg(ms(fg.median), ms(fg.cpu)), 13)
                   .arg(QString::number(errorRate(text, s.truth), 'f', 1), 4)
                   .arg(QString("%1 / %2")
                            .arg(fa.median / fe.median, 0, 'f', 2)
                            .arg(fa.cpu / fe.cpu, 0, 'f', 2),
                        14)
                   .arg(residentMegabytes(), 0, 'f', 0);
        out.flush();
    }
}

void screenOfText(Recognition& recognition, QTextStream& out) {
    // Cost against the amount of text: a screenful of small text and half of it. Twice the
    // text should take twice the time, not four times.
    out << "\nA screen of 14 px text (one run each):\n";
    // Two sizes, the second twice the height of the first, are each timed once; the
    // per-1000-character cost shows whether time grows in step with the text.
    for (const QSize size : {QSize(1920, 540), QSize(1920, 1080)}) {
        const Scene s = textScreen(size);
        Samples one;
        const QString text = recognition.time(s.image, one);
        out << QString("  %1x%2, %3 characters: %4 ms, %5 ms per 1000 characters, CER %6\n")
                   .arg(size.width())
                   .arg(size.height())
                   .arg(s.truth.size())
                   .arg(ms(one.wall[0]))
                   .arg(one.wall[0] * 1e6 / s.truth.size(), 0, 'f', 0)
                   .arg(errorRate(text, s.truth), 0, 'f', 1);
        out.flush();
    }
}

int main(int argc, char** argv) {
    // Uses Qt's offscreen platform so no display is needed, unless the caller already set
    // QT_QPA_PLATFORM.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const Options o = parse(app.arguments());

    std::vector<Scene> scenes;
    // --scripts leaves this list empty, so only the script table is printed; otherwise --only
    // keeps scenes whose name contains its text.
    for (Scene& s : makeScenes()) {
        if (!o.scriptsOnly && (o.only.isEmpty() || s.name.contains(o.only)))
            scenes.push_back(std::move(s));
    }

    // The temporary folder lasts until main returns, which the tesseract CLI needs, since it reads
    // the images from files.
    QTemporaryDir temp;
    const QDir dir(o.writeDir.isEmpty() ? temp.path() : o.writeDir);
    dir.mkpath(".");
    // Saves the image as PNG and its truth, plus a newline, as text under the scene's name.
    auto write = [&dir](const Scene& s) {
        s.image.save(dir.filePath(s.name + ".png"));
        QFile truth(dir.filePath(s.name + ".txt"));
        if (truth.open(QIODevice::WriteOnly))
            truth.write((s.truth + '\n').toUtf8());
    };
    for (const Scene& s : scenes)
        write(s);
    // The other scripts' images too, for looking at or running lettrix-ocr on.
    if (!o.writeDir.isEmpty()) {
        for (const Scene& s : makeScriptScenes())
            write(s);
    }

    printf("Tesseract %s, engine's parallel regions %s; %d warm runs (ours), %d runs (tesseract "
           "CLI), interleaved\n",
           tesseract::TessBaseAPI::Version(),
           ocr::engineRunsSerially() ? "on the calling thread" : "on libgomp's threads", o.runs,
           o.cliRuns);
    printf("Times in ms: median / p90 wall clock, median processor time of all threads.\n");
    printf("CER: character errors per 100 characters (whitespace runs count as one space);\n"
           "lines: truth lines recognised exactly as lines of their own.\n");
    printf("tesseract: 'tesseract IMAGE -' as a user runs it; OMP=1: the same with "
           "OMP_THREAD_LIMIT=1.\n\n");

    Recognition recognition;
    // Warm-up is timed once here, so it stays out of the per-scene figures.
    const double init = recognition.warmUp();
    printf("One-time initialisation (engine start and warm-up): %s ms\n", ms(init).toUtf8().data());
    for (const Scene& s : scenes) {
        // Only reported when paragraph@1x survived the filters.
        if (s.name == "paragraph@1x") {
            const double cpu0 = processCpu();
            QElapsedTimer timer;
            timer.start();
            recognition.recognize(s.image);
            printf("First recognition after warm-up (paragraph@1x): %s ms wall, %s ms cpu\n",
                   ms(timer.nsecsElapsed() / 1e9).toUtf8().data(),
                   ms(processCpu() - cpu0).toUtf8().data());
        }
    }
    printf("\n");

    QTextStream out(stdout);
    if (!o.scriptsOnly)
        out << QString("%1 %2 | %3 %4 | %5 %6 | %7 %8 | %9\n")
                   .arg("scene", -17)
                   .arg("size", 9)
                   .arg("lettrix med/p90/cpu", 20)
                   .arg("CER lines", 11)
                   .arg("tesseract med/p90/cpu", 22)
                   .arg("CER lines", 11)
                   .arg("tess OMP=1 med/cpu", 19)
                   .arg("CER", 5)
                   .arg("ratio");
    out.flush();
    const QString tool = QStringLiteral("tesseract");
    for (const Scene& s : scenes) {
        const QString file = dir.filePath(s.name + ".png");
        QString ours, cliText, cliText1;
        Samples f, c, c1;
        // Loops as many times as the larger count so our runs and both CLI runs interleave: with 9
        // and 5, iterations 0 to 4 run all three and 5 to 8 run only ours.
        for (int i = 0; i < std::max(o.runs, o.cli ? o.cliRuns : 0); ++i) {
            // ours keeps the last run's output for the CER and lines columns.
            if (i < o.runs)
                ours = recognition.time(s.image, f);
            if (o.cli && i < o.cliRuns) {
                timeCommand(tool, {file, "-"}, environmentWith({}), c, &cliText);
                timeCommand(tool, {file, "-"}, environmentWith("1"), c1, &cliText1);
            }
        }
        const Figures fo = f.figures();
        // Splitting gives one more entry than there are newlines, so a one-line truth counts 1.
        const int lines = int(s.truth.split('\n').size());
        QString row = QString("%1 %2 | %3 | %4 %5")
                          .arg(s.name, -17)
                          .arg(QString("%1x%2").arg(s.image.width()).arg(s.image.height()), 9)
                          .arg(QString("%1/%2/%3").arg(ms(fo.median), ms(fo.p90), ms(fo.cpu)), 20)
                          .arg(QString::number(errorRate(ours, s.truth), 'f', 1), 5)
                          .arg(QString("%1/%2").arg(exactLines(ours, s.truth)).arg(lines), 5);
        if (o.cli) {
            const Figures fc = c.figures();
            const Figures fc1 = c1.figures();
            row += QString(" | %1 | %2 %3 | %4 | %5 | %6")
                       .arg(QString("%1/%2/%3").arg(ms(fc.median), ms(fc.p90), ms(fc.cpu)), 22)
                       .arg(QString::number(errorRate(cliText, s.truth), 'f', 1), 5)
                       .arg(QString("%1/%2").arg(exactLines(cliText, s.truth)).arg(lines), 5)
                       .arg(QString("%1/%2").arg(ms(fc1.median), ms(fc1.cpu)), 19)
                       .arg(QString::number(errorRate(cliText1, s.truth), 'f', 1), 5)
                       .arg(QString::number(fo.median / fc.median, 'f', 2));
        }
        out << row << "\n";
        out.flush();
        // With --write, our last output goes beside the image as .lettrix.txt.
        if (!o.writeDir.isEmpty()) {
            QFile got(dir.filePath(s.name + ".lettrix.txt"));
            if (got.open(QIODevice::WriteOnly))
                got.write((ours + '\n').toUtf8());
        }
    }

    // Light on dark against its dark-on-light twin, runs alternating.
    if (!o.scriptsOnly)
        lightOnDark(recognition, o.runs, out);
    // Runs with or without --scripts; with it, this is the only table.
    scriptTable(recognition, o, out);
    if (!o.scriptsOnly)
        screenOfText(recognition, out);
    return 0;
}
