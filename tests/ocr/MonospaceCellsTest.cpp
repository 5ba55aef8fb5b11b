// SPDX-License-Identifier: Apache-2.0
#include "ocr/MonospaceCells.h"

#include "support/PlacedLine.h"

#include <QTest>

using ocr::engine::Line;
using ocr::engine::Word;

namespace {

// Words of a monospace font with 16-pixel cells: a word of n characters is 16 n - 5 wide.
Placed mono(const QString& text, int cell, double confidence = 96) {
    // Cell c starts at x = 40 + 16 c and a word of n characters is 16 n - 5 wide, so
    // mono("(count", 3) sits at x = 88 with width 91, 5 pixels short of the next cell.
    return {text, 40 + 16 * cell, 16 * int(text.size()) - 5, 20, confidence};
}

} // namespace

// Each row builds a line from placed words and asks doubtfulWords for the words to read again,
// using the advance that advanceOf measured on that same line; it then checks their texts and the
// cells of the first one.
class MonospaceCellsTest : public QObject {
    Q_OBJECT

private slots:
    // Words read again: a short word covering more cells than its characters, a sign in a
    // line of ASCII; nothing in proportional text or in a monospace line read whole.
    void doubts_data() {
        QTest::addColumn<QList<Placed>>("words");
        QTest::addColumn<QStringList>("doubtful");
        QTest::addColumn<int>("cells"); // of the first doubtful word
        // The lone "&" at cell 14 is 27 wide, which is 16 × 2 - 5: two cells for one character, so
        // it is doubted and cut into two cells.
        QTest::newRow("two ampersands read as one")
            << QList<Placed>{mono("if", 0),
                             mono("(count", 3),
                             mono(">", 10),
                             mono("0", 12),
                             {"&", 40 + 16 * 14, 27, 20, 93},
                             mono("ready)", 17),
                             mono("return", 24)}
            << QStringList{"&"} << 2;
        // The "©" fills one cell like any one-character word, but it is a sign among ASCII words
        // and has confidence 64, so it alone is doubted, as one cell.
        QTest::newRow("a dotted zero read as a sign")
            << QList<Placed>{mono("exit", 0), mono("status", 5), mono("©", 12, 64),
                             mono("after", 14), mono("seconds", 20)}
            << QStringList{"©"} << 1;
        // Here "&&" has two characters in two cells, so every width matches its length.
        QTest::newRow("a monospace line read whole")
            << QList<Placed>{mono("exit", 0), mono("status", 5), mono("0", 12), mono("&&", 14),
                             mono("seconds", 17)}
            << QStringList{} << 0;
        // Widths such as 40 for four letters and 98 for seven fit no common cell.
        QTest::newRow("proportional text") << QList<Placed>{{"Will", 40, 40},
                                                            {"&", 90, 14},
                                                            {"Grace", 112, 62},
                                                            {"minimum", 182, 98},
                                                            {"illicit", 290, 50}}
                                           << QStringList{} << 0;
        // "config" has confidence 70 rather than the default 96, which leaves only the short words
        // at the default.
        QTest::newRow("too few sure words to tell")
            << QList<Placed>{mono("cp", 0), mono("&", 3), mono("x", 5), mono("config", 7, 70)}
            << QStringList{} << 0;
        // The same "©" is left alone once another word, "naïve", has a letter outside ASCII.
        QTest::newRow("a sign where another word has a letter outside ASCII")
            << QList<Placed>{mono("exit", 0), mono("status", 5), mono("©", 12, 64),
                             mono("naïve", 14), mono("seconds", 20)}
            << QStringList{} << 0;
    }
    void doubts() {
        QFETCH(QList<Placed>, words);
        QFETCH(QStringList, doubtful);
        QFETCH(int, cells);
        const Line line = lineOf(words);
        const std::vector<ocr::monospace::Doubt> doubts =
            ocr::monospace::doubtfulWords(line, ocr::monospace::advanceOf(line));
        QStringList found;
        for (const ocr::monospace::Doubt& doubt : doubts)
            found << line.words[doubt.word].text;
        QCOMPARE(found, doubtful);
        if (doubts.empty())
            return;
        const std::vector<cv::Rect>& boxes = doubts.front().cells;
        QCOMPARE(int(boxes.size()), cells);
        const cv::Rect& word = line.words[doubts.front().word].box;
        // The cells together span the word's box exactly: the first starts at its left edge and
        // the last ends at its right edge.
        QCOMPARE(boxes.front().x, word.x);
        QCOMPARE(boxes.back().br().x, word.br().x);
    }

    // The cell's width comes from the sure words; proportional text has none.
    void advance() {
        const Line line =
            lineOf({mono("make", 0), mono("&&", 5), mono("make", 8), mono("install", 13)});
        const double advance = ocr::monospace::advanceOf(line);
        // The measured advance need only fall within 1.5 pixels of the 16-pixel cell the words
        // were placed on.
        QVERIFY2(std::abs(advance - 16) < 1.5, qPrintable(QString::number(advance)));
        QCOMPARE(ocr::monospace::advanceOf(lineOf({{"Will", 40, 40},
                                                   {"Grace", 112, 62},
                                                   {"minimum", 182, 98},
                                                   {"illicit", 290, 50}})),
                 0.0);
    }
};

QTEST_APPLESS_MAIN(MonospaceCellsTest)
#include "MonospaceCellsTest.moc"
