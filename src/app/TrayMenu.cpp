#include "TrayMenu.h"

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

TrayMenu::TrayMenu() : menuWidget(std::make_unique<QMenu>()) {
    QMenu* m = menuWidget.get();

    QAction* version = m->addAction(versionTitle());
    version->setEnabled(false);

    m->addSeparator();

    capture =
        m->addAction(symbol(QStringLiteral("text.viewfinder")), QStringLiteral("Capture Text…"));
    connect(capture, &QAction::triggered, this, &TrayMenu::captureRequested);

    m->addSeparator();

    QAction* settings =
        m->addAction(symbol(QStringLiteral("gearshape")), QStringLiteral("Settings…"));
    settings->setShortcut(
        standardKeys(QKeySequence::Preferences, QKeySequence(Qt::CTRL | Qt::Key_Comma)));
    settings->setMenuRole(QAction::PreferencesRole);
    connect(settings, &QAction::triggered, this, &TrayMenu::settingsRequested);

    m->addSeparator();

    QAction* quit =
        m->addAction(symbol(QStringLiteral("xmark.circle")), QStringLiteral("Quit Lettrix"));
    quit->setShortcut(standardKeys(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)));
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, &TrayMenu::quitRequested);
}

TrayMenu::~TrayMenu() = default;

QString TrayMenu::versionTitle(const AppVersion::Info& info) {
    return QStringLiteral("Lettrix ") + AppVersion::marketing(info) + QLatin1Char('.') +
           AppVersion::commitHash(info);
}

QIcon TrayMenu::symbol(const QString& name) {
    return SymbolImage::templateIcon(name);
}

void TrayMenu::applyShortcut(const Shortcut& shortcut) {
    capture->setShortcut(shortcut.keySequence());
}
