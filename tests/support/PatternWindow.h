// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QWidget>

// A borderless window whose every pixel's colour encodes its position, so that an
// offset, a scale or anything drawn over it shows up as a mismatch in a capture.
inline QColor patternAt(int x, int y) {
    return QColor(x % 256, y % 256, ((x / 256) * 40 + (y / 256) * 90) % 256);
}

class PatternWindow : public QWidget {
public:
    explicit PatternWindow(const QRect& geometry)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint) {
        image = QImage(geometry.size(), QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixelColor(x, y, patternAt(x, y));
        setGeometry(geometry);
    }
    QImage image;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, image); }
};
