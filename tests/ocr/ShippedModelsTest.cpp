// SPDX-License-Identifier: Apache-2.0
#include "ocr/ShippedModels.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ocr;

// Checks where a Tesseract model file is looked up: the shipped folders first, then the system's
// folder, and the folders derived from the program's path.
class ShippedModelsTest : public QObject {
    Q_OBJECT

private slots:
    void modelFile_data();
    void modelFile();
    void installedProgramLooksBesideItsBinFolderOnly();
    void buildTreeProgramsFindTheBuiltModel();
};

void ShippedModelsTest::modelFile_data() {
    QTest::addColumn<QString>("languages");
    QTest::addColumn<QStringList>("holding"); // of the folders "a" and "b", those with it
    QTest::addColumn<QString>("systemDir");
    QTest::addColumn<QString>("expected"); // "a/…", "b/…" in the folders, else as is

    // The rows cover a file in a, only in b, in both (a wins), in neither (the system's path), and
    // another language than the shipped one. Two more rows give an empty result: a "+" list of
    // languages, and an empty system folder with nothing shipped.
    QTest::newRow("shipped") << "Latin" << QStringList{"a"} << "/sys/"
                             << "a";
    QTest::newRow("second folder") << "Latin" << QStringList{"b"} << "/sys/"
                                   << "b";
    QTest::newRow("first folder first") << "Latin" << QStringList{"a", "b"} << "/sys/"
                                        << "a";
    QTest::newRow("missing: the system's") << "Latin" << QStringList{} << "/sys/"
                                           << "/sys/Latin.traineddata";
    QTest::newRow("one shipped, another asked") << "deu" << QStringList{"a"} << "/sys/"
                                                << "/sys/deu.traineddata";
    QTest::newRow("list of languages") << "Latin+eng" << QStringList{"a"} << "/sys/"
                                       << "";
    QTest::newRow("system folder unknown") << "Latin" << QStringList{} << ""
                                           << "";
}

// The model files are created empty: only their presence is looked at. "a" or "b" in the expected
// column becomes the full path inside the temporary root.
void ShippedModelsTest::modelFile() {
    QFETCH(QString, languages);
    QFETCH(QStringList, holding);
    QFETCH(QString, systemDir);
    QFETCH(QString, expected);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir dir(root.path());
    for (const QString& folder : holding) {
        QVERIFY(dir.mkpath(folder));
        QFile model(dir.filePath(folder + "/Latin.traineddata"));
        QVERIFY(model.open(QIODevice::WriteOnly));
    }
    if (expected == "a" || expected == "b")
        expected = dir.filePath(expected + "/Latin.traineddata");
    // The order a then b is the search order that the "first folder first" row relies on.
    const QStringList folders{dir.filePath("a"), dir.filePath("b")};
    QCOMPARE(shipped::modelFile(languages, systemDir, folders), expected);
}

void ShippedModelsTest::installedProgramLooksBesideItsBinFolderOnly() {
    // For an installed program, the one folder searched is share/lettrix/tessdata beside its bin
    // folder, taken from the given path alone.
    const QStringList folders = shipped::folders("/opt/somewhere/bin/lettrix-ocr");
    QCOMPARE(folders, QStringList{"/opt/somewhere/share/lettrix/tessdata"});
}

// This test is a program of the build tree, as lettrix and lettrix-ocr are there.
void ShippedModelsTest::buildTreeProgramsFindTheBuiltModel() {
    // folders() without an argument starts from the running program's own location, here the build
    // tree.
    const QString file = shipped::modelFile("Latin", "/sys/", shipped::folders());
    QVERIFY2(!file.startsWith("/sys/"), "the build made no Latin model of its own");
    // Much smaller than the system's 89 MB, or the cut did not happen.
    QVERIFY2(QFileInfo(file).size() < 70'000'000, qPrintable(file));
    // The built model must have a NOTICE file in its folder.
    QVERIFY(QFileInfo(QFileInfo(file).dir().filePath("NOTICE")).isFile());
}

// Only a core application is created: nothing here draws or uses fonts.
QTEST_GUILESS_MAIN(ShippedModelsTest)
#include "ShippedModelsTest.moc"
