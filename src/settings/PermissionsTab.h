#pragma once

#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;
class QTimer;

namespace platform {
class PermissionService;
class Relauncher;
} // namespace platform

// The screen-recording permission: whether it is granted, buttons to open the
// desktop's settings, to ask for access and, once access was granted while the page
// was showing, to relaunch. Polls the permission once a second while visible.
class PermissionsTab : public QWidget {
    Q_OBJECT
public:
    PermissionsTab(platform::PermissionService& permission, platform::Relauncher& relauncher,
                   QWidget* parent = nullptr);
    ~PermissionsTab() override;

    bool hasScreenRecording() const { return granted; }
    bool initialState() const { return grantedWhenPollingStarted; }
    bool needsRelaunchHint() const { return relaunchHint; }
    bool isPolling() const { return pollTimer != nullptr; }

    QLabel* statusSymbol() const { return symbol; }
    QLabel* statusText() const { return detail; }
    QPushButton* openSettingsButton() const { return openSettings; }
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
    void refresh();

    platform::PermissionService& permission;
    platform::Relauncher& relauncher;

    bool granted;
    bool grantedWhenPollingStarted;
    bool relaunchHint = false;
    std::unique_ptr<QTimer> pollTimer;

    QLabel* symbol;
    QLabel* detail;
    QPushButton* openSettings;
    QPushButton* requestAccess;
    QPushButton* relaunchNow;
};
