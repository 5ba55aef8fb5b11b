// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <vector>

// Screen-like images with the text they show, drawn with Qt in the DejaVu fonts.
struct Scene {
    QString name;  // kind and scale, "paragraph@1x"
    QString kind;  // "paragraph"
    int scale = 1; // device pixels per logical pixel
    QImage image;
    QString truth; // the lines a reader sees, joined by line feeds
};

// Every kind at 1x and at 2x.
std::vector<Scene> makeScenes();

// A short paragraph in each script we read (and English, to compare with), and its first
// line alone ("rus-line@1x"), at 1x and 2x;
// kind is the script's model name ("rus", "chi_sim", ...).
std::vector<Scene> makeScriptScenes();

// A screen of the given size filled with lines of 14 px text.
Scene textScreen(QSize size);
