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

// The tray menu: a version line, "Capture Text…", "Settings…" and "Quit Lettrix".
// Picking an item emits the matching signal.
class TrayMenu : public QObject {
    Q_OBJECT
public:
    TrayMenu();
    ~TrayMenu() override;

    QMenu* menu() const { return menuWidget.get(); }
    QAction* captureItem() const { return capture; }

    // Shows the key that starts a capture next to "Capture Text…", in its display words
    // (see captureHint), or no hint without one. The other items show no key: nothing
    // would answer one.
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
