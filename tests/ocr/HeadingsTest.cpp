// SPDX-License-Identifier: Apache-2.0
#include "ocr/Headings.h"

#include "ocr/GrayImage.h"

#include <QPainter>
#include <QTest>
#include <opencv2/imgproc.hpp>

namespace {

struct Drawn {
    QString text;
    QPoint baseline;
    int pixelSize = 24;
    bool bold = false;
};

// Text drawn dark on white, as the recogniser prepares a page (already enlarged), with a
// filled disc (an avatar) where asked.
QImage page(const QList<Drawn>& texts, QRect disc = {}) {
    QImage image(1000, 240, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x24, 0x24, 0x24));
    for (const Drawn& drawn : texts) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(drawn.pixelSize);
        font.setBold(drawn.bold);
        p.setFont(font);
        p.drawText(drawn.baseline, drawn.text);
    }
    if (!disc.isNull()) {
        p.setBrush(QColor(0x24, 0x24, 0x24));
        p.drawEllipse(disc);
    }
    return image;
}

// The box of the ink drawn for one text alone.
cv::Rect inkOf(const Drawn& drawn) {
    QImage image = page({drawn});
    const cv::Mat pixels = ocr::gray::pixelsOf(image);
    cv::Mat ink = pixels < 160;
    return cv::boundingRect(ink);
}

const Drawn kTitle{"Account", {30, 130}, 88, true};
const Drawn kFirstCaption{"Signed in since March", {440, 90}, 24};
const Drawn kSecondCaption{"Two devices in use", {440, 130}, 24};

} // namespace

Q_DECLARE_METATYPE(QList<Drawn>)

class HeadingsTest : public QObject {
    Q_OBJECT

private slots:
    // A heading beside two lines of small text is found whole, with none of the small text.
    void headingBesideTwoLines() {
        QImage image = page({kTitle, kFirstCaption, kSecondCaption});
        const std::vector<cv::Rect> found = ocr::headings::besideLines(ocr::gray::pixelsOf(image));
        QCOMPARE(found.size(), std::size_t(1));
        const cv::Rect title = inkOf(kTitle);
        QVERIFY((found[0] & title) == title);
        for (const Drawn& caption : {kFirstCaption, kSecondCaption})
            QCOMPARE((found[0] & inkOf(caption)).area(), 0);
    }

    // Large text that does not stand beside several small lines reads well as it is, and so
    // do shapes that are not letters.
    void nothingElse_data() {
        QTest::addColumn<QList<Drawn>>("texts");
        QTest::addColumn<QRect>("disc");
        QTest::newRow("heading above its text")
            << QList<Drawn>{{"Account", {30, 90}, 72, true},
                            {"Signed in since March", {30, 150}, 24},
                            {"Two devices in use", {30, 190}, 24}}
            << QRect();
        QTest::newRow("a figure with a small percentage beside it")
            << QList<Drawn>{{"48,210", {30, 130}, 72, true}, {"+4.2%", {330, 130}, 24}} << QRect();
        QTest::newRow("an avatar beside a name and a status")
            << QList<Drawn>{{"Anna Berg", {150, 90}, 24}, {"Online since 9:14", {150, 130}, 24}}
            << QRect(30, 50, 96, 96);
        QTest::newRow("one size only") << QList<Drawn>{{"Signed in since March", {30, 90}, 24},
                                                       {"Two devices in use", {30, 130}, 24}}
                                       << QRect();
    }
    void nothingElse() {
        QFETCH(QList<Drawn>, texts);
        QFETCH(QRect, disc);
        QImage image = page(texts, disc);
        QCOMPARE(ocr::headings::besideLines(ocr::gray::pixelsOf(image)).size(), std::size_t(0));
    }
};

QTEST_MAIN(HeadingsTest)
#include "HeadingsTest.moc"
