#pragma once

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QStringList>
#include <functional>

// Turns the banner channel on and keeps what it writes, with the time each line
// arrived, for as long as it exists.
class LogRecorder {
public:
    struct Line {
        QString text;
        qint64 atMs; // since the recorder was created
    };

    LogRecorder() {
        clock.start();
        current = this;
        QLoggingCategory::setFilterRules(QStringLiteral("lettrix.banner=true"));
        previous = qInstallMessageHandler(&LogRecorder::handle);
    }
    ~LogRecorder() {
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        current = nullptr;
    }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    const QList<Line>& lines() const { return recorded; }
    qint64 now() const { return clock.elapsed(); }

    // The lines that begin with prefix.
    QList<Line> starting(const QString& prefix) const {
        QList<Line> found;
        for (const Line& line : recorded)
            if (line.text.startsWith(prefix))
                found.append(line);
        return found;
    }
    int count(const QString& prefix) const { return int(starting(prefix).size()); }
    bool contains(const QString& text) const {
        for (const Line& line : recorded)
            if (line.text == text)
                return true;
        return false;
    }

    // Called with every banner line as it is written.
    std::function<void(const QString&)> onLine;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (current && context.category && QByteArray(context.category) == "lettrix.banner") {
            current->recorded.append({text, current->clock.elapsed()});
            if (current->onLine)
                current->onLine(text);
            return;
        }
        if (current && current->previous)
            current->previous(type, context, text);
    }

    static inline LogRecorder* current = nullptr;
    QtMessageHandler previous = nullptr;
    QElapsedTimer clock;
    QList<Line> recorded;
};
