// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QByteArray>
#include <QString>

// Small helpers for what the log lines report: durations and text sizes.
namespace Log {
// Seconds on a monotonic clock, for measuring how long something took.
double now();
// A duration as the log lines print it: seconds with three decimals.
QByteArray seconds(double value);
// Characters as the user sees them (grapheme clusters), not UTF-16 units.
qsizetype graphemeCount(const QString& text);
} // namespace Log
