#include "ocr/LineText.h"

#include <QTest>

using ocr::linetext::Word;

Q_DECLARE_METATYPE(std::vector<Word>)

class LineTextTest : public QObject {
    Q_OBJECT

private slots:
    // Spaces go where the engine saw a gap, but never between characters of scripts
    // written without spaces.
    void join_data() {
        QTest::addColumn<std::vector<Word>>("words");
        QTest::addColumn<QString>("line");
        QTest::newRow("English") << std::vector<Word>{{"Press", true}, {"the", true}, {"key", true}}
                                 << "Press the key";
        QTest::newRow("no gap seen")
            << std::vector<Word>{{"std", true}, {"::vector", false}} << "std::vector";
        QTest::newRow("Chinese pieces with gaps")
            << std::vector<Word>{{"按下快捷键", true}, {"，", true}, {"然后", true}}
            << "按下快捷键，然后";
        QTest::newRow("Japanese kana and Han")
            << std::vector<Word>{{"文字を", true}, {"コピー", true}} << "文字をコピー";
        QTest::newRow("English word in a Chinese sentence")
            << std::vector<Word>{{"请打开", true}, {"Settings", true}, {"窗口", true}}
            << "请打开 Settings 窗口";
        QTest::newRow("Korean keeps its spaces")
            << std::vector<Word>{{"화면에", true}, {"보이는", true}} << "화면에 보이는";
        QTest::newRow("empty words are dropped")
            << std::vector<Word>{{"", true}, {"a", true}, {"", true}, {"b", true}} << "a b";
    }
    void join() {
        QFETCH(std::vector<Word>, words);
        QFETCH(QString, line);
        QCOMPARE(ocr::linetext::join(words), line);
    }
};

QTEST_APPLESS_MAIN(LineTextTest)
#include "LineTextTest.moc"
