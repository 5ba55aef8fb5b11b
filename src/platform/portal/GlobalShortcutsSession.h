// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <memory>

class QDBusMessage;
class QDBusServiceWatcher;

namespace platform {

class PortalHostRegistry;

// Lettrix's one session with the desktop's shortcuts portal, holding its one shortcut,
// "capture". The session is opened under a fixed token: desktops that keep a session's
// shortcuts under its token (KDE) then find Lettrix's own entry again at every start
// instead of adding one. A session's shortcuts can be bound only once, so the preferred
// trigger counts for the first binding; after that the desktop keeps the shortcut and
// the user changes it in the desktop's own dialog. A portal that restarts has forgotten
// the session, which is then opened and bound again.
class GlobalShortcutsSession : public QObject {
    Q_OBJECT
public:
    enum class State {
        Idle,     // nothing asked yet
        Asking,   // registering, opening the session, binding
        Bound,    // the desktop holds the shortcut; trigger() says how it is pressed
        Declined, // the user turned the shortcut down in the desktop's dialog
        Refused,  // the portal refused or failed; refusal() says how
        Absent,   // the desktop offers no shortcuts portal
    };

    static constexpr QLatin1StringView kSessionToken{"lettrix"};
    static constexpr QLatin1StringView kShortcutId{"capture"};

    GlobalShortcutsSession(QDBusConnection bus, std::shared_ptr<PortalHostRegistry> registry,
                           QObject* parent = nullptr);
    ~GlobalShortcutsSession() override;

    // Opens the session and binds the shortcut, asking for preferredTrigger (the
    // portal's notation, see KeyBindingNotation; empty for none). Only the first call
    // does anything.
    void bind(const QString& preferredTrigger);

    State state() const { return current; }
    // How the desktop says the shortcut is pressed; empty when it assigned no key.
    QString trigger() const { return triggerText; }
    // The portal's own words when it refused, for logs.
    QString refusal() const { return refusalText; }
    // Whether the desktop's dialog for Lettrix's shortcut can be opened from here.
    bool canConfigure() const { return current == State::Bound && version >= 2; }
    void configure();

signals:
    // The shortcut was pressed.
    void activated();
    // state() or trigger() changed.
    void changed();

private slots:
    void onActivated(const QDBusMessage& message);
    void onShortcutsChanged(const QDBusMessage& message);

private:
    void portalGone();
    void portalBack();
    void readVersion();
    QVariant requestedShortcuts() const;
    void createSession();
    void bindShortcut();
    void listShortcuts();
    // Takes the trigger from a list of shortcuts as the portal sends it; false when the
    // list lacks Lettrix's shortcut.
    bool takeTrigger(const QVariant& shortcuts);
    void setState(State state, const QString& why = {});

    QDBusConnection bus;
    std::shared_ptr<PortalHostRegistry> registry;
    QDBusServiceWatcher* portalWatcher;
    // Owns the calls of the current attempt to open and bind the session.
    std::unique_ptr<QObject> attempt;
    State current = State::Idle;
    uint version = 0;
    QString preferred;
    bool listening = false;
    bool lost = false; // the portal went away while it held or was making the session
    QString sessionPath;
    QString triggerText;
    QString refusalText;
};

} // namespace platform
