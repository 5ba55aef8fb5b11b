// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QObject>
#include <QString>
#include <optional>

// Whether the stored settings can be kept: the one sentence to show the user while
// they cannot (the file was refused, or the last save failed), and a signal when that
// changes, so that the settings window shows it and takes it away again.
class SettingsStatus : public QObject {
    Q_OBJECT
public:
    static SettingsStatus& instance();

    std::optional<QString> problem() const { return current; }

    // Sets the sentence; a new one is also warned about on stderr.
    void report(const std::optional<QString>& problem);

signals:
    void problemChanged(const std::optional<QString>& problem);

private:
    SettingsStatus() = default;
    std::optional<QString> current;
};
