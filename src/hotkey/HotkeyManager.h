// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "hotkey/Shortcut.h"
#include "platform/HotkeyService.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <optional>

// Owns the system-wide capture shortcut: loads and stores it, registers it with the
// hot-key service and emits triggered() on the main thread for every press. Publishes
// the current shortcut and, when registration failed, a sentence saying why. A
// registration refused because the combination is held elsewhere is tried again,
// quietly, every few seconds and after each keymap change, until it succeeds.
class HotkeyManager : public QObject {
    Q_OBJECT
public:
    explicit HotkeyManager(platform::HotkeyService& service, QObject* parent = nullptr);
    // Unregisters what is still registered: the service must not keep calling into a
    // manager that is gone.
    ~HotkeyManager() override;

    Shortcut shortcut() const { return current; }
    std::optional<QString> registrationError() const { return error; }
    // Set when a shortcut was stored but could not be used, so the default stands in;
    // one sentence for the user, gone once the user sets a shortcut.
    std::optional<QString> storedShortcutProblem() const { return storedProblem; }

    // Unregisters what was registered before, then registers shortcut.
    void install(const Shortcut& shortcut);
    // Unregisters, and gives up retrying.
    void uninstall();
    // How long a refused registration waits before it is tried again.
    void setRetryInterval(std::chrono::milliseconds interval) { retryTimer.setInterval(interval); }
    bool isRetrying() const { return retryTimer.isActive(); }
    // Makes shortcut the current one, stores it and registers it.
    void updateShortcut(const Shortcut& shortcut);

    // While a new shortcut is being recorded: the hot key does nothing, and the
    // keyboard is taken for window (a native window id; 0 for none) so that every
    // combination reaches the recorder, also one another program holds.
    void beginRecording(WId window);
    void endRecording();
    bool isRecording() const { return recording; }

signals:
    // The shortcut was pressed; emitted a turn of the event loop after the press.
    void triggered();
    // Emitted on every assignment, also when the value stays the same.
    void shortcutChanged(const Shortcut& shortcut);
    void registrationErrorChanged(const std::optional<QString>& error);
    void storedShortcutProblemChanged(const std::optional<QString>& problem);

private:
    void loadShortcut();
    static QString friendlyError(platform::HotkeyStatus status, const Shortcut& shortcut);
    void setRegistrationError(std::optional<QString> error);
    void registerInstalled(bool retry);
    void retryRegistration();
    void awaitRetry();
    void stopRetrying();
    bool handlePress(platform::HotkeyService::Ref pressed);

    platform::HotkeyService& service;
    Shortcut current;
    std::optional<QString> error;
    std::optional<QString> storedProblem;
    std::optional<platform::HotkeyService::Ref> handlerRef;
    std::optional<platform::HotkeyService::Ref> hotkeyRef;
    std::optional<platform::HotkeyService::Ref> mappingObserver;
    std::optional<Shortcut> installed; // what install() was given, until uninstall()
    QTimer retryTimer;
    bool recording = false;
};
