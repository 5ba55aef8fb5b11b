// SPDX-License-Identifier: Apache-2.0
#include "ocr/LstmOnlyStart.h"

#include "ocr/TesseractModels.h"

#include <QTest>
#include <tesseract/baseapi.h>

// Engines that only run the LSTM recogniser start without the older classifier's table of
// look-alike characters; script detection, which runs that classifier, still gets it.
class LstmOnlyStartTest : public QObject {
    Q_OBJECT

private slots:
    void recognisersSkipTheTableScriptDetectionBuildsIt() {
        ocr::TesseractModels models(QStringLiteral("eng"), 2);
        QVERIFY(!models.start());
        if (ocr::LstmOnlyStart::skipped() == 0 && ocr::LstmOnlyStart::built() == 0)
            QSKIP("this libtesseract binds its calls to itself: every start builds the table");
        QCOMPARE(ocr::LstmOnlyStart::skipped(), 1);

        // A second engine of the same model starts on a thread of its own.
        QVERIFY(models.helper(QStringLiteral("eng"), true).get());
        QCOMPARE(models.running(), 2);
        QCOMPARE(ocr::LstmOnlyStart::skipped(), 2);
        QCOMPARE(ocr::LstmOnlyStart::built(), 0);

        tesseract::TessBaseAPI* detection = models.scriptDetection();
        if (!detection)
            QSKIP("no script detection data (tesseract-ocr-osd)");
        QVERIFY(ocr::LstmOnlyStart::built() > 0);
        QCOMPARE(ocr::LstmOnlyStart::skipped(), 2);
    }
};

QTEST_GUILESS_MAIN(LstmOnlyStartTest)
#include "LstmOnlyStartTest.moc"
