// SPDX-License-Identifier: Apache-2.0
#include "GlobalShortcutsSession.h"

#include "common/Log.h"
#include "platform/portal/PortalBus.h"
#include "platform/portal/PortalHostRegistry.h"
#include "platform/portal/PortalRequest.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QList>
#include <QPair>
#include <QTimer>
#include <utility>

namespace platform {

namespace {

// The portal's list of shortcuts: an id and the shortcut's properties.
using Shortcut = QPair<QString, QVariantMap>;
using Shortcuts = QList<Shortcut>;

// The label the desktop shows for Lettrix's one shortcut.
const QString kDescription = QStringLiteral("Capture Text");

Shortcuts shortcutsFrom(const QVariant& value) {
    // A value straight off the bus arrives as a QDBusArgument and is demarshalled through the
    // registered type; a value built locally is already typed.
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return qdbus_cast<Shortcuts>(value.value<QDBusArgument>());
    return value.value<Shortcuts>();
}

// An object path the portal may send as a string, as it does for session handles.
QString pathFrom(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

// These errors mean there is no portal, or no shortcuts interface, to ask; other errors count as a
// refusal by one that is there.
bool meansAbsent(const QDBusError& error) {
    switch (error.type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::NoServer:
    case QDBusError::Disconnected:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownMethod:
    case QDBusError::UnknownObject:
    case QDBusError::UnknownProperty:
    case QDBusError::InvalidArgs: // the properties of an interface the portal lacks
        return true;
    default:
        return false;
    }
}

// A request's response code other than 0: 1 the user turned it down, anything else failed.
GlobalShortcutsSession::State stateForResponse(uint response) {
    // For example, 1 gives Declined, while 2, or any other nonzero code, gives Refused.
    return response == 1 ? GlobalShortcutsSession::State::Declined
                         : GlobalShortcutsSession::State::Refused;
}

// Readable state names for the log lines that setState writes.
const char* describe(GlobalShortcutsSession::State state) {
    using State = GlobalShortcutsSession::State;
    switch (state) {
    case State::Idle:
        return "idle";
    case State::Asking:
        return "asking";
    case State::Bound:
        return "bound";
    case State::Declined:
        return "declined by the user";
    case State::Refused:
        return "refused";
    case State::Absent:
        return "no shortcuts portal";
    }
    return "?";
}

} // namespace

// The watcher follows ownership changes of the portal's bus name, and it drives portalGone and
// portalBack.
GlobalShortcutsSession::GlobalShortcutsSession(QDBusConnection bus,
                                               std::shared_ptr<PortalHostRegistry> registry,
                                               QObject* parent)
    : QObject(parent), bus(bus), registry(std::move(registry)),
      portalWatcher(new QDBusServiceWatcher(portal::kService, bus,
                                            QDBusServiceWatcher::WatchForOwnerChange, this)) {
    // Registers the id-and-properties list type so that it can be marshalled as an argument and
    // demarshalled from replies.
    qDBusRegisterMetaType<Shortcut>();
    qDBusRegisterMetaType<Shortcuts>();
    connect(portalWatcher, &QDBusServiceWatcher::serviceUnregistered, this,
            &GlobalShortcutsSession::portalGone);
    connect(portalWatcher, &QDBusServiceWatcher::serviceRegistered, this,
            &GlobalShortcutsSession::portalBack);
}

GlobalShortcutsSession::~GlobalShortcutsSession() = default;

void GlobalShortcutsSession::bind(const QString& preferredTrigger) {
    // Only an idle session starts; calls made while asking, bound, declined, refused or absent are
    // ignored.
    if (current != State::Idle)
        return;
    // The trigger is kept so that a rebind after the portal comes back asks for the same one.
    preferred = preferredTrigger;
    setState(State::Asking);
    // The signals are listened for before the session exists, so that none is missed.
    if (!std::exchange(listening, true)) {
        bus.connect(portal::kService, portal::kPath, portal::kGlobalShortcutsInterface,
                    QStringLiteral("Activated"), this, SLOT(onActivated(QDBusMessage)));
        bus.connect(portal::kService, portal::kPath, portal::kGlobalShortcutsInterface,
                    QStringLiteral("ShortcutsChanged"), this,
                    SLOT(onShortcutsChanged(QDBusMessage)));
    }
    // Everything asked from here on belongs to this attempt, and goes with it.
    attempt = std::make_unique<QObject>();
    // Replacing attempt destroys the previous attempt's requests and watchers, so their late
    // replies never reach this object; readVersion is handed to the registry with attempt as its
    // context.
    registry->whenTried(attempt.get(), [this] { readVersion(); });
}

// The portal is started again on the next call, as desktops start it on demand; on the
// next turn, once the registry has forgotten the old portal too.
void GlobalShortcutsSession::portalGone() {
    // A loss matters only while asking or bound; it is ignored in the final states.
    if (current != State::Asking && current != State::Bound)
        return;
    lost = true;
    // Pending calls of the dead attempt go with it, and the session handle is no longer valid.
    attempt.reset();
    sessionPath.clear();
    setState(State::Idle, QStringLiteral("the portal went away"));
    // Deferred to the next event loop turn; bind succeeds because the state is now Idle.
    QTimer::singleShot(0, this, [this] { bind(preferred); });
}

// Where nothing starts the portal on demand, it comes back by itself.
void GlobalShortcutsSession::portalBack() {
    // Only a loss that ended in Absent is retried here; the loss flag stays set until a binding
    // succeeds.
    if (!lost || current != State::Absent)
        return;
    // Set directly rather than through setState, because bind only starts from Idle and announces
    // Asking itself.
    current = State::Idle;
    bind(preferred);
}

void GlobalShortcutsSession::readVersion() {
    QDBusMessage get = QDBusMessage::createMethodCall(
        portal::kService, portal::kPath, portal::kPropertiesInterface, QStringLiteral("Get"));
    get << QString(portal::kGlobalShortcutsInterface) << QStringLiteral("version");
    // The watcher belongs to the attempt, so portalGone or a new bind drops it.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(get), attempt.get());
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusPendingReply<QDBusVariant> reply = *call;
                // No version to read: no portal, or one without shortcuts.
                if (reply.isError()) {
                    setState(State::Absent, reply.error().message());
                    return;
                }
                // The version is stored, and the session is created only after the property could
                // be read.
                version = reply.value().variant().toUInt();
                createSession();
            });
}

// Lettrix's one shortcut, with the stored combination as the trigger it would like.
QVariant GlobalShortcutsSession::requestedShortcuts() const {
    // The description is always sent; a preferred trigger is sent only when one is stored.
    QVariantMap properties{{QStringLiteral("description"), kDescription}};
    if (!preferred.isEmpty())
        properties.insert(QStringLiteral("preferred_trigger"), preferred);
    return QVariant::fromValue(Shortcuts{{QString(kShortcutId), properties}});
}

void GlobalShortcutsSession::createSession() {
    // Each request is owned by the attempt and deletes itself once it is answered or fails.
    auto* request = new PortalRequest(bus, attempt.get());
    connect(request, &PortalRequest::answered, this,
            [this, request](uint response, const QVariantMap& results) {
                request->deleteLater();
                if (response != 0) {
                    setState(stateForResponse(response),
                             QStringLiteral("the session was not created (%1)").arg(response));
                    return;
                }
                // Session handles may come as a string or as an object path; pathFrom accepts
                // both.
                sessionPath = pathFrom(results.value(QStringLiteral("session_handle")));
                // Plasma 5.27 binds the shortcuts that come with the session; its binding
                // call binds nothing and opens the desktop's shortcut settings, which
                // would then happen at every start.
                if (takeTrigger(results.value(QStringLiteral("shortcuts"))))
                    setState(State::Bound);
                else
                    bindShortcut();
            });
    // Failure of the call itself means Absent for missing-portal errors, else Refused.
    connect(request, &PortalRequest::callFailed, this, [this, request](const QDBusError& error) {
        request->deleteLater();
        setState(meansAbsent(error) ? State::Absent : State::Refused, error.message());
    });
    // A fixed handle token gives the session a predictable handle for this connection.
    request->start(portal::kGlobalShortcutsInterface, QStringLiteral("CreateSession"), {},
                   {{QStringLiteral("session_handle_token"), QString(kSessionToken)},
                    {QStringLiteral("shortcuts"), requestedShortcuts()}});
}

// The arguments are the session, the requested shortcuts and an empty parent window.
void GlobalShortcutsSession::bindShortcut() {
    auto* request = new PortalRequest(bus, attempt.get());
    connect(request, &PortalRequest::answered, this,
            [this, request](uint response, const QVariantMap& results) {
                request->deleteLater();
                if (response != 0) {
                    setState(stateForResponse(response),
                             QStringLiteral("the shortcut was not bound (%1)").arg(response));
                    return;
                }
                // An answer whose shortcuts omit Lettrix's id counts as a refusal, even with
                // response 0.
                if (!takeTrigger(results.value(QStringLiteral("shortcuts")))) {
                    setState(State::Refused, QStringLiteral("the desktop bound no shortcut"));
                    return;
                }
                setState(State::Bound);
                // What the desktop holds may differ from what it answered the binding with.
                listShortcuts();
            });
    connect(request, &PortalRequest::callFailed, this, [this, request](const QDBusError& error) {
        request->deleteLater();
        setState(State::Refused, error.message());
    });
    request->start(
        portal::kGlobalShortcutsInterface, QStringLiteral("BindShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(sessionPath)), requestedShortcuts(), QString()}, {});
}

// A failed or declined listing leaves the state and trigger as they were; changed is emitted only
// when Lettrix's shortcut is found.
void GlobalShortcutsSession::listShortcuts() {
    auto* request = new PortalRequest(bus, attempt.get());
    connect(request, &PortalRequest::answered, this,
            [this, request](uint response, const QVariantMap& results) {
                request->deleteLater();
                if (response == 0 && takeTrigger(results.value(QStringLiteral("shortcuts"))))
                    emit changed();
            });
    connect(request, &PortalRequest::callFailed, request, &QObject::deleteLater);
    request->start(portal::kGlobalShortcutsInterface, QStringLiteral("ListShortcuts"),
                   {QVariant::fromValue(QDBusObjectPath(sessionPath))}, {});
}

// The first entry with Lettrix's id wins; a missing trigger_description still counts as found and
// leaves the text empty.
bool GlobalShortcutsSession::takeTrigger(const QVariant& shortcuts) {
    for (const auto& [id, properties] : shortcutsFrom(shortcuts)) {
        if (id == kShortcutId) {
            triggerText = properties.value(QStringLiteral("trigger_description")).toString();
            return true;
        }
    }
    return false;
}

void GlobalShortcutsSession::configure() {
    if (!canConfigure())
        return;
    // Opens the desktop's shortcut settings for this session, with no parent window and no
    // options.
    QDBusMessage call = QDBusMessage::createMethodCall(portal::kService, portal::kPath,
                                                       portal::kGlobalShortcutsInterface,
                                                       QStringLiteral("ConfigureShortcuts"));
    call << QVariant::fromValue(QDBusObjectPath(sessionPath)) << QString() << QVariantMap();
    // Parented to this object rather than to the attempt, so a rebind does not cancel the call;
    // only failures are reported.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        if (done->isError())
            qCWarning(Log::hotkey, "shortcuts portal: the desktop's dialog did not open: %s",
                      qUtf8Printable(done->error().message()));
    });
}

void GlobalShortcutsSession::onActivated(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    // Only presses of Lettrix's shortcut id in the current session count, and only while bound;
    // shorter messages are dropped.
    if (current != State::Bound || arguments.size() < 2 ||
        pathFrom(arguments.at(0)) != sessionPath || arguments.at(1).toString() != kShortcutId)
        return;
    qCInfo(Log::hotkey, "shortcuts portal: %s pressed", qUtf8Printable(triggerText));
    emit activated();
}

void GlobalShortcutsSession::onShortcutsChanged(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    // A change list without Lettrix's id leaves the trigger text untouched and emits nothing.
    if (current != State::Bound || arguments.size() < 2 ||
        pathFrom(arguments.at(0)) != sessionPath || !takeTrigger(arguments.at(1)))
        return;
    qCInfo(Log::hotkey, "shortcuts portal: the desktop now triggers it with \"%s\"",
           qUtf8Printable(triggerText));
    emit changed();
}

void GlobalShortcutsSession::setState(State state, const QString& why) {
    current = state;
    // A successful binding ends the loss, so portalBack no longer retries.
    if (state == State::Bound)
        lost = false;
    // The reason is replaced on every call, so a state given without a reason clears the old one.
    refusalText = why;
    if (why.isEmpty())
        qCInfo(Log::hotkey, "shortcuts portal: %s", describe(state));
    else
        qCInfo(Log::hotkey, "shortcuts portal: %s: %s", describe(state), qUtf8Printable(why));
    // Emitted on every call, even when the state is unchanged.
    emit changed();
}

} // namespace platform
