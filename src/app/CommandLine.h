// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What `lettrix [OPTION]` asks for. Parsed before any window-system connection, so that
// --help, --version and a wrong option answer without a display.
namespace CommandLine {

enum class Action {
    Run,      // no option: start the tray app, or leave the running one alone
    Capture,  // start a selection in the running instance (starting one if needed)
    Settings, // open the settings window of the running instance (starting one if needed)
    Quit,     // end the running instance
    Help,
    Version,
    Error // the arguments are wrong; `error` says how
};

struct Request {
    Action action = Action::Run;
    QString error;
};

// `arguments` without the program name.
Request parse(const QStringList& arguments);

QString usage();
QString version();

// The word the running instance receives for an action that is sent to it, and back.
QString commandWord(Action action);
std::optional<Action> commandFromWord(const QString& word);

// Exit status of a wrong command line.
constexpr int kUsageError = 2;

} // namespace CommandLine
