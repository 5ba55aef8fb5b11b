// SPDX-License-Identifier: Apache-2.0
#include "CommandLine.h"

#include "common/AppVersion.h"

namespace CommandLine {
namespace {

// One accepted option: the long name matches only with a leading "--" and the short name only with
// a single "-".
struct Option {
    const char* longName;
    char shortName;
    Action action;
};

const Option kOptions[] = {
    {"capture", 'c', Action::Capture}, {"settings", 's', Action::Settings},
    {"quit", 'q', Action::Quit},       {"help", 'h', Action::Help},
    {"version", 'V', Action::Version},
};

// Matches a whole argument only, so "--capture" and "-c" match while combined flags such as "-cs"
// or a form like "--capture=x" give nullopt.
std::optional<Action> lookUp(const QString& argument) {
    for (const Option& option : kOptions) {
        if (argument == QStringLiteral("--") + QLatin1String(option.longName) ||
            argument == QStringLiteral("-") + QLatin1Char(option.shortName))
            return option.action;
    }
    return std::nullopt;
}

// Builds an Error request whose message gets a second line pointing to --help.
Request wrong(const QString& message) {
    return {Action::Error,
            message + QStringLiteral("\nTry 'lettrix --help' for more information.")};
}

} // namespace

Request parse(const QStringList& arguments) {
    std::optional<Action> chosen;
    for (const QString& argument : arguments) {
        const std::optional<Action> action = lookUp(argument);
        if (!action) {
            // A lone "-" is not taken as an option, so it is reported as an unexpected argument,
            // like any word without a dash.
            if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1)
                return wrong(QStringLiteral("unknown option '%1'").arg(argument));
            return wrong(QStringLiteral("unexpected argument '%1'").arg(argument));
        }
        // Help and version win over everything else, as users expect of them.
        if (*action == Action::Help || *action == Action::Version) {
            // The first of help or version is kept and replaces an earlier capture, settings or
            // quit: "-V -h" yields Version and "-c -h" yields Help.
            if (!chosen || (*chosen != Action::Help && *chosen != Action::Version))
                chosen = action;
            continue;
        }
        // Two different actions among capture, settings and quit are an error, while repeating
        // one, as in "-c -c", is allowed. Once help or version is chosen no conflict is checked,
        // so "-h -c -q" yields Help.
        if (chosen && *chosen != *action && *chosen != Action::Help && *chosen != Action::Version)
            return wrong(
                QStringLiteral("only one of --capture, --settings and --quit may be given"));
        if (!chosen)
            chosen = action;
    }
    // An empty argument list gives Run, and the error text stays empty on every successful parse.
    return {chosen.value_or(Action::Run), {}};
}

QString usage() {
    return QStringLiteral(
        "Usage: lettrix [OPTION]\n"
        "Copy the text shown in any part of the screen.\n"
        "\n"
        "Without an option, Lettrix starts in the system tray; its shortcut (Shift+Super+9 by\n"
        "default) or the tray menu starts a selection. When Lettrix already runs, the options\n"
        "act on that instance; --capture and --settings start it first when it does not run.\n"
        "\n"
        "  -c, --capture   select a region of the screen and copy its text; given again\n"
        "                  while selecting, cancel\n"
        "  -s, --settings  open the settings window\n"
        "  -q, --quit      quit the running instance\n"
        "  -h, --help      show this help and exit\n"
        "  -V, --version   show the version and exit\n"
        "\n"
        "Bind 'lettrix --capture' to a key in your desktop's keyboard settings to capture\n"
        "where Lettrix cannot register its own shortcut.\n"
        "\n"
        "Exit status: 0 on success, 1 when the running instance cannot be reached or no\n"
        "display is available, 2 when the arguments are wrong.\n");
}

// Fills the placeholders in order with the marketing version, the commit hash and the build
// number; the line ends in a newline.
QString version() {
    return QStringLiteral("lettrix %1 (%2, build %3)\n")
        .arg(AppVersion::marketing(), AppVersion::commitHash(), AppVersion::build());
}

// Only the three actions sent to a running instance have a word; every other action gets an empty
// string.
QString commandWord(Action action) {
    switch (action) {
    case Action::Capture:
        return QStringLiteral("capture");
    case Action::Settings:
        return QStringLiteral("settings");
    case Action::Quit:
        return QStringLiteral("quit");
    default:
        return {};
    }
}

// Checks only those three actions, whose words are never empty, so an empty or unknown word gives
// nullopt instead of matching Run's empty word.
std::optional<Action> commandFromWord(const QString& word) {
    for (const Action action : {Action::Capture, Action::Settings, Action::Quit}) {
        if (word == commandWord(action))
            return action;
    }
    return std::nullopt;
}

} // namespace CommandLine
