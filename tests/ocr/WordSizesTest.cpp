// SPDX-License-Identifier: Apache-2.0
#include "ocr/WordSizes.h"

#include <QTest>

using ocr::engine::Line;
using ocr::sizes::Run;

namespace {

// One word of a test line: its text, the pixel height of its box and its recognition confidence;
// the defaults stand for a word of the common size read surely, as the rows that leave them out
// expect.
struct Sized {
    QString text;
    int height = 20;
    double confidence = 96;
};

} // namespace

Q_DECLARE_METATYPE(QList<Sized>)
Q_DECLARE_METATYPE(std::vector<Run>)

class WordSizesTest : public QObject {
    Q_OBJECT

private slots:
    // Runs of one size are found only in lines of two sizes, and only where something was
    // read unsurely; marks go with the words beside them.
    void runs_data() {
        QTest::addColumn<QList<Sized>>("words");
        // Each expected run gives its first and last word by index, as the rows show: {3, 3} is
        // the fourth word alone.
        QTest::addColumn<std::vector<Run>>("runs");
        QTest::newRow("small percentage beside a large figure, read unsurely")
            << QList<Sized>{{"48,210", 50}, {"«2.2", 18, 19}, {"12,877", 50}, {"2.6", 18, 34}}
            << std::vector<Run>{{1, 1}, {3, 3}};
        QTest::newRow("caption beside a heading, the heading unsure")
            << QList<Sized>{{"Sto", 68, 60}, {"ra", 50, 87}, {"Last", 16}, {"checked", 16}}
            << std::vector<Run>{{0, 1}};
        QTest::newRow("two sizes, all read surely")
            << QList<Sized>{{"Storage", 68}, {"Last", 16}} << std::vector<Run>{};
        QTest::newRow("one size, read unsurely")
            << QList<Sized>{{"Ctri+P", 20, 60}, {"Print", 20}} << std::vector<Run>{};
        QTest::newRow("lower case beside capitals is one size")
            << QList<Sized>{{"Typing", 26}, {"a", 14, 50}, {"message", 20}} << std::vector<Run>{};
        // The 3 px sign fits neither size, so it joins the 18 px percentage after it, giving {1,
        // 2}.
        QTest::newRow("a sign goes with the nearer words, those after it")
            << QList<Sized>{{"12", 50}, {"-", 3, 40}, {"1.8%", 18, 40}} << std::vector<Run>{{1, 2}};
    }
    void runs() {
        QFETCH(QList<Sized>, words);
        QFETCH(std::vector<Run>, runs);
        Line line;
        int x = 0;
        for (const Sized& w : words) {
            // Boxes sit 30 px apart with their bottoms at y = 100, so only heights differ; a 50 px
            // word gets Rect(0, 50, 20, 50).
            line.words.push_back({cv::Rect(x, 100 - w.height, 20, w.height), w.text, w.confidence});
            x += 30;
        }
        // Called once every word is in, before the runs are asked for.
        line.measure();
        QCOMPARE(ocr::sizes::unsureRunsOfOneSize(line), runs);
    }
};

QTEST_APPLESS_MAIN(WordSizesTest)
#include "WordSizesTest.moc"
