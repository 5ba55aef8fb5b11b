// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

// The window the settings view lives in: "Lettrix — Settings", titled, closable and
// minimisable but never resized, centred on a screen.
namespace SettingsWindow {

void dress(QWidget& window);

// Where a window of this size stands centred in the usable area of a screen.
QRect centredIn(const QSize& size, const QRect& available);

// The screen the user works on: the one under the pointer, else the primary one.
QScreen* currentScreen();

} // namespace SettingsWindow
