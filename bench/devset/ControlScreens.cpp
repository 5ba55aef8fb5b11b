// SPDX-License-Identifier: Apache-2.0
// Controls around text in dialogs and lists: buttons, badges, close and remove marks.
#include "devset/Screens.h"

namespace {

// Each screen file keeps its own copy of these colours in an anonymous namespace, so a change here
// affects only this file's screens.
const QColor kInk(0x24, 0x1f, 0x31);
const QColor kDim(0x5e, 0x5c, 0x64);
const QColor kAccent(0x35, 0x84, 0xe4);
const QColor kLightInk(0xde, 0xdd, 0xda);

// The two 96-wide buttons span 216 to 312 and 324 to 420, with a 12-pixel gap and 20 pixels left
// before the right edge. Each button's label is centred in the same rectangle that was outlined or
// filled, so moving a button means changing both calls.
Screen dialog() {
    Canvas c({440, 170}, 1, Qt::white);
    c.pill({20, 22, 22, 22}, kAccent);
    c.silent(28, 38, "i", pixelFont("DejaVu Sans", 14, true), Qt::white);
    c.text(56, 39, "Delete 3 files?", pixelFont("DejaVu Sans", 16, true), kInk);
    c.cross(406, 22, 12, kDim);
    c.text(56, 72, "This cannot be undone.", pixelFont("DejaVu Sans", 13), kDim);
    const QFont button = pixelFont("DejaVu Sans", 13);
    c.outline({216, 118, 96, 32}, QColor(0xc0, 0xbf, 0xbc), 6);
    c.centred({216, 118, 96, 32}, "Cancel", button, kInk);
    c.fill({324, 118, 96, 32}, QColor(0xe0, 0x1b, 0x24), 6);
    c.centred({324, 118, 96, 32}, "Delete", button, Qt::white, true);
    return c.finish("furniture-dialog", "furniture");
}

// Rows are 36 apart from y 12, at 12, 48, 84, 120 and 156. The last badge spans 159 to 177, inside
// the height of 200.
Screen mailboxes() {
    Canvas c({260, 200}, 2, QColor(0x2b, 0x2b, 0x2b));
    const QList<QPair<QString, QString>> rows = {
        {"Inbox", "12"}, {"Drafts", "3"}, {"Sent", ""}, {"Junk", "1"}, {"Archive", "240"}};
    const QFont f = pixelFont("DejaVu Sans", 13);
    const QFont badge = pixelFont("DejaVu Sans", 11, true);
    int y = 12;
    for (const auto& [label, count] : rows) {
        c.gear(14, y + 4, 16, QColor(0x9a, 0x99, 0x96));
        c.text(42, y + 17, label, f, kLightInk);
        // A row whose count is an empty string, Sent here, gets no badge.
        if (!count.isEmpty()) {
            const QRect pill(206, y + 3, 38, 18);
            c.pill(pill, QColor(0x50, 0x50, 0x50));
            c.centred(pill, count, badge, kLightInk, true);
        }
        y += 36;
    }
    return c.finish("furniture-mailboxes@2x", "furniture");
}

// Three rows are 40 apart from y 14, and only the second (i == 1) has its box set. The separators
// at y + 34 fall at 48, 88 and 128, inside the height of 140.
Screen tasks() {
    Canvas c({420, 140}, 1, QColor(0xfa, 0xfa, 0xfa));
    const QStringList rows = {"Pay the electricity bill", "Book a table for Friday",
                              "Send the slides to Jonas"};
    const QFont f = pixelFont("DejaVu Sans", 14);
    int y = 14;
    for (int i = 0; i < rows.size(); ++i) {
        c.checkbox(16, y + 3, 18, i == 1, kAccent);
        c.text(46, y + 17, rows[i], f, kInk);
        c.cross(388, y + 6, 10, kDim);
        c.separator(16, 404, y + 34, QColor(0xe4, 0xe4, 0xe4));
        y += 40;
    }
    return c.finish("furniture-tasks", "furniture");
}

// Text of very different sizes side by side: a large heading or figure and small captions.
Screen heading() {
    Canvas c({640, 90}, 1, Qt::white);
    // The int that text returns is where the captions start, 24 pixels on, so they follow the
    // heading whatever its width. The lower caption shares the heading's baseline of 58, and the
    // upper one sits at 40.
    const int x = c.text(20, 58, "Storage", pixelFont("DejaVu Sans", 44, true), kInk);
    c.more(x + 24, 40, "Last checked 2 minutes ago", pixelFont("DejaVu Sans", 11), kDim);
    c.text(x + 24, 58, "Next check at 14:00", pixelFont("DejaVu Sans", 11), kDim);
    return c.finish("sizes-heading", "sizes");
}

// The cards are 250 wide at x 16 and 290, and each card's text starts 16 pixels inside it. The
// left column is drawn with text and the right with more, in pairs on baselines 40, 96 and 122.
Screen dashboard() {
    Canvas c({560, 150}, 2, QColor(0xf6, 0xf5, 0xf4));
    c.fill({16, 16, 250, 118}, Qt::white, 8);
    c.fill({290, 16, 250, 118}, Qt::white, 8);
    c.text(32, 40, "Disk", pixelFont("DejaVu Sans", 12), kDim);
    c.more(306, 40, "Memory", pixelFont("DejaVu Sans", 12), kDim);
    c.text(32, 96, "87%", pixelFont("DejaVu Sans", 40, true), kInk);
    c.more(306, 96, "12 GB", pixelFont("DejaVu Sans", 40, true), kInk);
    c.text(32, 122, "of 256 GB used", pixelFont("DejaVu Sans", 11), kDim);
    c.more(306, 122, "of 16 GB in use", pixelFont("DejaVu Sans", 11), kDim);
    return c.finish("sizes-dashboard@2x", "sizes");
}

// Controls beside text of other scripts.
Screen russianSettings() {
    Canvas c({400, 130}, 1, QColor(0xfa, 0xfa, 0xfa));
    const QStringList rows = {"Показывать скрытые файлы", "Сортировать папки первыми",
                              "Открывать файлы двойным щелчком"};
    const QFont f = pixelFont("DejaVu Sans", 13);
    int y = 14;
    for (int i = 0; i < rows.size(); ++i) {
        // Every box but the second is set (i != 1). Rows are 34 apart from y 14.
        c.checkbox(16, y, 16, i != 1, kAccent);
        c.text(42, y + 13, rows[i], f, kInk);
        y += 34;
    }
    return c.finish("furniture-rus-settings", "furniture");
}

// This has the layout of dialog() on a 2x canvas with a CJK font, but the badge mark keeps DejaVu
// Sans. The buttons at 196 and 304 again end 20 pixels from the right edge.
Screen japaneseDialog() {
    Canvas c({420, 150}, 2, Qt::white);
    const QFont f = pixelFont("Noto Sans CJK JP", 14);
    c.pill({20, 20, 22, 22}, QColor(0xe5, 0xa5, 0x0a));
    c.silent(28, 37, "!", pixelFont("DejaVu Sans", 14, true), Qt::white);
    c.text(56, 37, "変更を保存しますか？", f, kInk);
    c.text(56, 68, "保存しないと変更は失われます。", pixelFont("Noto Sans CJK JP", 12), kDim);
    c.outline({196, 100, 96, 32}, QColor(0xc0, 0xbf, 0xbc), 6);
    c.centred({196, 100, 96, 32}, "キャンセル", pixelFont("Noto Sans CJK JP", 13), kInk);
    c.fill({304, 100, 96, 32}, kAccent, 6);
    c.centred({304, 100, 96, 32}, "保存", pixelFont("Noto Sans CJK JP", 13), Qt::white, true);
    return c.finish("furniture-jpn-dialog@2x", "furniture");
}

// The rows are 38 apart, at 12, 50 and 88.
Screen koreanList() {
    Canvas c({360, 130}, 1, QColor(0xf6, 0xf5, 0xf4));
    const QStringList rows = {"네트워크 설정", "디스플레이", "개인 정보 보호"};
    const QFont f = pixelFont("Noto Sans CJK KR", 14);
    int y = 12;
    for (const QString& row : rows) {
        c.gear(16, y + 4, 18, kDim);
        c.text(46, y + 19, row, f, kInk);
        c.chevron(330, y + 8, 10, kDim);
        y += 38;
    }
    return c.finish("furniture-kor-list", "furniture");
}

} // namespace

// The braced list builds the eight screens left to right, so their order here is fixed.
std::vector<Screen> controlScreens() {
    return {dialog(),    mailboxes(),       tasks(),          heading(),
            dashboard(), russianSettings(), japaneseDialog(), koreanList()};
}
