// SPDX-License-Identifier: Apache-2.0
#include "ocr/LineText.h"

#include <QTest>

using ocr::linetext::Word;

// Lets a vector of words be a QTest data column.
Q_DECLARE_METATYPE(std::vector<Word>)

class LineTextTest : public QObject {
    Q_OBJECT

private slots:
    // Spaces go where the engine saw a gap, but never between characters of scripts
    // written without spaces; marks beside Chinese and Japanese are full width.
    void join_data() {
        // Each Word pairs its text with a flag that is false in rows where no gap was seen before
        // it.
        QTest::addColumn<std::vector<Word>>("words");
        QTest::addColumn<QString>("line");
        QTest::newRow("English") << std::vector<Word>{{"Press", true}, {"the", true}, {"key", true}}
                                 << "Press the key";
        // No gap before "::vector" means no space, even between Latin pieces.
        QTest::newRow("no gap seen")
            << std::vector<Word>{{"std", true}, {"::vector", false}} << "std::vector";
        // Gaps between Chinese pieces give no spaces.
        QTest::newRow("Chinese pieces with gaps")
            << std::vector<Word>{{"按下快捷键", true}, {"，", true}, {"然后", true}}
            << "按下快捷键，然后";
        QTest::newRow("Japanese kana and Han")
            << std::vector<Word>{{"文字を", true}, {"コピー", true}} << "文字をコピー";
        // A Latin word inside Chinese gets a space on each side.
        QTest::newRow("English word in a Chinese sentence")
            << std::vector<Word>{{"请打开", true}, {"Settings", true}, {"窗口", true}}
            << "请打开 Settings 窗口";
        QTest::newRow("Korean keeps its spaces")
            << std::vector<Word>{{"화면에", true}, {"보이는", true}} << "화면에 보이는";
        // Empty words vanish without leaving doubled spaces.
        QTest::newRow("empty words are dropped")
            << std::vector<Word>{{"", true}, {"a", true}, {"", true}, {"b", true}} << "a b";
        // The Chinese and Japanese models read full-width marks as ASCII ones.
        QTest::newRow("Chinese colon and comma")
            << std::vector<Word>{{"注意:", true}, {"文件已保存,", true}, {"请勿关闭。", true}}
            << "注意：文件已保存，请勿关闭。";
        // The ASCII brackets and question mark next to Chinese become full width, whether or not a
        // gap was seen.
        QTest::newRow("Chinese brackets and question mark, split from their text")
            << std::vector<Word>{{"(", true},
                                 {"共三页", false},
                                 {")", false},
                                 {"下一步", true},
                                 {"?", true}}
            << "（共三页）下一步？";
        // Curly quotes stay as they are; only the colon before them changes.
        QTest::newRow("curly quotes after a Chinese colon")
            << std::vector<Word>{{"他说:", true}, {"“明天见。”", true}} << "他说：“明天见。”";
        QTest::newRow("Japanese exclamation and semicolon")
            << std::vector<Word>{{"保存しました!", true}, {"次へ;", true}}
            << "保存しました！次へ；";
        // Marks touching Latin letters or digits stay ASCII and keep their spaces, even after a
        // Chinese word.
        QTest::newRow("ASCII marks beside Latin letters and digits stay")
            << std::vector<Word>{{"文件", true}, {"(3)", true}, {"Note:", true}, {"12:30", true}}
            << "文件 (3) Note: 12:30";
        // Korean text keeps ASCII marks.
        QTest::newRow("Korean keeps ASCII marks")
            << std::vector<Word>{{"저장할까요?", true}, {"(예)", true}} << "저장할까요? (예)";
        QTest::newRow("English quotes keep their spaces")
            << std::vector<Word>{{"Click", true}, {"“Save”", true}, {"now", true}}
            << "Click “Save” now";
    }
    void join() {
        QFETCH(std::vector<Word>, words);
        QFETCH(QString, line);
        QCOMPARE(ocr::linetext::join(words), line);
    }
};

// No application object is created; join needs none.
QTEST_APPLESS_MAIN(LineTextTest)
#include "LineTextTest.moc"
