#pragma once

#include "Shortcut.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace platform {
class HotkeyService;
}

// Owns the system-wide capture shortcut.
class HotkeyManager : public QObject {
    Q_OBJECT
public:
    explicit HotkeyManager(platform::HotkeyService& service, QObject* parent = nullptr);

    std::function<void()> onTrigger;

    Shortcut shortcut() const { return current; }
    std::optional<QString> registrationError() const { return error; }

    void install(const Shortcut& shortcut);
    void uninstall();

signals:
    void shortcutChanged(const Shortcut& shortcut);
    void registrationErrorChanged(const std::optional<QString>& error);

private:
    platform::HotkeyService& service;
    Shortcut current;
    std::optional<QString> error;
};
