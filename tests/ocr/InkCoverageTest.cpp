// SPDX-License-Identifier: Apache-2.0
#include "ocr/InkCoverage.h"

#include "ocr/GrayImage.h"

#include <QPainter>
#include <QTest>

namespace {

// Two lines of text, dark on white, as the recogniser prepares a page (already enlarged),
// with a rule across it and a frame around it, which are not text.
cv::Mat page() {
    static QImage image = [] {
        QImage drawn(800, 240, QImage::Format_Grayscale8);
        drawn.fill(Qt::white);
        QPainter p(&drawn);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(28);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(40, 70, QStringLiteral("Open the file you saved"));
        p.drawText(40, 170, QStringLiteral("Recent documents first"));
        p.fillRect(20, 110, 760, 3, Qt::black);
        p.setPen(QPen(Qt::black, 2));
        p.drawRect(8, 8, 784, 224);
        return drawn;
    }();
    return ocr::gray::pixelsOf(image);
}

const cv::Rect kWhole(0, 0, 800, 240);
const cv::Rect kFirst(30, 40, 600, 45);
const cv::Rect kSecond(30, 140, 600, 45);

} // namespace

class InkCoverageTest : public QObject {
    Q_OBJECT

private slots:
    // Letters count as marks, rules and frames do not; a mark is read when it lies in a
    // line read.
    void coverage() {
        const ocr::ink::Coverage none = ocr::ink::coverage(page(), kWhole, {}, 5, 200);
        QVERIFY2(none.marks >= 36 && none.marks <= 46, qPrintable(QString::number(none.marks)));
        QCOMPARE(none.unread, none.marks);

        const ocr::ink::Coverage both =
            ocr::ink::coverage(page(), kWhole, {kFirst, kSecond}, 5, 200);
        QCOMPARE(both.marks, none.marks);
        QCOMPARE(both.unread, 0);
        QCOMPARE(both.unreadShare(), 0.0);

        const ocr::ink::Coverage one = ocr::ink::coverage(page(), kWhole, {kFirst}, 5, 200);
        QVERIFY2(one.unreadShare() > 0.35 && one.unreadShare() < 0.65,
                 qPrintable(QString::number(one.unreadShare())));
    }

    // Only the area asked about counts; marks of another size than text's do not.
    void areaAndSize() {
        const ocr::ink::Coverage top =
            ocr::ink::coverage(page(), cv::Rect(0, 0, 800, 110), {}, 5, 200);
        const ocr::ink::Coverage all = ocr::ink::coverage(page(), kWhole, {}, 5, 200);
        QVERIFY(top.marks > 0 && top.marks < all.marks);
        QCOMPARE(ocr::ink::coverage(page(), kWhole, {}, 60, 200).marks, 0);
        QCOMPARE(ocr::ink::coverage(page(), cv::Rect(900, 0, 10, 10), {}, 5, 200).marks, 0);
        QCOMPARE(ocr::ink::Coverage{}.unreadShare(), 0.0);
    }

    // Unread marks gather into runs along a row, as letters and words do; icons standing
    // apart, or fewer marks than a short word, make no run.
    void runs() {
        std::vector<cv::Rect> marks;
        for (int i = 0; i < 6; ++i) // a word of six letters, 20 high
            marks.emplace_back(100 + 16 * i, 50, 12, 20);
        for (int i = 0; i < 4; ++i) // a word on the row below
            marks.emplace_back(100 + 16 * i, 120, 12, 20);
        marks.emplace_back(400, 52, 24, 24); // an icon far to the right of the first word
        marks.emplace_back(40, 200, 10, 18); // two letters alone
        marks.emplace_back(54, 200, 10, 18);
        const std::vector<cv::Rect> runs = ocr::ink::runsOf(marks, 3);
        QCOMPARE(runs.size(), std::size_t(2));
        QCOMPARE(runs[0], cv::Rect(100, 50, 92, 20));
        QCOMPARE(runs[1], cv::Rect(100, 120, 60, 20));
        QCOMPARE(ocr::ink::runsOf(marks, 2).size(), std::size_t(3));
    }
};

QTEST_MAIN(InkCoverageTest)
#include "InkCoverageTest.moc"
