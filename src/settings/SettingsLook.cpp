// SPDX-License-Identifier: Apache-2.0
#include "SettingsLook.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPalette>

namespace SettingsLook {

// Starts from the application font, so the family and other attributes follow the platform, and
// overrides only size and weight. Pixel size rather than point size keeps the height the same on
// every DPI setting.
QFont font(int pixelSize, QFont::Weight weight) {
    QFont f = QApplication::font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

QLabel* label(const QString& text, int pixelSize, QFont::Weight weight, bool secondary,
              QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setFont(font(pixelSize, weight));
    // Plain text, so characters that look like markup are shown as typed rather than read as rich
    // text.
    l->setTextFormat(Qt::PlainText);
    if (secondary)
        makeSecondary(l);
    return l;
}

void makeSecondary(QLabel* label) {
    QPalette p = label->palette();
    QColor c = p.color(QPalette::WindowText);
    // Muting is done through opacity: the palette's own text colour at 60% alpha, so it follows
    // light and dark palettes rather than being a fixed grey.
    c.setAlphaF(0.6);
    p.setColor(QPalette::WindowText, c);
    label->setPalette(p);
}

QWidget* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedHeight(1);
    // A sunken HLine is drawn with the Dark and Light roles, so all three roles get the same 15%
    // alpha text colour; a single thin line shows instead of the style's two-tone bevel.
    QPalette p = line->palette();
    QColor c = p.color(QPalette::WindowText);
    c.setAlphaF(0.15);
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Dark, c);
    p.setColor(QPalette::Light, c);
    line->setPalette(p);
    return line;
}

} // namespace SettingsLook
