#include "MenuBarMenu.h"

#include "common/AppVersion.h"
#include "common/SymbolImage.h"
#include "hotkey/Shortcut.h"

#include <QAction>
#include <QMenu>

namespace {

// The desktop's binding for a standard action, or the usual one when the desktop
// names none.
QKeySequence standardKeys(QKeySequence::StandardKey key, const QKeySequence& usual) {
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(key);
    return bindings.isEmpty() ? usual : bindings.first();
}

} // namespace

MenuBarMenu::MenuBarMenu() : menuWidget(std::make_unique<QMenu>()) {
    QMenu* m = menuWidget.get();

    QAction* version = m->addAction(versionTitle());
    version->setEnabled(false);

    m->addSeparator();

    capture =
        m->addAction(symbol(QStringLiteral("text.viewfinder")), QStringLiteral("Capture Text…"));
    connect(capture, &QAction::triggered, this, &MenuBarMenu::handleCapture);

    m->addSeparator();

    QAction* settings =
        m->addAction(symbol(QStringLiteral("gearshape")), QStringLiteral("Settings…"));
    settings->setShortcut(
        standardKeys(QKeySequence::Preferences, QKeySequence(Qt::CTRL | Qt::Key_Comma)));
    settings->setMenuRole(QAction::PreferencesRole);
    connect(settings, &QAction::triggered, this, &MenuBarMenu::handlePreferences);

    m->addSeparator();

    QAction* quit =
        m->addAction(symbol(QStringLiteral("xmark.circle")), QStringLiteral("Quit Lettrix"));
    quit->setShortcut(standardKeys(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)));
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, &MenuBarMenu::handleQuit);
}

MenuBarMenu::~MenuBarMenu() = default;

QString MenuBarMenu::versionTitle(const AppVersion::Info& info) {
    return QStringLiteral("Lettrix ") + AppVersion::marketing(info) + QLatin1Char('.') +
           AppVersion::commitHash(info);
}

void MenuBarMenu::handleCapture() {
    if (onCapture)
        onCapture();
}

void MenuBarMenu::handlePreferences() {
    if (onPreferences)
        onPreferences();
}

void MenuBarMenu::handleQuit() {
    if (onQuit)
        onQuit();
}

QIcon MenuBarMenu::symbol(const QString& name) {
    return SymbolImage::templateIcon(name);
}

void MenuBarMenu::applyShortcut(const Shortcut& shortcut) {
    applyKeyEquivalent(Shortcut::menuKeyEquivalentFor(shortcut.keyCode), shortcut.modifierFlagsRaw);
}

void MenuBarMenu::applyKeyEquivalent(const QString& keyEquivalent, std::uint64_t modifierFlagsRaw) {
    // Only the device-independent modifier bits take part, and none without a key.
    const std::uint64_t modifiers = keyEquivalent.isEmpty() ? 0 : modifierFlagsRaw & 0xFFFF0000;
    capture->setShortcut(keySequenceFor(keyEquivalent, modifiers));
}

QKeySequence MenuBarMenu::keySequenceFor(const QString& keyEquivalent,
                                         std::uint64_t modifierFlagsRaw) {
    const QList<uint> scalars = keyEquivalent.toUcs4();
    if (scalars.size() != 1)
        return {};
    const uint c = scalars.first();

    int key = 0;
    switch (c) {
    case 0x0D:
        key = Qt::Key_Return;
        break;
    case 0x09:
        key = Qt::Key_Tab;
        break;
    case 0x20:
        key = Qt::Key_Space;
        break;
    case 0x08:
        key = Qt::Key_Backspace;
        break;
    case 0x1B:
        key = Qt::Key_Escape;
        break;
    case 0x7F:
        key = Qt::Key_Backspace;
        break;
    case 0xF700:
        key = Qt::Key_Up;
        break;
    case 0xF701:
        key = Qt::Key_Down;
        break;
    case 0xF702:
        key = Qt::Key_Left;
        break;
    case 0xF703:
        key = Qt::Key_Right;
        break;
    case 0xF727:
        key = Qt::Key_Insert;
        break;
    case 0xF728:
        key = Qt::Key_Delete;
        break;
    case 0xF729:
        key = Qt::Key_Home;
        break;
    case 0xF72B:
        key = Qt::Key_End;
        break;
    case 0xF72C:
        key = Qt::Key_PageUp;
        break;
    case 0xF72D:
        key = Qt::Key_PageDown;
        break;
    default:
        if (c >= 0xF704 && c <= 0xF726) {
            key = Qt::Key_F1 + int(c - 0xF704); // F1 to F35
        } else if (c > 0x20 && c != 0x7F && (c < 0xE000 || c > 0xF8FF) &&
                   QChar::isPrint(char32_t(c))) {
            // Qt names a character key by its upper-case form.
            const QList<uint> upper =
                QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1).toUpper().toUcs4();
            key = int(upper.size() == 1 ? upper.first() : c);
        }
        break;
    }
    if (key == 0)
        return {};

    Qt::KeyboardModifiers modifiers;
    if (modifierFlagsRaw & 0x20000)
        modifiers |= Qt::ShiftModifier;
    if (modifierFlagsRaw & 0x40000)
        modifiers |= Qt::ControlModifier;
    if (modifierFlagsRaw & 0x80000)
        modifiers |= Qt::AltModifier;
    if (modifierFlagsRaw & 0x100000)
        modifiers |= Qt::MetaModifier;
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)));
}
