// SPDX-License-Identifier: Apache-2.0
#include "Board.h"

// Each board becomes three arguments: "--panel", then "x,y,width,height,dark|light,pixelSize",
// then its lines joined by '|'. For example, kLightPrimary gives "1500,80,620,130,light,16".
bool showBoards(QProcess& process, const QList<Board>& boards) {
    QStringList arguments;
    for (const Board& b : boards) {
        arguments << QStringLiteral("--panel")
                  << QStringLiteral("%1,%2,%3,%4,%5,%6")
                         .arg(b.frame.x())
                         .arg(b.frame.y())
                         .arg(b.frame.width())
                         .arg(b.frame.height())
                         .arg(b.dark ? QStringLiteral("dark") : QStringLiteral("light"))
                         .arg(b.pixelSize)
                  << b.lines.join(QLatin1Char('|'));
    }
    // The board's stderr goes to the test's own stderr, so stdout carries only the line read
    // below.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(TEXTBOARD_BINARY), arguments);
    if (!process.waitForStarted(10000))
        return false;
    // Waits up to 20 s per read until one whole line has arrived. The boards count as shown only
    // if that first line, trimmed, is exactly "ready".
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(20000))
            return false;
    }
    return process.readLine().trimmed() == "ready";
}
