// SPDX-License-Identifier: Apache-2.0
#include "Desktop.h"

#include "support/X11TestSupport.h"

#include <QMap>

using X11TestSupport::output;
using X11TestSupport::run;

namespace Desktop {

QString clipboard() {
    return output(QStringLiteral("timeout 5 xclip -selection clipboard -o 2>/dev/null"));
}

void setClipboard(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    run(QStringLiteral("printf '%s' '%1' | xclip -selection clipboard -i").arg(quoted));
}

QList<QRect> visibleWindows(const QString& title) {
    const QStringList ids =
        output(QStringLiteral("xdotool search --onlyvisible --name '^%1$' 2>/dev/null").arg(title))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QList<QRect> frames;
    for (const QString& id : ids) {
        QMap<QString, int> v;
        const QString shell =
            output(QStringLiteral("xdotool getwindowgeometry --shell %1 2>/dev/null").arg(id));
        for (const QString& line : shell.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList kv = line.split(QLatin1Char('='));
            if (kv.size() == 2)
                v[kv[0]] = kv[1].toInt();
        }
        if (v.contains(QStringLiteral("WIDTH")))
            frames << QRect(v["X"], v["Y"], v["WIDTH"], v["HEIGHT"]);
    }
    return frames;
}

bool pressKeys(const QString& keys) {
    return run(QStringLiteral("xdotool key %1").arg(keys)) == 0;
}

bool drag(QPoint from, QPoint to, bool release) {
    const QPoint mid = (from + to) / 2;
    return run(QStringLiteral("xdotool mousemove %1 %2 mousedown 1 mousemove %3 %4 "
                              "mousemove %5 %6 %7")
                   .arg(from.x())
                   .arg(from.y())
                   .arg(mid.x())
                   .arg(mid.y())
                   .arg(to.x())
                   .arg(to.y())
                   .arg(release ? QStringLiteral("mouseup 1") : QString())) == 0;
}

bool releaseButton() {
    return run(QStringLiteral("xdotool mouseup 1")) == 0;
}

bool moveAndRelease(QPoint to) {
    return run(QStringLiteral("xdotool mousemove %1 %2 mouseup 1").arg(to.x()).arg(to.y())) == 0;
}

} // namespace Desktop
