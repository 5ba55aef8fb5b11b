// SPDX-License-Identifier: Apache-2.0
#include "Launch.h"

#include "app/InstanceAddress.h"
#include "app/InstanceClient.h"

#include <cstdio>

namespace Launch {
namespace {

using CommandLine::Action;
using InstanceClient::Outcome;

// Writes one line to standard error with the "lettrix: " prefix, encoded as UTF-8.
void complain(const QString& message) {
    std::fprintf(stderr, "lettrix: %s\n", qUtf8Printable(message));
}

// The exit status of a command that reached, or failed to reach, the running instance.
int finish(const InstanceClient::Result& result) {
    // A missing instance is reported but still exits with 0; Refused and NoAnswer exit with 1.
    switch (result.outcome) {
    case Outcome::Delivered:
        return 0;
    case Outcome::NoInstance:
        complain(QStringLiteral("Lettrix is not running"));
        return 0;
    case Outcome::Refused:
        complain(QStringLiteral("not talking to the running instance: %1").arg(result.detail));
        return 1;
    case Outcome::NoAnswer:
        complain(QStringLiteral("the running instance does not answer: %1").arg(result.detail));
        return 1;
    }
    // Reached only for a value outside the enum's named outcomes.
    return 1;
}

} // namespace

std::optional<int> answerAlone(const CommandLine::Request& request) {
    // Help, version and argument errors are answered here, and Run goes back to the caller.
    // Capture, Settings and Quit are first offered to a running instance.
    switch (request.action) {
    case Action::Help:
        std::fputs(qUtf8Printable(CommandLine::usage()), stdout);
        return 0;
    case Action::Version:
        std::fputs(qUtf8Printable(CommandLine::version()), stdout);
        return 0;
    case Action::Error:
        complain(request.error);
        return CommandLine::kUsageError;
    case Action::Run:
        return std::nullopt;
    case Action::Capture:
    case Action::Settings:
    case Action::Quit:
        break;
    }
    const InstanceClient::Result result = InstanceClient::send(
        InstanceAddress::socketPath(), CommandLine::commandWord(request.action));
    // Nothing runs: quitting is done; the others start Lettrix, which then does them.
    if (result.outcome == Outcome::NoInstance && request.action != Action::Quit)
        return std::nullopt;
    // Quit with no instance also arrives here: finish prints that Lettrix is not running and
    // returns 0.
    return finish(result);
}

int handToStartingInstance(const CommandLine::Request& request) {
    const QString word = CommandLine::commandWord(request.action);
    // commandWord yields an empty word for an action that has no command, such as a plain run.
    if (word.isEmpty())
        return 0; // a plain launch leaves the running instance alone
    const InstanceClient::Result result =
        InstanceClient::sendWhenReady(InstanceAddress::socketPath(), word);
    // Still no socket once sendWhenReady's patience is spent: the holder of the slot is taken
    // never to listen, so the exit status is 1.
    if (result.outcome == Outcome::NoInstance) {
        complain(QStringLiteral("another Lettrix holds the single-instance lock but takes no "
                                "commands"));
        return 1;
    }
    return finish(result);
}

} // namespace Launch
