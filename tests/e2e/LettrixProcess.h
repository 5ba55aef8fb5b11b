// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

// The real lettrix executable with a home, configuration and runtime directory
// of its own and all log channels on. Its log lines are kept for the test to read.
class LettrixProcess {
public:
    // `home` is shared when given, so that two processes see the same user. A new home
    // records that the no-tray notice was shown: the display has no tray, and the
    // settings window would open over the test's own windows. With `firstStart` it is
    // left empty, as on a user's first start.
    explicit LettrixProcess(const QString& home = QString(), bool firstStart = false);
    ~LettrixProcess();

    QString home() const { return homeDir; }
    QString runtimeDir() const { return homeDir + QStringLiteral("/run"); }
    QString configDir() const { return homeDir + QStringLiteral("/config"); }

    // The environment the app runs in: its own directories, every log channel on.
    QProcessEnvironment environment() const;
    // Starts the app with these arguments, in environment() unless another is given.
    bool start(const QStringList& arguments = {},
               const std::optional<QProcessEnvironment>& env = std::nullopt);
    void stop();
    QProcess& process() { return *proc; }

    // Every log line so far, oldest first, as "category: message".
    QStringList lines();
    // When line `index` was written, in milliseconds of the monotonic clock
    // (CLOCK_MONOTONIC).
    qint64 lineTime(int index) const { return times.value(index, -1); }
    // Index of the first line at or after `from` that matches, or -1.
    int find(const QRegularExpression& pattern, int from = 0);
    // Waits (running the event loop) until a line at or after `from` matches;
    // returns its index, or -1 after `timeoutMs`.
    int waitFor(const QRegularExpression& pattern, int from = 0, int timeoutMs = 30000);

    // A line of the channel `category` ("lettrix.app") that starts with `text` and then
    // `rest`; the texts come from common/LogContract.h.
    static QRegularExpression line(const char* category, const char* text,
                                   const QString& rest = QString());

private:
    void readLog();

    std::unique_ptr<QTemporaryDir> ownDir;
    QString homeDir;
    std::unique_ptr<QProcess> proc;
    QStringList log;
    QList<qint64> times;
    QByteArray partial;
};
