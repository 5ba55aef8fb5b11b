// SPDX-License-Identifier: Apache-2.0
#include "LettrixProcess.h"

#include "common/Settings.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QSettings>
#include <QTest>

// Runs the lettrix binary as a child process inside its own home, either a new temporary directory
// or a given one that two instances can share, and collects what it writes to stderr.
// environment() points HOME and the XDG directories into that home and asks Qt to prefix each log
// line with a boot-clock time, and start() launches the app in it. readLog() runs when stderr has
// data and again in lines(), find(), waitFor() and stop(). It cuts the stream into lines and moves
// each "[seconds] " prefix into the times list, which stays as long as log and holds -1 where no
// time was parsed.
LettrixProcess::LettrixProcess(const QString& home, bool firstStart) {
    const bool fresh = home.isEmpty();
    if (fresh) {
        ownDir = std::make_unique<QTemporaryDir>();
        homeDir = ownDir->path();
    } else {
        homeDir = home;
    }
    for (const QString& sub : {QStringLiteral("run"), QStringLiteral("config"),
                               QStringLiteral("data"), QStringLiteral("cache")})
        QDir(homeDir).mkpath(sub);
    // XDG runtime directories are expected to be owner-only (0700); mkpath alone leaves them with
    // the umask's mode.
    QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Only a new home gets the setting; a shared home keeps whatever the earlier process wrote
    // there.
    if (fresh && !firstStart) {
        QSettings settings(configDir() + QStringLiteral("/Lettrix/Lettrix.conf"),
                           QSettings::IniFormat);
        settings.setValue(Settings::NoTrayNoticeShownKey, true);
    }
}

LettrixProcess::~LettrixProcess() {
    stop();
}

QProcessEnvironment LettrixProcess::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), homeDir);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configDir());
    env.insert(QStringLiteral("XDG_DATA_HOME"), homeDir + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), homeDir + QStringLiteral("/cache"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("lettrix.*=true"));
    // Stamped with the monotonic clock, so that the time a line was written can be
    // compared with our own clock.
    env.insert(QStringLiteral("QT_MESSAGE_PATTERN"),
               QStringLiteral("[%{time boot}] %{category}: %{message}"));
    // The app must manage the engine's threads by itself, as when started from a menu.
    env.remove(QStringLiteral("OMP_THREAD_LIMIT"));
    // Removed so that a platform plugin chosen for the test runner, such as offscreen, does not
    // carry over to the app.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return env;
}

bool LettrixProcess::start(const QStringList& arguments,
                           const std::optional<QProcessEnvironment>& env) {
    proc = std::make_unique<QProcess>();
    proc->setProcessEnvironment(env.value_or(environment()));
    proc->setProcessChannelMode(QProcess::SeparateChannels);
    // Only stderr carries the log; stdout goes to the null device so that an unread pipe can never
    // fill up and block the app.
    proc->setStandardOutputFile(QProcess::nullDevice());
    // The signal only fires while an event loop runs, for example inside waitFor's qWait; lines
    // written between those calls are picked up by the explicit readLog calls.
    QObject::connect(proc.get(), &QProcess::readyReadStandardError, [this] { readLog(); });
    proc->start(QStringLiteral(LETTRIX_BINARY), arguments);
    return proc->waitForStarted(10000);
}

void LettrixProcess::stop() {
    if (!proc || proc->state() == QProcess::NotRunning)
        return;
    // Asks the app to quit on its own first; it is killed only if it is still running after 10 s.
    // The final readLog collects the lines it wrote while shutting down.
    proc->terminate();
    if (!proc->waitForFinished(10000)) {
        proc->kill();
        proc->waitForFinished(5000);
    }
    readLog();
}

void LettrixProcess::readLog() {
    if (!proc)
        return;
    // partial keeps the bytes after the last newline, so a line split across two reads is
    // completed on the next call.
    partial += proc->readAllStandardError();
    qsizetype end;
    while ((end = partial.indexOf('\n')) >= 0) {
        QString line = QString::fromUtf8(partial.left(end));
        partial.remove(0, end + 1);
        qint64 at = -1;
        const qsizetype close = line.indexOf(QStringLiteral("] "));
        // For "[12.3456] lettrix.app: hi", close is 8, seconds is 12.3456, at becomes 12346 ms and
        // the line kept is "lettrix.app: hi". A line without the prefix is kept whole, with time
        // -1.
        if (line.startsWith(QLatin1Char('[')) && close > 0) {
            bool ok = false;
            const double seconds = line.mid(1, close - 1).trimmed().toDouble(&ok);
            if (ok)
                at = qint64(seconds * 1000.0 + 0.5);
            line.remove(0, close + 2);
        }
        log << line;
        times << at;
    }
}

QStringList LettrixProcess::lines() {
    readLog();
    return log;
}

int LettrixProcess::find(const QRegularExpression& pattern, int from) {
    readLog();
    // A negative `from` is treated as 0.
    for (int i = std::max(0, from); i < log.size(); ++i) {
        if (pattern.match(log[i]).hasMatch())
            return i;
    }
    return -1;
}

QRegularExpression LettrixProcess::line(const char* category, const char* text,
                                        const QString& rest) {
    // The whole of category, text and rest is escaped, so rest is matched literally too. Only the
    // start is anchored, so anything may follow.
    return QRegularExpression(QLatin1Char('^') +
                              QRegularExpression::escape(QString::fromUtf8(category) +
                                                         QStringLiteral(": ") +
                                                         QString::fromUtf8(text) + rest));
}

int LettrixProcess::waitFor(const QRegularExpression& pattern, int from, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    int found;
    // Polls every 20 ms. qWait runs the event loop, so stderr keeps being read while the test
    // waits.
    while ((found = find(pattern, from)) < 0 && !deadline.hasExpired()) {
        // Once the app has exited, no new lines can arrive: one last search replaces waiting out
        // the rest of the timeout.
        if (proc && proc->state() == QProcess::NotRunning)
            return find(pattern, from);
        QTest::qWait(20);
    }
    return found;
}
