// SPDX-License-Identifier: Apache-2.0
// Light and dark panels in one region, on mid-grey backdrops.
#include "devset/Screens.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Dark ink for text on light panels; kLightInk below is its counterpart for dark panels, and
// window picks between the two.
const QColor kInk(0x24, 0x1f, 0x31);
const QColor kLightInk(0xe8, 0xe8, 0xe8);

// The reported case, made as it was reported: ImageMagick draws it.
Screen convertCase() {
    // The temporary folder and the PNG in it are removed when this function returns, so the file
    // is read into a QImage before then.
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("s6.png");
    // QProcess::execute blocks until convert exits, and its status is not checked; if no file gets
    // written, the image loaded next is null and panelScreens leaves this screen out.
    QProcess::execute("convert", {"-size",
                                  "1600x600",
                                  "xc:#404040",
                                  "-fill",
                                  "white",
                                  "-draw",
                                  "rectangle 100,80 800,280",
                                  "-fill",
                                  "black",
                                  "-font",
                                  "DejaVu-Sans",
                                  "-pointsize",
                                  "24",
                                  "-annotate",
                                  "+120+130",
                                  "Alpha bravo charlie delta",
                                  "-annotate",
                                  "+120+180",
                                  "Echo foxtrot golf hotel 123",
                                  "-fill",
                                  "#101010",
                                  "-draw",
                                  "rectangle 900,300 1500,420",
                                  "-fill",
                                  "#e0e0e0",
                                  "-annotate",
                                  "+920+350",
                                  "India juliet kilo lima",
                                  file});
    // Converting to RGB32 gives this screen one fixed pixel format however the PNG was stored; the
    // truth lists the two lines of the white panel first, then the line of the dark one.
    QImage image(file);
    return {"panels-convert", "panels", image.convertToFormat(QImage::Format_RGB32),
            "Alpha bravo charlie delta\nEcho foxtrot golf hotel 123\nIndia juliet kilo lima"};
}

// A window of lines: a title bar and a body, light or dark.
void window(Canvas& c, const QRect& r, bool dark, const QString& title, const QStringList& body,
            int size) {
    // Ground, title bar and ink all follow the dark flag, so a dark window always gets kLightInk
    // and a light one always gets kInk.
    const QColor ground = dark ? QColor(0x24, 0x24, 0x24) : QColor(0xfa, 0xfa, 0xfa);
    const QColor bar = dark ? QColor(0x30, 0x30, 0x30) : QColor(0xeb, 0xeb, 0xeb);
    const QColor ink = dark ? kLightInk : kInk;
    c.fill(r, ground, 8);
    // The bar is filled with the same third argument as the body, then a plain strip from 26 to 34
    // px repaints its lower 8 px without it, so that argument's effect holds only at the top.
    c.fill(QRect(r.x(), r.y(), r.width(), 34), bar, 8);
    c.fill(QRect(r.x(), r.y() + 26, r.width(), 8), bar);
    c.text(r.x() + 14, r.y() + 22, title, pixelFont("DejaVu Sans", size, true), ink);
    // The first body line sits below the 34 px bar by the font size plus 12; at size 14 that is 60
    // px under the window's top.
    int y = r.y() + 34 + size + 12;
    for (const QString& line : body) {
        c.text(r.x() + 16, y, line, pixelFont("DejaVu Sans", size), ink);
        // Integer step of one and a half sizes plus 2: size 14 gives 21 + 2 = 23 px, so the first
        // window's four lines land at 80, 103, 126 and 149, inside its bottom at 210.
        y += size * 3 / 2 + 2;
    }
}

// Light and dark windows on a desktop, one below the other's side.
Screen desktop(int scale) {
    Canvas c({1100, 470}, scale, QColor(0x6b, 0x7b, 0x8c));
    window(c, {30, 20, 520, 190}, false, "Project notes",
           {"The release is planned for the second week.", "Translations are due on Friday.",
            "Open questions go to the mailing list.", "Remember to update the screenshots."},
           14);
    // This window starts at x 560, past the first one's right edge at 550, and at y 225, below its
    // bottom at 210, so the two never overlap.
    window(c, {560, 225, 520, 230}, true, "Build output",
           {"Configuring done in 0.8 seconds", "Building the recognition library",
            "Linking the command-line tool", "All 214 tests passed",
            "Installed into the staging folder"},
           14);
    return c.finish(QStringLiteral("panels-desktop@%1x").arg(scale), "panels");
}

// A light menu open on a black backdrop, shortcuts to the right of the items.
Screen menuOnBlack() {
    Canvas c({420, 300}, 1, Qt::black);
    c.fill({40, 20, 300, 262}, QColor(0xf6, 0xf5, 0xf4), 6);
    const QFont f = pixelFont("DejaVu Sans", 14);
    const QColor dim(0x77, 0x76, 0x7b);
    const QList<QPair<QString, QString>> items = {{"New Window", "Ctrl+N"},
                                                  {"Open File", "Ctrl+O"},
                                                  {"Save", "Ctrl+S"},
                                                  {"Save As", "Shift+Ctrl+S"},
                                                  {"", ""},
                                                  {"Print", "Ctrl+P"},
                                                  {"Close Window", "Ctrl+W"},
                                                  {"Quit", "Ctrl+Q"}};
    // An empty pair is a separator drawn 12 px above the running y, advancing 10 instead of 30:
    // after Save As at 138 the line sits at 156, Print follows at 178, and Quit at 238 stays
    // inside the panel's bottom at 282.
    int y = 48;
    for (const auto& [item, key] : items) {
        if (item.isEmpty()) {
            c.separator(48, 332, y - 12, QColor(0xd0, 0xd0, 0xd0));
            y += 10;
            continue;
        }
        c.text(56, y, item, f, kInk);
        // Each shortcut is right-aligned to x 324 by subtracting its measured width, 16 px short
        // of the panel's right edge at 340.
        c.more(324 - QFontMetrics(f).horizontalAdvance(key), y, key, f, dim);
        y += 30;
    }
    return c.finish("panels-menu-on-black", "panels");
}

// An application stacked of a dark header, light content, a grey toolbar and a blue footer.
Screen stacked(int scale) {
    Canvas c({760, 330}, scale, QColor(0x40, 0x40, 0x40));
    // The four bands touch without gaps: header 16 to 60, toolbar 60 to 104, content 104 to 264
    // and footer 264 to 304.
    c.fill({20, 16, 720, 44}, QColor(0x2d, 0x2d, 0x2d));
    c.text(36, 44, "Inbox - 3 unread messages", pixelFont("DejaVu Sans", 15, true), kLightInk);
    c.fill({20, 60, 720, 44}, QColor(0xd8, 0xd8, 0xd8));
    c.text(36, 88, "Reply", pixelFont("DejaVu Sans", 13), kInk);
    c.more(110, 88, "Forward", pixelFont("DejaVu Sans", 13), kInk);
    c.more(200, 88, "Archive", pixelFont("DejaVu Sans", 13), kInk);
    c.fill({20, 104, 720, 160}, Qt::white);
    const QFont body = pixelFont("DejaVu Sans", 13);
    c.text(36, 134, "Hello team, the meeting moves to Thursday at ten.", body, kInk);
    c.text(36, 158, "Please bring the figures for the third quarter.", body, kInk);
    c.text(36, 182, "The room on the second floor is booked for us.", body, kInk);
    c.text(36, 222, "Best regards, Maria", body, kInk);
    c.fill({20, 264, 720, 40}, QColor(0x1c, 0x71, 0xd8));
    c.text(36, 289, "Connected to mail.example.org", pixelFont("DejaVu Sans", 12), Qt::white);
    return c.finish(QStringLiteral("panels-stacked@%1x").arg(scale), "panels");
}

// Cards of either polarity and light text straight on the backdrop.
Screen cards() {
    Canvas c({900, 300}, 1, QColor(0x40, 0x40, 0x40));
    // The heading is drawn straight on the grey ground; the light card then spans y 60 to 156 and
    // the dark card 170 to 266, on opposite sides.
    c.text(30, 36, "Today", pixelFont("DejaVu Sans", 18, true), QColor(0xf0, 0xf0, 0xf0));
    c.fill({30, 60, 400, 96}, QColor(0xf2, 0xf2, 0xf2), 10);
    c.text(50, 92, "Weather in Lisbon", pixelFont("DejaVu Sans", 15, true), kInk);
    c.text(50, 122, "Sunny, 24 degrees, light wind", pixelFont("DejaVu Sans", 14), kInk);
    c.fill({460, 170, 410, 96}, QColor(0x12, 0x12, 0x12), 10);
    c.text(480, 202, "Next alarm", pixelFont("DejaVu Sans", 15, true), kLightInk);
    c.text(480, 232, "Tomorrow at 6:45 for the early train", pixelFont("DejaVu Sans", 14),
           kLightInk);
    return c.finish("panels-cards", "panels");
}

} // namespace

std::vector<Screen> panelScreens() {
    std::vector<Screen> screens;
    // The ImageMagick case comes first, but only when convert produced a readable image.
    Screen reported = convertCase();
    if (!reported.image.isNull())
        screens.push_back(std::move(reported));
    screens.push_back(desktop(1));
    screens.push_back(desktop(2));
    screens.push_back(menuOnBlack());
    screens.push_back(stacked(1));
    screens.push_back(cards());
    return screens;
}
