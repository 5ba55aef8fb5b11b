// SPDX-License-Identifier: Apache-2.0
#include "ocr/LineScripts.h"

#include <QTest>

using ocr::engine::Line;
using ocr::linescripts::Doubt;
using ocr::linescripts::Look;
using ocr::scripts::Kana;

// Registering these types lets them be QTest data columns.
Q_DECLARE_METATYPE(Line)
Q_DECLARE_METATYPE(Look)
Q_DECLARE_METATYPE(Doubt)
Q_DECLARE_METATYPE(Kana)

namespace {

// A line as model read it, every word at confidence.
Line read(const QString& model, const QString& text, double confidence) {
    // Words are laid out left to right, 10 pixels per character and 20 high, with 6-pixel gaps;
    // "Era yb" gives boxes at 0 and 36 and a line box 62 wide, the width including the trailing
    // gap. Empty text still gets a 1-pixel-wide box through std::max. measure() is called only
    // after words and box are set.
    Line line;
    line.model = model;
    int x = 0;
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
        line.words.push_back({cv::Rect(x, 0, 10 * int(word.size()), 20), word, confidence, true});
        x += 10 * int(word.size()) + 6;
    }
    line.box = cv::Rect(0, 0, std::max(1, x), 20);
    line.measure();
    return line;
}

// kLatinInk is value-initialised; the others set the three flags as written, and kHangul differs
// from kSquare only in the second.
const Look kLatinInk{};
const Look kSquare{true, false, true};
const Look kHangul{true, true, true};
const Look kTall{false, false, true};

} // namespace

// Each slot checks one free function of ocr::linescripts against table rows; no application object
// is needed.
class LineScriptsTest : public QObject {
    Q_OBJECT

private slots:
    // A line is worth other models when its model read it unsurely, outside its script, or
    // read square glyphs as Latin letters; never for marks without letters.
    void doubt_data() {
        QTest::addColumn<Line>("line");
        QTest::addColumn<Look>("look");
        QTest::addColumn<Doubt>("doubt");
        QTest::newRow("English read surely")
            << read("eng", "Recent documents", 96) << kLatinInk << Doubt::None;
        // Same model and look as the first row, only the confidence drops from 96 to 70.
        QTest::newRow("English read not quite surely")
            << read("eng", "if (count > 0) return", 70) << kLatinInk << Doubt::Doubtful;
        QTest::newRow("kana read as Latin letters")
            << read("eng", "Era yb", 30) << kTall << Doubt::Foreign;
        QTest::newRow("square glyphs read confidently as Latin")
            << read("eng", "RATT ABRAM", 88) << kSquare << Doubt::Foreign;
        // Marks alone at confidence 20 still give None.
        QTest::newRow("a checkbox and a chevron")
            << read("eng", "@ > |", 20) << kLatinInk << Doubt::None;
        // A single mark read confidently over square glyphs is still Foreign.
        QTest::newRow("square glyphs read as a mark")
            << read("eng", "<", 90) << kSquare << Doubt::Foreign;
        QTest::newRow("German read by the Russian model")
            << read("rus", "СгоВе der Datei: 24 MB", 80) << kLatinInk << Doubt::Foreign;
        QTest::newRow("English read by the Chinese model")
            << read("chi_sim", "Search results forthe whole library", 91) << kLatinInk
            << Doubt::Foreign;
        QTest::newRow("Russian read surely")
            << read("rus", "Настройки сохранены успешно", 96) << kLatinInk << Doubt::None;
        QTest::newRow("Chinese read unsurely")
            << read("chi_sim", "搜索结果共有", 70) << kSquare << Doubt::Foreign;
        // Han without kana read by the Japanese model at 95 is not doubted.
        QTest::newRow("Japanese Han without kana")
            << read("jpn", "詳細設定", 95) << kSquare << Doubt::None;
    }
    void doubt() {
        QFETCH(Line, line);
        QFETCH(Look, look);
        QFETCH(Doubt, doubt);
        QCOMPARE(ocr::linescripts::doubtOf(line, look), doubt);
    }

    // The models a line is tried with follow its look, skip its own model and the user's
    // languages, and send a foreign model's Latin reading home first.
    void candidates_data() {
        QTest::addColumn<Line>("line");
        QTest::addColumn<Look>("look");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("chinese");
        QTest::addColumn<QStringList>("models");
        // The same low-confidence English reading serves the first four rows, so their lists
        // depend only on the look and the Chinese model.
        const Line garbage = read("eng", "Trt", 30);
        // The chinese column fills the Chinese slot, chi_sim here and chi_tra in the next row.
        QTest::newRow("square") << garbage << kSquare << "eng"
                                << "chi_sim" << QStringList{"jpn", "chi_sim", "kor"};
        QTest::newRow("Hangul, Traditional Chinese region")
            << garbage << kHangul << "eng"
            << "chi_tra" << QStringList{"kor", "jpn", "chi_tra"};
        QTest::newRow("tall: kana or Cyrillic capitals") << garbage << kTall << "eng"
                                                         << "chi_sim" << QStringList{"jpn", "rus"};
        QTest::newRow("x-height: Cyrillic") << garbage << kLatinInk << "eng"
                                            << "chi_sim" << QStringList{"rus"};
        // The Russian model reading Latin letters sends the line to the home model and Latin
        // first; rus itself is dropped.
        QTest::newRow("Latin letters read by the Russian model")
            << read("rus", "Сгобе аег", 60) << kTall << "eng"
            << "chi_sim" << QStringList{"eng", "Latin", "jpn"};
        // Home "jpn+eng" is tried as given, and chi_sim is left out because it produced the line.
        QTest::newRow("Latin letters read by the Chinese model, user writes Japanese")
            << read("chi_sim", "Search results forthe", 90) << kLatinInk << "jpn+eng"
            << "chi_sim" << QStringList{"jpn+eng", "Latin", "rus"};
        QTest::newRow("square glyphs read by the Chinese model")
            << read("chi_sim", "最近打开", 60) << kSquare << "eng"
            << "chi_sim" << QStringList{"jpn", "kor"};
    }
    void candidates() {
        QFETCH(Line, line);
        QFETCH(Look, look);
        QFETCH(QString, home);
        QFETCH(QString, chinese);
        QFETCH(QStringList, models);
        QCOMPARE(ocr::linescripts::candidates(line, look, home, chinese), models);
    }

    // Another reading replaces a line's when it is in its model's script (or Latin) and
    // clearly surer, a reading outside its model's script marked down.
    void readsBetter_data() {
        QTest::addColumn<Line>("reading");
        QTest::addColumn<Line>("present");
        QTest::addColumn<Kana>("kana");
        QTest::addColumn<bool>("better");
        // Arguments are the new reading, the line's present reading, then the kana rule.
        QTest::newRow("kana over Latin garbage")
            << read("jpn", "ファイル", 96) << read("eng", "Trt", 35) << Kana::Needed << true;
        QTest::newRow("garbage over garbage, hardly surer")
            << read("kor", "븐크", 40) << read("eng", "E2=", 35) << Kana::Needed << false;
        QTest::newRow("Han alone is not Japanese on its own")
            << read("jpn", "詳細設定", 95) << read("eng", "RATT", 10) << Kana::Needed << false;
        // Same readings as the row above; only Kana::NotNeeded makes Han-only Japanese acceptable.
        QTest::newRow("Han alone among Japanese lines")
            << read("jpn", "詳細設定", 95) << read("eng", "RATT", 10) << Kana::NotNeeded << true;
        QTest::newRow("English over the Chinese model's English, a little surer")
            << read("eng", "Search results for the whole library", 96)
            << read("chi_sim", "Search results forthe whole library", 91) << Kana::Needed << true;
        // The English reading is surer, 85 against 80, yet does not replace the Russian one.
        QTest::newRow("English over Russian read surely")
            << read("eng", "Hacrpoiixu", 85) << read("rus", "Настройки", 80) << Kana::Needed
            << false;
        QTest::newRow("a convincing word over a mark read surely")
            << read("jpn", "開く", 95) << read("eng", "<", 96) << Kana::NotNeeded << true;
        QTest::newRow("an unconvincing word over a mark")
            << read("jpn", "開く", 70) << read("eng", "<", 20) << Kana::NotNeeded << false;
        QTest::newRow("marks over garbage")
            << read("Latin", "@ |", 90) << read("eng", "ae=", 20) << Kana::Needed << false;
        // 95 against 60 is not enough when the Russian model read Latin letters.
        QTest::newRow("Latin letters read by the Russian model")
            << read("rus", "Sifrenizi", 95) << read("eng", "Sifrenizi", 60) << Kana::Needed
            << false;
    }
    void readsBetter() {
        QFETCH(Line, reading);
        QFETCH(Line, present);
        QFETCH(Kana, kana);
        QFETCH(bool, better);
        QCOMPARE(ocr::linescripts::readsBetter(reading, present, kana), better);
    }
};

// No application object is created; these calls need none.
QTEST_APPLESS_MAIN(LineScriptsTest)
#include "LineScriptsTest.moc"
