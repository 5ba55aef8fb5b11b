// SPDX-License-Identifier: Apache-2.0
#include "ocr/LatinWords.h"

#include <QTest>

// The rows give text as an English model reads it, with marks dropped or turned into other
// letters, and the model code expected from its words.
class LatinWordsTest : public QObject {
    Q_OBJECT

private slots:
    // Text as an English model reads other languages, marks lost or mangled: their short
    // common words still name them. Shared words, a mix of languages, or words that are no
    // words (an address, a shortcut) name none.
    void languageOfWords_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("model");
        // ß read as "B" and ü as "ii" leave the long words unreadable; the short words "und",
        // "der" and "Die" must still name German.
        QTest::newRow("German") << "GréBe und Gewicht der Sendung priifen\n"
                                   "Die StraBe wird ibermorgen gesperrt."
                                << "deu";
        QTest::newRow("French, an article before an apostrophe")
            << "Le coeur a ses raisons que la raison ignore.\n"
               "Ca déménage a l'hotel de Noél, prés du chateau."
            << "fra";
        // Spanish must win over Portuguese and French words appearing in the same rows.
        QTest::newRow("Spanish against its neighbours")
            << "Donde esta la estacion de tren?\nConfiguracién de la contrasefia y sefial"
            << "spa";
        QTest::newRow("Portuguese") << "A informacao nao esta disponivel.\n"
                                       "Vocé ja viu as opcées avancadas?"
                                    << "por";
        // "sie" is a German word too, so the Polish result must rest on more than that one shared
        // word.
        QTest::newRow("Polish, its \"się\" shared with German's \"sie\"")
            << "Ustawienia prywatnosci i bezpieczenstwa\nZélty zrebak taczy sie z taka."
            << "pol";
        QTest::newRow("Czech dialog") << "Opravdu chcete smazat tyto soubory?\n"
                                         "Zrusit nebo pokracovat v Upravach"
                                      << "ces";
        QTest::newRow("Turkish settings") << "Bildirimleri gdster ve sesleri a¢\n"
                                             "Dosyalari otomatik olarak yedekle"
                                          << "tur";
        QTest::newRow("Vietnamese menu") << "Mo tép gan day\nLuu tai ligu dudi dang ban mdi\n"
                                            "Thoat khdi chuong trinh"
                                         << "vie";
        // Plain English is named as "eng", not left empty.
        QTest::newRow("English") << "Press the shortcut, drag a rectangle around the words "
                                    "you want, and let go."
                                 << "eng";
        // Swedish, Danish and Norwegian lines mixed together must name no single language.
        QTest::newRow("Nordic languages together") << "VaxjO ar en stad i Smaland.\n"
                                                      "Redgred med flade pa eblekage.\n"
                                                      "Blabzersyltetay og g@rret til frokost."
                                                   << "";
        // A name, an address and a short English phrase give too few words to name a language.
        QTest::newRow("an address is no word") << "Anna Berg\nanna.berg@example.com\n"
                                                  "Typing a message"
                                               << "";
        // One telling word alone names nothing.
        QTest::newRow("one word, however telling") << "Gewicht und Preis"
                                                   << "";
        // Real Polish, but with too few of the short common words to count.
        QTest::newRow("a menu with few common words") << "Otw6rz ostatnio uzywane pliki\n"
                                                         "Zapisz jako nowa wersje"
                                                      << "";
    }
    void languageOfWords() {
        QFETCH(QString, text);
        QFETCH(QString, model);
        QCOMPARE(ocr::latin::languageOfWords(text), model);
    }
};

// Text in, code out: no application object is needed.
QTEST_APPLESS_MAIN(LatinWordsTest)
#include "LatinWordsTest.moc"
