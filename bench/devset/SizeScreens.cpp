// SPDX-License-Identifier: Apache-2.0
// Text of very different sizes side by side, and marks beside text that are drawn, not
// written: a heading beside captions, large figures at 2x, close marks on tabs and cards.
#include "devset/Screens.h"

namespace {

const QColor kInk(0x24, 0x1f, 0x31);
const QColor kDim(0x5e, 0x5c, 0x64);
const QColor kAccent(0x35, 0x84, 0xe4);

// A large name with descenders beside a caption of two lines.
Screen profile() {
    Canvas c({700, 100}, 1, QColor(0xfa, 0xfa, 0xfa));
    const int x = c.text(24, 62, "Margaret Young", pixelFont("DejaVu Serif", 38, true), kInk);
    c.more(x + 28, 44, "Joined in spring 2019", pixelFont("DejaVu Sans", 12), kDim);
    c.text(x + 28, 64, "Reviewer, typography group", pixelFont("DejaVu Sans", 12), kDim);
    return c.finish("sizes-profile", "sizes");
}

// A page title and its version line at the top of a settings window, at 2x.
Screen pageTitle() {
    Canvas c({620, 90}, 2, Qt::white);
    const int x = c.text(20, 56, "Display", pixelFont("Noto Sans CJK SC", 36, true), kInk);
    c.more(x + 20, 40, "Built-in screen, 60 Hz", pixelFont("Noto Sans CJK SC", 12), kDim);
    c.text(x + 20, 58, "Scale 200 percent", pixelFont("Noto Sans CJK SC", 12), kDim);
    return c.finish("sizes-page-title@2x", "sizes");
}

// Large bold figures with small labels above and below, at 2x.
Screen weather() {
    Canvas c({600, 160}, 2, QColor(0xee, 0xf2, 0xf6));
    c.fill({16, 16, 270, 128}, Qt::white, 10);
    c.fill({310, 16, 270, 128}, Qt::white, 10);
    c.text(34, 42, "Outside", pixelFont("DejaVu Sans", 12), kDim);
    c.more(328, 42, "Humidity", pixelFont("DejaVu Sans", 12), kDim);
    c.text(34, 106, "23 C", pixelFont("DejaVu Sans", 44, true), kInk);
    c.more(328, 106, "68%", pixelFont("DejaVu Sans", 44, true), kInk);
    c.text(34, 132, "Feels like 21", pixelFont("DejaVu Sans", 11), kDim);
    c.more(328, 132, "Dew point 16", pixelFont("DejaVu Sans", 11), kDim);
    return c.finish("sizes-weather@2x", "sizes");
}

// Tabs, each with a close mark after its title.
Screen tabs() {
    Canvas c({720, 40}, 1, QColor(0xde, 0xdd, 0xda));
    const QStringList titles = {"Inbox (4)", "Release notes", "Budget 2025", "Search results"};
    const QFont f = pixelFont("DejaVu Sans", 12);
    int x = 6;
    bool first = true;
    for (const QString& title : titles) {
        c.fill({x, 6, 172, 30}, first ? Qt::white : QColor(0xeb, 0xeb, 0xea), 6);
        if (first)
            c.text(x + 12, 26, title, f, kInk);
        else
            c.more(x + 12, 26, title, f, kInk);
        c.cross(x + 148, 15, 10, kDim);
        x += 178;
        first = false;
    }
    return c.finish("furniture-tabs", "furniture");
}

// Notifications with a close mark each, at 2x.
Screen notifications() {
    Canvas c({420, 200}, 2, QColor(0xf6, 0xf5, 0xf4));
    const QList<QPair<QString, QString>> rows = {{"Backup finished", "All 1,204 files are safe"},
                                                 {"Update ready", "Restart to finish installing"},
                                                 {"Low battery", "Plug in within 15 minutes"}};
    int y = 10;
    for (const auto& [title, body] : rows) {
        c.fill({10, y, 400, 56}, Qt::white, 8);
        c.text(24, y + 22, title, pixelFont("DejaVu Sans", 13, true), kInk);
        c.text(24, y + 42, body, pixelFont("DejaVu Sans", 12), kDim);
        c.cross(382, y + 10, 9, kDim);
        y += 62;
    }
    return c.finish("furniture-notifications@2x", "furniture");
}

// A monospace status bar with words of marks beside words of letters.
Screen languageBar() {
    Canvas c({640, 24}, 1, QColor(0x24, 0x29, 0x2e));
    const QFont f = pixelFont("DejaVu Sans Mono", 11);
    const QColor ink(0xe6, 0xe6, 0xe6);
    int x = c.text(8, 16, "C#", f, ink);
    x = c.more(x + 24, 16, "UTF-16", f, ink);
    x = c.more(x + 24, 16, "CRLF", f, ink);
    x = c.more(x + 24, 16, "Tab Size: 2", f, ink);
    x = c.more(x + 24, 16, "F# 8.0", f, ink);
    c.more(x + 24, 16, "{ } Format", f, ink);
    return c.finish("furniture-language-bar", "furniture");
}

} // namespace

std::vector<Screen> sizeScreens() {
    return {profile(), pageTitle(), weather(), tabs(), notifications(), languageBar()};
}
