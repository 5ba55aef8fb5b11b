// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QList>
#include <QRect>
#include <QString>

// Helpers for tests that run under the private Xvfb of scripts/with-xvfb.
namespace X11TestSupport {

// Replaces the server's RANDR monitors with these rectangles (root-window pixels);
// the first one is the primary. Call before the QApplication exists, so that Qt
// sees the layout from the start. Returns false when xrandr failed.
bool setMonitors(const QList<QRect>& monitors);

// Runs a command line through the shell and returns its exit status.
int run(const QString& command);

// Runs xdotool with these arguments (keys and the mouse on the test's display) and
// returns its exit status.
int xdotool(const QString& args);

// Runs a command line through the shell and returns what it printed.
QString output(const QString& command);

} // namespace X11TestSupport
