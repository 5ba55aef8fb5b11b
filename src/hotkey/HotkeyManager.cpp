#include "HotkeyManager.h"

#include "common/Log.h"
#include "common/Settings.h"
#include "platform/FourCharCode.h"

#include <QPointer>

HotkeyManager::HotkeyManager(platform::HotkeyService& service, QObject* parent)
    : QObject(parent), service(service), current(loadShortcut()),
      signature(platform::fourCharCode(QStringLiteral("LTRX"))) {}

HotkeyManager::~HotkeyManager() {
    uninstall();
}

std::uint32_t HotkeyManager::carbonModifierFlags(std::uint64_t flags) {
    std::uint32_t mask = 0;
    if (flags & Shortcut::Command)
        mask |= platform::HotkeyService::CmdKey;
    if (flags & Shortcut::Option)
        mask |= platform::HotkeyService::OptionKey;
    if (flags & Shortcut::Control)
        mask |= platform::HotkeyService::ControlKey;
    if (flags & Shortcut::Shift)
        mask |= platform::HotkeyService::ShiftKey;
    return mask;
}

Shortcut HotkeyManager::loadShortcut() {
    // Anything but a readable blob (missing, another type, bad JSON) means the default;
    // the stored value is left alone until the user changes the shortcut.
    const QVariant stored = Settings::shortcut();
    if (stored.typeId() == QMetaType::QByteArray) {
        if (const std::optional<Shortcut> shortcut = Shortcut::fromJson(stored.toByteArray()))
            return *shortcut;
    }
    return Shortcut::defaultShortcut();
}

void HotkeyManager::save(const Shortcut& shortcut) {
    Settings::setShortcut(shortcut.toJson());
}

QString HotkeyManager::friendlyError(int status, const Shortcut& shortcut) {
    const QString d = shortcut.displayString();
    switch (status) {
    case platform::HotkeyService::HotKeyExists:
        return d + QStringLiteral(" is already taken by the desktop or another app. Free it up in "
                                  "your desktop's keyboard shortcut settings, or pick a different "
                                  "combination.");
    case platform::HotkeyService::InvalidHotKey:
        return d + QStringLiteral(" isn't a valid shortcut the system can register.");
    default:
        return QStringLiteral("Couldn't register %1 (status %2).").arg(d).arg(status);
    }
}

void HotkeyManager::setRegistrationError(std::optional<QString> value) {
    error = std::move(value);
    emit registrationErrorChanged(error);
}

void HotkeyManager::install(const Shortcut& shortcut) {
    uninstall();
    const QString display = shortcut.displayString();
    qCInfo(Log::hotkey, "installing shortcut %s", qUtf8Printable(display));

    QPointer<HotkeyManager> weak(this);
    platform::HotkeyService::HandlerRef handler = 0;
    const int installed = service.installHandler(
        [weak](platform::HotkeyId pressed) { return weak ? weak->handlePress(pressed) : true; },
        &handler);
    if (installed != platform::HotkeyService::Success) {
        qCWarning(Log::hotkey, "InstallEventHandler failed: OSStatus=%d", installed);
        setRegistrationError(
            QStringLiteral("Couldn't install the hot-key event handler (status %1).")
                .arg(installed));
        return;
    }
    eventHandlerRef = handler;

    platform::HotkeyService::HotKeyRef key = 0;
    const int registered = service.registerHotKey(
        shortcut.keyCode,
        carbonModifierFlags(shortcut.modifierFlagsRaw & Shortcut::DeviceIndependent),
        platform::HotkeyId{signature, identifier}, &key);
    if (registered != platform::HotkeyService::Success) {
        qCWarning(Log::hotkey, "RegisterEventHotKey failed for %s: OSStatus=%d",
                  qUtf8Printable(display), registered);
        hotKeyRef.reset();
        setRegistrationError(friendlyError(registered, shortcut));
        return;
    }
    hotKeyRef = key;
    qCInfo(Log::hotkey, "registered shortcut %s", qUtf8Printable(display));
    setRegistrationError(std::nullopt);
}

void HotkeyManager::uninstall() {
    if (hotKeyRef) {
        service.unregisterHotKey(*hotKeyRef);
        hotKeyRef.reset();
    }
    if (eventHandlerRef) {
        service.removeHandler(*eventHandlerRef);
        eventHandlerRef.reset();
    }
}

void HotkeyManager::updateShortcut(const Shortcut& shortcut) {
    current = shortcut;
    emit shortcutChanged(current);
    save(shortcut);
    install(shortcut);
}

// Every press offered to this handler counts as handled, ours or not; only ours
// triggers, and only after the handler has returned.
bool HotkeyManager::handlePress(platform::HotkeyId pressed) {
    if (pressed.signature != signature || pressed.id != identifier)
        return true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            qCInfo(Log::hotkey, "pressed %s", qUtf8Printable(current.displayString()));
            if (onTrigger)
                onTrigger();
        },
        Qt::QueuedConnection);
    return true;
}
