// SPDX-License-Identifier: Apache-2.0
// UI furniture around text: controls, icons, chips, coloured figures, status bars.
#include "devset/Screens.h"

namespace {

const QColor kInk(0x24, 0x1f, 0x31);
const QColor kDim(0x5e, 0x5c, 0x64);
const QColor kAccent(0x35, 0x84, 0xe4);
const QColor kLightInk(0xde, 0xdd, 0xda);

// Three checkboxes from y 40, 28 apart, with every box but the second set, leave y at 124. The
// separator falls at 126 and the "Appearance" heading at baseline 152. y then jumps to 166, so the
// radios sit at 166, 194 and 222, and the last ends by 238 within the height of 250.
Screen checkboxes() {
    Canvas c({380, 250}, 1, QColor(0xfa, 0xfa, 0xfa));
    const QFont f = pixelFont("DejaVu Sans", 13);
    c.text(16, 24, "Files", pixelFont("DejaVu Sans", 13, true), kInk);
    const QStringList boxes = {"Show hidden files", "Sort folders before files",
                               "Expand folders in the list"};
    int y = 40;
    for (int i = 0; i < boxes.size(); ++i) {
        c.checkbox(16, y, 16, i != 1, kAccent);
        c.text(42, y + 13, boxes[i], f, kInk);
        y += 28;
    }
    c.separator(16, 364, y + 2, QColor(0xdd, 0xdd, 0xdd));
    c.text(16, y + 28, "Appearance", pixelFont("DejaVu Sans", 13, true), kInk);
    y += 42;
    const QStringList radios = {"Light", "Dark", "Follow the system"};
    for (int i = 0; i < radios.size(); ++i) {
        // Only the third radio (i == 2) is selected.
        c.radio(16, y, 16, i == 2, kAccent);
        c.text(42, y + 13, radios[i], f, kInk);
        y += 28;
    }
    return c.finish("furniture-checkboxes", "furniture");
}

// The scale goes into both the canvas and the name, so dropdowns(2) is named
// "furniture-dropdowns@2x". Rows are 42 apart at 16, 58 and 100. Each value box spans x 190 to
// 440, and the value text (at 200) and the chevron (at 418) both sit inside it.
Screen dropdowns(int scale) {
    Canvas c({460, 150}, scale, QColor(0xf6, 0xf5, 0xf4));
    const QFont f = pixelFont("DejaVu Sans", 13);
    const QList<QPair<QString, QString>> rows = {{"Language", "English (United Kingdom)"},
                                                 {"Time zone", "Europe/Berlin"},
                                                 {"First day of week", "Monday"}};
    int y = 16;
    for (const auto& [label, value] : rows) {
        c.text(16, y + 19, label, f, kInk);
        c.fill({190, y, 250, 28}, Qt::white, 5);
        c.more(200, y + 19, value, f, kInk);
        c.chevron(418, y + 9, 10, kDim);
        y += 42;
    }
    return c.finish(QStringLiteral("furniture-dropdowns@%1x").arg(scale), "furniture");
}

// Five rows are 39 apart from y 12, and toggles on even rows (0, 2, 4) are on. Each separator is
// at y + 38, the last at 206 of 210.
Screen toggles() {
    Canvas c({400, 210}, 1, Qt::white);
    const QFont f = pixelFont("DejaVu Sans", 14);
    const QStringList rows = {"Wi-Fi", "Bluetooth", "Airplane mode", "Location services",
                              "Do not disturb"};
    int y = 12;
    for (int i = 0; i < rows.size(); ++i) {
        c.gear(16, y + 6, 18, kDim);
        c.text(46, y + 21, rows[i], f, kInk);
        c.toggle(330, y + 6, 20, i % 2 == 0, kAccent);
        c.separator(16, 384, y + 38, QColor(0xe4, 0xe4, 0xe4));
        y += 39;
    }
    return c.finish("furniture-toggles", "furniture");
}

// colours is indexed by the same i as people, so both lists must keep at least as many entries as
// there are rows; three each here. Rows are 66 apart, with the name baseline at y + 17 and the
// second line at y + 36.
Screen contacts() {
    Canvas c({420, 220}, 1, QColor(0xfa, 0xfa, 0xfa));
    const QList<QPair<QString, QString>> people = {{"Anna Berg", "anna.berg@example.com"},
                                                   {"Tomas Lind", "Online since 9:14"},
                                                   {"Priya Natarajan", "Typing a message"}};
    const QList<QColor> colours = {QColor(0xe0, 0x1b, 0x24), QColor(0x26, 0xa2, 0x69),
                                   QColor(0x91, 0x41, 0xac)};
    int y = 14;
    for (int i = 0; i < people.size(); ++i) {
        c.avatar(16, y, 40, colours[i]);
        c.text(70, y + 17, people[i].first, pixelFont("DejaVu Sans", 14, true), kInk);
        c.text(70, y + 36, people[i].second, pixelFont("DejaVu Sans", 12), kDim);
        c.chevron(388, y + 14, 10, kDim);
        y += 66;
    }
    return c.finish("furniture-contacts", "furniture");
}

// Each state pill is 84 by 22 at x 300, and its word is centred inside it. Rows are 36 apart from
// 14, so the last pill ends at 146 of 160.
Screen chips(int scale) {
    Canvas c({460, 160}, scale, Qt::white);
    const QFont f = pixelFont("DejaVu Sans", 14);
    const QFont chip = pixelFont("DejaVu Sans", 11, true);
    const QList<std::tuple<QString, QString, QColor>> rows = {
        {"Build 4821 on main", "PASSED", QColor(0x26, 0xa2, 0x69)},
        {"Build 4822 on release", "FAILED", QColor(0xe0, 0x1b, 0x24)},
        {"Build 4823 on docs", "RUNNING", QColor(0xe5, 0xa5, 0x0a)},
        {"Nightly packages", "QUEUED", QColor(0x61, 0x35, 0x83)}};
    int y = 14;
    for (const auto& [label, state, colour] : rows) {
        c.text(16, y + 17, label, f, kInk);
        const QRect pill(300, y + 2, 84, 22);
        c.pill(pill, colour);
        c.centred(pill, state, chip, Qt::white, true);
        y += 36;
    }
    return c.finish(QStringLiteral("furniture-chips@%1x").arg(scale), "furniture");
}

Screen figures() {
    Canvas c({560, 150}, 1, QColor(0xf6, 0xf6, 0xf8));
    c.fill({16, 16, 250, 118}, Qt::white, 8);
    c.fill({290, 16, 250, 118}, Qt::white, 8);
    const QFont label = pixelFont("DejaVu Sans", 13);
    const QFont big = pixelFont("DejaVu Sans", 28, true);
    const QFont small = pixelFont("DejaVu Sans", 12, true);
    c.text(32, 46, "Monthly revenue", label, kDim);
    c.more(306, 46, "Active users", label, kDim);
    // Each change figure starts 10 pixels past the end its big number returns, on the same
    // baseline 96, so it follows the number's width.
    int x = c.text(32, 96, "48,210", big, kInk);
    c.more(x + 10, 96, "+4.2%", small, QColor(0x26, 0xa2, 0x69));
    x = c.more(306, 96, "12,877", big, kInk);
    c.more(x + 10, 96, "-1.8%", small, QColor(0xe0, 0x1b, 0x24));
    return c.finish("furniture-figures", "furniture");
}

// dark picks the background, the ink and the screen name together.
Screen statusBar(bool dark) {
    Canvas c({700, 24}, 1, dark ? kAccent : QColor(0xee, 0xee, 0xee));
    const QFont f = pixelFont("DejaVu Sans Mono", 11);
    const QColor ink = dark ? Qt::white : QColor(0x33, 0x33, 0x33);
    // Each call's returned x, plus 24, is where the next item starts, so the items chain left to
    // right. Lengthening one shifts all that follow, and the last may run past 700.
    int x = c.text(8, 16, "Ln 42, Col 17", f, ink);
    x = c.more(x + 24, 16, "Spaces: 4", f, ink);
    x = c.more(x + 24, 16, "UTF-8", f, ink);
    x = c.more(x + 24, 16, "LF", f, ink);
    x = c.more(x + 24, 16, "C++", f, ink);
    c.more(x + 24, 16, "main, 3 changes", f, ink);
    return c.finish(dark ? "furniture-statusbar-blue" : "furniture-statusbar", "furniture");
}

Screen cjkPunctuation() {
    Canvas c({420, 110}, 1, Qt::white);
    const QFont f = pixelFont("Noto Sans CJK SC", 16);
    c.text(16, 30, "注意：文件已保存，请勿关闭。", f, kInk);
    c.text(16, 62, "他说：“明天见。”", f, kInk);
    c.text(16, 94, "（共三页）下一步？", f, kInk);
    // Its family is "furniture-cjk", not "furniture", the same family as cjkPunctuationScreens
    // uses in LanguageScreens.
    return c.finish("furniture-cjk-punctuation", "furniture-cjk");
}

Screen darkSymbols() {
    Canvas c({460, 110}, 1, QColor(0x1e, 0x1e, 0x1e));
    const QFont f = pixelFont("DejaVu Sans Mono", 13);
    c.text(12, 24, "$ make && make install", f, kLightInk);
    c.text(12, 48, "if (count > 0 && ready) return 0;", f, kLightInk);
    c.text(12, 72, "exit status 0 after 10 seconds", f, kLightInk);
    c.text(12, 96, "[ -f config ] || cp default config", f, kLightInk);
    return c.finish("furniture-dark-symbols", "furniture");
}

} // namespace

// Twelve screens: dropdowns and chips at scales 1 and 2, and the status bar in both themes.
std::vector<Screen> furnitureScreens() {
    std::vector<Screen> screens;
    screens.push_back(checkboxes());
    screens.push_back(dropdowns(1));
    screens.push_back(dropdowns(2));
    screens.push_back(toggles());
    screens.push_back(contacts());
    screens.push_back(chips(1));
    screens.push_back(chips(2));
    screens.push_back(figures());
    screens.push_back(statusBar(false));
    screens.push_back(statusBar(true));
    screens.push_back(cjkPunctuation());
    screens.push_back(darkSymbols());
    return screens;
}
