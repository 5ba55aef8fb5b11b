#include "SettingsView.h"

SettingsView::SettingsView(HotkeyManager&, QWidget* parent) : QWidget(parent) {}
