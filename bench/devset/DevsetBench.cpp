// SPDX-License-Identifier: Apache-2.0
// Recognition on the development set: per family the character error rate, the lines read
// exactly and the time per region, for lettrix-ocr and for the tesseract command line run
// the same way on the same images (one process per image, its start included). Run by hand.
//
//   bench_devset [--write DIR] [--only TEXT] [--runs N] [--no-tesseract] [--show] [--tool PATH]
//                [--other-latin]
//
// The last lines time every image through one call of lettrix-ocr against one tesseract
// process per image, wall clock and processor time.
//
// --write keeps the images, their truth (.txt) and lettrix-ocr's text (.lettrix.txt) in DIR;
// --show prints lettrix-ocr's text of every screen it did not read exactly; --tool measures
// another build of lettrix-ocr (an older one, to compare) in place of this build's;
// --other-latin measures Latin-script languages the development set leaves out instead of it.

#include "devset/Screens.h"
#include "measure/EditDistance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <map>
#include <sys/resource.h>

namespace {

struct Options {
    QString writeDir;
    QString only;
    int runs = 1;
    bool tesseract = true;
    bool show = false;
    bool otherLatin = false;
    QString tool = QStringLiteral(LETTRIX_OCR_TOOL);
};

Options parse(const QStringList& args) {
    Options o;
    for (int i = 1; i < args.size(); ++i) {
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (args[i] == "--write")
            o.writeDir = next, ++i;
        else if (args[i] == "--only")
            o.only = next, ++i;
        else if (args[i] == "--runs")
            o.runs = std::max(1, next.toInt()), ++i;
        else if (args[i] == "--no-tesseract")
            o.tesseract = false;
        else if (args[i] == "--show")
            o.show = true;
        else if (args[i] == "--other-latin")
            o.otherLatin = true;
        else if (args[i] == "--tool")
            o.tool = next, ++i;
    }
    return o;
}

// Whitespace is layout: a run of it counts as one space, and line ends as spaces. Characters
// are counted as code points (a Chinese character outside the BMP counts once).
QList<uint> normalised(const QString& text) {
    return text.simplified().toUcs4();
}

int exactLines(const QString& got, const QString& truth) {
    QStringList lines;
    for (const QString& line : got.split('\n'))
        lines << line.simplified();
    int exact = 0;
    for (const QString& line : truth.split('\n'))
        exact += lines.contains(line.simplified()) ? 1 : 0;
    return exact;
}

// Only Latin letters (and no other script's) in the truth.
bool isLatin(const QString& truth) {
    for (const uint c : truth.toUcs4()) {
        if (QChar::isLetter(c) && QChar::script(c) != QChar::Script_Latin)
            return false;
    }
    return true;
}

struct Run {
    QString text;
    double seconds = 0;
    double cpu = 0; // user and system time of the process
};

double childrenCpu() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

Run run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    const double cpu0 = childrenCpu();
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    process.waitForFinished(-1);
    Run r;
    r.seconds = timer.nsecsElapsed() / 1e9;
    r.cpu = childrenCpu() - cpu0;
    r.text = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    // tesseract ends its pages with a form feed.
    r.text.remove(QChar(0x0c));
    return r;
}

// Sums over a family (or any group of screens).
struct Tally {
    int screens = 0;
    long errors = 0, characters = 0;
    int exact = 0, lines = 0;
    double seconds = 0;

    void add(const QString& got, const QString& truth, double time) {
        const QList<uint> t = normalised(truth);
        ++screens;
        errors += editDistance(normalised(got), t);
        characters += t.size();
        exact += exactLines(got, truth);
        lines += int(truth.split('\n').size());
        seconds += time;
    }
    QString cer() const {
        return QString::number(100.0 * errors / std::max(1L, characters), 'f', 2);
    }
    QString exactShare() const { return QStringLiteral("%1/%2").arg(exact).arg(lines); }
    QString msPerRegion() const {
        return QString::number(1000.0 * seconds / std::max(1, screens), 'f', 0);
    }
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const Options o = parse(app.arguments());

    QTemporaryDir temp;
    const QDir dir(o.writeDir.isEmpty() ? temp.path() : o.writeDir);
    dir.mkpath(".");

    std::vector<Screen> screens;
    for (Screen& s : o.otherLatin ? otherLatinScreens() : developmentSet()) {
        if (o.only.isEmpty() || s.name.contains(o.only) || s.family == o.only)
            screens.push_back(std::move(s));
    }
    for (const Screen& s : screens) {
        s.image.save(dir.filePath(s.name + ".png"));
        QFile truth(dir.filePath(s.name + ".txt"));
        if (truth.open(QIODevice::WriteOnly))
            truth.write((s.truth + '\n').toUtf8());
    }

    const QProcessEnvironment ours = QProcessEnvironment::systemEnvironment();
    QProcessEnvironment single = ours;
    single.insert("OMP_THREAD_LIMIT", "1");

    QTextStream out(stdout);
    out << "lettrix-ocr against 'tesseract IMAGE - --psm 6' with OMP_THREAD_LIMIT=1, one process "
           "per image (start included), median of "
        << o.runs << " run(s), interleaved.\n"
        << "CER: character errors per 100 characters of the truth (whitespace runs and line "
           "ends count as one space); lines: truth lines read exactly as lines of their own.\n\n";
    out << QString("%1 %2 %3 %4 | %5 %6 %7\n")
               .arg("screen", -28)
               .arg("CER", 7)
               .arg("lines", 7)
               .arg("ms", 6)
               .arg("tessCER", 7)
               .arg("lines", 7)
               .arg("ms", 6);
    out.flush();

    // Processor seconds of every run, lettrix-ocr's and tesseract's.
    std::pair<std::vector<double>, std::vector<double>> oneByOne;
    std::map<QString, std::pair<Tally, Tally>> families;
    std::pair<Tally, Tally> latin, all;
    QStringList familyOrder;
    for (const Screen& s : screens) {
        const QString file = dir.filePath(s.name + ".png");
        std::vector<double> mine, theirs;
        Run a, b;
        for (int i = 0; i < o.runs; ++i) {
            a = run(o.tool, {file}, ours);
            mine.push_back(a.seconds);
            oneByOne.first.push_back(a.cpu);
            if (o.tesseract) {
                b = run("tesseract", {file, "-", "--psm", "6"}, single);
                theirs.push_back(b.seconds);
                oneByOne.second.push_back(b.cpu);
            }
        }
        const double tm = median(mine), tt = median(theirs);
        if (!familyOrder.contains(s.family))
            familyOrder << s.family;
        for (auto* tally : {&families[s.family], &all}) {
            tally->first.add(a.text, s.truth, tm);
            tally->second.add(b.text, s.truth, tt);
        }
        if (isLatin(s.truth)) {
            latin.first.add(a.text, s.truth, tm);
            latin.second.add(b.text, s.truth, tt);
        }
        Tally one, other;
        one.add(a.text, s.truth, tm);
        other.add(b.text, s.truth, tt);
        out << QString("%1 %2 %3 %4 | %5 %6 %7\n")
                   .arg(s.name, -28)
                   .arg(one.cer(), 7)
                   .arg(one.exactShare(), 7)
                   .arg(one.msPerRegion(), 6)
                   .arg(o.tesseract ? other.cer() : "-", 7)
                   .arg(o.tesseract ? other.exactShare() : "-", 7)
                   .arg(o.tesseract ? other.msPerRegion() : "-", 6);
        if (o.show && one.exact < one.lines)
            out << "    ---\n    " << QString(a.text).replace('\n', "\n    ") << "\n    ---\n";
        out.flush();
        QFile got(dir.filePath(s.name + ".lettrix.txt"));
        if (got.open(QIODevice::WriteOnly))
            got.write((a.text + '\n').toUtf8());
    }

    out << "\n"
        << QString("%1 %2 %3 %4 %5 | %6 %7 %8\n")
               .arg("family", -14)
               .arg("screens", 7)
               .arg("CER", 7)
               .arg("lines", 8)
               .arg("ms/reg", 7)
               .arg("tessCER", 7)
               .arg("lines", 8)
               .arg("ms/reg", 7);
    auto row = [&](const QString& name, const std::pair<Tally, Tally>& t) {
        out << QString("%1 %2 %3 %4 %5 | %6 %7 %8\n")
                   .arg(name, -14)
                   .arg(t.first.screens, 7)
                   .arg(t.first.cer(), 7)
                   .arg(t.first.exactShare(), 8)
                   .arg(t.first.msPerRegion(), 7)
                   .arg(o.tesseract ? t.second.cer() : "-", 7)
                   .arg(o.tesseract ? t.second.exactShare() : "-", 8)
                   .arg(o.tesseract ? t.second.msPerRegion() : "-", 7);
    };
    for (const QString& family : familyOrder)
        row(family, families[family]);
    row("Latin", latin);
    row("all", all);

    // The same images through one call: the engine starts once.
    QStringList files;
    for (const Screen& s : screens)
        files << dir.filePath(s.name + ".png");
    std::vector<double> batchWall, batchCpu;
    for (int i = 0; i < o.runs; ++i) {
        const Run r = run(o.tool, files, ours);
        batchWall.push_back(r.seconds / std::max<qsizetype>(1, files.size()));
        batchCpu.push_back(r.cpu / std::max<qsizetype>(1, files.size()));
    }
    auto meanMs = [](const std::vector<double>& v) {
        double sum = 0;
        for (double x : v)
            sum += x;
        return QString::number(1000.0 * sum / double(std::max<size_t>(1, v.size())), 'f', 0);
    };
    out << "\nper image, ms (wall / processor, mean over every run):\n"
        << QString("  lettrix-ocr, one process per image   %1 / %2\n")
               .arg(all.first.msPerRegion(), meanMs(oneByOne.first));
    if (o.tesseract)
        out << QString("  tesseract --psm 6, one thread         %1 / %2\n")
                   .arg(all.second.msPerRegion(), meanMs(oneByOne.second));
    out << QString("  lettrix-ocr, all %1 images in one call %2 / %3\n")
               .arg(files.size())
               .arg(QString::number(1000.0 * median(batchWall), 'f', 0),
                    QString::number(1000.0 * median(batchCpu), 'f', 0));
    return 0;
}
