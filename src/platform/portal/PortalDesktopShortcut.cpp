// SPDX-License-Identifier: Apache-2.0
#include "PortalDesktopShortcut.h"

#include "platform/KeyBindingNotation.h"
#include "platform/KeyPositions.h"
#include "platform/KeyboardLayout.h"
#include "platform/gnome/GnomeAccelerator.h"
#include "platform/gnome/GnomeCustomKeybinding.h"
#include "platform/portal/GlobalShortcutsSession.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace platform {

namespace {

// The name GNOME lists for the custom keybinding that writeKeybinding writes.
const QString kKeybindingName = QStringLiteral("Capture Text (Lettrix)");

// The key position whose symbol in the current layout has this name.
std::optional<std::uint32_t> positionNamed(const QString& symbol) {
    // Modifier keys are skipped, so only an ordinary key can match. The case-insensitive
    // comparison lets the first matching position win, and the result is nullopt when the current
    // layout has no key of that name.
    for (const KeyPositions::Key& key : KeyPositions::all()) {
        if (!key.modifier && keySymbolName(key.position).compare(symbol, Qt::CaseInsensitive) == 0)
            return key.position;
    }
    return std::nullopt;
}

// Quoted for the shells and command-line splitters desktops run bindings with.
QString shellQuoted(const QString& word) {
    // A word of only word characters and @%+=:,./- is returned as it is. Anything else, the empty
    // word included, is wrapped in single quotes, and each inner quote becomes '\'' so that it
    // closes, escapes and reopens the quoting.
    if (!word.isEmpty() && !word.contains(QRegularExpression(QStringLiteral("[^\\w@%+=:,./-]"))))
        return word;
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

PortalDesktopShortcut::Family PortalDesktopShortcut::familyOf(const QString& currentDesktop) {
    // Names are tried in list order and the first recognised one decides: "ubuntu:GNOME" gives
    // Gnome, and an empty or unknown list gives Other.
    for (const QString& name : currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (name.compare(QLatin1String("GNOME"), Qt::CaseInsensitive) == 0)
            return Family::Gnome;
        if (name.compare(QLatin1String("KDE"), Qt::CaseInsensitive) == 0)
            return Family::Kde;
        if (name.compare(QLatin1String("sway"), Qt::CaseInsensitive) == 0)
            return Family::Sway;
    }
    return Family::Other;
}

QString PortalDesktopShortcut::defaultCommand() {
    // Canonical paths resolve symlinks, so a lettrix on PATH that links to this very program still
    // counts as found; when this program's own path cannot be resolved, the bare name is used.
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("lettrix"));
    const bool found = !onPath.isEmpty() && QFileInfo(onPath).canonicalFilePath() == self;
    return (found || self.isEmpty() ? QStringLiteral("lettrix") : shellQuoted(self)) +
           QStringLiteral(" --capture");
}

PortalDesktopShortcut::PortalDesktopShortcut(std::shared_ptr<GlobalShortcutsSession> session,
                                             Family family,
                                             std::unique_ptr<gnome::GnomeCustomKeybinding> gnome,
                                             QString command, QObject* parent)
    : DesktopShortcut(parent), session(std::move(session)), family(family), gnome(std::move(gnome)),
      captureCommand(std::move(command)) {
    // way(), trigger() and refusal() all read the session, so each change of the session is passed
    // on as this object's changed().
    connect(this->session.get(), &GlobalShortcutsSession::changed, this, &DesktopShortcut::changed);
}

PortalDesktopShortcut::~PortalDesktopShortcut() = default;

DesktopShortcut::Way PortalDesktopShortcut::way() const {
    // Idle and Asking both count as still asking, and only Bound uses the portal. The three
    // failure states fall through to the fallback chosen by the desktop family.
    switch (session->state()) {
    case GlobalShortcutsSession::State::Idle:
    case GlobalShortcutsSession::State::Asking:
        return Way::Asking;
    case GlobalShortcutsSession::State::Bound:
        return Way::Portal;
    case GlobalShortcutsSession::State::Declined:
    case GlobalShortcutsSession::State::Refused:
    case GlobalShortcutsSession::State::Absent:
        break;
    }
    // GNOME without its settings installed is not Sway, so it ends at Command.
    if (family == Family::Gnome && gnome)
        return Way::Keybinding;
    return family == Family::Sway ? Way::ConfigLine : Way::Command;
}

// Absent maps to None: a desktop without the portal has refused nothing.
DesktopShortcut::Refusal PortalDesktopShortcut::refusal() const {
    switch (session->state()) {
    case GlobalShortcutsSession::State::Declined:
        return Refusal::Declined;
    case GlobalShortcutsSession::State::Refused:
        return Refusal::Refused;
    default:
        return Refusal::None;
    }
}

QString PortalDesktopShortcut::trigger() const {
    return session->trigger();
}

bool PortalDesktopShortcut::canConfigure() const {
    return session->canConfigure();
}

void PortalDesktopShortcut::configure() {
    session->configure();
}

std::optional<DesktopShortcut::Keybinding> PortalDesktopShortcut::keybinding() const {
    const std::optional<QString> accelerator = gnome ? gnome->binding() : std::nullopt;
    if (!accelerator)
        return std::nullopt;
    // The accelerator text is kept even when it cannot be parsed; keyCode stays nullopt when the
    // parsed key has no position in the current layout.
    Keybinding binding{*accelerator, std::nullopt, {}};
    if (const auto parsed = gnome::GnomeAccelerator::parse(*accelerator)) {
        binding.keyCode = positionNamed(parsed->key);
        binding.modifiers = parsed->modifiers;
    }
    return binding;
}

DesktopShortcut::Written PortalDesktopShortcut::writeKeybinding(std::uint32_t keyCode,
                                                                Qt::KeyboardModifiers modifiers) {
    using Status = Written::Status;
    // Checks run in this order: missing settings, a key GNOME cannot name, a combination another
    // binding already holds (its holder is returned), then the write. changed() is emitted only
    // after a successful write.
    if (!gnome)
        return {Status::Failed, QStringLiteral("GNOME's keyboard settings are not installed")};
    const QString accelerator = KeyBindingNotation::gnomeAccelerator(keyCode, modifiers);
    if (accelerator.isEmpty())
        return {Status::Failed, QStringLiteral("the key has no name GNOME knows")};
    if (const QString holder = gnome->holderOf(accelerator); !holder.isEmpty())
        return {Status::Taken, holder};
    if (!gnome->write(kKeybindingName, captureCommand, accelerator))
        return {Status::Failed, QStringLiteral("GNOME's settings cannot be changed")};
    emit changed();
    return {};
}

bool PortalDesktopShortcut::removeKeybinding() {
    if (!gnome)
        return true;
    // changed() is emitted whether or not the removal succeeded, so listeners read the keybinding
    // again either way.
    const bool removed = gnome->remove();
    emit changed();
    return removed;
}

QString PortalDesktopShortcut::configLine(std::uint32_t keyCode,
                                          Qt::KeyboardModifiers modifiers) const {
    const QString combination = KeyBindingNotation::swayCombination(keyCode, modifiers);
    if (combination.isEmpty())
        return {};
    // With a combination C this gives "bindsym C exec lettrix --capture" for the default command;
    // it is empty when sway has no name for the key.
    return QStringLiteral("bindsym %1 exec %2").arg(combination, captureCommand);
}

} // namespace platform
