#pragma once

#include "platform/PlatformServices.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

class BannerManager;
class HotkeyManager;
class MenuBarMenu;
class QSystemTrayIcon;
class QWidget;
class ScreenSelectionController;
class SettingsView;

namespace ocr {
class OCRService;
class TextRecognizer;
} // namespace ocr

// Owns every long-lived object of the process and runs the capture flow from the
// trigger to the clipboard and the banner.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    // Linux has no Dock; the policy is kept as the application's own state so that the
    // settings window alone decides whether Lettrix counts as a regular application.
    enum class ActivationPolicy { Regular = 0, Accessory = 1 };

    AppDelegate(platform::PlatformServices services,
                std::unique_ptr<ocr::TextRecognizer> recognizer);
    ~AppDelegate() override;

    // The launch sequence. Returns false when another instance already runs; the caller
    // then ends the process with status 0 without running anything else.
    bool applicationDidFinishLaunching();
    void applicationWillTerminate();

    void startCapture();
    void openSettings();

    ActivationPolicy activationPolicy() const { return policy; }
    void setActivationPolicy(ActivationPolicy value) { policy = value; }

    HotkeyManager& hotkeys() const { return *hotkeyManager; }
    BannerManager& banner() const { return *bannerManager; }
    ScreenSelectionController* currentSelection() const { return selectionController.get(); }
    SettingsView* settings() const { return settingsWindow.get(); }
    QSystemTrayIcon* trayIcon() const { return statusItem.get(); }
    MenuBarMenu* menu() const { return menuBarMenu.get(); }
    bool isWatchingScreenRecording() const { return screenRecordingWatcher != nullptr; }

    // Where every capture is written: the user's private runtime directory when there
    // is one, else the temporary directory.
    static QString captureFilePath();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handleSelection(const QRectF& rect);
    std::optional<QImage> captureScreenRegion(const QRectF& rect);
    static void dumpCapture(const QImage& image);
    void report(const std::optional<QString>& text);
    void endSelection();
    // Has the window system make the overlays' memory ready ahead of the first selection.
    void prepareOverlays();
    void windowWillClose();
    void startScreenRecordingPermissionWatcher();
    void screenRecordingGranted();
    void relaunchSelf();
    void setupStatusItem();

    platform::PlatformServices services;

    std::unique_ptr<HotkeyManager> hotkeyManager;
    std::unique_ptr<BannerManager> bannerManager;
    std::unique_ptr<ocr::OCRService> ocrService;
    std::unique_ptr<QSystemTrayIcon> statusItem;
    std::unique_ptr<MenuBarMenu> menuBarMenu;
    std::unique_ptr<ScreenSelectionController> selectionController;
    std::vector<std::unique_ptr<ScreenSelectionController>> finishedSelections;
    std::unique_ptr<SettingsView> settingsWindow;
    std::unique_ptr<QTimer> screenRecordingWatcher;
    QMetaObject::Connection shortcutObservation;

    ActivationPolicy policy = ActivationPolicy::Regular;
};
