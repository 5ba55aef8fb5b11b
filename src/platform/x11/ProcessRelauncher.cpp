// SPDX-License-Identifier: Apache-2.0
#include "ProcessRelauncher.h"

#include "platform/x11/FileLockSingleInstance.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>
#include <unistd.h>

namespace platform::x11 {

ProcessRelauncher::ProcessRelauncher(QString program) : program(std::move(program)) {}

// The child gets this process's environment plus successorVariable set to our pid, which its
// predecessor() matches against the slot's holder; startDetached lets it outlive us.
void ProcessRelauncher::launchNewInstance(Completion completion) {
    const QString executable =
        program.isEmpty() ? QCoreApplication::applicationFilePath() : program;
    QProcess process;
    process.setProgram(executable);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(FileLockSingleInstance::successorVariable),
                       QString::number(qint64(::getpid())));
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());

    // Stays empty on success; otherwise it carries the message handed to completion.
    std::optional<QString> error;
    if (executable.isEmpty()) {
        error = QStringLiteral("the path of the running program is unknown");
    } else if (!process.startDetached()) {
        error = QStringLiteral("could not start %1: %2").arg(executable, process.errorString());
    }
    // Reported on a later turn, like a launch confirmed by the desktop.
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [completion = std::move(completion), error] {
                           // The completion may be empty; the error was captured by value, so the
                           // process object being gone does not matter.
                           if (completion)
                               completion(error);
                       });
}

} // namespace platform::x11
