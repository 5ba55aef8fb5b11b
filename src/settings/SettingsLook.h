// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// The fonts and text colours the settings pages share. Sizes are in pixels so that
// the pages look the same on every DPI setting.
namespace SettingsLook {

QFont font(int pixelSize, QFont::Weight weight = QFont::Normal);

// A label in the given font; secondary labels use the muted text colour.
QLabel* label(const QString& text, int pixelSize, QFont::Weight weight = QFont::Normal,
              bool secondary = false, QWidget* parent = nullptr);

// Gives a label the muted text colour of descriptions and hints.
void makeSecondary(QLabel* label);

// A thin horizontal line between sections.
QWidget* divider(QWidget* parent = nullptr);

} // namespace SettingsLook
