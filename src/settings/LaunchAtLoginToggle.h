// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QWidget>
#include <optional>

class CheckboxToggle;
class WarningRow;

namespace platform {
class LoginItemService;
}

// The "Launch at login" checkbox. It shows what the desktop's login items report and
// asks them to add or remove Lettrix whenever its value changes; a refused request
// shows its reason under the box, and the box returns to what is reported.
class LaunchAtLoginToggle : public QWidget {
    Q_OBJECT
public:
    explicit LaunchAtLoginToggle(platform::LoginItemService& service, QWidget* parent = nullptr);

    bool isOn() const; // what the checkbox shows
    std::optional<QString> errorMessage() const { return error; }
    CheckboxToggle* toggle() const { return checkbox; }
    WarningRow* warningRow() const { return warning; }

    // Asks for the registration (enable) or its removal and records the outcome.
    void apply(bool enable);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool readStatus() const;
    void setError(std::optional<QString> message);

    platform::LoginItemService& service;
    CheckboxToggle* checkbox;
    WarningRow* warning;
    std::optional<QString> error;
};
