// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/PermissionService.h"

#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;
class QTimer;

namespace platform {
class Relauncher;
} // namespace platform

// The screen-recording permission as the desktop holds it: not needed (X11), allowed,
// denied, not asked yet. Where the desktop keeps the user's answer to a one-time dialog
// (the portal's permission store), the page explains that dialog and offers Reset, which
// forgets the answer; where access can be asked for ahead, Request Access; once access
// was granted while the page was showing, Relaunch. Polls once a second while visible.
class PermissionsTab : public QWidget {
    Q_OBJECT
public:
    PermissionsTab(platform::PermissionService& permission, platform::Relauncher& relauncher,
                   QWidget* parent = nullptr);
    ~PermissionsTab() override;

    bool hasScreenRecording() const { return granted; }
    platform::PermissionService::Access access() const { return current; }
    bool initialState() const { return grantedWhenPollingStarted; }
    bool needsRelaunchHint() const { return relaunchHint; }
    bool isPolling() const { return pollTimer != nullptr; }

    QLabel* statusSymbol() const { return symbol; }
    QLabel* statusText() const { return detail; }
    QPushButton* resetButton() const { return reset; }
    QPushButton* requestAccessButton() const { return requestAccess; }
    QPushButton* relaunchButton() const { return relaunchNow; }

    void startPolling();
    void stopPolling();
    // Starts a new instance and ends this one 0.3 s after the launch was reported,
    // whether or not it succeeded.
    void relaunch();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void tick();
    void take(platform::PermissionService::Access access);
    void refresh();

    platform::PermissionService& permission;
    platform::Relauncher& relauncher;

    platform::PermissionService::Access current;
    bool granted;
    bool grantedWhenPollingStarted;
    bool relaunchHint = false;
    std::unique_ptr<QTimer> pollTimer;

    QLabel* symbol;
    QLabel* detail;
    QPushButton* reset;
    QPushButton* requestAccess;
    QPushButton* relaunchNow;
    QWidget* oneTimeDialogLine;
    QWidget* relaunchLine;
};
