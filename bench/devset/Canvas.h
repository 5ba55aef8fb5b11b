// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// One screen of the development set: an image as a capture would give it and the text a
// reader sees in it, lines in reading order joined by line feeds.
struct Screen {
    QString name;   // unique, "panels-convert"
    QString family; // what it tests, "panels"
    QImage image;
    QString truth;
};

// A QFont of family at a pixel size (logical pixels).
QFont pixelFont(const QString& family, int pixelSize, bool bold = false);

// Draws a screen in logical pixels at a scale (device pixels per logical pixel) and keeps
// the truth of the text drawn, in the order it is drawn: draw a screen's text in the order
// a person reads it.
class Canvas {
public:
    Canvas(QSize logical, int scale, const QColor& background);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    QPainter& painter() { return *paint; }

    void fill(const QRect& rect, const QColor& color, int radius = 0);
    // Draws text with its baseline at (x, y) and starts a line of the truth with it;
    // returns the x just after it.
    int text(int x, int y, const QString& text, const QFont& font, const QColor& color);
    // The same, continuing the last line of the truth after a space (the next column of a
    // row, a label after its value).
    int more(int x, int y, const QString& text, const QFont& font, const QColor& color);
    // Text the truth leaves out (it is not part of the test: a mark inside an icon).
    int silent(int x, int y, const QString& text, const QFont& font, const QColor& color);
    // Text centred in rect, starting or continuing a line of the truth.
    void centred(const QRect& rect, const QString& text, const QFont& font, const QColor& color,
                 bool continues = false);

    // UI furniture, none of it text.
    void checkbox(int x, int y, int size, bool checked, const QColor& accent);
    void radio(int x, int y, int size, bool selected, const QColor& accent);
    void chevron(int x, int y, int size, const QColor& color);
    void toggle(int x, int y, int height, bool on, const QColor& accent);
    void separator(int x0, int x1, int y, const QColor& color);
    void avatar(int x, int y, int size, const QColor& color);
    void gear(int x, int y, int size, const QColor& color);
    void pill(const QRect& rect, const QColor& color);
    // A close or remove mark: two crossed strokes.
    void cross(int x, int y, int size, const QColor& color);
    // A button's border.
    void outline(const QRect& rect, const QColor& color, int radius);

    Screen finish(const QString& name, const QString& family);

private:
    QImage image;
    std::unique_ptr<QPainter> paint;
    QStringList lines;
};
