#pragma once

#include "common/AppVersion.h"

#include <QKeySequence>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QIcon;
class QMenu;
struct Shortcut;

// The tray menu: a version line, "Capture Text…", "Settings…" and "Quit Lettrix".
// Picking an item runs the matching callback, if one is set.
class MenuBarMenu : public QObject {
    Q_OBJECT
public:
    MenuBarMenu();
    ~MenuBarMenu() override;

    QMenu* menu() const { return menuWidget.get(); }
    QAction* captureItem() const { return capture; }

    std::function<void()> onCapture;
    std::function<void()> onPreferences;
    std::function<void()> onQuit;

    // Shows the shortcut next to "Capture Text…", or nothing when its key has no
    // menu equivalent.
    void applyShortcut(const Shortcut& shortcut);
    void applyKeyEquivalent(const QString& keyEquivalent, std::uint64_t modifierFlagsRaw);

    // The disabled first line: "Lettrix 1.2.a1b2c3d".
    static QString versionTitle(const AppVersion::Info& info = AppVersion::compiledIn());

    // A menu key equivalent (a character, or one of the private-use characters that
    // stand for function and arrow keys) with modifier bits, as a Qt key sequence;
    // empty when the text names no key.
    static QKeySequence keySequenceFor(const QString& keyEquivalent,
                                       std::uint64_t modifierFlagsRaw);

private:
    void handleCapture();
    void handlePreferences();
    void handleQuit();
    static QIcon symbol(const QString& name);

    std::unique_ptr<QMenu> menuWidget;
    QAction* capture = nullptr;
};
