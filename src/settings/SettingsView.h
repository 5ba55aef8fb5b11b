// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QWidget>

class AboutTab;
class GeneralTab;
class HotkeyManager;
class PermissionsTab;
class QTabWidget;
class WarningRow;

namespace platform {
class DesktopShortcut;
class LoginItemService;
class PermissionService;
class Relauncher;
} // namespace platform

// The content of the settings window: the General, Permissions and About pages under
// a tab bar, 480 × 360 or taller where the content needs it. It opens on General; the page chosen
// last stays chosen for as long as the view lives.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    enum class Tab { General, Permissions, About };

    // desktopShortcut: where the desktop binds the shortcut itself, how (else null).
    SettingsView(HotkeyManager& hotkeyManager, platform::PermissionService& permission,
                 platform::Relauncher& relauncher, platform::LoginItemService& loginItems,
                 platform::DesktopShortcut* desktopShortcut = nullptr, QWidget* parent = nullptr);

    // A sentence above the pages about Lettrix as a whole (empty: none). The window grows
    // by its height, so that the pages keep theirs.
    void setNotice(const QString& text);
    QString notice() const;

    Tab selection() const;
    void setSelection(Tab tab);

    QTabWidget* tabs() const { return tabWidget; }
    GeneralTab* general() const { return generalPage; }
    PermissionsTab* permissions() const { return permissionsPage; }
    AboutTab* about() const { return aboutPage; }

private:
    void fitToContent();

    QWidget* noticeArea;
    WarningRow* noticeRow;
    QTabWidget* tabWidget;
    GeneralTab* generalPage;
    PermissionsTab* permissionsPage;
    AboutTab* aboutPage;
};
