// SPDX-License-Identifier: Apache-2.0
#include "HotkeyManager.h"

#include "common/Log.h"
#include "common/LogContract.h"
#include "common/Settings.h"

namespace {

// Short enough that a combination another program lets go of works again soon, long
// enough that the tries cost nothing noticeable: one round trip to the window system.
constexpr std::chrono::milliseconds RetryInterval{3000};

// Refusals that can pass without the user doing anything: the holder quits, or the
// window system changes its mind. No key, or no window system, stays that way.
bool mayPass(platform::HotkeyStatus status) {
    return status == platform::HotkeyStatus::Taken || status == platform::HotkeyStatus::Refused;
}

} // namespace

HotkeyManager::HotkeyManager(platform::HotkeyService& service, QObject* parent)
    : QObject(parent), service(service) {
    retryTimer.setSingleShot(true);
    retryTimer.setInterval(RetryInterval);
    connect(&retryTimer, &QTimer::timeout, this, &HotkeyManager::retryRegistration);
    loadShortcut();
}

HotkeyManager::~HotkeyManager() {
    endRecording();
    uninstall();
}

void HotkeyManager::loadShortcut() {
    // Nothing stored means the default. Anything stored that the recorder would not have
    // produced (another type, bad JSON, no modifier among the four) means the default too,
    // and the user is told; the stored value is left alone until the shortcut is changed.
    current = Shortcut::defaultShortcut();
    const QVariant stored = Settings::shortcut();
    if (!stored.isValid())
        return;
    if (stored.typeId() == QMetaType::QByteArray) {
        const std::optional<Shortcut> shortcut = Shortcut::fromJson(stored.toByteArray());
        if (shortcut && (shortcut->modifiers & Shortcut::Modifiers)) {
            current = *shortcut;
            return;
        }
    }
    storedProblem = QStringLiteral("The saved shortcut could not be used, so the default %1 "
                                   "is in effect.")
                        .arg(current.displayString());
    qCWarning(Log::hotkey, "%s", qUtf8Printable(*storedProblem));
}

QString HotkeyManager::friendlyError(platform::HotkeyStatus status, const Shortcut& shortcut) {
    const QString d = shortcut.displayString();
    switch (status) {
    case platform::HotkeyStatus::Taken:
        return d + QStringLiteral(" is already taken by the desktop or another app. Free it up in "
                                  "your desktop's keyboard shortcut settings, or pick a different "
                                  "combination.");
    case platform::HotkeyStatus::NoSuchKey:
        return d + QStringLiteral(" isn't a valid shortcut the system can register.");
    case platform::HotkeyStatus::Unavailable:
        return QStringLiteral("Couldn't register %1: there is no window system to register it "
                              "with.")
            .arg(d);
    case platform::HotkeyStatus::Ok:
    case platform::HotkeyStatus::Refused:
        break;
    }
    return QStringLiteral("Couldn't register %1: the window system refused it.").arg(d);
}

void HotkeyManager::setRegistrationError(std::optional<QString> value) {
    error = std::move(value);
    emit registrationErrorChanged(error);
}

void HotkeyManager::install(const Shortcut& shortcut) {
    uninstall();
    const QString display = shortcut.displayString();
    qCInfo(Log::hotkey, "%s %s", LogContract::InstallingShortcut, qUtf8Printable(display));

    // The handler lives no longer than this manager: the destructor removes it.
    const platform::HotkeyService::Result handler = service.installHandler(
        [this](platform::HotkeyService::Ref pressed) { return handlePress(pressed); });
    if (!handler.ok()) {
        qCWarning(Log::hotkey, "could not install the hot-key handler: %s",
                  platform::describe(handler.status));
        setRegistrationError(friendlyError(handler.status, shortcut));
        return;
    }
    handlerRef = handler.ref;
    installed = shortcut;
    registerInstalled(false);
}

// A retry says nothing while it fails the same way: the user was told at the first
// refusal, and the sentence stays until a try succeeds.
void HotkeyManager::registerInstalled(bool retry) {
    const Shortcut shortcut = *installed;
    const QString display = shortcut.displayString();
    const platform::HotkeyService::Result hotkey =
        service.registerHotkey(shortcut.keyCode, shortcut.modifiers);
    if (!hotkey.ok()) {
        std::optional<QString> sentence = friendlyError(hotkey.status, shortcut);
        if (!retry)
            qCWarning(Log::hotkey, "%s %s: %s", LogContract::ShortcutRefused,
                      qUtf8Printable(display), platform::describe(hotkey.status));
        if (!retry || sentence != error)
            setRegistrationError(std::move(sentence));
        if (mayPass(hotkey.status))
            awaitRetry();
        else
            stopRetrying();
        return;
    }
    stopRetrying();
    hotkeyRef = hotkey.ref;
    qCInfo(Log::hotkey, "%s %s%s", LogContract::RegisteredShortcut, qUtf8Printable(display),
           retry ? " (on a later try)" : "");
    setRegistrationError(std::nullopt);
}

void HotkeyManager::retryRegistration() {
    if (installed && handlerRef && !hotkeyRef)
        registerInstalled(true);
}

void HotkeyManager::awaitRetry() {
    if (!mappingObserver)
        mappingObserver = service.addMappingObserver([this] { retryRegistration(); });
    retryTimer.start();
}

void HotkeyManager::stopRetrying() {
    retryTimer.stop();
    if (mappingObserver) {
        service.removeMappingObserver(*mappingObserver);
        mappingObserver.reset();
    }
}

void HotkeyManager::uninstall() {
    stopRetrying();
    installed.reset();
    if (hotkeyRef) {
        service.unregisterHotkey(*hotkeyRef);
        hotkeyRef.reset();
    }
    if (handlerRef) {
        service.removeHandler(*handlerRef);
        handlerRef.reset();
    }
}

void HotkeyManager::updateShortcut(const Shortcut& shortcut) {
    current = shortcut;
    emit shortcutChanged(current);
    Settings::setShortcut(shortcut.toJson());
    if (storedProblem) {
        storedProblem.reset();
        emit storedShortcutProblemChanged(storedProblem);
    }
    install(shortcut);
}

void HotkeyManager::beginRecording(WId window) {
    if (recording)
        service.releaseKeyboard();
    recording = true;
    const bool grabbed = window != 0 && service.grabKeyboard(window);
    qCInfo(Log::hotkey, "recording a shortcut, %s", grabbed ? "keyboard taken" : "keyboard shared");
}

void HotkeyManager::endRecording() {
    if (!recording)
        return;
    recording = false;
    service.releaseKeyboard();
    qCInfo(Log::hotkey, "recording ended");
}

// Every press offered to this handler counts as handled, ours or not; only ours
// triggers, and only after the handler has returned. While recording, the press is
// the recorder's.
bool HotkeyManager::handlePress(platform::HotkeyService::Ref pressed) {
    if (!hotkeyRef || pressed != *hotkeyRef || recording)
        return true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            qCInfo(Log::hotkey, "%s %s", LogContract::ShortcutPressed,
                   qUtf8Printable(current.displayString()));
            emit triggered();
        },
        Qt::QueuedConnection);
    return true;
}
