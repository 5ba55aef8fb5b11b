#include "HotkeyManager.h"

HotkeyManager::HotkeyManager(platform::HotkeyService& service, QObject* parent)
    : QObject(parent), service(service) {}

void HotkeyManager::install(const Shortcut&) {}

void HotkeyManager::uninstall() {}
