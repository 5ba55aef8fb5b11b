// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "ocr/EngineLines.h"

#include <QList>
#include <QMetaType>
#include <QString>

// A word as the engine might have read it, for building lines in tests: its left edge, its
// size in pixels and how sure the engine was.
struct Placed {
    QString text;
    int x = 0;
    int width = 0;
    int height = 20;
    double confidence = 96;
};

Q_DECLARE_METATYPE(QList<Placed>)

// A line of words placed left to right, on a page whose text stands 20 pixels high: every
// word centred 40 pixels down.
inline ocr::engine::Line lineOf(const QList<Placed>& placed) {
    ocr::engine::Line line;
    line.model = QStringLiteral("eng");
    for (const Placed& p : placed) {
        line.words.push_back(
            {cv::Rect(p.x, 40 - p.height / 2, p.width, p.height), p.text, p.confidence, true});
    }
    line.box = line.words.front().box;
    for (const ocr::engine::Word& word : line.words)
        line.box |= word.box;
    line.measure();
    return line;
}
