// SPDX-License-Identifier: Apache-2.0
#include "AutostartLoginItemService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform::x11 {
namespace {

// True for the C0 control range (below 0x20) and for DEL; execValue refuses any path holding one
// of them.
bool isControl(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

// Undoes the escapes of a string value in a desktop entry file.
QString unescapeValue(const QString& raw) {
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        // A backslash as the last character is kept as it is, and an escape not listed below keeps
        // both characters, so "\q" stays "\q". Example: "a\sb\\c" becomes "a b\c".
        if (c != QLatin1Char('\\') || i + 1 == raw.size()) {
            out += c;
            continue;
        }
        // Consumes the escaped character too, so the loop resumes after the pair.
        const QChar next = raw[++i];
        switch (next.unicode()) {
        case 's':
            out += QLatin1Char(' ');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case '\\':
            out += QLatin1Char('\\');
            break;
        default:
            out += c;
            out += next;
            break;
        }
    }
    return out;
}

// The keys of the [Desktop Entry] group with their values as written.
std::optional<QHash<QString, QString>> readEntry(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (file.size() > 64 * 1024)
        return std::nullopt; // not an entry we wrote
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    QHash<QString, QString> keys;
    bool inGroup = false;
    bool seenGroup = false;
    // Each line is taken by value so the carriage return of a CRLF file can be chopped in place.
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.startsWith(QLatin1Char('['))) {
            // Only the first [Desktop Entry] header opens the group; any other group, or a
            // repeated [Desktop Entry], closes it, so keys after a second such header are ignored.
            inGroup = trimmed == QLatin1String("[Desktop Entry]") && !seenGroup;
            seenGroup = seenGroup || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines without '=' and lines that start with '=' (an empty key).
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        // The first occurrence of a key wins; later duplicates are ignored.
        if (!keys.contains(key))
            keys.insert(key, line.mid(eq + 1).trimmed());
    }
    // A file without the group header counts as no entry; a header with no keys gives an empty
    // map.
    if (!seenGroup)
        return std::nullopt;
    return keys;
}

// A missing key reads as an empty string, which is neither true nor false, so an absent Hidden
// does not hide the entry and an absent X-GNOME-Autostart-enabled does not switch it off.
bool isTrue(const QString& value) {
    return value == QLatin1String("true") || value == QLatin1String("1");
}

bool isFalse(const QString& value) {
    return value == QLatin1String("false") || value == QLatin1String("0");
}

// Equal strings match at once; otherwise both are resolved through symlinks and "..", and a path
// that does not exist resolves to empty and never matches.
bool sameProgram(const QString& a, const QString& b) {
    if (a == b)
        return true;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

AutostartLoginItemService::AutostartLoginItemService(QString program)
    : program(std::move(program)) {}

QString AutostartLoginItemService::executable() const {
    // Without a program given at construction, the running executable's path is looked up at each
    // call.
    return program.isEmpty() ? QCoreApplication::applicationFilePath() : program;
}

QString AutostartLoginItemService::entryPath() const {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // No writable config location gives an empty path, which isEnabled reads as disabled, enable
    // as an error and disable as nothing to do.
    if (config.isEmpty())
        return {};
    return config + QStringLiteral("/autostart/") + QLatin1String(applicationId) +
           QStringLiteral(".desktop");
}

std::optional<QString> AutostartLoginItemService::execValue(const QString& program) {
    // Relative paths are refused.
    if (!program.startsWith(QLatin1Char('/')))
        return std::nullopt;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        // A control character cannot be written plainly and a replacement character
        // means the path was not valid UTF-8: neither would name this file again. A
        // percent sign would have to be doubled, and GLib-based desktops look for the
        // doubled name on disk and drop the entry.
        if (isControl(c) || c == QChar::ReplacementCharacter || c == QLatin1Char('%'))
            return std::nullopt;
        // Inside double quotes these four characters keep their literal meaning only when escaped
        // with a backslash.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    // The string escapes of the file format apply on top of the quoting.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return quoted;
}

std::optional<QStringList> AutostartLoginItemService::execArguments(const QString& value) {
    // String escapes are removed first; the result is then split as a quoted command line.
    const QString line = unescapeValue(value);
    QStringList arguments;
    QString current;
    bool inArgument = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // Unquoted spaces or tabs end an argument; runs of them add no empty arguments.
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
        } else if (c == QLatin1Char('"')) {
            // Set before any character is read, so "" yields one empty argument.
            inArgument = true;
            for (++i;; ++i) {
                if (i >= line.size())
                    return std::nullopt; // unterminated quote
                const QChar q = line[i];
                if (q == QLatin1Char('"'))
                    break;
                // Only the four characters execValue escapes lose their backslash; a backslash
                // before anything else stays in the argument.
                if (q == QLatin1Char('\\') && i + 1 < line.size()) {
                    const QChar next = line[i + 1];
                    if (next == QLatin1Char('"') || next == QLatin1Char('`') ||
                        next == QLatin1Char('$') || next == QLatin1Char('\\')) {
                        current += next;
                        ++i;
                        continue;
                    }
                }
                current += q;
            }
        } else if (c == QLatin1Char('\'')) {
            inArgument = true;
            // Single quotes take everything literally up to the next single quote; a missing
            // closing quote makes the value malformed.
            const qsizetype end = line.indexOf(QLatin1Char('\''), i + 1);
            if (end < 0)
                return std::nullopt;
            current += line.mid(i + 1, end - i - 1);
            i = end;
        } else if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            inArgument = true;
            current += line[++i];
        } else {
            inArgument = true;
            current += c;
        }
    }
    if (inArgument)
        arguments << current;
    // Field codes come after the quoting: %% is a percent sign, the others stand for
    // files or URLs that a login start never passes.
    QStringList expanded;
    for (const QString& argument : std::as_const(arguments)) {
        QString out;
        for (qsizetype i = 0; i < argument.size(); ++i) {
            // A percent sign with a character after it drops both unless it is %%; one at the very
            // end is kept. Example: "a%fb" gives "ab", "100%%" gives "100%".
            if (argument[i] == QLatin1Char('%') && i + 1 < argument.size()) {
                if (argument[++i] == QLatin1Char('%'))
                    out += QLatin1Char('%');
                continue;
            }
            out += argument[i];
        }
        // An argument made only of field codes, such as %U, vanishes; one that was empty before
        // expansion, from "", is kept.
        if (!out.isEmpty() || argument.isEmpty())
            expanded << out;
    }
    return expanded;
}

bool AutostartLoginItemService::isEnabled() {
    const QString path = entryPath();
    if (path.isEmpty())
        return false;
    const std::optional<QHash<QString, QString>> entry = readEntry(path);
    // An unreadable, oversized or group-less file counts as disabled.
    if (!entry)
        return false;
    if (isTrue(entry->value(QStringLiteral("Hidden"))))
        return false;
    // Desktops that switch an entry off in place instead of removing it.
    if (isFalse(entry->value(QStringLiteral("X-GNOME-Autostart-enabled"))))
        return false;
    const std::optional<QStringList> arguments =
        execArguments(entry->value(QStringLiteral("Exec")));
    // Only the first argument is compared with this executable; anything after it is not checked.
    return arguments && !arguments->isEmpty() && sameProgram(arguments->first(), executable());
}

std::optional<QString> AutostartLoginItemService::enable() {
    const QString path = entryPath();
    if (path.isEmpty())
        return QStringLiteral("there is no configuration folder for this user");
    const std::optional<QString> exec = execValue(executable());
    if (!exec) {
        return QStringLiteral("the program's location (%1) cannot be written in an autostart "
                              "entry")
            .arg(executable());
    }
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return QStringLiteral("couldn't create the folder %1").arg(folder);

    // The entry is written whole on each call, with X-GNOME-Autostart-enabled=true and no Hidden
    // key, so an entry another tool had switched off or hidden is switched back on.
    const QByteArray content = "[Desktop Entry]\n"
                               "Type=Application\n"
                               "Name=Lettrix\n"
                               "Comment=Copy the text shown in any part of the screen\n"
                               "Exec=" +
                               exec->toUtf8() +
                               "\n"
                               "Icon=" +
                               QByteArray(applicationId) +
                               "\n"
                               "Terminal=false\n"
                               "X-GNOME-Autostart-enabled=true\n";
    // QSaveFile writes to a temporary file and puts it in place only on commit, so a failed write
    // leaves any earlier entry as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("couldn't write %1 (%2)").arg(path, file.errorString());
    file.write(content);
    if (!file.commit())
        return QStringLiteral("couldn't write %1 (%2)").arg(path, file.errorString());
    return std::nullopt;
}

std::optional<QString> AutostartLoginItemService::disable() {
    const QString path = entryPath();
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    // A dangling symlink reports that it does not exist, so it is checked separately and still
    // removed; no entry at all counts as already disabled.
    if (!QFileInfo(path).isSymLink() && !file.exists())
        return std::nullopt;
    if (!file.remove())
        return QStringLiteral("couldn't remove %1 (%2)").arg(path, file.errorString());
    return std::nullopt;
}

} // namespace platform::x11
