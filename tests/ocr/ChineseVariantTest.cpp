// SPDX-License-Identifier: Apache-2.0
#include "ocr/ChineseVariant.h"

#include "ocr/RenderedLine.h"

#include <QFontInfo>
#include <QTest>

using Variant = ocr::ChineseVariantJudge::Variant;
// Registers the judge's Variant with Qt's meta-type system, so judge_data can declare a column of
// it and judge can QFETCH it.
Q_DECLARE_METATYPE(Variant)

namespace {

// The line text as the recogniser sees it, and the characters of read placed where those
// of the line are drawn, but half a character to the right: a model's boxes for single
// characters are that rough.
cv::Mat prepared(const QString& text, const QString& family, int pixelSize, int scale,
                 const QString& read, std::vector<ocr::ChineseVariantJudge::Character>& placed) {
    // The font and its metrics measure in device-independent pixels, while the page is the drawing
    // at the given scale after RenderedLine::prepared; every position below is measured in the
    // first and then carried into the second.
    const QFont font = RenderedLine::font(family, pixelSize);
    const QFontMetrics metrics(font);
    const QImage drawing = RenderedLine::drawn(text, font, scale);
    const cv::Mat page = RenderedLine::prepared(drawing);
    // Page columns per device-independent pixel, covering both the scale and any enlarging that
    // prepared does: a drawing 200 wide whose page has 800 columns gives 4.
    const double toPage = double(page.cols) / drawing.deviceIndependentSize().width();
    const QList<uint> drawn = text.toUcs4();
    const QList<uint> codes = read.toUcs4();
    // kTop plus the ascent is the baseline; taking half the line height back from it lands near
    // the middle of the characters, so every placed point shares one row.
    const int y = int((RenderedLine::kTop + metrics.ascent() - metrics.height() / 2.0) * toPage);
    // Counts run in UCS-4 code points, not UTF-16 units, and the loop stops at the shorter string,
    // so a reading longer than the drawn text places nothing past the drawn characters.
    for (qsizetype i = 0; i < codes.size() && i < drawn.size(); ++i) {
        const QString before =
            QString::fromUcs4(reinterpret_cast<const char32_t*>(drawn.data()), i);
        const QString character =
            QString::fromUcs4(reinterpret_cast<const char32_t*>(&drawn[i]), 1);
        // Where character i begins plus its whole advance is its right edge. For a start of 30 and
        // an advance of 13, the point lands at 43, half a character right of its centre at 36.5.
        const double shifted = RenderedLine::kLeft + metrics.horizontalAdvance(before) +
                               metrics.horizontalAdvance(character);
        // The code comes from the reading while the place comes from the drawing, so the judge
        // sees the model's character over the ink of the character actually drawn.
        placed.push_back({char32_t(codes[i]), cv::Point(int(shifted * toPage), y)});
    }
    return page;
}

} // namespace

class ChineseVariantTest : public QObject {
    Q_OBJECT

private slots:
    // QFont falls back to another family without an error, so a missing font would test the
    // substitute's glyphs; this fails the run early instead.
    void initTestCase() {
        for (const char* family : {"Noto Sans CJK SC", "Noto Sans CJK TC", "Noto Serif CJK SC",
                                   "Noto Serif CJK TC", "DejaVu Sans"}) {
            // QFontInfo reports the family actually resolved, which differs from the requested
            // name when that font is absent.
            QVERIFY2(QFontInfo(QFont(family)).family() == family,
                     qPrintable(QStringLiteral("font %1 is not installed").arg(family)));
        }
    }

    // The form drawn on the page is found whichever form a model read it in: each model
    // reads the other form's characters confidently as its own.
    void judge_data() {
        QTest::addColumn<QString>("drawn");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<int>("scale");
        QTest::addColumn<Variant>("variant");
        const QString sc = QStringLiteral("Noto Sans CJK SC");
        const QString tc = QStringLiteral("Noto Sans CJK TC");
        // The drawn and read texts differ only in characters that have two forms, and the expected
        // variant is always the drawn one.
        QTest::newRow("Traditional read as Simplified 13 1x")
            << "這個程式可以複製螢幕上任何位置的文字。"
            << "这个程式可以复制萤幕上任何位置的文字。" << tc << 13 << 1 << Variant::Traditional;
        QTest::newRow("Traditional read as Simplified 16 2x")
            << "我們的會議改到明天下午三點舉行"
            << "我们的会议改到明天下午三点举行" << tc << 16 << 2 << Variant::Traditional;
        // Drawn and read agree here, so the judge must still name the form when the model reads
        // correctly, in a serif face.
        QTest::newRow("Traditional read as itself, serif 14 1x")
            << "系統將在五分鐘後自動重新啟動"
            << "系統將在五分鐘後自動重新啟動"
            << "Noto Serif CJK TC" << 14 << 1 << Variant::Traditional;
        QTest::newRow("Simplified read as Traditional 14 1x")
            << "这个文件已经被其他程序打开，无法删除。"
            << "這個文件已經被其他程序打開，無法刪除。" << sc << 14 << 1 << Variant::Simplified;
        QTest::newRow("Simplified read as Traditional 16 2x")
            << "识别出来的文字会自动放到剪贴板上。"
            << "識別出來的文字會自動放到剪貼板上。" << sc << 16 << 2 << Variant::Simplified;
        QTest::newRow("Simplified read as itself, serif 13 2x")
            << "网络连接已经断开，正在重新连接。"
            << "网络连接已经断开，正在重新连接。"
            << "Noto Serif CJK SC" << 13 << 2 << Variant::Simplified;
        // Nothing to tell by: every character has one form, or none is Chinese.
        QTest::newRow("one form only") << "我的中文名字"
                                       << "我的中文名字" << sc << 14 << 1 << Variant::Unknown;
        QTest::newRow("English") << "Settings"
                                 << "Settings"
                                 << "DejaVu Sans" << 14 << 1 << Variant::Unknown;
    }
    // Builds the page and one placed Character per read code point, then asks a fresh judge for
    // the variant.
    void judge() {
        QFETCH(QString, drawn);
        QFETCH(QString, read);
        QFETCH(QString, family);
        QFETCH(int, pixelSize);
        QFETCH(int, scale);
        QFETCH(Variant, variant);
        std::vector<ocr::ChineseVariantJudge::Character> characters;
        const cv::Mat page = prepared(drawn, family, pixelSize, scale, read, characters);
        ocr::ChineseVariantJudge judge;
        QCOMPARE(judge.judge(page, characters), variant);
    }
};

QTEST_MAIN(ChineseVariantTest)
#include "ChineseVariantTest.moc"
