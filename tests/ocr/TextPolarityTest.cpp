// SPDX-License-Identifier: Apache-2.0
#include "ocr/TextPolarity.h"

#include "ocr/GrayImage.h"
#include "ocr/ImagePreprocessing.h"

#include <QPainter>
#include <QPainterPath>
#include <QTest>
#include <functional>
#include <opencv2/core.hpp>

namespace {

using Painting = std::function<void(QPainter&)>;

// A 600 x 200 luminance image, as the recogniser receives it (already enlarged).
QImage paint(int ground, const Painting& content) {
    QImage image(600, 200, QImage::Format_Grayscale8);
    image.fill(QColor(ground, ground, ground));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    content(p);
    return image;
}

QFont font(int pixelSize, bool bold) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

const QRect kButton(300, 80, 220, 64);

} // namespace

class TextPolarityTest : public QObject {
    Q_OBJECT

private slots:
    // Which panels are turned over: only filled rectangles holding text smaller than
    // themselves, of the polarity opposite to the page.
    void panels_data() {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<bool>("inverted");
        QTest::addColumn<int>("panels");

        auto labelled = [](int ground, int fill, QColor ink, const QString& label) {
            return paint(ground, [=](QPainter& p) {
                p.setFont(font(26, false));
                p.setPen(ground > 128 ? Qt::black : Qt::white);
                p.drawText(20, 50, QStringLiteral("Remove the files?"));
                QPainterPath path;
                path.addRoundedRect(kButton, 12, 12);
                p.fillPath(path, QColor(fill, fill, fill));
                p.setFont(font(24, true));
                p.setPen(ink);
                p.drawText(kButton, Qt::AlignCenter, label);
            });
        };
        QTest::newRow("light text on a dark button, light window")
            << labelled(250, 110, Qt::white, "Remove") << false << 1;
        QTest::newRow("dark text on a light button, light window")
            << labelled(250, 224, Qt::black, "Keep") << false << 0;
        QTest::newRow("dark text on a light button, dark window")
            << labelled(36, 220, Qt::black, "Remove") << true << 1;
        QTest::newRow("light text on a dark button, dark window")
            << labelled(36, 70, Qt::white, "Keep") << true << 0;
        QTest::newRow("dark rectangle without text")
            << paint(250, [](QPainter& p) { p.fillRect(kButton, Qt::black); }) << false << 0;
        QTest::newRow("large bold letters") << paint(250, [](QPainter& p) {
            p.setFont(font(150, true));
            p.setPen(Qt::black);
            p.drawText(20, 170, QStringLiteral("DOBPQ"));
        }) << false << 0;
        QTest::newRow("dark pane with lines of light text, taller than wide")
            << paint(250,
                     [](QPainter& p) {
                         p.fillRect(QRect(380, 0, 180, 200), QColor(40, 40, 40));
                         p.setFont(font(16, false));
                         p.setPen(Qt::white);
                         for (int i = 0; i < 6; ++i)
                             p.drawText(392, 30 + 30 * i, QStringLiteral("line %1 of six").arg(i));
                     })
            << false << 1;
        // A dialog's red button in a dark window, as the recogniser receives it (enlarged and
        // sharpened): turned over with the page, its text is dark on mid-grey, with light
        // rims from the sharpening; it stays as it is.
        QTest::newRow("white text on a red button, dark window, sharpened") << [] {
            QImage dialog(280, 80, QImage::Format_RGB32);
            dialog.fill(QColor(0x1f, 0x1f, 0x1f));
            QPainter p(&dialog);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addRoundedRect(QRect(150, 25, 120, 34), 6, 6);
            p.fillPath(path, QColor(0xc6, 0x28, 0x28));
            p.setFont(font(17, false));
            p.setPen(Qt::white);
            p.drawText(QRect(150, 25, 120, 34), Qt::AlignCenter, QStringLiteral("Delete"));
            p.setPen(QColor(0xe8, 0xe8, 0xe8));
            p.drawText(12, 20, QStringLiteral("Delete 3 files?"));
            p.end();
            return ocr::preprocessedForOCR(dialog).value();
        }() << true << 0;
        QTest::newRow("dark row hardly taller than its text") << paint(250, [](QPainter& p) {
            p.fillRect(QRect(0, 60, 600, 36), QColor(60, 60, 60));
            p.setFont(font(30, false));
            p.setPen(Qt::white);
            p.drawText(QRect(0, 60, 600, 36), Qt::AlignCenter,
                       QStringLiteral("Highlighted jolly row"));
        }) << false << 0;
    }
    void panels() {
        QFETCH(QImage, image);
        QFETCH(bool, inverted);
        QFETCH(int, panels);
        const ocr::polarity::Page page =
            ocr::polarity::darkOnLight(ocr::gray::fromImage(image, 1 << 30), 20, 8);
        QCOMPARE(page.inverted, inverted);
        QCOMPARE(page.panels, panels);
    }

    // A panel turned over looks like the page around it: its ground takes the page's
    // luminance and its text comes out dark, with the margin the page's colour too.
    void turnedPanelMatchesThePage() {
        const QImage image = paint(240, [](QPainter& p) {
            QPainterPath path;
            path.addRoundedRect(kButton, 12, 12);
            p.fillPath(path, QColor(53, 132, 228));
            p.setFont(font(24, true));
            p.setPen(Qt::white);
            p.drawText(kButton, Qt::AlignCenter, QStringLiteral("Save"));
        });
        const ocr::polarity::Page page =
            ocr::polarity::darkOnLight(ocr::gray::fromImage(image, 1 << 30), 20, 8);
        QCOMPARE(page.panels, 1);
        QCOMPARE(page.background, 240);
        QCOMPARE(page.content, cv::Rect(8, 8, 600, 200));
        QCOMPARE(page.pixels.at<uchar>(0, 0), uchar(240));
        const cv::Mat inButton = page.pixels(page.content)(
            cv::Rect(kButton.x() + 8, kButton.y() + 8, kButton.width() - 16, 8));
        double lowest = 0, highest = 0;
        cv::minMaxLoc(inButton, &lowest, &highest);
        QVERIFY2(lowest >= 230 && highest <= 250, qPrintable(QString::number(lowest)));
        double darkest = 255;
        cv::minMaxLoc(page.pixels(page.content)(
                          cv::Rect(kButton.x(), kButton.y(), kButton.width(), kButton.height())),
                      &darkest);
        QVERIFY2(darkest < 40, qPrintable(QString::number(darkest)));
    }

    // Grey grounds come out white and all text dark, whatever it lies on: one threshold
    // then separates the text from its ground everywhere.
    void groundsComeOutWhite_data() {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QRect>("text"); // a box around the text, with ground around it
        QTest::addColumn<QRect>("ground");
        const QRect text(40, 70, 260, 40);
        auto on = [&](int backdrop, QRect panel, int fill, int ink) {
            return paint(backdrop, [=](QPainter& p) {
                if (!panel.isEmpty())
                    p.fillRect(panel, QColor(fill, fill, fill));
                p.setFont(font(26, false));
                p.setPen(QColor(ink, ink, ink));
                p.drawText(text, Qt::AlignCenter, QStringLiteral("Echo foxtrot"));
            });
        };
        QTest::newRow("dark text on a mid-grey backdrop beside a white panel")
            << on(0x40 + 0x60, QRect(360, 0, 240, 200), 255, 0) << text << QRect(0, 0, 330, 60);
        QTest::newRow("dark text on a white panel in a #404040 backdrop")
            << on(0x40, QRect(20, 40, 320, 100), 255, 0) << text << QRect(30, 50, 300, 16);
    }
    void groundsComeOutWhite() {
        QFETCH(QImage, image);
        QFETCH(QRect, text);
        QFETCH(QRect, ground);
        const ocr::polarity::Page page =
            ocr::polarity::darkOnLight(ocr::gray::fromImage(image, 1 << 30), 20, 8);
        const cv::Mat content = page.pixels(page.content);
        double darkest = 0, lightest = 0;
        cv::minMaxLoc(content(cv::Rect(text.x(), text.y(), text.width(), text.height())), &darkest);
        QVERIFY2(darkest < 60, qPrintable(QStringLiteral("text at %1").arg(darkest)));
        cv::minMaxLoc(content(cv::Rect(ground.x(), ground.y(), ground.width(), ground.height())),
                      &darkest, &lightest);
        QVERIFY2(darkest > 240, qPrintable(QStringLiteral("ground at %1").arg(darkest)));
    }

    // The strokes of a large bold figure (a dashboard's at 2x, enlarged) are ink, however
    // much of the ground around them they cover: none of them comes out light.
    void largeBoldFiguresStayDark_data() {
        QTest::addColumn<QString>("figure");
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("87% at 160 px") << "87%" << 160;
        QTest::newRow("12 GB at 160 px") << "12 GB" << 160;
        QTest::newRow("48,210 at 120 px") << "48,210" << 120;
    }
    void largeBoldFiguresStayDark() {
        QFETCH(QString, figure);
        QFETCH(int, pixelSize);
        QImage image(1000, 400, QImage::Format_Grayscale8);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(font(pixelSize, true));
        p.setPen(QColor(0x24, 0x24, 0x24));
        p.drawText(60, 260, figure);
        p.setFont(font(40, false));
        p.drawText(60, 340, QStringLiteral("of 256 GB used"));
        p.end();
        const cv::Mat before = ocr::gray::fromImage(image, 1 << 30);
        const ocr::polarity::Page page = ocr::polarity::darkOnLight(before, 20, 8);
        const cv::Mat after = page.pixels(page.content);
        const int ink = cv::countNonZero(before < 80);
        const int lost = cv::countNonZero((before < 80) & (after > 160));
        QVERIFY2(
            ink > 1000 && lost == 0,
            qPrintable(QStringLiteral("%1 of %2 ink pixels came out light").arg(lost).arg(ink)));
    }

    // White bold text on a banner shaded from a mid tone to a dark one (blue to purple): the
    // page is turned over, and part of its ground comes out a darker grey than the middle.
    // The narrow gaps of ground between the letters' strokes there are no light text on a
    // dark ground: every stroke comes out dark.
    void boldTextOnMidToneGroundStaysDark_data() {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::newRow("gradient 135 to 62") << 135 << 62;
        QTest::newRow("gradient 160 to 40") << 160 << 40;
        QTest::newRow("gradient 140 to 90") << 140 << 90;
    }
    void boldTextOnMidToneGroundStaysDark() {
        QFETCH(int, left);
        QFETCH(int, right);
        QImage image(1000, 120, QImage::Format_Grayscale8);
        QPainter p(&image);
        QLinearGradient ground(0, 0, image.width(), 0);
        ground.setColorAt(0, QColor(left, left, left));
        ground.setColorAt(1, QColor(right, right, right));
        p.fillRect(image.rect(), ground);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::white);
        p.setFont(font(36, true));
        p.drawText(24, 52, QStringLiteral("Welcome back, Jordan"));
        p.setFont(font(24, false));
        p.drawText(24, 96, QStringLiteral("You have 3 new messages"));
        p.end();
        const cv::Mat before = ocr::gray::fromImage(image, 1 << 30);
        const ocr::polarity::Page page = ocr::polarity::darkOnLight(before, 20, 8);
        QVERIFY(page.inverted);
        const cv::Mat after = page.pixels(page.content);
        const int ink = cv::countNonZero(before > 230);
        const int lost = cv::countNonZero((before > 230) & (after > 160));
        QVERIFY2(
            ink > 1000 && lost == 0,
            qPrintable(QStringLiteral("%1 of %2 ink pixels came out light").arg(lost).arg(ink)));
    }
};

QTEST_MAIN(TextPolarityTest)
#include "TextPolarityTest.moc"
