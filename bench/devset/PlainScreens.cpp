// SPDX-License-Identifier: Apache-2.0
// What already reads well: paragraphs, small print, code, tables, one script per region.
#include "devset/Screens.h"

namespace {

// Dark ink for the light screens; kLightInk serves the dark paragraph.
const QColor kInk(0x24, 0x1f, 0x31);
const QColor kLightInk(0xde, 0xdd, 0xda);

// Draws the lines top-down, step px apart, starting at y.
void block(Canvas& c, int x, int y, const QStringList& lines, const QFont& f, const QColor& ink,
           int step) {
    for (const QString& line : lines) {
        // An empty line draws nothing but still advances y, which leaves a blank line's gap.
        if (!line.isEmpty())
            c.text(x, y, line, f, ink);
        y += step;
    }
}

// Five lines at step 20 from y 20 end at y 100, inside the 120 px canvas.
const QStringList kParagraph = {
    "Lettrix copies the text shown in any part of the screen. Press the",
    "shortcut, drag a rectangle around the words you want, and let go.",
    "The region is captured, enlarged when it is small, sharpened, and",
    "read by the recognition engine. The lines are put in reading order",
    "and placed on the clipboard as plain text, ready to paste anywhere.",
};

Screen paragraph(int scale, bool dark) {
    Canvas c({560, 120}, scale, dark ? QColor(0x24, 0x24, 0x24) : Qt::white);
    block(c, 10, 20, kParagraph, pixelFont("DejaVu Sans", 12), dark ? kLightInk : kInk, 20);
    // The three calls in plainScreens yield plain-paragraph@1x, plain-paragraph-dark@1x and
    // plain-paragraph@2x.
    return c.finish(QStringLiteral("plain-paragraph%1@%2x").arg(dark ? "-dark" : "").arg(scale),
                    "plain");
}

Screen smallPrint() {
    // Three lines of 10 px text, 17 px apart from y 16, end at 50, within the 64 px height.
    Canvas c({620, 64}, 1, QColor(0xf6, 0xf6, 0xf6));
    block(c, 8, 16,
          {"By continuing you agree to the terms of service and the privacy notice.",
           "Prices include VAT where applicable. Offer valid until 31 March 2027.",
           "Copyright 2026 Example Software Ltd. All rights reserved."},
          pixelFont("DejaVu Sans", 10), QColor(0x6a, 0x6a, 0x6a), 17);
    return c.finish("plain-small-print", "plain");
}

Screen code() {
    Canvas c({560, 170}, 1, QColor(0xfa, 0xfa, 0xfa));
    block(c, 8, 18,
          {"int countInside(const std::vector<Point>& points, double radius) {",
           "    int count = 0;", "    for (const Point& p : points) {",
           "        if (p.x * p.x + p.y * p.y <= radius * radius)", "            ++count;", "    }",
           "    return count;", "}"},
          pixelFont("DejaVu Sans Mono", 12), QColor(0x38, 0x3a, 0x42), 19);
    return c.finish("plain-code", "plain");
}

Screen table() {
    Canvas c({520, 150}, 1, Qt::white);
    const QFont head = pixelFont("DejaVu Sans", 13, true);
    const QFont f = pixelFont("DejaVu Sans", 13);
    // A 30 px header band sits behind bold column titles at x 12, 260 and 360, the same columns
    // the rows use.
    c.fill({0, 0, 520, 30}, QColor(0xee, 0xee, 0xee));
    c.text(12, 20, "Name", head, kInk);
    c.more(260, 20, "Size", head, kInk);
    c.more(360, 20, "Modified", head, kInk);
    const QList<QStringList> rows = {{"report-final.pdf", "2.4 MB", "Yesterday"},
                                     {"budget.ods", "88 kB", "12 May"},
                                     {"holiday photos", "1.2 GB", "3 April"},
                                     {"notes.txt", "4 kB", "Today"}};
    // Rows start at 52 and step 27; each gets a separator 9 px below its y, so the last row at 133
    // has its line at 142 of 150.
    int y = 52;
    for (const QStringList& row : rows) {
        c.text(12, y, row[0], f, kInk);
        c.more(260, y, row[1], f, kInk);
        c.more(360, y, row[2], f, kInk);
        c.separator(0, 520, y + 9, QColor(0xe6, 0xe6, 0xe6));
        y += 27;
    }
    return c.finish("plain-table", "plain");
}

Screen script(const QString& name, const QStringList& lines, const QString& font, int scale) {
    // Height grows with the line count: two lines give 2 × 24 + 16 = 64 px, with the first line at
    // y 24 and the second at 48.
    Canvas c({480, int(lines.size()) * 24 + 16}, scale, Qt::white);
    block(c, 10, 24, lines, pixelFont(font, 15), kInk, 24);
    return c.finish(name, "plain-script");
}

} // namespace

std::vector<Screen> plainScreens() {
    std::vector<Screen> screens;
    screens.push_back(paragraph(1, false));
    screens.push_back(paragraph(1, true));
    screens.push_back(paragraph(2, false));
    screens.push_back(smallPrint());
    screens.push_back(code());
    screens.push_back(table());
    // Three scripts, each at 1x in a font chosen for it, filed under the plain-script kind instead
    // of plain.
    screens.push_back(script("plain-rus",
                             {"Программа копирует текст с любой части экрана.",
                              "Выделите область и отпустите кнопку мыши."},
                             "DejaVu Sans", 1));
    screens.push_back(script(
        "plain-chi-sim", {"这个程序可以复制屏幕上任何部分的文字。", "选择一个区域然后松开鼠标。"},
        "Noto Sans CJK SC", 1));
    screens.push_back(script("plain-jpn",
                             {"このプログラムは画面のどこからでも文字をコピーします。",
                              "範囲を選んでマウスを離してください。"},
                             "Noto Sans CJK JP", 1));
    return screens;
}
