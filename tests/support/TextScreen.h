// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QFont>
#include <QList>
#include <QPainter>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QWidget>

// Known text on a white screen, for a capture to be read against.
struct TextPanel {
    QRect frame; // logical pixels of the screen's window
    QStringList lines;
};

// A screen-filling white window with panels of known text: where a Wayland client
// cannot place a window, a full-screen one still lands on the output it asks for.
// Lines are 16 px DejaVu Sans, 24 px apart, the first one's baseline 32 px into the
// panel and every line 16 px from its left edge.
class TextScreen : public QWidget {
public:
    TextScreen(QScreen* screen, QList<TextPanel> panels)
        : QWidget(nullptr, Qt::FramelessWindowHint), panels(std::move(panels)) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(16);
        p.setFont(font);
        p.setPen(QColor(20, 20, 20));
        for (const TextPanel& panel : panels) {
            int y = panel.frame.y() + 32;
            for (const QString& line : panel.lines) {
                p.drawText(panel.frame.x() + 16, y, line);
                y += 24;
            }
        }
    }

private:
    QList<TextPanel> panels;
};
