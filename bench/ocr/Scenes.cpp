// SPDX-License-Identifier: Apache-2.0
#include "Scenes.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

namespace {

// Ten prose lines drawn by paragraph(). textScreen() also reuses them as its word supply, cycling
// through them by index modulo the list size.
const QStringList kParagraph = {
    "Lettrix copies the text shown in any part of the screen. Press the",
    "shortcut, drag a rectangle around the words you want, and let go.",
    "The region is captured, enlarged when it is small, sharpened, and",
    "read by the recognition engine. The lines are put in reading order",
    "and placed on the clipboard as plain text, ready to paste anywhere.",
    "A short banner confirms the copy, or says that nothing was found.",
    "Nothing leaves your computer: recognition runs on your own machine,",
    "and the last capture is kept only in a private temporary folder.",
    "You can change the shortcut at any time in the General settings,",
    "and turn off the dark veil that covers the screen while selecting.",
};

// Forty lines, blank ones included. The blank lines are drawn as empty rows, which code() sizes
// its canvas for, but truthOf() drops them from the expected text.
const QStringList kCode = {
    "#include <algorithm>",
    "#include <vector>",
    "",
    "namespace geometry {",
    "",
    "struct Point {",
    "    double x = 0.0;",
    "    double y = 0.0;",
    "};",
    "",
    "// Returns the points sorted by distance from the origin.",
    "std::vector<Point> sortedByDistance(std::vector<Point> points) {",
    "    auto distance = [](const Point& p) { return p.x * p.x + p.y * p.y; };",
    "    std::sort(points.begin(), points.end(),",
    "              [&](const Point& a, const Point& b) {",
    "                  return distance(a) < distance(b);",
    "              });",
    "    return points;",
    "}",
    "",
    "int countInside(const std::vector<Point>& points, double radius) {",
    "    int count = 0;",
    "    for (const Point& p : points) {",
    "        if (p.x * p.x + p.y * p.y <= radius * radius)",
    "            ++count;",
    "    }",
    "    return count;",
    "}",
    "",
    "double area(const std::vector<Point>& polygon) {",
    "    double sum = 0.0;",
    "    for (size_t i = 0; i < polygon.size(); ++i) {",
    "        const Point& a = polygon[i];",
    "        const Point& b = polygon[(i + 1) % polygon.size()];",
    "        sum += a.x * b.y - b.x * a.y;",
    "    }",
    "    return sum / 2.0;",
    "}",
    "",
    "} // namespace geometry",
};

// Lines containing a '$' after the prompt prefix are split by terminal() into a bold green prompt
// and a plain command. All other lines are drawn in one colour.
const QStringList kTerminal = {
    "alex@workstation:~/src/lettrix$ git status --short",
    " M src/ocr/OCRService.cpp",
    "?? bench/ocr/",
    "alex@workstation:~/src/lettrix$ ls -l build",
    "total 2184",
    "-rw-r--r-- 1 alex alex   28114 Mar  3 10:12 CMakeCache.txt",
    "drwxr-xr-x 4 alex alex    4096 Mar  3 10:14 bench",
    "-rwxr-xr-x 1 alex alex 2187320 Mar  3 10:15 lettrix",
    "drwxr-xr-x 6 alex alex    4096 Mar  3 10:14 src",
    "alex@workstation:~/src/lettrix$ df -h /home",
    "Filesystem      Size  Used Avail Use% Mounted on",
    "/dev/nvme0n1p3  456G  212G  221G  49% /home",
};

// A pixel size rather than a point size keeps glyph height fixed in logical pixels whatever the
// screen DPI. At scale 2 the canvas's device pixel ratio doubles it in device pixels.
QFont font(const QString& family, int pixelSize, bool bold = false) {
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// The backing image is logical size times scale, and the device pixel ratio lets painters keep
// using logical coordinates. For example, {330, 26} at scale 2 gives a 660x52 image while text is
// still placed within 330x26.
QImage canvas(QSize logical, int scale, const QColor& background) {
    QImage image(logical * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(background);
    return image;
}

// Lines drawn one under the other from (x, y), y being the first baseline.
void drawLines(QPainter& p, const QStringList& lines, const QFont& f, const QColor& color, int x,
               int y, int lineHeight) {
    // A lineHeight of 0 puts every line on the same baseline. Callers pass 0 only with a single
    // line.
    p.setFont(f);
    p.setPen(color);
    for (const QString& line : lines) {
        p.drawText(x, y, line);
        y += lineHeight;
    }
}

// Lines that are empty or only whitespace are dropped, and runs of whitespace inside a line
// collapse to one space. So "    double x = 0.0;" becomes "double x = 0.0;", and the terminal's
// aligned columns become single-spaced.
QString truthOf(const QStringList& lines) {
    QStringList kept;
    for (const QString& line : lines) {
        if (!line.trimmed().isEmpty())
            kept << line.simplified();
    }
    return kept.join('\n');
}

// One line with its baseline at 18 inside a 26 px high strip, 6 px from the left edge.
Scene label(int scale) {
    const QString text = "Automatically check for updates every week";
    QImage image = canvas({330, 26}, scale, QColor(0xf6, 0xf5, 0xf4));
    QPainter p(&image);
    drawLines(p, {text}, font("DejaVu Sans", 13), QColor(0x2e, 0x34, 0x36), 6, 18, 0);
    return {"label", "label", scale, image, text};
}

Scene paragraph(int scale, bool dark) {
    QImage image = canvas({600, 200}, scale, dark ? QColor(0x24, 0x24, 0x24) : Qt::white);
    QPainter p(&image);
    drawLines(p, kParagraph, font("DejaVu Sans", 12),
              dark ? QColor(0xde, 0xdd, 0xda) : QColor(0x24, 0x1f, 0x31), 8, 17, 19);
    const QString kind = dark ? "paragraph-dark" : "paragraph";
    return {kind, kind, scale, image, truthOf(kParagraph)};
}

Scene code(int scale) {
    // The height allows 15 px for each of the 40 code lines plus 12 px, matching the 15 px line
    // step below.
    QImage image = canvas({560, 40 * 15 + 12}, scale, QColor(0xfa, 0xfa, 0xfa));
    QPainter p(&image);
    drawLines(p, kCode, font("DejaVu Sans Mono", 12), QColor(0x38, 0x3a, 0x42), 8, 16, 15);
    return {"code", "code", scale, image, truthOf(kCode)};
}

Scene terminal(int scale) {
    // Twelve rows at 17 px plus 14 px. The last baseline is 18 + 11*17 = 205 of 218.
    QImage image = canvas({520, 12 * 17 + 14}, scale, QColor(0x1e, 0x1e, 0x1e));
    QPainter p(&image);
    const QFont mono = font("DejaVu Sans Mono", 13);
    int y = 18;
    for (const QString& line : kTerminal) {
        // The prompt split is taken only when the '$' is not the first character; other lines go
        // through the plain branch.
        const int prompt = line.indexOf('$');
        if (line.startsWith("alex@") && prompt > 0) {
            p.setFont(font("DejaVu Sans Mono", 13, true));
            p.setPen(QColor(0x8a, 0xe2, 0x34));
            p.drawText(6, y, line.left(prompt + 1));
            // The painter still holds the bold font here, so the advance is measured in the same
            // font the prompt was drawn in. The command therefore starts right where the prompt
            // ends.
            const int x = 6 + p.fontMetrics().horizontalAdvance(line.left(prompt + 1));
            p.setFont(mono);
            p.setPen(QColor(0xd3, 0xd7, 0xcf));
            p.drawText(x, y, line.mid(prompt + 1));
        } else {
            drawLines(p, {line}, mono, QColor(0xd3, 0xd7, 0xcf), 6, y, 0);
        }
        y += 17;
    }
    return {"terminal", "terminal", scale, image, truthOf(kTerminal)};
}

// A light dialog whose default button holds white text on blue.
Scene dialog(int scale) {
    QImage image = canvas({420, 150}, scale, QColor(0xfa, 0xfa, 0xfa));
    QPainter p(&image);
    // Antialiasing smooths the buttons' rounded corners; text antialiasing comes from the fonts'
    // style strategy.
    p.setRenderHint(QPainter::Antialiasing);
    drawLines(p, {"Save changes to the document?"}, font("DejaVu Sans", 14, true),
              QColor(0x24, 0x1f, 0x31), 20, 32, 0);
    drawLines(p, {"Your changes will be lost if you close it now.", "This cannot be undone."},
              font("DejaVu Sans", 12), QColor(0x5e, 0x5c, 0x64), 20, 58, 18);
    const QFont buttonFont = font("DejaVu Sans", 12, true);
    // Each button is a rounded rectangle with 6 px radii filled with its colour, and its label is
    // centred inside the same rectangle.
    auto button = [&](QRect r, const QString& text, QColor fill, QColor ink) {
        QPainterPath path;
        path.addRoundedRect(r, 6, 6);
        p.fillPath(path, fill);
        p.setFont(buttonFont);
        p.setPen(ink);
        p.drawText(r, Qt::AlignCenter, text);
    };
    button({20, 104, 110, 30}, "Discard", QColor(0xe0, 0xdf, 0xdd), QColor(0x24, 0x1f, 0x31));
    button({170, 104, 100, 30}, "Cancel", QColor(0xe0, 0xdf, 0xdd), QColor(0x24, 0x1f, 0x31));
    button({290, 104, 110, 30}, "Save", QColor(0x35, 0x84, 0xe4), Qt::white);
    // The three button labels sit on one row, so the expected text joins them with single spaces
    // on one line.
    const QString truth = "Save changes to the document?\n"
                          "Your changes will be lost if you close it now.\n"
                          "This cannot be undone.\n"
                          "Discard Cancel Save";
    return {"dialog", "dialog", scale, image, truth};
}

} // namespace

// Six scenes per scale, all at 1x before any at 2x, for twelve in total. The name is rebuilt from
// kind and scale, giving for instance "paragraph-dark@2x".
std::vector<Scene> makeScenes() {
    std::vector<Scene> scenes;
    for (int scale : {1, 2}) {
        for (Scene s : {label(scale), paragraph(scale, false), paragraph(scale, true), code(scale),
                        terminal(scale), dialog(scale)}) {
            // s is a copy from the initializer list, so it can be renamed and moved into the
            // vector.
            s.name = QStringLiteral("%1@%2x").arg(s.kind).arg(scale);
            scenes.push_back(std::move(s));
        }
    }
    return scenes;
}

// Drawn only at scale 1. Rows are added while (i+1)*20 fits the height, so a height of 100 yields
// five lines.
Scene textScreen(QSize size) {
    QImage image = canvas(size, 1, Qt::white);
    QPainter p(&image);
    QStringList lines;
    for (int i = 0; (i + 1) * 20 <= size.height(); ++i) {
        QString line;
        // Paragraph lines are appended, starting one further along for each row, until the line
        // has at least width/8 characters. At width 800 that means 100 characters, more than the
        // row can hold, so it is then cut down.
        for (int j = 0; line.size() < size.width() / 8; ++j)
            line += kParagraph[(i + j) % kParagraph.size()] + ' ';
        // Up to the last word that fits.
        const QFontMetrics metrics(font("DejaVu Sans", 14));
        // Words are dropped from the end until the line fits the width minus 20 px, leaving 10 px
        // of margin on each side. The first pass only removes the trailing space added above.
        while (metrics.horizontalAdvance(line) > size.width() - 20)
            line = line.left(line.lastIndexOf(' '));
        lines << line;
    }
    drawLines(p, lines, font("DejaVu Sans", 14), QColor(0x24, 0x1f, 0x31), 10, 16, 20);
    // The truth is built from the trimmed rows, so it matches what was drawn.
    return {"screen", "screen", 1, image, truthOf(lines)};
}

std::vector<Scene> makeScriptScenes() {
    // The kind is also the scene's kind, and the family names the font used to draw that script.
    struct Text {
        QString kind;
        QString family;
        QStringList lines;
    };
    const QList<Text> texts = {
        {"eng",
         "DejaVu Sans",
         {"The program copies the text shown in any part of the screen.",
          "Press the shortcut and drag a rectangle around the words.",
          "The recognised text is placed on the clipboard for you.",
          "Everything runs on your own computer without a network."}},
        {"rus",
         "DejaVu Sans",
         {"Программа копирует текст из любой части экрана.",
          "Нажмите сочетание клавиш и выделите нужную область.",
          "Распознанный текст попадает в буфер обмена.",
          "Съешь же ещё этих мягких французских булок, да выпей чаю."}},
        {"deu",
         "DejaVu Sans",
         {"Die Größe des Fensters lässt sich jederzeit ändern.",
          "Über die Einstellungen wählen Sie eine neue Tastenkombination.",
          "Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich.",
          "Schließen Sie das Programm, bevor Sie es aktualisieren."}},
        {"fra",
         "DejaVu Sans",
         {"Le texte reconnu est copié dans le presse-papiers.",
          "Voix ambiguë d'un cœur qui au zéphyr préfère les jattes de kiwis.",
          "Les réglages sont enregistrés à chaque modification.",
          "Déplacez la fenêtre où vous voulez sur l'écran."}},
        {"chi_sim",
         "Noto Sans CJK SC",
         {"这个程序可以复制屏幕上任何位置的文字。", "按下快捷键，然后拖动鼠标选择区域。",
          "识别出来的文字会自动放到剪贴板上。", "所有处理都在你自己的电脑上完成。"}},
        {"chi_tra",
         "Noto Sans CJK TC",
         {"這個程式可以複製螢幕上任何位置的文字。", "按下快速鍵，然後拖曳滑鼠選擇區域。",
          "辨識出來的文字會自動放到剪貼簿上。", "所有處理都在你自己的電腦上完成。"}},
        {"jpn",
         "Noto Sans CJK JP",
         {"このプログラムは画面上の文字をコピーします。",
          "ショートカットを押して、範囲を選択してください。",
          "認識された文字はクリップボードに入ります。",
          "すべての処理はあなたのコンピューターで行われます。"}},
        {"kor",
         "Noto Sans CJK KR",
         {"이 프로그램은 화면에 보이는 글자를 복사합니다.",
          "단축키를 누르고 원하는 영역을 선택하세요.", "인식된 글자는 클립보드에 저장됩니다.",
          "모든 처리는 사용자의 컴퓨터에서 이루어집니다."}},
    };
    std::vector<Scene> scenes;
    for (int scale : {1, 2}) {
        // The paragraph, then its first line alone: a selection of one line has no rows to
        // spare for finding its script.
        for (const bool oneLine : {false, true}) {
            for (const Text& t : texts) {
                // In the one-line pass only the first line is kept.
                const QStringList lines = oneLine ? t.lines.mid(0, 1) : t.lines;
                const QFont f = font(t.family, 14);
                const QFontMetrics metrics(f);
                // The canvas is as wide as the widest line plus 12 px on each side.
                int width = 0;
                for (const QString& line : lines)
                    width = std::max(width, metrics.horizontalAdvance(line));
                // Four extra pixels are added to the font's own line spacing. The height is that
                // step per line plus 6 px above and below.
                const int lineHeight = metrics.lineSpacing() + 4;
                QImage image = canvas({width + 24, lineHeight * int(lines.size()) + 12}, scale,
                                      QColor(0xfa, 0xfa, 0xfa));
                QPainter p(&image);
                // A first baseline of 6 + ascent puts the top of the tallest glyphs about 6 px
                // below the canvas edge.
                drawLines(p, lines, f, QColor(0x24, 0x1f, 0x31), 12, 6 + metrics.ascent(),
                          lineHeight);
                // Painting is ended before the image is copied into the scene.
                p.end();
                // Names take the form "eng@1x" or "rus-line@2x". The expected text joins the lines
                // as drawn, without truthOf(). The order is scale, then full paragraph before
                // single line, then script, giving 2*2*8 = 32 scenes.
                scenes.push_back({QStringLiteral("%1%2@%3x")
                                      .arg(t.kind, oneLine ? QStringLiteral("-line") : QString())
                                      .arg(scale),
                                  t.kind, scale, image, lines.join('\n')});
            }
        }
    }
    return scenes;
}
