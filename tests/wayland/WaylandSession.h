// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QStringList>
#include <functional>

// The headless session the test runs in (scripts/with-sway) and the input devices of
// its own that tests drive it with.
namespace WaylandSession {

// Whether the test runs in a Wayland session at all.
bool running();

// The bounding box of every screen, in logical pixels.
QRect layout();

// Puts a pointer and a keyboard in the seat for the rest of the test, and waits until
// this process has them; later clients get them when they connect. Called by the
// functions below; a test that starts other clients calls it first.
bool holdDevices();

// Runs the virtual pointer with these actions (see tests/wayland/tools); false, with a
// warning, when it fails.
bool pointer(const QStringList& actions);
bool drag(QPointF from, QPointF to);
// Runs the virtual pointer with the actions before, then meanwhile while its device stays
// as they left it (a button held), then the actions after with the same device; false
// when a step fails or meanwhile answers false.
bool pointerWhile(const QStringList& before, const std::function<bool()>& meanwhile,
                  const QStringList& after);
bool click(QPointF at, bool right = false);

// Presses each combo ("Escape", "shift+super+9") on the virtual keyboard.
bool keys(const QStringList& combos);

// Has headless sway paint an output again, whole: it repaints only where it sees damage,
// and a client's first picture on an output is not always counted as such, which leaves
// the output showing what was there before. Setting the output's scale again, to the
// same value, is.
bool repaint(const QString& outputName);

// What an output shows now, at its device resolution (repainted first), taken by a program outside
// this one; null when that fails.
QImage outputPicture(const QString& outputName);
// The same without the repaint, which has sway take the pointer off the surfaces and put
// it back: a button held over them is then lost, its release never delivered.
QImage outputPictureAsDrawn(const QString& outputName);
// What the layout shows now in `logical` (logical pixels), at the highest device
// resolution of the outputs it covers (each repainted first); null when that fails. Far
// quicker than a whole output for a test that polls a small spot.
QImage regionPicture(const QRect& logical);
// The outputs on which the compositor shows a window of this title, sorted: it is
// placed there and gets that output's input.
QStringList outputsShowing(const QString& title);
// Whether every window of this title is full screen on its output, and there is one.
bool allFullScreen(const QString& title);
// The window that has the keyboard focus, as "id title"; empty when none has.
QString focusedWindow();
// Whether that picture has colour at devicePixel: a window is on its output.
bool outputShows(const QString& outputName, QPoint devicePixel, QRgb colour);

} // namespace WaylandSession
