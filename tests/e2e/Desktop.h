// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QPoint>
#include <QRect>
#include <QStringList>

// What a user does and sees on the test display, through the usual X tools
// (xdotool, xclip), so that the app is driven from outside like any other client.
namespace Desktop {

QString clipboard();
void setClipboard(const QString& text);

// Frames (root-window pixels) of the visible top-level windows with exactly this title.
QList<QRect> visibleWindows(const QString& title);

bool pressKeys(const QString& keys);
// Presses the left button at `from`, moves through the middle to `to` and releases
// there; with `release` false the button stays down at `to`.
bool drag(QPoint from, QPoint to, bool release = true);
bool releaseButton();
// With the button down: moves to `to` and releases there.
bool moveAndRelease(QPoint to);

} // namespace Desktop
