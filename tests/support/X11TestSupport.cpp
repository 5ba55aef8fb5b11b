// SPDX-License-Identifier: Apache-2.0
#include "X11TestSupport.h"

#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

namespace X11TestSupport {

int run(const QString& command) {
    const int status = std::system(command.toLocal8Bit().constData());
    // A shell ended by a signal reports -1 here, as does any status WIFEXITED rejects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int xdotool(const QString& args) {
    return run(QStringLiteral("xdotool ") + args);
}

QString output(const QString& command) {
    QByteArray text;
    if (FILE* pipe = ::popen(command.toLocal8Bit().constData(), "r")) {
        char buffer[4096];
        size_t n;
        // Reads until fread returns zero; when popen fails, text stays empty and the result is an
        // empty string.
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, qsizetype(n));
        ::pclose(pipe);
    }
    return QString::fromLocal8Bit(text);
}

bool setMonitors(const QList<QRect>& monitors) {
    // Forget whatever monitors an earlier layout defined.
    const QStringList existing = output(QStringLiteral("xrandr --listmonitors 2>/dev/null"))
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The listing's first line is a header, so it is skipped.
    for (const QString& line : existing.mid(1)) {
        // " 0: +*M0 1080/285x1200/317+1920+0  screen": the name is the second field,
        // after the flags for automatic (+) and primary (*).
        const QStringList parts = line.simplified().split(QLatin1Char(' '));
        if (parts.size() > 1) {
            QString name = parts[1];
            // Strips the flag characters, so "+*M0" becomes "M0".
            while (name.startsWith(QLatin1Char('+')) || name.startsWith(QLatin1Char('*')))
                name.remove(0, 1);
            run(QStringLiteral("xrandr --delmonitor '%1' >/dev/null 2>&1").arg(name));
        }
    }
    for (int i = 0; i < monitors.size(); ++i) {
        // For QRect(0, 0, 1920, 1080) the spec is "1920/508x1080/285+0+0": 254/960 millimetres per
        // pixel, with the millimetres truncated by integer division.
        const QRect& r = monitors[i];
        // Physical size at about 96 dpi, so that Qt computes a 1x scale.
        const QString spec = QStringLiteral("%1/%2x%3/%4+%5+%6")
                                 .arg(r.width())
                                 .arg(r.width() * 254 / 960)
                                 .arg(r.height())
                                 .arg(r.height() * 254 / 960)
                                 .arg(r.x())
                                 .arg(r.y());
        // The leading * marks the first monitor as primary: "*M0", then "M1", "M2".
        const QString name = (i == 0 ? QStringLiteral("*M%1") : QStringLiteral("M%1")).arg(i);
        // Only the first monitor is tied to the output "screen"; the others get "none".
        const QString output = i == 0 ? QStringLiteral("screen") : QStringLiteral("none");
        // Stops at the first failing call, so the monitors added before it stay defined.
        if (run(QStringLiteral("xrandr --setmonitor '%1' %2 %3 >/dev/null 2>&1")
                    .arg(name, spec, output)) != 0)
            return false;
    }
    return true;
}

} // namespace X11TestSupport
