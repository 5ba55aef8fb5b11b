// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QList>
#include <QMetaType>
#include <QProcess>
#include <QRect>
#include <QStringList>

// A panel of known text shown on the test display by lettrix-textboard.
struct Board {
    QRect frame; // root-window pixels
    bool dark = false;
    int pixelSize = 16;
    QStringList lines;

    QString text() const { return lines.join(QLatin1Char('\n')); }
};
Q_DECLARE_METATYPE(Board)

// Starts lettrix-textboard with these panels and waits until they are painted.
bool showBoards(QProcess& process, const QList<Board>& boards);
