// SPDX-License-Identifier: Apache-2.0
#include "ocr/PageBands.h"
#include "ocr/RenderedLine.h"
#include "ocr/Scripts.h"

#include <QTest>

namespace {

// Draws the text with RenderedLine and returns the prepared luminance. Word positions are filled
// only when both vectors are given. Each word's start is the running logical x; its end adds that
// word's own advance. Both are then turned into prepared-image pixels. For example, at scale 2 the
// first word starts at 12 * 2 * 2 = 48.
cv::Mat prepared(const QString& text, const QString& family, int pixelSize, int scale,
                 std::vector<int>* wordEnds = nullptr, std::vector<int>* wordStarts = nullptr) {
    const QFont font = RenderedLine::font(family, pixelSize);
    // Where each word begins and ends, in pixels of the prepared image (twice the device's).
    if (wordEnds && wordStarts) {
        const QFontMetrics metrics(font);
        int x = RenderedLine::kLeft;
        for (const QString& word : text.split(' ')) {
            wordStarts->push_back(x * scale * 2);
            wordEnds->push_back((x + metrics.horizontalAdvance(word)) * scale * 2);
            // Advancing by word plus space measures the gap as the font lays it out. The stretch
            // between ends[i] and starts[i + 1] is therefore exactly the space.
            x += metrics.horizontalAdvance(word + ' ');
        }
    }
    return RenderedLine::prepared(RenderedLine::drawn(text, font, scale));
}

} // namespace

// Checks the clues read from the prepared image before recognition (square script, Hangul, where a
// row may be cut) and the test of whether a model's reading is in its own script.
class ScriptCluesTest : public QObject {
    Q_OBJECT

private slots:
    // Rows of Chinese and Korean look square; Latin and Cyrillic, lower case or capitals,
    // and digits do not. (Japanese written mostly in kana has fewer strokes and may go
    // either way: it is then found by reading.)
    void squareScript_data() {
        // Each row gives the text, the font, its pixel size, the display scale and the expected
        // judgement.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("square");
        const QString sans = QStringLiteral("DejaVu Sans");
        QTest::newRow("English 1x")
            << "The program copies the text shown on screen." << sans << 14 << 1 << false;
        QTest::newRow("English 2x")
            << "Press the shortcut and drag a rectangle." << sans << 13 << 2 << false;
        QTest::newRow("capitals") << "CAPTURE TEXT SETTINGS" << sans << 13 << 1 << false;
        // Digits are drawn in the monospaced face at 2x, where their even widths could look most
        // like square cells.
        QTest::newRow("digits") << "2026-12-16 14:37:01 1920x1080 4096 MB"
                                << "DejaVu Sans Mono" << 13 << 2 << false;
        QTest::newRow("Russian") << "Программа копирует текст из любой части экрана." << sans << 14
                                 << 1 << false;
        QTest::newRow("Russian capitals") << "НАСТРОЙКИ ПРОГРАММЫ" << sans << 13 << 2 << false;
        QTest::newRow("German") << "Die Größe des Fensters lässt sich jederzeit ändern." << sans
                                << 14 << 1 << false;
        // The Chinese rows vary the character set, size and scale, and all must still count as
        // square.
        QTest::newRow("Simplified Chinese 1x") << "这个程序可以复制屏幕上任何位置的文字。"
                                               << "Noto Sans CJK SC" << 14 << 1 << true;
        QTest::newRow("Traditional Chinese 2x") << "這個程式可以複製螢幕上任何位置的文字。"
                                                << "Noto Sans CJK TC" << 14 << 2 << true;
        QTest::newRow("Chinese 13 px") << "识别出来的文字会自动放到剪贴板上。"
                                       << "Noto Sans CJK SC" << 13 << 1 << true;
        QTest::newRow("Korean") << "이 프로그램은 화면에 보이는 글자를 복사합니다."
                                << "Noto Sans CJK KR" << 14 << 1 << true;
        QTest::newRow("Japanese with kanji") << "東京都千代田区丸の内一丁目の地図を表示"
                                             << "Noto Sans CJK JP" << 14 << 2 << true;
    }
    // Every line must form exactly one ink row. That way rows[0] is the whole line and not a
    // fragment, and the judgement is made on all of it.
    void squareScript() {
        QFETCH(QString, text);
        QFETCH(QString, family);
        QFETCH(int, pixelSize);
        QFETCH(int, scale);
        QFETCH(bool, square);
        const cv::Mat page = prepared(text, family, pixelSize, scale);
        const std::vector<cv::Range> rows = ocr::bands::inkRows(page);
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(ocr::bands::looksLikeSquareScript(page, rows[0]), square);
    }

    // Of square rows, Korean looks like Hangul and Chinese and Japanese do not. (Some short
    // Korean rows, and serif Hangul whose bars carry hooks, may not: they are then found by
    // reading, a little later.)
    void hangul_data() {
        // Korean rows from 13 to 16 px at both scales must look like Hangul. Chinese and Japanese
        // rows, including kana-only and kanji-mixed ones, must not.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("hangul");
        const QString korean = QStringLiteral("Noto Sans CJK KR");
        QTest::newRow("Korean 13 px 1x")
            << "파일을 저장하지 않고 닫으시겠습니까?" << korean << 13 << 1 << true;
        QTest::newRow("Korean 14 px 1x")
            << "이 프로그램은 화면에 보이는 글자를 복사합니다." << korean << 14 << 1 << true;
        QTest::newRow("Korean 14 px 2x")
            << "네트워크에 연결할 수 없습니다." << korean << 14 << 2 << true;
        QTest::newRow("Korean 16 px 1x")
            << "모든 처리는 당신의 컴퓨터에서 이루어집니다." << korean << 16 << 1 << true;
        QTest::newRow("Korean 15 px 2x")
            << "인식된 글자는 클립보드에 저장됩니다." << korean << 15 << 2 << true;
        QTest::newRow("Simplified Chinese 13 px 1x") << "识别出来的文字会自动放到剪贴板上。"
                                                     << "Noto Sans CJK SC" << 13 << 1 << false;
        QTest::newRow("Simplified Chinese 16 px 2x") << "按下快捷键，然后用鼠标选择区域。"
                                                     << "Noto Sans CJK SC" << 16 << 2 << false;
        QTest::newRow("Traditional Chinese 14 px 1x") << "臺灣的總統府位於臺北市中正區"
                                                      << "Noto Sans CJK TC" << 14 << 1 << false;
        QTest::newRow("Traditional Chinese 16 px 2x") << "這個程式可以複製螢幕上任何位置的文字。"
                                                      << "Noto Sans CJK TC" << 16 << 2 << false;
        QTest::newRow("Japanese 13 px 1x") << "今日はいい天気ですね"
                                           << "Noto Sans CJK JP" << 13 << 1 << false;
        QTest::newRow("Japanese katakana 14 px 2x") << "ダウンロードが完了しました"
                                                    << "Noto Sans CJK JP" << 14 << 2 << false;
        QTest::newRow("Japanese with kanji 16 px 1x")
            << "認識された文字はクリップボードに入ります。"
            << "Noto Sans CJK JP" << 16 << 1 << false;
    }
    // Same path as squareScript: one ink row, then the Hangul judgement on it.
    void hangul() {
        QFETCH(QString, text);
        QFETCH(QString, family);
        QFETCH(int, pixelSize);
        QFETCH(int, scale);
        QFETCH(bool, hangul);
        const cv::Mat page = prepared(text, family, pixelSize, scale);
        const std::vector<cv::Range> rows = ocr::bands::inkRows(page);
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(ocr::bands::looksLikeHangul(page, rows[0]), hangul);
    }

    // A piece of a row ends between two words, never inside one, and a short row is taken
    // whole.
    void pieceEndsBetweenWords_data() {
        // A sentence long enough to be cut, in Latin at 1x and Cyrillic at 2x.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("scale");
        QTest::newRow("English 1x")
            << "Everything runs on your own computer without a network." << 1;
        QTest::newRow("Russian 2x") << "Программа копирует текст из любой части экрана." << 2;
    }
    // The word positions from prepared() are where a cut may fall. The short row then checks the
    // opposite case: it must not be cut at all.
    void pieceEndsBetweenWords() {
        QFETCH(QString, text);
        QFETCH(int, scale);
        std::vector<int> ends, starts;
        const cv::Mat page =
            prepared(text, QStringLiteral("DejaVu Sans"), 14, scale, &ends, &starts);
        const std::vector<cv::Range> rows = ocr::bands::inkRows(page);
        QCOMPARE(rows.size(), std::size_t(1));
        const int end = ocr::bands::pieceEnd(page, rows[0], 10);
        // pieceEnd returning page.cols means the row was taken whole, and then there would be no
        // cut to check.
        QVERIFY2(end < page.cols, "the row is long enough to cut");
        bool between = false;
        // The cut passes when it lies in any gap between consecutive words, boundaries included.
        // Before the first word and after the last are not counted as gaps.
        for (std::size_t i = 0; i + 1 < ends.size(); ++i)
            between = between || (end >= ends[i] && end <= starts[i + 1]);
        QVERIFY2(between, qPrintable(QStringLiteral("cut at %1").arg(end)));

        const cv::Mat shortRow =
            prepared(QStringLiteral("Short row"), QStringLiteral("DejaVu Sans"), 14, scale);
        const std::vector<cv::Range> shortRows = ocr::bands::inkRows(shortRow);
        // For a row too short to cut, pieceEnd gives the full width of the page.
        QCOMPARE(ocr::bands::pieceEnd(shortRow, shortRows[0], 10), shortRow.cols);
    }

    // A model's reading counts as its script only when most of it is.
    void inOwnScript_data() {
        // Models are named by Tesseract language codes. The expected value says whether the
        // reading counts as that model's script.
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("own");
        QTest::newRow("Russian") << "rus"
                                 << "Программа копирует текст" << true;
        // A few Latin words among Cyrillic ones still leave most of the reading Russian.
        QTest::newRow("English names in Russian") << "rus"
                                                  << "Нажмите Capture Text, чтобы начать." << true;
        // Latin letters shaped like Cyrillic ones do not count, even though a Russian model
        // produced them.
        QTest::newRow("Latin look-alikes") << "rus"
                                           << "Nporpamma konupyeT" << false;
        QTest::newRow("Chinese") << "chi_sim"
                                 << "这个程序可以复制" << true;
        QTest::newRow("English word in Chinese") << "chi_tra"
                                                 << "请打开Settings窗口" << true;
        QTest::newRow("English read by a Chinese model") << "chi_sim"
                                                         << "The program copies the text" << false;
        QTest::newRow("Japanese") << "jpn"
                                  << "このプログラムは画面上" << true;
        // Han characters alone, with no kana, are not enough for the Japanese model.
        QTest::newRow("Han without kana is not Japanese") << "jpn"
                                                          << "这个程序可以" << false;
        QTest::newRow("Korean") << "kor"
                                << "이 프로그램은 화면에" << true;
        QTest::newRow("Han is not Korean") << "kor"
                                           << "这个程序可以复制" << false;
        // With no letters at all the reading is not in any script, so the result is false.
        QTest::newRow("no letters") << "rus"
                                    << "12:30 — 4096" << false;
        // Latin-script models get false here, even when the reading is in Latin letters.
        QTest::newRow("a Latin model") << "deu"
                                       << "Größe" << false;
    }
    void inOwnScript() {
        QFETCH(QString, model);
        QFETCH(QString, text);
        QFETCH(bool, own);
        QCOMPARE(ocr::scripts::inOwnScript(model, text), own);
    }
};

// QTEST_MAIN creates the application object that the font metrics and painting in prepared() need.
QTEST_MAIN(ScriptCluesTest)
#include "ScriptCluesTest.moc"
