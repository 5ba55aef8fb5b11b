// SPDX-License-Identifier: Apache-2.0
#include "ocr/LstmOnlyStart.h"
#include "ocr/ReadText.h"
#include "ocr/TesseractModels.h"
#include "ocr/TesseractRecognizer.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <algorithm>

namespace {

// A line of text as a screen shows it, dark on a light window.
QImage line(const QString& text, const QString& family) {
    QFont font(family);
    font.setPixelSize(16);
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 24, metrics.lineSpacing() + 12,
                 QImage::Format_RGB32);
    image.fill(QColor(0xfa, 0xfa, 0xfa));
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor(0x24, 0x1f, 0x31));
    painter.drawText(12, 6 + metrics.ascent(), text);
    return image;
}

// Lines of text as a menu or a dialog shows them: light on dark, or dark on light.
QImage lines(const QStringList& texts, bool dark) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    font.setHintingPreference(QFont::PreferFullHinting);
    const QFontMetrics metrics(font);
    int width = 0;
    for (const QString& text : texts)
        width = std::max(width, metrics.horizontalAdvance(text));
    const int spacing = metrics.lineSpacing() + 10;
    QImage image(width + 40, int(texts.size()) * spacing + 20, QImage::Format_RGB32);
    image.fill(dark ? QColor(0x10, 0x10, 0x10) : QColor(0xfa, 0xfa, 0xfa));
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(dark ? QColor(0xe8, 0xe8, 0xe8) : QColor(0x24, 0x1f, 0x31));
    for (int i = 0; i < texts.size(); ++i)
        painter.drawText(20, 10 + i * spacing + metrics.ascent(), texts[i]);
    return image;
}

} // namespace

// Models of other scripts go when the recogniser is idle, and come back when wanted.
class ModelReleaseTest : public QObject {
    Q_OBJECT

private slots:
    // Another model starts only for a line that needs it: an English menu's shortcuts and
    // English figures start none, accented prose does.
    void modelsStartWhereALineNeedsThem_data() {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<bool>("others");
        QTest::newRow("menu with shortcuts") << lines({QStringLiteral("New Window        Ctrl+N"),
                                                       QStringLiteral("Open File           Ctrl+O"),
                                                       QStringLiteral("Save As       Shift+Ctrl+S"),
                                                       QStringLiteral("Close Window      Ctrl+W")},
                                                      true)
                                             << false;
        QTest::newRow("figures and capitals")
            << lines({QStringLiteral("Storage used: 41.2 GB of 128 GB"),
                      QStringLiteral("Last backup finished today at 09:14"),
                      QStringLiteral("Next backup is planned for tomorrow night.")},
                     false)
            << false;
        QTest::newRow("German prose")
            << lines({QStringLiteral("Größe und Gewicht der Sendung prüfen"),
                      QStringLiteral("Die Straße wird übermorgen gesperrt.")},
                     false)
            << true;
    }
    void modelsStartWhereALineNeedsThem() {
        QFETCH(QImage, image);
        QFETCH(bool, others);
        ocr::TesseractRecognizer recognizer(QStringLiteral("eng"), 1);
        recognizer.warmUp();
        const int first = recognizer.runningEngines();
        const std::optional<QString> text = ocr::readText(recognizer, image);
        QVERIFY(text && !text->isEmpty());
        QVERIFY2((recognizer.runningEngines() > first) == others,
                 qPrintable(QStringLiteral("%1 engines after reading \"%2\"")
                                .arg(recognizer.runningEngines())
                                .arg(*text)));
    }

    // Released when idle: first the engines the last image did not need, then every one
    // that images of other scripts started; the first always stays, and each script reads
    // the same afterwards as before.
    void releasedModelsStartAgain() {
        using Release = ocr::TextRecognizer::Release;
        ocr::TesseractRecognizer recognizer;
        recognizer.warmUp();
        const int afterWarmUp = recognizer.runningEngines();
        QVERIFY(afterWarmUp >= 1);

        const QList<QImage> images{
            line(QStringLiteral("Open the file you saved yesterday"),
                 QStringLiteral("DejaVu Sans")),
            line(QStringLiteral("这个应用需要访问你的相机。"), QStringLiteral("Noto Sans CJK SC")),
            line(QStringLiteral("ファイルを保存しました。"), QStringLiteral("Noto Sans CJK JP")),
            line(QStringLiteral("파일을 저장했습니다."), QStringLiteral("Noto Sans CJK KR")),
        };
        QList<std::optional<QString>> before;
        for (const QImage& image : images)
            before << ocr::readText(recognizer, image);
        for (const std::optional<QString>& text : before)
            QVERIFY(text && !text->isEmpty());
        const int loaded = recognizer.runningEngines();
        QVERIFY2(loaded >= afterWarmUp + 3, qPrintable(QString::number(loaded)));

        // The Korean line was the last: its model stays, and reading it again starts none.
        recognizer.releaseIdle(Release::Unused);
        const int kept = recognizer.runningEngines();
        QVERIFY2(kept > afterWarmUp && kept < loaded, qPrintable(QString::number(kept)));
        QCOMPARE(ocr::readText(recognizer, images.last()), before.last());
        QCOMPARE(recognizer.runningEngines(), kept);

        recognizer.releaseIdle(Release::AllButFirst);
        QCOMPARE(recognizer.runningEngines(), afterWarmUp);
        recognizer.releaseIdle(Release::AllButFirst); // nothing more to let go
        QCOMPARE(recognizer.runningEngines(), afterWarmUp);

        for (int i = 0; i < images.size(); ++i)
            QCOMPARE(ocr::readText(recognizer, images[i]), before[i]);
    }

    // A model started aside, while a page is read, is the one handed out when the page asks
    // for it; one that no page asked for goes at the next release like any unused model.
    void modelStartedAsideIsTakenOrReleased() {
        ocr::TesseractModels models(QStringLiteral("eng"), 1);
        QVERIFY(!models.start());
        if (ocr::LstmOnlyStart::skipped() == 0)
            QSKIP("this libtesseract binds its calls to itself: starts cannot be counted");
        const int starts = ocr::LstmOnlyStart::skipped();
        models.beginImage();
        models.startAside(QStringLiteral("deu"));
        models.startAside(QStringLiteral("deu"));
        QVERIFY(models.model(QStringLiteral("deu")));
        QCOMPARE(models.running(), 2);
        QCOMPARE(ocr::LstmOnlyStart::skipped(), starts + 1);

        models.beginImage();
        models.startAside(QStringLiteral("fra"));
        models.releaseIdle(true);
        QCOMPARE(models.running(), 1);
        QCOMPARE(ocr::LstmOnlyStart::skipped(), starts + 2);
    }
};

QTEST_MAIN(ModelReleaseTest)
#include "ModelReleaseTest.moc"
