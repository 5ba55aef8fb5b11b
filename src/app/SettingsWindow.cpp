// SPDX-License-Identifier: Apache-2.0
#include "SettingsWindow.h"

#include "common/SymbolImage.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace SettingsWindow {

void dress(QWidget& window) {
    // CustomizeWindowHint is set without a maximise hint, so the title bar offers only close and
    // minimise.
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint);
    window.setWindowTitle(QStringLiteral("Lettrix — Settings"));
    window.setWindowIcon(SymbolImage::applicationIcon());
    // Centres using the window's size at the time of the call.
    if (QScreen* screen = currentScreen())
        window.move(centredIn(window.size(), screen->availableGeometry()).topLeft());
}

QRect centredIn(const QSize& size, const QRect& available) {
    // For a 400×300 window and an available area of (0,0) to 1920×1040, QRect's centre is
    // (959,519), and moveCenter puts the top left at (760,370).
    QRect r(QPoint(0, 0), size);
    r.moveCenter(available.center());
    return r;
}

QScreen* currentScreen() {
    // screenAt gives null when the pointer is on no screen; the primary screen is used then.
    if (QScreen* under = QGuiApplication::screenAt(QCursor::pos()))
        return under;
    return QGuiApplication::primaryScreen();
}

} // namespace SettingsWindow
