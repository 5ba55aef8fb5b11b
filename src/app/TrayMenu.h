// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "common/AppVersion.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QAction;
class QIcon;
class QMenu;
struct Shortcut;

// The tray menu: a version line, "Capture Text…", "Settings…" and "Quit Lettrix".
// Picking an item emits the matching signal.
class TrayMenu : public QObject {
    Q_OBJECT
public:
    TrayMenu();
    ~TrayMenu() override;

    QMenu* menu() const { return menuWidget.get(); }
    QAction* captureItem() const { return capture; }

    // Shows the global shortcut next to "Capture Text…" in its display words, or no
    // hint without one. The other items show no key: nothing would answer one.
    void applyShortcut(const std::optional<Shortcut>& shortcut);
    // The same with a key already in words (the desktop's, where it holds the shortcut).
    void applyHint(const std::optional<QString>& hint);

    // The disabled first line: "Lettrix 1.2.a1b2c3d".
    static QString versionTitle(const AppVersion::Info& info = AppVersion::compiledIn());

signals:
    void captureRequested();
    void settingsRequested();
    void quitRequested();

private:
    static QIcon symbol(const QString& name);

    std::unique_ptr<QMenu> menuWidget;
    QAction* capture = nullptr;
};
