// SPDX-License-Identifier: Apache-2.0
#include "ocr/TesseractRecognizer.h"

#include "ocr/EngineThreads.h"
#include "ocr/LocaleLanguages.h"
#include "ocr/OCRService.h"
#include "ocr/ReadText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QTest>
#include <future>

namespace {

// Describes how render draws a block of text: the font family, the pixel size in logical pixels, a
// dark or light window, and the device scale. Data rows build it by aggregate initialisation in
// this field order, e.g. {"DejaVu Sans", 13, true, 2}.
struct Style {
    QString family;
    int pixelSize = 12;
    bool dark = false;
    int scale = 1;
};

// Lines of text as a screen shows them: the given font at its pixel size, on a window
// background, at the display's scale (2: every logical pixel is 2 x 2 device pixels).
QImage render(const QStringList& lines, const Style& style) {
    // QFont falls back to another family when the requested one is missing; initTestCase checks
    // the two DejaVu families so those rows measure and draw the intended glyphs.
    QFont font(style.family);
    font.setPixelSize(style.pixelSize);
    const QFontMetrics metrics(font);
    // The image is as wide as the widest line, measured with the same metrics the painter uses, so
    // no line is clipped at the right edge.
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    // Two extra pixels between lines keep the rows apart. With a line spacing of 15, a three-line
    // block is 3 * 17 + 12 = 63 logical pixels high.
    const int lineHeight = metrics.lineSpacing() + 2;
    // The 24 extra pixels give a 12-pixel margin on each side, matching the x of 12 used when
    // drawing.
    const QSize logical(width + 24, int(lines.size()) * lineHeight + 12);
    // The buffer is sized in device pixels while the device pixel ratio lets the painter keep
    // logical coordinates. At scale 2, a 200 x 63 logical block becomes a 400 x 126 image whose
    // glyphs are drawn at twice the resolution.
    QImage image(logical * style.scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(style.scale);
    image.fill(style.dark ? QColor(0x24, 0x24, 0x24) : QColor(0xfa, 0xfa, 0xfa));
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(style.dark ? QColor(0xde, 0xdd, 0xda) : QColor(0x24, 0x1f, 0x31));
    // Baselines start one ascent below a 6-pixel top margin, so the first line's tallest glyphs
    // begin 6 pixels down; each further line moves down by lineHeight.
    int baseline = 6 + metrics.ascent();
    for (const QString& line : lines) {
        painter.drawText(12, baseline, line);
        baseline += lineHeight;
    }
    return image;
}

// Builds a uniform image of the given size, format and colour for the rows that test empty or
// degenerate input.
QImage filled(QSize size, QImage::Format format, QColor colour) {
    QImage image(size, format);
    image.fill(colour);
    return image;
}

} // namespace

// Registers Style with Qt's meta-type system, which QTest::addColumn<Style> and QFETCH need to
// carry it through the data tables.
Q_DECLARE_METATYPE(Style)

class TesseractRecognizerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ocr::OCRService> service;

    // Sends an image through the shared service and blocks until its callback delivers a result,
    // returning whatever optional the callback passes.
    std::optional<QString> recognize(const QImage& image, int timeoutMs = 60000) {
        // The promise is held by shared_ptr and captured by the callback. A callback arriving
        // after a timeout therefore still sets a value on live shared state, even though this
        // function has already returned and dropped its future.
        auto done = std::make_shared<std::promise<std::optional<QString>>>();
        std::future<std::optional<QString>> result = done->get_future();
        service->recognizeText(
            image, [done](std::optional<QString> text) { done->set_value(std::move(text)); });
        // A timeout does not abort the recognition. It yields the text "<timeout>", so the
        // comparison in the calling test fails with a readable value instead of hanging the run.
        if (result.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready) {
            qWarning("recognition did not finish in %d ms", timeoutMs);
            return QStringLiteral("<timeout>");
        }
        return result.get();
    }

private slots:
    // Fails the whole run early if either DejaVu family is absent. QFontInfo reports the family
    // actually matched, which differs from the requested one after a fallback, and every expected
    // string assumes these glyphs.
    void initTestCase() {
        for (const char* family : {"DejaVu Sans", "DejaVu Sans Mono"}) {
            QFont font(family);
            QVERIFY2(QFontInfo(font).family() == family,
                     qPrintable(QStringLiteral("font %1 is not installed").arg(family)));
        }
        // One service built from the default recognizer is shared by every test that goes through
        // recognize, and warmUp is called once before any row runs.
        service = std::make_unique<ocr::OCRService>(ocr::makeDefaultRecognizer());
        service->warmUp();
    }

    // Destroys the service, and whatever it owns, before the test object is torn down.
    void cleanupTestCase() { service.reset(); }

    // Told to stop, the engine reads nothing; told of no flag again, it reads as before.
    void stopFlagEndsTheReading() {
        // The image is rendered once and read twice by the same recognizer, first with the stop
        // flag attached and then without it.
        const QImage image = render({"Stop reading here"}, {"DejaVu Sans", 16, false, 1});
        // The recognizer is built directly with the "eng" data and one worker, not through the
        // service, so the stop flag can be attached to it.
        ocr::TesseractRecognizer recognizer(QStringLiteral("eng"), 1);
        // The flag is already set before the first call, so that read is stopped from its start;
        // the flag lives on the stack for both reads.
        std::atomic<bool> stop{true};
        recognizer.stopWhen(&stop);
        QVERIFY(recognizer.recognize(image).observations.empty());
        // Detaching with nullptr, rather than storing false, checks that the recognizer reads
        // normally once no flag is given.
        recognizer.stopWhen(nullptr);
        const ocr::RecognitionResult result = recognizer.recognize(image);
        QCOMPARE(result.observations.size(), std::size_t(1));
        // QList::value(0) returns an empty string when there are no candidates, so an empty
        // candidate list fails the comparison instead of indexing out of range.
        QCOMPARE(result.observations[0].candidates.value(0), QStringLiteral("Stop reading here"));
    }

    // Clean screen text comes back exactly, line by line, light or dark, at 1x and 2x.
    void renderedText_data() {
        // Each row pairs a Style with the lines to draw; the row names spell out family, pixel
        // size, polarity and scale.
        QTest::addColumn<Style>("style");
        QTest::addColumn<QStringList>("lines");
        const QString sans = QStringLiteral("DejaVu Sans");
        const QString mono = QStringLiteral("DejaVu Sans Mono");
        const QStringList dialog{"Open the file you saved yesterday",
                                 "Recent documents appear first"};
        QTest::newRow("sans 13 light 1x") << Style{sans, 13, false, 1} << dialog;
        QTest::newRow("sans 13 dark 1x") << Style{sans, 13, true, 1} << dialog;
        QTest::newRow("sans 11 light 1x")
            << Style{sans, 11, false, 1} << QStringList{"Last modified on 12 March 2024 at 09:41"};
        QTest::newRow("sans 14 dark 1x")
            << Style{sans, 14, true, 1}
            << QStringList{"Downloads finished", "3 files, 24.5 MB in total"};
        QTest::newRow("sans 12 light 2x")
            << Style{sans, 12, false, 2}
            << QStringList{"The quick brown fox jumps over the lazy dog.",
                           "Pack my box with five dozen liquor jugs!",
                           "How vexingly quick daft zebras jump."};
        QTest::newRow("sans 12 dark 2x")
            << Style{sans, 12, true, 2} << QStringList{"Connected to the network Home"};
        QTest::newRow("mono 12 dark 1x")
            << Style{mono, 12, true, 1} << QStringList{"$ make test", "All 4 tests passed"};
        QTest::newRow("mono 13 light 1x")
            << Style{mono, 13, false, 1} << QStringList{"int total = count * 2;", "return total;"};
        QTest::newRow("mono 14 light 2x")
            << Style{mono, 14, false, 2}
            << QStringList{"for (int i = 0; i < 10; ++i)", "    sum += values[i];"};
    }
    // Renders the row's lines, reads them through the shared service and compares the result line
    // by line.
    void renderedText() {
        QFETCH(Style, style);
        QFETCH(QStringList, lines);
        const std::optional<QString> text = recognize(render(lines, style));
        QVERIFY(text);
        QStringList expected;
        // Expected lines are simplified, so runs of spaces collapse and leading indentation is
        // dropped: "    sum += values[i];" is expected back as "sum += values[i];".
        for (const QString& line : lines)
            expected << line.simplified();
        // Splitting the result on newlines turns it into a list. A failure then names the first
        // line that differs, and a missing or extra line shows as a size mismatch.
        QCOMPARE(text->split('\n'), expected);
    }

    // Other scripts are found without being told, and mixed with English.
    void scripts_data() {
        QTest::addColumn<Style>("style");
        QTest::addColumn<QStringList>("lines");
        const QString sans = QStringLiteral("DejaVu Sans");
        // These rows draw text in other scripts without telling the service any language; the
        // shared service is the one built in initTestCase with no language argument.
        QTest::newRow("Russian 14 1x")
            << Style{sans, 14, false, 1}
            << QStringList{"Программа копирует текст из любой части экрана.",
                           "Распознанный текст попадает в буфер обмена.",
                           "Всё работает на вашем компьютере без доступа к сети."};
        QTest::newRow("Russian 13 dark 2x")
            << Style{sans, 13, true, 2}
            << QStringList{"Нажмите сочетание клавиш и выделите нужную область.",
                           "Съешь же ещё этих мягких французских булок, да выпей чаю."};
        // The English words must come back exactly as drawn, including "Capture Text" inside a
        // Cyrillic sentence.
        QTest::newRow("English window, Russian paragraph")
            << Style{sans, 14, false, 1}
            << QStringList{"Settings", "General Shortcuts About",
                           "Программа работает в фоновом режиме и не мешает вам.",
                           "Нажмите Capture Text, чтобы начать."};
        QTest::newRow("German 14 1x")
            << Style{sans, 14, false, 1}
            << QStringList{"Die Größe des Fensters lässt sich jederzeit ändern.",
                           "Über die Einstellungen wählen Sie eine neue Tastenkombination.",
                           "Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich."};
        // Other Latin-script languages, with no language set: their own letters.
        QTest::newRow("Portuguese 14 1x")
            << Style{sans, 14, false, 1}
            << QStringList{"Configurações de segurança e conexão",
                           "A informação não está disponível.", "Você já viu as opções avançadas?"};
        QTest::newRow("Czech and Polish 13 1x")
            << Style{sans, 13, false, 1}
            << QStringList{"Nastavení účtu a zabezpečení", "Soubor byl úspěšně uložen.",
                           "Ustawienia prywatności i bezpieczeństwa"};
        QTest::newRow("Nordic dark 14 2x")
            << Style{sans, 14, true, 2}
            << QStringList{"Rødgrød med fløde på æblekage.", "Hyvää päivää, äiti ja isä.",
                           "Växjö är en stad i Småland."};
        QTest::newRow("Simplified Chinese 14 1x")
            << Style{"Noto Sans CJK SC", 14, false, 1}
            << QStringList{"这个程序可以复制屏幕上任何位置的文字。",
                           "识别出来的文字会自动放到剪贴板上。",
                           "所有处理都在你自己的电脑上完成。"};
        // Latin words sit inside Chinese sentences with full-width punctuation. Because the
        // comparison is exact, no space may be added where the scripts meet.
        QTest::newRow("English word in Chinese 14 1x")
            << Style{"Noto Sans CJK SC", 14, false, 1}
            << QStringList{"请打开Settings，然后选择快捷键。", "识别出来的文字会自动放到剪贴板上。",
                           "所有处理都在你自己的电脑上完成。"};
        QTest::newRow("English word in Chinese, one line 2x")
            << Style{"Noto Sans CJK SC", 14, false, 2}
            << QStringList{"按下快捷键，然后用Lettrix选择区域。"};
        QTest::newRow("Traditional Chinese 14 1x")
            << Style{"Noto Sans CJK TC", 14, false, 1}
            << QStringList{"這個程式可以複製螢幕上任何位置的文字。",
                           "所有處理都在你自己的電腦上完成。"};
        // Each Chinese model reads the other form's characters confidently as its own; the
        // glyphs on the screen decide which form it is.
        QTest::newRow("Simplified Chinese, one line 14 2x")
            << Style{"Noto Sans CJK SC", 14, false, 2} << QStringList{"图片已经保存到你的桌面。"};
        QTest::newRow("Simplified Chinese, one line 16 2x")
            << Style{"Noto Sans CJK SC", 16, false, 2} << QStringList{"点击按钮开始录制屏幕视频。"};
        QTest::newRow("Traditional Chinese, one line 13 1x")
            << Style{"Noto Sans CJK TC", 13, false, 1} << QStringList{"下載完成後會自動安裝更新。"};
        QTest::newRow("Traditional Chinese, one line 16 1x")
            << Style{"Noto Sans CJK TC", 16, false, 1} << QStringList{"這個應用需要訪問你的相機。"};
        QTest::newRow("Russian, one line 13 1x")
            << Style{sans, 13, false, 1}
            << QStringList{"Распознанный текст попадает в буфер обмена."};
        QTest::newRow("Korean, one line 14 1x")
            << Style{"Noto Sans CJK KR", 14, false, 1}
            << QStringList{"단축키를 누르고 원하는 영역을 선택하세요."};
        // Rows that look like Hangul are read with the Korean model first.
        QTest::newRow("Korean, one line dark 13 2x")
            << Style{"Noto Sans CJK KR", 13, true, 2}
            << QStringList{"파일을 저장하지 않고 닫으시겠습니까?"};
        QTest::newRow("Korean 13 1x") << Style{"Noto Sans CJK KR", 13, false, 1}
                                      << QStringList{"네트워크에 연결할 수 없습니다.",
                                                     "모든 처리는 당신의 컴퓨터에서 이루어집니다."};
        // One row is read as a piece and then the rest of the row: the two must join
        // without losing, doubling or running together words at the cut.
        QTest::newRow("Russian, one long line dark 2x")
            << Style{sans, 14, true, 2}
            << QStringList{"Выделите область экрана, и программа скопирует весь текст в ней."};
        QTest::newRow("Russian, one line ending in English 15 1x")
            << Style{sans, 15, false, 1}
            << QStringList{"Чтобы начать, выберите в меню пункт Capture Text"};
        QTest::newRow("Korean, one line 15 2x")
            << Style{"Noto Sans CJK KR", 15, false, 2}
            << QStringList{"인식된 글자는 클립보드에 저장되고 알림이 잠시 표시됩니다."};
        QTest::newRow("Japanese, one line 16 1x")
            << Style{"Noto Sans CJK JP", 16, false, 1}
            << QStringList{"範囲を選ぶと、その中の文字がクリップボードにコピーされます。"};
        QTest::newRow("Japanese 14 1x")
            << Style{"Noto Sans CJK JP", 14, false, 1}
            << QStringList{"このプログラムは画面上の文字をコピーします。",
                           "認識された文字はクリップボードに入ります。",
                           "すべての処理はあなたのコンピューターで行われます。"};
        // The script is chosen line by line.
        QTest::newRow("Russian, Chinese, Japanese and German lines 16 1x")
            << Style{sans, 16, false, 1}
            << QStringList{"Настройки сохранены успешно", "请打开设置窗口并选择语言",
                           "ファイルを保存しました。", "Größe der Datei: 24 MB"};
        // A menu of short katakana-only words, one per line.
        QTest::newRow("menu of katakana words 14 1x")
            << Style{"Noto Sans CJK JP", 14, false, 1}
            << QStringList{"ファイル", "エディット", "ウィンドウ", "ヘルプ"};
        QTest::newRow("Chinese full-width marks 16 1x")
            << Style{"Noto Sans CJK SC", 16, false, 1}
            << QStringList{"注意：文件已保存，请勿关闭。", "（共三页）下一步？"};
        QTest::newRow("Korean 16 2x")
            << Style{"Noto Sans CJK KR", 16, false, 2}
            << QStringList{"이 프로그램은 화면에 보이는 글자를 복사합니다.",
                           "단축키를 누르고 원하는 영역을 선택하세요.",
                           "인식된 글자는 클립보드에 저장됩니다."};
    }
    // Runs each row through the shared service and then reads an English line with the same
    // service.
    void scripts() {
        QFETCH(Style, style);
        QFETCH(QStringList, lines);
        // The expected text is the lines joined by newlines without simplifying, so each line's
        // spacing must come back exactly. value_or puts "<nothing>" in the failure message when
        // nothing was read.
        QCOMPARE(recognize(render(lines, style)).value_or(QStringLiteral("<nothing>")),
                 lines.join('\n'));
        // English right after is read as English again.
        QCOMPARE(recognize(render({"Back to English text"}, {"DejaVu Sans", 13, false, 1})),
                 std::optional<QString>("Back to English text"));
    }

    // Buttons and bars of either polarity read like the text around them: no bars from
    // their edges, no letters lost.
    void panels_data() {
        // Only window polarity and scale vary; the dialog's content is the same in every row.
        QTest::addColumn<bool>("darkWindow");
        QTest::addColumn<int>("scale");
        QTest::newRow("light window 1x") << false << 1;
        QTest::newRow("light window 2x") << false << 2;
        QTest::newRow("dark window 1x") << true << 1;
        QTest::newRow("dark window 2x") << true << 2;
    }
    // Draws a one-line question and two buttons of opposite polarity, then expects the question
    // followed by both labels.
    void panels() {
        QFETCH(bool, darkWindow);
        QFETCH(int, scale);
        // The image is 360 x 110 logical pixels, holding one line of body text and two buttons
        // below it.
        QImage image(QSize(360, 110) * scale, QImage::Format_RGB32);
        image.setDevicePixelRatio(scale);
        const QColor window = darkWindow ? QColor(0x30, 0x30, 0x30) : QColor(0xfa, 0xfa, 0xfa);
        const QColor ink = darkWindow ? QColor(0xee, 0xee, 0xee) : QColor(0x24, 0x1f, 0x31);
        image.fill(window);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(13);
        p.setFont(font);
        p.setPen(ink);
        // The question's baseline at y = 30 sits above the buttons, whose tops are at 60.
        p.drawText(16, 30, QStringLiteral("Delete the selected messages?"));
        // Button labels are bold while the question stays regular, because the painter was given
        // its own copy of the font before this change.
        font.setBold(true);
        p.setFont(font);
        // Fills a rounded rectangle with a 6-pixel radius and centres the label in it. The pen is
        // switched to the label colour and left that way after the call.
        auto button = [&](QRect r, const QString& label, QColor fill, QColor text) {
            QPainterPath path;
            path.addRoundedRect(r, 6, 6);
            p.fillPath(path, fill);
            p.setPen(text);
            p.drawText(r, Qt::AlignCenter, label);
        };
        // The default button stands out: a coloured fill in a light window, a light one in
        // a dark window.
        button({16, 60, 110, 30}, QStringLiteral("Keep"),
               darkWindow ? QColor(0x48, 0x48, 0x48) : QColor(0xe0, 0xdf, 0xdd), ink);
        // The Delete button's fill and label run against the window: a light fill with dark text
        // in a dark window, a coloured fill with white text in a light one.
        button({220, 60, 120, 30}, QStringLiteral("Delete"),
               darkWindow ? QColor(0xe8, 0xe8, 0xe8) : QColor(0xc0, 0x1c, 0x28),
               darkWindow ? QColor(0x24, 0x1f, 0x31) : Qt::white);
        // Painting is ended before the image is handed to the recognizer.
        p.end();
        // Both buttons share the band from y = 60 to 90, so their labels are expected on one line
        // joined by a space, after the question line.
        QCOMPARE(recognize(image).value_or(QStringLiteral("<nothing>")),
                 QStringLiteral("Delete the selected messages?\nKeep Delete"));
    }

    // Light and dark panels in one region on a mid-grey backdrop: every line of every panel
    // is read, and the text on the backdrop too.
    void mixedPanels_data() {
        // Unlike the other tables, rows here carry the finished image, drawn while the table is
        // built.
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QString>("expected");
        // One piece of text: an optional panel filled first, then the text drawn at a baseline
        // point in its ink.
        struct Text {
            QRect panel; // empty: on the backdrop
            QColor fill, ink;
            QPoint at;
            QString text;
        };
        // Draws in list order with no device pixel ratio, so coordinates are image pixels. A panel
        // is painted before its text, so a later entry with an empty panel draws onto whatever
        // already lies at its point.
        auto draw = [](QSize size, QColor backdrop, int pixelSize, const QList<Text>& texts) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(backdrop);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(pixelSize);
            p.setFont(font);
            for (const Text& t : texts) {
                // An empty rectangle skips the fill. "Echo foxtrot golf hotel 123" at (120, 180)
                // therefore lands inside the light panel, which spans x 100 to 799 and y 80 to
                // 279.
                if (!t.panel.isEmpty())
                    p.fillRect(t.panel, t.fill);
                p.setPen(t.ink);
                p.drawText(t.at, t.text);
            }
            return image;
        };
        // As reported: one line was copied of three, under a success banner.
        const QRect light(100, 80, 700, 200), dark(900, 300, 600, 120);
        QTest::newRow("white and black panels on #404040, 3 lines")
            << draw({1600, 600}, QColor(0x40, 0x40, 0x40), 24,
                    {{light, Qt::white, Qt::black, {120, 130}, "Alpha bravo charlie delta"},
                     {{}, {}, Qt::black, {120, 180}, "Echo foxtrot golf hotel 123"},
                     {dark,
                      QColor(0x10, 0x10, 0x10),
                      QColor(0xe0, 0xe0, 0xe0),
                      {920, 350},
                      "India juliet kilo lima"}})
            << "Alpha bravo charlie delta\nEcho foxtrot golf hotel 123\nIndia juliet kilo lima";
        // The light ink is used on the backdrop and the dark card, the dark ink on the light card.
        const QColor lightInk(0xe8, 0xe8, 0xe8), darkInk(0x24, 0x1f, 0x31);
        // Of the five texts, only "Today" at (30, 36) sits on the bare backdrop. The third line
        // falls inside the light card (x 30 to 429, y 60 to 155) and the last inside the dark card
        // (x 460 to 869, y 170 to 265).
        QTest::newRow("light text on the backdrop, light and dark cards, 5 lines")
            << draw({900, 300}, QColor(0x40, 0x40, 0x40), 15,
                    {{{}, {}, lightInk, {30, 36}, "Today"},
                     {{30, 60, 400, 96},
                      QColor(0xf2, 0xf2, 0xf2),
                      darkInk,
                      {50, 92},
                      "Weather in Lisbon"},
                     {{}, {}, darkInk, {50, 122}, "Sunny, 24 degrees, light wind"},
                     {{460, 170, 410, 96},
                      QColor(0x12, 0x12, 0x12),
                      lightInk,
                      {480, 202},
                      "Next alarm"},
                     {{}, {}, lightInk, {480, 232}, "Tomorrow at 6:45 for the early train"}})
            << "Today\nWeather in Lisbon\nSunny, 24 degrees, light wind\nNext alarm\n"
               "Tomorrow at 6:45 for the early train";
    }
    // Reads the prebuilt image. The expected lines run from top to bottom, which in both rows is
    // also left panel before right.
    void mixedPanels() {
        QFETCH(QImage, image);
        QFETCH(QString, expected);
        QCOMPARE(recognize(image).value_or(QStringLiteral("<nothing>")), expected);
    }

    // A large heading beside a caption of two lines: the heading whole, the caption's lines
    // as lines, the heading read first.
    void headings_data() {
        // Rows vary the heading's family, the scale and the polarity; the caption is always DejaVu
        // Sans at 12 pixels.
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("dark");
        QTest::newRow("sans 1x") << "DejaVu Sans" << 1 << false;
        QTest::newRow("serif dark 2x") << "DejaVu Serif" << 2 << true;
    }
    void headings() {
        QFETCH(QString, family);
        QFETCH(int, scale);
        QFETCH(bool, dark);
        // The image is 640 x 96 logical pixels, scaled as render does and using render's window
        // and ink colours.
        QImage image(QSize(640, 96) * scale, QImage::Format_RGB32);
        image.setDevicePixelRatio(scale);
        image.fill(dark ? QColor(0x24, 0x24, 0x24) : QColor(0xfa, 0xfa, 0xfa));
        QPainter p(&image);
        p.setPen(dark ? QColor(0xde, 0xdd, 0xda) : QColor(0x24, 0x1f, 0x31));
        QFont large(family);
        large.setPixelSize(40);
        large.setBold(true);
        p.setFont(large);
        // The heading's baseline at y = 60 matches the second caption line's, and its 40-pixel
        // height also reaches the first caption line at y = 40.
        p.drawText(20, 60, QStringLiteral("Privacy"));
        // The caption starts 26 pixels past the heading's advance; with an advance of 150, it
        // would begin at x = 196.
        const int x = 20 + QFontMetrics(large).horizontalAdvance(QStringLiteral("Privacy")) + 26;
        QFont small(QStringLiteral("DejaVu Sans"));
        small.setPixelSize(12);
        p.setFont(small);
        p.drawText(x, 40, QStringLiteral("Location is off for every app"));
        p.drawText(x, 60, QStringLiteral("Camera used by two programs"));
        p.end();
        // The heading and the first caption line are expected as one line joined by a space, with
        // the second caption line alone after it.
        QCOMPARE(
            recognize(image).value_or(QStringLiteral("<nothing>")),
            QStringLiteral("Privacy Location is off for every app\nCamera used by two programs"));
    }

    // Close marks beside text are left out: the engine reads them surely as letters.
    void drawnMarks_data() {
        QTest::addColumn<int>("scale");
        QTest::newRow("1x") << 1;
        QTest::newRow("2x") << 2;
    }
    // Each text line gets a small cross drawn to its right, and only the text is expected back.
    void drawnMarks() {
        QFETCH(int, scale);
        const QStringList lines{"Water the plants", "Call the garage about the tyres"};
        // Each line gets a 40-pixel band, plus 10 pixels more: 90 logical pixels for the two
        // lines.
        QImage image(QSize(480, 40 * int(lines.size()) + 10) * scale, QImage::Format_RGB32);
        image.setDevicePixelRatio(scale);
        image.fill(QColor(0xfa, 0xfa, 0xfa));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(14);
        p.setFont(font);
        for (int i = 0; i < lines.size(); ++i) {
            // For the second line y = 50: the text baseline is at 70 and the mark spans 59 to 69,
            // level with the letters.
            const int y = 10 + 40 * i;
            p.setPen(QColor(0x24, 0x1f, 0x31));
            p.drawText(20, y + 20, lines[i]);
            // A thinner, different-coloured pen draws the mark; the pen is reset to the text ink
            // at the top of each pass.
            p.setPen(QPen(QColor(0x5e, 0x5c, 0x64), 1.5));
            // Two crossing 10 x 10 diagonals at x 440 to 450, right of the text, form the mark
            // that must not appear in the output.
            p.drawLine(440, y + 9, 450, y + 19);
            p.drawLine(440, y + 19, 450, y + 9);
        }
        p.end();
        QCOMPARE(recognize(image).value_or(QStringLiteral("<nothing>")), lines.join('\n'));
    }

    // Signs of a terminal where the engine loses a glyph of two touching at their cells'
    // seam, or reads a dotted zero as a sign.
    void terminalSigns_data() {
        // The lines hold touching sign pairs such as "&&", "||", "--" and "$?", next to the digit
        // zero.
        QTest::addColumn<Style>("style");
        QTest::addColumn<QStringList>("lines");
        const QString mono = QStringLiteral("DejaVu Sans Mono");
        QTest::newRow("mono 13 dark 1x")
            << Style{mono, 13, true, 1}
            << QStringList{"while (n > 0 && !done) n--;", "test $? -eq 0 && echo ok || exit 1",
                           "if (count > 0 && ready) return 0;"};
        QTest::newRow("mono 12 light 1x")
            << Style{mono, 12, false, 1}
            << QStringList{"while (n > 0 && !done) n--;", "test $? -eq 0 && echo ok || exit 1"};
    }
    // The lines are compared unsimplified, so every sign and single space must come back exactly.
    void terminalSigns() {
        QFETCH(Style, style);
        QFETCH(QStringList, lines);
        QCOMPARE(recognize(render(lines, style)).value_or(QStringLiteral("<nothing>")),
                 lines.join('\n'));
    }

    // Nothing to read, or an awkward shape: nothing or text, in bounded time, and the
    // engine goes on working afterwards.
    void awkwardImages_data() {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QString>("text"); // null: nothing
        // A null QString means the call must return no value at all; an empty but non-null string
        // would instead expect a present, empty result.
        QTest::newRow("null") << QImage() << QString();
        QTest::newRow("1 x 1") << filled({1, 1}, QImage::Format_RGB32, Qt::black) << QString();
        QTest::newRow("all black")
            << filled({800, 600}, QImage::Format_RGB32, Qt::black) << QString();
        QTest::newRow("all white")
            << filled({800, 600}, QImage::Format_RGB32, Qt::white) << QString();
        // A very wide, short blank strip of 20000 x 30 pixels.
        QTest::newRow("20000 px wide strip")
            << filled({20000, 30}, QImage::Format_RGB32, Qt::white) << QString();
        QImage strip = filled({20000, 40}, QImage::Format_RGB32, Qt::white);
        {
            QPainter p(&strip);
            QFont font("DejaVu Sans");
            font.setPixelSize(14);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(20, 26, "Status bar message");
        }
        QTest::newRow("20000 px wide strip with text")
            << strip << QStringLiteral("Status bar message");
        // A one-bit image keeps this row at 20000 * 20000 / 8 = 50,000,000 bytes, where RGB32
        // would need 1.6 GB.
        QImage huge(20000, 20000, QImage::Format_Mono);
        // Index 0 is white and index 1 black, so filling with 0 gives an all-white page.
        huge.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        huge.fill(0);
        QTest::newRow("20000 x 20000 white") << huge << QString();
    }
    // Each awkward image is read, checked for presence and text, and followed by a normal line.
    void awkwardImages() {
        QFETCH(QImage, image);
        QFETCH(QString, text);
        // Elapsed time is only logged for each row; the only bound on time is recognize's
        // 60-second wait.
        QElapsedTimer timer;
        timer.start();
        const std::optional<QString> got = recognize(image);
        qInfo("%s: %lld ms", QTest::currentDataTag(), timer.elapsed());
        // Presence must match first: a null expected string needs nullopt, and any other string
        // needs a value, whose text is compared next.
        QCOMPARE(got.has_value(), !text.isNull());
        if (got)
            QCOMPARE(*got, text);
        // A normal line read after each awkward image checks that the shared service still reads.
        QCOMPARE(recognize(render({"Still reading"}, {"DejaVu Sans", 13, false, 1})),
                 std::optional<QString>("Still reading"));
    }

    // English always; the user's language when its data is there.
    void languages_data() {
        // Each row gives a locale name, the language files present and the expected language
        // string.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("languages");
        // The expected string puts the locale's language first when its file exists, then "eng",
        // joined by "+". An English locale or "C" gives "eng" alone, and so does "de_AT" without
        // "deu". "eng" is expected even when no eng file exists, as in the French row.
        QTest::newRow("English") << "en_GB" << QStringList{"eng", "deu"} << "eng";
        QTest::newRow("C") << "C" << QStringList{"eng"} << "eng";
        QTest::newRow("German, installed") << "de_DE" << QStringList{"eng", "deu"} << "deu+eng";
        QTest::newRow("German, missing") << "de_AT" << QStringList{"eng", "fra"} << "eng";
        QTest::newRow("French") << "fr_CA" << QStringList{"fra"} << "fra+eng";
        QTest::newRow("Czech") << "cs_CZ" << QStringList{"ces"} << "ces+eng";
        // Script and region pick between variants: zh_CN gives chi_sim, zh_TW gives chi_tra, and
        // sr_Latn_RS picks srp_latn over srp.
        QTest::newRow("Chinese, simplified")
            << "zh_CN" << QStringList{"chi_sim", "chi_tra"} << "chi_sim+eng";
        QTest::newRow("Chinese, Taiwan")
            << "zh_TW" << QStringList{"chi_sim", "chi_tra"} << "chi_tra+eng";
        QTest::newRow("Serbian, Latin")
            << "sr_Latn_RS" << QStringList{"srp", "srp_latn"} << "srp_latn+eng";
        QTest::newRow("Norwegian") << "nb_NO" << QStringList{"nor"} << "nor+eng";
    }
    // Builds a directory holding only the row's language files and compares what forLocale chooses
    // for the row's locale.
    void languages() {
        QFETCH(QString, locale);
        QFETCH(QStringList, installed);
        QFETCH(QString, languages);
        // Each row gets its own temporary directory, removed when the row ends, so files from one
        // row never reach another.
        QTemporaryDir data;
        for (const QString& code : installed) {
            // The files are created empty, and only their names differ between rows; each QFile
            // closes when its iteration ends.
            QFile file(data.filePath(code + ".traineddata"));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // forLocale is given this directory explicitly, together with a locale built from the row
        // rather than the system one.
        QCOMPARE(ocr::languages::forLocale(QLocale(locale), data.path()), languages);
    }

    // With a second core, a second engine reads a part of the rest of a page while the
    // first reads its first row, and the page reads exactly as with one engine. It starts
    // with the first page of rows enough to share (five) and reads as soon as it has
    // started; a smaller page starts none.
    void secondEngineReadsAsOne_data() {
        QTest::addColumn<Style>("style");
        QTest::addColumn<QStringList>("lines");
        // The count of running engines expected after a read with two or three workers; with one
        // worker, one engine is always expected.
        QTest::addColumn<int>("engines"); // with two workers or more
        const QString sans = QStringLiteral("DejaVu Sans");
        const QString mono = QStringLiteral("DejaVu Sans Mono");
        const QStringList prose{
            "The harbour wakes before the town does.", "Boats come back with the tide at dawn.",
            "By seven the cafe has its chairs out,",   "and the baker has sold the first batch.",
            "Visitors arrive around ten, on foot.",    "The museum opens at eleven today.",
            "Tickets cost 6 euros for adults."};
        // Seven lines expect a second engine, while three, four or one line expect none, matching
        // the five-row threshold in the comment above.
        QTest::newRow("prose, 7 lines") << Style{sans, 13, false, 1} << prose << 2;
        QTest::newRow("prose, dark, 2x") << Style{sans, 12, true, 2} << prose.mid(0, 3) << 1;
        QTest::newRow("code") << Style{mono, 13, false, 1}
                              << QStringList{"int total = 0;", "for (int i = 0; i < 10; ++i)",
                                             "    total += i;", "return total;"}
                              << 1;
        // Enough rows for the first engine to read the lower part of the rest after its row.
        QTest::newRow("code, 8 lines") << Style{mono, 13, false, 1}
                                       << QStringList{"int sum(const int* v, int n) {",
                                                      "    int total = 0;",
                                                      "    for (int k = 0; k < 10; ++k) {",
                                                      "        if (k > 2)",
                                                      "            total += k;",
                                                      "    }",
                                                      "    return total;",
                                                      "}"}
                                       << 2;
        QTest::newRow("one line") << Style{sans, 14, false, 1} << prose.mid(2, 1) << 1;
    }
    // Reads the same rendered page with one, two and three workers, twice each, and checks both
    // the text and the engine count.
    void secondEngineReadsAsOne() {
        QFETCH(Style, style);
        QFETCH(QStringList, lines);
        QFETCH(int, engines);
        const QImage image = render(lines, style);
        QStringList expected;
        for (const QString& line : lines)
            expected << line.simplified();
        // Each worker count gets a fresh recognizer, so engines started for one count do not carry
        // over into the next.
        for (int workers : {1, 2, 3}) {
            ocr::TesseractRecognizer recognizer(QStringLiteral("eng"), workers);
            // Reading the same page twice checks that a recognizer with engines already running
            // gives the same text, and that the engine count stays at the expected value between
            // pages.
            for (int page = 1; page <= 2; ++page) {
                // Reading goes through ocr::readText on the test's own thread, not through the
                // service.
                const std::optional<QString> text = ocr::readText(recognizer, image);
                QVERIFY(text);
                // QVERIFY2 is used so a failure prints the worker count, the page and the full
                // text read.
                QVERIFY2(text->split('\n') == expected,
                         qPrintable(QStringLiteral("%1 worker(s), page %2: %3")
                                        .arg(workers)
                                        .arg(page)
                                        .arg(*text)));
                QCOMPARE(recognizer.runningEngines(), workers == 1 ? 1 : engines);
            }
        }
    }

    // The engine's parallel regions run on the thread that recognises: a service adds its
    // worker thread and nothing else, however many cores the machine has.
    void engineStartsNoThreadsOfItsOwn() {
        // The thread count below assumes engineRunsSerially holds, so the test stops here if it
        // does not.
        QVERIFY(ocr::engineRunsSerially());
        // Counts this process's threads on Linux: each directory under /proc/self/task is one
        // thread, and the filter drops "." and "..".
        auto threads = [] {
            return QDir(QStringLiteral("/proc/self/task"))
                .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                .size();
        };
        // The count is taken with the shared service already running, so its threads are part of
        // the baseline.
        const qsizetype before = threads();
        {
            // A second service with its own default recognizer, scoped to this block so it is
            // destroyed once the count is checked.
            ocr::OCRService own(ocr::makeDefaultRecognizer());
            own.warmUp();
            auto done = std::make_shared<std::promise<std::optional<QString>>>();
            std::future<std::optional<QString>> result = done->get_future();
            own.recognizeText(
                render({"Counting threads"}, {"DejaVu Sans", 13, false, 1}),
                [done](std::optional<QString> text) { done->set_value(std::move(text)); });
            // Waits without a timeout, so the count below is taken only after a full reading has
            // finished.
            QCOMPARE(result.get(), std::optional<QString>("Counting threads"));
            // Exactly one thread more than before: the one the new service adds.
            QCOMPARE(threads(), before + 1);
        }
    }

    // Only a range is checked, and QVERIFY2 prints the value on failure.
    void revisionIsTheEngineVersion() {
        ocr::TesseractRecognizer recognizer(QStringLiteral("eng"));
        const long revision = recognizer.revision();
        QVERIFY2(revision >= 40000 && revision < 1000000, qPrintable(QString::number(revision)));
    }

    void missingDataIsAnError() {
        // With a language code that has no data, recognize must report an error and return no
        // observations.
        ocr::TesseractRecognizer recognizer(QStringLiteral("xxx_not_installed"));
        const ocr::RecognitionResult result =
            recognizer.recognize(render({"Hello"}, {"DejaVu Sans", 13, false, 1}));
        QVERIFY(result.error);
        QVERIFY(result.observations.empty());
    }
};

QTEST_MAIN(TesseractRecognizerTest)
#include "TesseractRecognizerTest.moc"
