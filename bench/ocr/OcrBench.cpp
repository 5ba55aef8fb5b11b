// Recognition speed and accuracy on screen-like images, against the tesseract command-line
// tool on the same files. Prints a table; run by hand (make bench, or build/bench/bench_ocr).
//
//   bench_ocr [--runs N] [--cli-runs N] [--only TEXT] [--write DIR] [--no-cli]

#include "EngineThreads.h"
#include "OCRService.h"
#include "Scenes.h"
#include "TesseractRecognizer.h"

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
#include <sys/resource.h>
#include <tesseract/baseapi.h>

namespace {

struct Options {
    int runs = 9;
    int cliRuns = 5;
    QString only;
    QString writeDir;
    bool cli = true;
    QString child; // internal: time one scene in this process and print the figures
};

struct Figures {
    double median = 0;
    double p90 = 0;
    double cpu = 0; // median processor time of all threads, seconds
};

double processCpu() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

double childrenCpu() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

Figures summarise(std::vector<double> wall, std::vector<double> cpu) {
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    Figures f;
    if (wall.empty())
        return f;
    f.median = wall[wall.size() / 2];
    f.p90 = wall[std::min(wall.size() - 1, std::size_t(std::ceil(0.9 * wall.size())) - 1)];
    f.cpu = cpu[cpu.size() / 2];
    return f;
}

// Whitespace is layout, not text: runs of it count as one space.
QString normalised(const QString& text) {
    return text.simplified();
}

int editDistance(const QString& a, const QString& b) {
    std::vector<int> row(std::size_t(b.size()) + 1);
    for (int j = 0; j <= b.size(); ++j)
        row[std::size_t(j)] = j;
    for (int i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int above = row[std::size_t(j)];
            row[std::size_t(j)] = std::min({above + 1, row[std::size_t(j) - 1] + 1,
                                            diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[std::size_t(b.size())];
}

// Character errors per 100 characters of the truth.
double errorRate(const QString& got, const QString& truth) {
    const QString t = normalised(truth);
    return 100.0 * editDistance(normalised(got), t) / std::max<qsizetype>(1, t.size());
}

// Truth lines that came out exactly, in order, as lines of their own.
int exactLines(const QString& got, const QString& truth) {
    const QStringList lines = got.split('\n');
    int exact = 0;
    for (const QString& line : truth.split('\n'))
        exact += lines.contains(line) ? 1 : 0;
    return exact;
}

class Recognition {
public:
    Recognition() : service(ocr::makeDefaultRecognizer()) {}

    // Seconds from submission until the engine is ready.
    double warmUp() {
        QElapsedTimer timer;
        timer.start();
        service.warmUp();
        recognize(QImage()); // queued behind the warm-up
        return timer.nsecsElapsed() / 1e9;
    }

    QString recognize(const QImage& image) {
        std::promise<std::optional<QString>> done;
        auto result = done.get_future();
        service.recognizeText(
            image, [&done](std::optional<QString> text) { done.set_value(std::move(text)); });
        return result.get().value_or(QString());
    }

    Figures time(const QImage& image, int runs, QString* text) {
        std::vector<double> wall, cpu;
        for (int i = 0; i < runs; ++i) {
            const double cpu0 = processCpu();
            QElapsedTimer timer;
            timer.start();
            *text = recognize(image);
            wall.push_back(timer.nsecsElapsed() / 1e9);
            cpu.push_back(processCpu() - cpu0);
        }
        return summarise(wall, cpu);
    }

private:
    OCRService service;
};

Figures timeCommand(const QString& program, const QStringList& arguments,
                    const QProcessEnvironment& environment, int runs, QString* output) {
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        QProcess process;
        process.setProcessEnvironment(environment);
        const double cpu0 = childrenCpu();
        QElapsedTimer timer;
        timer.start();
        process.start(program, arguments);
        process.waitForFinished(-1);
        wall.push_back(timer.nsecsElapsed() / 1e9);
        cpu.push_back(childrenCpu() - cpu0);
        if (output)
            *output = QString::fromUtf8(process.readAllStandardOutput());
    }
    return summarise(wall, cpu);
}

QProcessEnvironment environmentWith(const QString& threadLimit) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (threadLimit.isEmpty())
        env.remove("OMP_THREAD_LIMIT");
    else
        env.insert("OMP_THREAD_LIMIT", threadLimit);
    return env;
}

QString ms(double seconds) {
    return QString::number(seconds * 1000.0, 'f', 0);
}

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
        } else if (a == "--child") {
            o.child = next;
            ++i;
        }
    }
    return o;
}

int runChild(const Options& o, const std::vector<Scene>& scenes) {
    for (const Scene& scene : scenes) {
        if (scene.name != o.child)
            continue;
        Recognition recognition;
        const double init = recognition.warmUp();
        QString text;
        const Figures f = recognition.time(scene.image, o.runs, &text);
        printf("%f %f %f %f %d\n", f.median, f.p90, f.cpu, init, ocr::engineThreadLimit());
        return 0;
    }
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // The thread-limit comparison below runs children with chosen limits; only the parent
    // fixes its own.
    bool child = false;
    for (int i = 1; i < argc; ++i)
        child = child || qstrcmp(argv[i], "--child") == 0;
    if (!child)
        ocr::limitEngineThreads(argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const Options o = parse(app.arguments());

    std::vector<Scene> scenes;
    for (Scene& s : makeScenes()) {
        if (o.only.isEmpty() || s.name.contains(o.only))
            scenes.push_back(std::move(s));
    }
    if (!o.child.isEmpty())
        return runChild(o, makeScenes());

    QTemporaryDir temp;
    const QDir dir(o.writeDir.isEmpty() ? temp.path() : o.writeDir);
    dir.mkpath(".");
    for (const Scene& s : scenes) {
        s.image.save(dir.filePath(s.name + ".png"));
        QFile truth(dir.filePath(s.name + ".txt"));
        if (truth.open(QIODevice::WriteOnly))
            truth.write((s.truth + '\n').toUtf8());
    }

    printf("Tesseract %s, OpenMP thread limit %d, %d warm runs (ours), %d runs (tesseract CLI)\n",
           tesseract::TessBaseAPI::Version(), ocr::engineThreadLimit(), o.runs, o.cliRuns);
    printf("Times in ms: median / p90 wall clock, median processor time of all threads.\n");
    printf("CER: character errors per 100 characters (whitespace runs count as one space);\n"
           "lines: truth lines recognised exactly as lines of their own.\n\n");

    Recognition recognition;
    const double init = recognition.warmUp();
    printf("One-time initialisation (engine start and warm-up): %s ms\n", ms(init).toUtf8().data());
    for (const Scene& s : scenes) {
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
        QString ours;
        const Figures f = recognition.time(s.image, o.runs, &ours);
        const int lines = int(s.truth.split('\n').size());
        QString row = QString("%1 %2 | %3 | %4 %5")
                          .arg(s.name, -17)
                          .arg(QString("%1x%2").arg(s.image.width()).arg(s.image.height()), 9)
                          .arg(QString("%1/%2/%3").arg(ms(f.median), ms(f.p90), ms(f.cpu)), 20)
                          .arg(QString::number(errorRate(ours, s.truth), 'f', 1), 5)
                          .arg(QString("%1/%2").arg(exactLines(ours, s.truth)).arg(lines), 5);
        if (o.cli) {
            QString cliText;
            const Figures c =
                timeCommand(tool, {file, "-"}, environmentWith({}), o.cliRuns, &cliText);
            QString cliText1;
            const Figures c1 =
                timeCommand(tool, {file, "-"}, environmentWith("1"), o.cliRuns, &cliText1);
            row += QString(" | %1 | %2 %3 | %4 | %5 | %6")
                       .arg(QString("%1/%2/%3").arg(ms(c.median), ms(c.p90), ms(c.cpu)), 22)
                       .arg(QString::number(errorRate(cliText, s.truth), 'f', 1), 5)
                       .arg(QString("%1/%2").arg(exactLines(cliText, s.truth)).arg(lines), 5)
                       .arg(QString("%1/%2").arg(ms(c1.median), ms(c1.cpu)), 19)
                       .arg(QString::number(errorRate(cliText1, s.truth), 'f', 1), 5)
                       .arg(QString::number(f.median / c.median, 'f', 2));
        }
        out << row << "\n";
        out.flush();
        if (!o.writeDir.isEmpty()) {
            QFile got(dir.filePath(s.name + ".lettrix.txt"));
            if (got.open(QIODevice::WriteOnly))
                got.write((ours + '\n').toUtf8());
        }
    }

    // Light on dark against its dark-on-light twin.
    {
        out << "\nLight-on-dark cost (median of ours, dark / light twin):\n";
        const std::vector<Scene> all = makeScenes();
        for (int scale : {1, 2}) {
            const Scene* light = nullptr;
            const Scene* dark = nullptr;
            for (const Scene& s : all) {
                if (s.scale == scale && s.kind == "paragraph")
                    light = &s;
                if (s.scale == scale && s.kind == "paragraph-dark")
                    dark = &s;
            }
            QString text;
            const Figures fl = recognition.time(light->image, o.runs, &text);
            const Figures fd = recognition.time(dark->image, o.runs, &text);
            out << QString("  paragraph@%1x: light %2 ms, dark %3 ms, ratio %4 (cpu %5)\n")
                       .arg(scale)
                       .arg(ms(fl.median), ms(fd.median))
                       .arg(fd.median / fl.median, 0, 'f', 2)
                       .arg(fd.cpu / fl.cpu, 0, 'f', 2);
            out.flush();
        }
    }

    // The engine's OpenMP threads: the same warm recognition in child processes started
    // with each limit ("unset" is what a process gets without the fix).
    {
        out << "\nOpenMP thread limit (paragraph@1x, warm, in a child process):\n";
        for (const QString& limit : {QString(), QString("1"), QString("2"), QString("4")}) {
            QProcess process;
            process.setProcessEnvironment(environmentWith(limit));
            process.start(QCoreApplication::applicationFilePath(),
                          {"--child", "paragraph@1x", "--runs", QString::number(o.runs)});
            process.waitForFinished(-1);
            const QStringList v = QString::fromUtf8(process.readAllStandardOutput()).split(' ');
            if (v.size() < 5) {
                out << "  child failed\n";
                continue;
            }
            out << QString(
                       "  OMP_THREAD_LIMIT=%1: median %2 ms, p90 %3 ms, cpu %4 ms, start %5 ms\n")
                       .arg(limit.isEmpty() ? QString("unset") : limit, -5)
                       .arg(ms(v[0].toDouble()), ms(v[1].toDouble()), ms(v[2].toDouble()),
                            ms(v[3].toDouble()));
            out.flush();
        }
    }

    // What the re-execution that sets the limit costs at start-up.
    {
        const int runs = std::max(9, o.cliRuns * 2);
        const Figures set =
            timeCommand(LETTRIX_OCR_TOOL, {"--version"}, environmentWith("1"), runs, nullptr);
        const Figures unset =
            timeCommand(LETTRIX_OCR_TOOL, {"--version"}, environmentWith({}), runs, nullptr);
        out << QString("\nStart-up of lettrix-ocr --version: %1 ms with the limit already set, "
                       "%2 ms when it re-executes itself to set it (medians of %3)\n")
                   .arg(ms(set.median), ms(unset.median))
                   .arg(runs);
    }
    return 0;
}
