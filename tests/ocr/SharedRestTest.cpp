// SPDX-License-Identifier: Apache-2.0
#include "ocr/SharedRest.h"

#include "ocr/ChineseVariant.h"
#include "ocr/EngineLines.h"
#include "ocr/PageReader.h"
#include "ocr/TesseractModels.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <opencv2/imgproc.hpp>

namespace {

const QStringList kLines{"The first part of the rest", "goes to one engine,",
                         "the second part of it", "to the other one."};

// Dark lines on white with a margin, the rest of a page below its first row; cut is set
// in the blank between its second and third lines.
cv::Mat page(int& cut) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(26);
    const QFontMetrics metrics(font);
    const int lineHeight = metrics.lineSpacing() + 8;
    QImage image(900, int(kLines.size()) * lineHeight + 32, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    cut = 16 + 2 * lineHeight - 4;
    int baseline = 16 + metrics.ascent();
    for (const QString& line : kLines) {
        painter.drawText(16, baseline, line);
        baseline += lineHeight;
    }
    painter.end();
    return cv::Mat(image.height(), image.width(), CV_8U, image.bits(), image.bytesPerLine())
        .clone();
}

std::shared_future<tesseract::TessBaseAPI*> ready(tesseract::TessBaseAPI* engine) {
    std::promise<tesseract::TessBaseAPI*> promise;
    promise.set_value(engine);
    return promise.get_future().share();
}

} // namespace

// Two engines share the rest of a page from either end; whichever pieces each took, the
// lines come back once each and in the page's order, also when the second never started.
class SharedRestTest : public QObject {
    Q_OBJECT

private slots:
    void linesComeBackInOrder_data() {
        QTest::addColumn<bool>("secondStarts");
        QTest::addColumn<int>("pieces");
        QTest::addColumn<bool>("held"); // the second engine held back before it begins
        QTest::newRow("second engine, two pieces") << true << 2 << false;
        QTest::newRow("second engine, one piece") << true << 1 << false;
        QTest::newRow("second engine missing, two pieces") << false << 2 << false;
        QTest::newRow("second engine held back, two pieces") << true << 2 << true;
    }
    void linesComeBackInOrder() {
        QFETCH(bool, secondStarts);
        QFETCH(int, pieces);
        QFETCH(bool, held);
        ocr::TesseractModels models(QStringLiteral("eng"), 2);
        QVERIFY(!models.start());
        tesseract::TessBaseAPI* first = models.model(QStringLiteral("eng"));
        std::shared_future<tesseract::TessBaseAPI*> second =
            secondStarts ? models.helper(QStringLiteral("eng"), true) : ready(nullptr);
        QVERIFY(!secondStarts || second.get());

        int half = 0;
        const cv::Mat padded = page(half);
        ocr::ChineseVariantJudge variants;
        const ocr::PageReader reader(models, variants, padded);
        std::vector<cv::Rect> parts;
        if (pieces == 2) {
            parts = {{0, 0, padded.cols, half}, {0, half, padded.cols, padded.rows - half}};
        } else {
            parts = {{0, 0, padded.cols, padded.rows}};
        }
        ocr::SharedRest rest(reader, parts);
        if (held)
            rest.holdAside();
        rest.begin(second);
        const std::vector<ocr::engine::Line> lines = rest.finish(*first);
        QCOMPARE(ocr::engine::textOf(lines).split('\n'), kLines);
    }
};

QTEST_MAIN(SharedRestTest)
#include "SharedRestTest.moc"
