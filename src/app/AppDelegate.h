// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/PlatformServices.h"

#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

class BannerManager;
class CaptureFile;
class EarlyReading;
class HotkeyManager;
class QSystemTrayIcon;
class QWidget;
class ScreenSelectionController;
class SettingsView;
class TrayMenu;

namespace ocr {
class OCRService;
class TextRecognizer;
} // namespace ocr
namespace platform {
class FrozenScreenCapture;
}

// Owns every long-lived object of the process and runs the capture flow from the
// trigger to the clipboard and the banner.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    AppDelegate(platform::PlatformServices services,
                std::unique_ptr<ocr::TextRecognizer> recognizer);
    ~AppDelegate() override;

    // Claims the single instance, sets up the tray icon and the shortcut and readies
    // the recogniser. Returns false when another instance already runs; the caller
    // then ends the process with status 0 without running anything else.
    bool start();
    // Lets go of the shortcut and stops watching for the screen permission; runs when
    // the application is about to quit.
    void shutDown();

    void startCapture();
    void openSettings();

    HotkeyManager& hotkeys() const { return *hotkeyManager; }
    BannerManager& banner() const { return *bannerManager; }
    ScreenSelectionController* currentSelection() const { return selectionController.get(); }
    SettingsView* settings() const { return settingsWindow.get(); }
    QSystemTrayIcon* trayIcon() const { return tray.get(); }
    TrayMenu* menu() const { return trayMenu.get(); }
    CaptureFile& lastCapture() const { return *captureFile; }
    bool isWatchingScreenRecording() const { return screenRecordingWatcher != nullptr; }

private:
    // Opens the overlays, over the frozen picture when there is one.
    void openSelection();
    void desktopFrozen(const platform::FrozenDesktop& desktop);
    void freezeFailed(const QString& reason);
    // One line on stderr for a reason the screen cannot be read, the first time only.
    void warnCannotCapture(const QString& reason);
    // pixels: the region as the overlay kept it, or null to take it from the screen. False
    // when nothing goes to the recogniser (the outcome is already told).
    bool handleSelection(const QRectF& rect, const QImage& pixels);
    // The frozen picture while there is one, else the live screen; null where neither is.
    platform::ScreenCapture* screenSource() const;
    std::optional<QImage> captureScreenRegion(const QRectF& rect);
    void report(const std::optional<QString>& text);
    // The banner once the clipboard has said whether it holds the text.
    void reportCopy(bool held);
    void endSelection();
    // Has the window system make the overlays' memory ready ahead of the first selection.
    void prepareOverlays();
    void startScreenRecordingPermissionWatcher();
    void screenRecordingGranted();
    void relaunchSelf();
    void setUpTrayIcon();

    platform::PlatformServices services;

    std::unique_ptr<HotkeyManager> hotkeyManager;
    std::unique_ptr<BannerManager> bannerManager;
    std::unique_ptr<ocr::OCRService> ocrService;
    std::unique_ptr<EarlyReading> earlyReading;
    std::unique_ptr<CaptureFile> captureFile;
    std::unique_ptr<QSystemTrayIcon> tray;
    std::unique_ptr<TrayMenu> trayMenu;
    std::unique_ptr<ScreenSelectionController> selectionController;
    std::vector<std::unique_ptr<ScreenSelectionController>> finishedSelections;
    // The overlay kept up with the keyboard focus until the text is on the clipboard,
    // where the window system wants the focus for that.
    std::unique_ptr<QWidget> focusKeeper;
    // A capture asked for while the last selection's outcome was still on its way.
    bool captureAfterOutcome = false;
    std::unique_ptr<SettingsView> settingsWindow;
    std::unique_ptr<QTimer> screenRecordingWatcher;
    // The picture the current selection is made over and cropped from, where the screen
    // cannot be read live; kept only while a selection runs.
    std::unique_ptr<platform::FrozenScreenCapture> frozenCapture;
    bool freezing = false;
    QSet<QString> warnedReasons;
    bool warnedNoRoute = false;
};
