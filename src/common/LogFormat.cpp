// SPDX-License-Identifier: Apache-2.0
#include "LogFormat.h"

#include <QTextBoundaryFinder>
#include <chrono>

namespace Log {

double now() {
    using namespace std::chrono;
    // The steady clock's epoch is arbitrary, so only the difference of two calls means anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

QByteArray seconds(double value) {
    return QByteArray::number(value, 'f', 3);
}

qsizetype graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // Each step to a later boundary closes one grapheme; empty text gives 0, and "e" with a
    // combining accent gives 1.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace Log
