// SPDX-License-Identifier: Apache-2.0
#include "TrayMenu.h"

#include "common/AppVersion.h"
#include "common/SymbolImage.h"

#include <QAction>
#include <QMenu>

namespace {

const QString CaptureTitle = QStringLiteral("Capture Text…");

} // namespace

TrayMenu::TrayMenu() : menuWidget(std::make_unique<QMenu>()) {
    QMenu* m = menuWidget.get();

    QAction* version = m->addAction(versionTitle());
    version->setEnabled(false);

    m->addSeparator();

    capture = m->addAction(symbol(QStringLiteral("text.viewfinder")), CaptureTitle);
    connect(capture, &QAction::triggered, this, &TrayMenu::captureRequested);

    m->addSeparator();

    QAction* settings =
        m->addAction(symbol(QStringLiteral("gearshape")), QStringLiteral("Settings…"));
    settings->setMenuRole(QAction::PreferencesRole);
    connect(settings, &QAction::triggered, this, &TrayMenu::settingsRequested);

    m->addSeparator();

    QAction* quit =
        m->addAction(symbol(QStringLiteral("xmark.circle")), QStringLiteral("Quit Lettrix"));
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

// The hint goes into the label after a tab, which the menu draws as its shortcut
// column: a QAction shortcut would be written in Qt's words and would also bind a key
// that works only while the menu has focus.
void TrayMenu::applyHint(const std::optional<QString>& hint) {
    capture->setText(hint ? CaptureTitle + QLatin1Char('\t') + *hint : CaptureTitle);
}
