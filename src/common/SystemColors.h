// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QColor>

// The named accent colours, fixed once here so every window uses the same values.
namespace SystemColors {
inline QColor green() {
    return QColor(52, 199, 89);
}
inline QColor red() {
    return QColor(255, 59, 48);
}
inline QColor blue() {
    return QColor(0, 122, 255);
}
inline QColor orange() {
    return QColor(255, 149, 0);
}
} // namespace SystemColors
