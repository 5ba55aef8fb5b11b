// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "ocr/TextRecognizer.h"

#include <QRectF>
#include <vector>

// Arranges recognised fragments into lines the way a reader of left-to-right,
// top-to-bottom text reads them. Only the boxes are looked at (normalised, origin
// top-left, y down).
namespace ocr {

using Line = std::vector<const Observation*>;

// Same row: the vertical centres differ by strictly less than half the smaller height.
bool onSameRow(const QRectF& a, const QRectF& b);

// Whether a is read before b: by left edge within a row, otherwise the higher one first.
// Not transitive in general, so the sort below is spelled out rather than left to std.
bool isReadBefore(const QRectF& a, const QRectF& b);

// Every observation exactly once, lines top first, each line non-empty. The lines point
// into observations, which must outlive them.
std::vector<Line> linesInReadingOrder(const std::vector<Observation>& observations);

} // namespace ocr
