// SPDX-License-Identifier: Apache-2.0
#include "ocr/LatinLetters.h"

#include <QTest>

// Exercises three string functions, so it needs no application object (see QTEST_APPLESS_MAIN
// below).
class LatinLettersTest : public QObject {
    Q_OBJECT

private slots:
    // Marks come off, ligatures and letters of their own are spelled with base letters.
    void folded_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        // ß becomes "ss" and ö loses its mark, so one character can fold into two.
        QTest::newRow("German") << "Größe der Straße"
                                << "Grosse der Strasse";
        // A capital ligature folds to two capitals: Œ gives "OE", not "Oe".
        QTest::newRow("French ligature") << "Le cœur, Œuvre"
                                         << "Le coeur, OEuvre";
        QTest::newRow("Polish") << "Zażółć gęślą jaźń, Łódź"
                                << "Zazolc gesla jazn, Lodz";
        // Vietnamese letters carry two marks each, and both must come off; đ, a letter of its own,
        // becomes d.
        QTest::newRow("Vietnamese stacked marks") << "Tiếng Việt, đường"
                                                  << "Tieng Viet, duong";
        // ø, æ and the dotless ı have no decomposition into a base letter and a mark, yet still
        // fold to o, ae and i.
        QTest::newRow("Nordic and Turkish") << "Rødgrød, æble, ılık"
                                            << "Rodgrod, aeble, ilik";
        // Plain ASCII must come back unchanged.
        QTest::newRow("plain English") << "Open the file"
                                       << "Open the file";
    }
    void folded() {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(ocr::latin::folded(text), folded);
    }

    // Another reading wins only where it spells, in letters home cannot write, the same
    // letters home read.
    void spellsWhatHomeCannot_data() {
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("spells");
        // The other reading writes œ, which home cannot; folded it spells "oe", just as home read,
        // so it wins.
        QTest::newRow("ligature") << "Le coeur a ses raisons"
                                  << "Le cœur a ses raisons" << true;
        // é is a letter home writes itself, so reading it where home read "e" gains nothing.
        QTest::newRow("a mark home writes itself") << "Perché e cosi"
                                                   << "Perché é cosi" << false;
        // Folded, the other reading still differs from home in "maisons", so the unwritable œ does
        // not help it.
        QTest::newRow("other letters") << "Le coeur a ses raisons"
                                       << "Le cœur a ses maisons" << false;
        QTest::newRow("the same reading") << "Straße"
                                          << "Straße" << false;
        // ß is outside the model, and folding it gives "ss", matching home.
        QTest::newRow("sharp s") << "Strasse"
                                 << "Straße" << true;
    }
    void spellsWhatHomeCannot() {
        QFETCH(QString, home);
        QFETCH(QString, other);
        QFETCH(bool, spells);
        // A model of ASCII and é only.
        auto writes = [](const QString& c) {
            // One UTF-16 unit that is either ASCII or é; anything longer is never writable.
            return c.size() == 1 && (c[0].unicode() < 0x80 || c[0] == QChar(0xE9));
        };
        QCOMPARE(ocr::latin::spellsWhatHomeCannot(home, other, writes), spells);
    }

    // A language's own letters name its model; letters many languages share name none.
    void languageOf_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("model");
        QTest::newRow("Czech") << "Příliš žluťoučký kůň úpěl ďábelské ódy."
                               << "ces";
        QTest::newRow("Polish") << "Żółty źrebak łączy się z łąką."
                                << "pol";
        QTest::newRow("Turkish") << "Şifrenizi değiştirmek için buraya tıklayın."
                                 << "tur";
        // Marks misread by a Latin model must still name Vietnamese.
        QTest::newRow("Vietnamese as the Latin model reads it")
            << "Cài dăt quyên riêng tu và båo mât"
            << "vie";
        QTest::newRow("Vietnamese") << "Người dùng đã đăng nhập thành công."
                                    << "vie";
        // Every accented letter here also occurs in other languages, so no model is named and the
        // result is empty.
        QTest::newRow("French shares its letters") << "Ça déménage à l'hôtel de Noël"
                                                   << "";
        QTest::newRow("German shares its letters") << "Größe und Gewicht prüfen"
                                                   << "";
        // A letter of one language beside a letter of another names neither.
        QTest::newRow("one letter each of two languages") << "ř ł"
                                                          << "";
    }
    void languageOf() {
        QFETCH(QString, text);
        QFETCH(QString, model);
        QCOMPARE(ocr::latin::languageOf(text), model);
    }
};

// No QApplication is created, as no row needs fonts, painting or an event loop.
QTEST_APPLESS_MAIN(LatinLettersTest)
#include "LatinLettersTest.moc"
