#pragma once

#include <QWidget>

class HotkeyManager;

// The content of the settings window.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    explicit SettingsView(HotkeyManager& hotkeyManager, QWidget* parent = nullptr);
};
