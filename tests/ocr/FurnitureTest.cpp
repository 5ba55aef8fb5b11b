// SPDX-License-Identifier: Apache-2.0
#include "ocr/Furniture.h"

#include "ocr/GrayImage.h"
#include "support/PlacedLine.h"

#include <QPainter>
#include <QTest>
#include <opencv2/imgproc.hpp>

using ocr::engine::Line;
using ocr::engine::Word;

namespace {

// The text height handed to strip, standing in for the page's measured body text. The rows' plain
// words are boxed 16 to 28 high around it.
constexpr int kTextHeight = 20;

// What is drawn where a word was read: a close mark, letters, or a filled disc of the
// given diameter right after the line's words (a status dot, a bullet, a full stop).
enum class Shape { Cross, Letters, Disc };

} // namespace

// Lets Shape be a data column of drawnMarks.
Q_DECLARE_METATYPE(Shape)

class FurnitureTest : public QObject {
    Q_OBJECT

private slots:
    // Icons and controls come off the ends of a line and of its stretches; the line's own
    // words stay, short or unsure as they may be.
    void strip_data() {
        QTest::addColumn<QList<Placed>>("words");
        QTest::addColumn<QString>("text");
        QTest::newRow("radio button before its label")
            << QList<Placed>{{"©", 48, 32, 32, 89}, {"Dark", 102, 59, 20, 89}} << "Dark";
        QTest::newRow("unchecked box read as nonsense") << QList<Placed>{{"(_)", 48, 32, 22, 24},
                                                                         {"Sort", 102, 51, 18},
                                                                         {"folders", 162, 87, 20}}
                                                        << "Sort folders";
        QTest::newRow("dropdown chevron") << QList<Placed>{{"First", 50, 52, 20},
                                                           {"day", 112, 46, 26},
                                                           {"Monday", 418, 100, 26},
                                                           {"v", 850, 24, 10, 71}}
                                          << "First day Monday";
        QTest::newRow("switch and gear around a label") << QList<Placed>{{"@", 49, 34, 34, 91},
                                                                         {"Airplane", 108, 114, 28},
                                                                         {"mode", 234, 77, 22},
                                                                         {"r", 672, 20, 48, 0},
                                                                         {"@)", 716, 36, 48, 79}}
                                                        << "Airplane mode";
        QTest::newRow("the ends of a pill beside its label")
            << QList<Placed>{{"Build", 50, 66, 22},
                             {"4821", 128, 68, 20},
                             {"(", 616, 1, 6, 87},
                             {"PASSED", 654, 92, 16, 86},
                             {"}", 783, 1, 6, 55}}
            << "Build 4821 PASSED";
        // Expects a tall, thin mark standing well apart from the words to be taken off, even
        // though it sits at the line's start.
        QTest::newRow("an icon standing far from everything")
            << QList<Placed>{{"|", 40, 2, 44, 40}, {"Connected", 140, 120, 20}, {"to", 270, 24, 16}}
            << "Connected to";
        // A leading "$" and a trailing "]" must survive, so being short and at an end is not
        // enough for strip to remove a word.
        QTest::newRow("a prompt and a bracket of code stay")
            << QList<Placed>{{"$", 42, 12, 18, 93}, {"make", 72, 60, 20}, {"]", 150, 6, 22, 79}}
            << "$ make ]";
        QTest::newRow("a count badge stays, read unsurely")
            << QList<Placed>{{"Inbox", 40, 70, 20}, {"12", 400, 24, 16, 50}} << "Inbox 12";
        QTest::newRow("a number as large as the heading beside it")
            << QList<Placed>{{"HUGE", 40, 300, 130}, {"42", 380, 140, 128}} << "HUGE 42";
        QTest::newRow("a large figure's unit read as unsurely as the figure stays")
            << QList<Placed>{{"23", 40, 100, 130, 26}, {"C", 200, 50, 130, 26}} << "23 C";
        QTest::newRow("a short word far out stays when read surely")
            << QList<Placed>{{"Spaces:", 253, 86, 20}, {"4", 358, 12, 16, 97}} << "Spaces: 4";
        QTest::newRow("another script's word is text")
            << QList<Placed>{{"Файл", 40, 60, 20}, {"Ж", 400, 16, 34, 30}} << "Файл Ж";
        QTest::newRow("a gear read as a Hangul syllable")
            << QList<Placed>{{"쓸", 49, 34, 34, 0},
                             {"개인", 109, 44, 30, 55},
                             {"정보", 168, 43, 29}}
            << "개인 정보";
        // Strip must not remove a line's only word. The check of line.words.front() in strip
        // relies on at least one word remaining.
        QTest::newRow("a line of nothing but an icon stays")
            << QList<Placed>{{"@", 40, 32, 32, 40}} << "@";
    }
    // Each row's line goes through strip, which edits it in place; the test then checks the
    // surviving text, the returned count and the line's box.
    void strip() {
        QFETCH(QList<Placed>, words);
        QFETCH(QString, text);
        Line line = lineOf(words);
        const int before = int(line.words.size());
        // This two-argument form is given no page, so only the words and the text height can
        // decide what comes off; drawnMarks uses the form that also takes the page's pixels.
        const int taken = ocr::furniture::strip(line, kTextHeight);
        QCOMPARE(line.text(), text);
        // The returned count must equal the drop in word count.
        QCOMPARE(taken, before - int(line.words.size()));
        // After leading words are removed, the line's box must still reach the first surviving
        // word's top-left corner.
        QVERIFY(line.box.contains(line.words.front().box.tl()));
    }

    // A mark drawn beside the text is told by its ink from a short word: the engine reads a
    // close mark as a letter, sure of it, and boxes a word of marks taller than its ink.
    void drawnMarks_data() {
        QTest::addColumn<Shape>("shape");
        QTest::addColumn<QString>("drawnText");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<int>("boxHeight"); // the engine's box, 0 for the ink's; a disc's diameter
        QTest::addColumn<bool>("taken");
        // Cross rows draw no text; the engine's reading ("x" or "Xx") is what makes a close mark
        // look like letters.
        QTest::newRow("close mark read as a small letter")
            << Shape::Cross << QString() << "x" << 0 << true;
        QTest::newRow("close mark read as two letters")
            << Shape::Cross << QString() << "Xx" << 0 << true;
        QTest::newRow("a small letter stays") << Shape::Letters << "x"
                                              << "x" << 0 << false;
        QTest::newRow("two letters stay") << Shape::Letters << "ok"
                                          << "ok" << 0 << false;
        // The box is stretched to 30 high around ink about 19 high, as the engine boxes "C++";
        // such a word must stay.
        QTest::newRow("a word of marks boxed taller than its ink stays") << Shape::Letters << "C++"
                                                                         << "C++" << 30 << false;
        // The disc rows differ only in diameter and reading: a 12-pixel disc read as "@" comes
        // off, while an 8-pixel bullet and a 4-pixel full stop stay.
        QTest::newRow("a status dot close to the text, read as a sign")
            << Shape::Disc << QString() << "@" << 12 << true;
        QTest::newRow("a bullet read as one stays") << Shape::Disc << QString() << "\u2022" << 8
                                                    << false;
        QTest::newRow("a full stop stays") << Shape::Disc << QString() << "." << 4 << false;
    }
    void drawnMarks() {
        QFETCH(Shape, shape);
        QFETCH(QString, drawnText);
        QFETCH(QString, reading);
        QFETCH(int, boxHeight);
        QFETCH(bool, taken);
        // Only the mark is drawn on this page. "Remove" and "this" exist only as word boxes, so
        // the ink found below belongs to the mark alone.
        QImage image(600, 80, QImage::Format_Grayscale8);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        if (shape == Shape::Disc) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x3f, 0x3f, 0x46));
            // Every disc has its left edge at x 218 and its bottom at y 46, just above the
            // letters' baseline of 50; a diameter of 12 fills y 34 to 46.
            p.drawEllipse(QRectF(218, 46 - boxHeight, boxHeight, boxHeight));
        } else if (shape == Shape::Cross) {
            // Two 3-pixel strokes corner to corner across the square from (400,31) to (416,47)
            // make a 16-by-16 close mark.
            p.setPen(QPen(QColor(0x5e, 0x5c, 0x64), 3));
            p.drawLine(400, 31, 416, 47);
            p.drawLine(400, 47, 416, 31);
        } else {
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(26); // capitals 19 high, small letters 14
            p.setFont(font);
            p.setPen(QColor(0x24, 0x1f, 0x31));
            p.drawText(400, 50, drawnText);
        }
        // Ends painting before the image's pixels are read.
        p.end();
        const cv::Mat page = ocr::gray::pixelsOf(image);
        // The bounding box of every pixel darker than 160 on the page, which is the drawn mark's
        // box.
        cv::Rect ink = cv::boundingRect(page < 160);
        // For letters boxed taller than their ink, the box keeps the ink's x and width but is
        // re-centred on boxHeight. Ink at y 31, 19 high, with boxHeight 30 gives y 31 + 9 - 15 =
        // 25. Discs keep their ink box, since their boxHeight is a diameter.
        if (boxHeight > 0 && shape != Shape::Disc)
            ink = cv::Rect(ink.x, ink.y + ink.height / 2 - boxHeight / 2, ink.width, boxHeight);
        Line line = lineOf({{"Remove", 40, 100, 20}, {"this", 150, 60, 20}});
        // The mark becomes the line's last word with the same two trailing values in every row, so
        // only its box and reading vary.
        line.words.push_back({ink, reading, 88, true});
        // This form also gets the page, so strip can compare the mark's ink with its box and
        // reading.
        ocr::furniture::strip(line, kTextHeight, page);
        QCOMPARE(line.text(), taken ? QStringLiteral("Remove this") : "Remove this " + reading);
    }

    // The text's height comes from words long enough to show it, not from marks and icons.
    void textHeight() {
        // Each line holds short or tall words beside the text ("@", "r", "Cy"); the expected 22 is
        // the height of the long words "Wi-Fi", "Bluetooth" and "services", so those short words
        // must not raise it.
        const std::vector<Line> lines = {
            lineOf({{"@", 0, 40, 40}, {"Wi-Fi", 60, 60, 22}, {"r", 600, 20, 48}}),
            lineOf({{"Bluetooth", 60, 130, 22}, {"Cy", 600, 50, 38}}),
            lineOf({{"Location", 60, 110, 20}, {"services", 180, 110, 22}})};
        QCOMPARE(ocr::furniture::textHeight(lines), 22);
        // With no lines there is no height, and the result is 0.
        QCOMPARE(ocr::furniture::textHeight({}), 0);
    }
};

QTEST_MAIN(FurnitureTest)
#include "FurnitureTest.moc"
