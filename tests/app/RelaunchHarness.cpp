// SPDX-License-Identifier: Apache-2.0
// Lettrix as main.cpp builds it, on the real desktop services, except that the
// screen-recording permission is read from a file the test writes: X11 never denies
// it, so only this way can a test see a grant and the relaunch that follows.
//
// LETTRIX_TEST_PERMISSION_FILE  "granted" in it grants; anything else denies.
// LETTRIX_TEST_SETTINGS         when set, a file: the settings window opens at once;
//                               once the permission is denied the Permissions page is
//                               chosen (and "shown" written to the file); when its
//                               Relaunch button appears, its centre on the screen
//                               ("x y") is written there for the test to click.

#include "app/AppDelegate.h"
#include "fakes/FakeRecognizer.h"
#include "platform/x11/DesktopServices.h"
#include "settings/PermissionsTab.h"
#include "settings/SettingsView.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTimer>

namespace {

class FilePermission : public platform::PermissionService {
public:
    explicit FilePermission(QString path) : path(std::move(path)) {}
    bool preflightScreenCapture() override {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) && file.readAll().trimmed() == "granted";
    }
    bool requestScreenCapture() override { return preflightScreenCapture(); }

private:
    QString path;
};

void write(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Lettrix"));
    QApplication::setApplicationName(QStringLiteral("Lettrix"));
    QApplication::setQuitOnLastWindowClosed(false);

    const QString permissionFile = qEnvironmentVariable("LETTRIX_TEST_PERMISSION_FILE");
    platform::PlatformServices services = platform::makeDesktopServices();
    services.permission = std::make_unique<FilePermission>(permissionFile);
    AppDelegate delegate(std::move(services), std::make_unique<FakeRecognizer>());
    if (!delegate.start())
        return 0;

    const QString settingsFile = qEnvironmentVariable("LETTRIX_TEST_SETTINGS");
    QTimer driver;
    if (!settingsFile.isEmpty()) {
        delegate.openSettings();
        FilePermission permission(permissionFile);
        driver.callOnTimeout([&, reported = false]() mutable {
            SettingsView* view = delegate.settings();
            if (view->selection() != SettingsView::Tab::Permissions &&
                !permission.preflightScreenCapture()) {
                view->setSelection(SettingsView::Tab::Permissions);
                write(settingsFile, "shown");
            }
            QPushButton* relaunch = view->permissions()->relaunchButton();
            if (!reported && relaunch->isVisible()) {
                const QPoint centre = relaunch->mapToGlobal(relaunch->rect().center());
                write(settingsFile,
                      QByteArray::number(centre.x()) + ' ' + QByteArray::number(centre.y()));
                reported = true;
            }
        });
        driver.start(50);
    }
    return app.exec();
}
