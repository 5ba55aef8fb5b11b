// SPDX-License-Identifier: Apache-2.0
#include "NoTrayNotice.h"

#include "app/AppDelegate.h"
#include "common/Settings.h"
#include "common/UserWarning.h"
#include "settings/SettingsView.h"

#include <QSystemTrayIcon>

namespace NoTrayNotice {

QString text() {
    return QStringLiteral(
        "No system tray was found, so Lettrix has no icon on this desktop. Its shortcut "
        "still captures text. To open this window again, pick Settings from Lettrix's "
        "entry in the application menu, or run lettrix --settings.");
}

// The warning is logged on every start without a tray. The flag is saved before the window opens,
// so the settings window with the notice appears only on the first such start.
void check(AppDelegate& delegate) {
    if (QSystemTrayIcon::isSystemTrayAvailable())
        return;
    warnUser(QStringLiteral("no system tray found: Lettrix has no icon or menu; run "
                            "'lettrix --settings' for its settings, 'lettrix --quit' to end it"));
    if (Settings::noTrayNoticeShown())
        return;
    Settings::setNoTrayNoticeShown();
    delegate.openSettings();
    // When settings() returns null, the window is not given the notice.
    if (SettingsView* view = delegate.settings())
        view->setNotice(text());
}

} // namespace NoTrayNotice
