// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/LoginItemService.h"

#include <QString>
#include <QStringList>

namespace platform::x11 {

// Launch at login through the desktop's XDG autostart folder: an entry named after
// the application id in $XDG_CONFIG_HOME/autostart that runs this executable.
class AutostartLoginItemService : public LoginItemService {
public:
    static constexpr const char* applicationId = "com.lx.lettrix";

    // program empty: the running executable.
    explicit AutostartLoginItemService(QString program = {});

    // Enabled when the entry exists, runs this executable and is not hidden.
    bool isEnabled() override;
    std::optional<QString> enable() override;
    std::optional<QString> disable() override;

    QString entryPath() const;

    // The Exec value for a program path, quoted so that the path stays one argument
    // whatever it contains; nothing when the path cannot be put in an entry at all.
    static std::optional<QString> execValue(const QString& program);
    // The arguments an Exec value stands for; nothing when it is malformed.
    static std::optional<QStringList> execArguments(const QString& value);

private:
    QString executable() const;

    QString program;
};

} // namespace platform::x11
