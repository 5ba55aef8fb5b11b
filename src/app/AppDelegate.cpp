// SPDX-License-Identifier: Apache-2.0
#include "AppDelegate.h"

#include "app/CaptureFile.h"
#include "app/CaptureHint.h"
#include "app/EarlyReading.h"
#include "app/SettingsWindow.h"
#include "app/TrayMenu.h"
#include "banner/BannerManager.h"
#include "common/Log.h"
#include "common/LogContract.h"
#include "common/LogFormat.h"
#include "common/SymbolImage.h"
#include "common/SystemColors.h"
#include "common/UserWarning.h"
#include "hotkey/HotkeyManager.h"
#include "ocr/OCRService.h"
#include "ocr/ReadText.h"
#include "ocr/TextRecognizer.h"
#include "platform/FrozenScreenCapture.h"
#include "platform/QtClipboard.h"
#include "selection/ScreenSelectionController.h"
#include "selection/SelectionWindow.h"
#include "settings/SettingsView.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <utility>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// A selection narrower or lower than 4 pixels holds no text to read: a click that slipped.
bool largeEnough(const QRectF& rect) {
    return rect.width() >= 4.0 && rect.height() >= 4.0;
}

using Log::graphemeCount;
using Log::now;
using Log::seconds;

const QString copiedEmoji = QStringLiteral("✅");
const QString copiedMessage = QStringLiteral("Copied to clipboard");
const QString failedEmoji = QStringLiteral("❌");
const QString failedMessage = QStringLiteral("Recognition failed");
const QString captureFailedMessage = QStringLiteral("Screen capture failed");
const QString tooLargeMessage = QStringLiteral("Area too large to read");

} // namespace

AppDelegate::AppDelegate(platform::PlatformServices services,
                         std::unique_ptr<ocr::TextRecognizer> recognizer)
    : services(std::move(services)),
      hotkeyManager(std::make_unique<HotkeyManager>(*this->services.hotkeys)),
      bannerManager(std::make_unique<BannerManager>(this->services.compositorRunning,
                                                    this->services.bannerSurface.get(),
                                                    this->services.pointerPosition)),
      ocrService(std::make_unique<ocr::OCRService>(std::move(recognizer))),
      earlyReading(std::make_unique<EarlyReading>(*ocrService)),
      captureFile(std::make_unique<CaptureFile>()) {
    if (!this->services.clipboard)
        this->services.clipboard = std::make_unique<platform::QtClipboard>(false);
}

AppDelegate::~AppDelegate() = default;

bool AppDelegate::start() {
    qCInfo(Log::app, "starting");

    if (const std::optional<pid_t> other = services.singleInstance->claim()) {
        qCInfo(Log::app, "%s (pid=%d) — ending this one", LogContract::AnotherInstanceRuns,
               int(*other));
        return false;
    }

    if (services.permission->preflightScreenCapture()) {
        qCInfo(Log::app, "screen recording permission: granted");
    } else {
        qCWarning(Log::app, "%s — asking for it and watching for the grant",
                  LogContract::PermissionDenied);
        services.permission->requestScreenCapture();
        startScreenRecordingPermissionWatcher();
    }

    // Said once, now: every capture would fail, and the banner can only say that it did.
    if (const std::optional<QString> reason = services.permission->captureUnavailable())
        warnCannotCapture(*reason);

    setUpTrayIcon();

    connect(hotkeyManager.get(), &HotkeyManager::triggered, this, &AppDelegate::startCapture);
    hotkeyManager->install(hotkeyManager->shortcut());

    if (services.freezer) {
        connect(services.freezer.get(), &platform::ScreenFreezer::frozen, this,
                &AppDelegate::desktopFrozen);
        connect(services.freezer.get(), &platform::ScreenFreezer::failed, this,
                &AppDelegate::freezeFailed);
    }

    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::shutDown);

    // The recogniser starts on its own thread now; the banner's fonts and the overlays'
    // memory are made ready on the next turns, once the shortcut works. So the first
    // capture is as quick as any later one.
    ocrService->warmUp();
    QTimer::singleShot(
        0, this, [] { BannerManager::prepare(copiedEmoji, copiedMessage, SystemColors::green()); });
    QTimer::singleShot(0, this, &AppDelegate::prepareOverlays);
    return true;
}

void AppDelegate::prepareOverlays() {
    if (!services.overlaySurfaces)
        return;
    QList<QSize> pixels;
    for (const QScreen* screen : QGuiApplication::screens())
        pixels << (QSizeF(screen->geometry().size()) * screen->devicePixelRatio()).toSize();
    services.overlaySurfaces->prepare(pixels);
}

void AppDelegate::shutDown() {
    qCInfo(Log::app, "%s", LogContract::ShuttingDown);
    hotkeyManager->uninstall();
    if (screenRecordingWatcher)
        screenRecordingWatcher->stop();
    screenRecordingWatcher.reset();
}

void AppDelegate::startScreenRecordingPermissionWatcher() {
    // At most one watcher: a new start replaces the running one.
    screenRecordingWatcher = std::make_unique<QTimer>();
    screenRecordingWatcher->setInterval(1000);
    QTimer* timer = screenRecordingWatcher.get();
    connect(timer, &QTimer::timeout, this, [this, timer] {
        if (!services.permission->preflightScreenCapture())
            return;
        timer->stop();
        // Not from inside the timer's own signal: the granted step frees the timer.
        QMetaObject::invokeMethod(
            this,
            [this] {
                qCInfo(Log::app, "%s — relaunching to apply", LogContract::PermissionGranted);
                screenRecordingGranted();
            },
            Qt::QueuedConnection);
    });
    timer->start();
}

void AppDelegate::screenRecordingGranted() {
    screenRecordingWatcher.reset();
    relaunchSelf();
}

// The new instance waits for our single-instance slot (see platform::Relauncher); we
// end 0.3 s after its launch was reported, also when it failed, so that a relaunch
// never leaves two instances running.
void AppDelegate::relaunchSelf() {
    services.relauncher->launchNewInstance([](const std::optional<QString>& error) {
        if (error) {
            qCWarning(Log::app, "relaunch: starting the new instance failed: %s",
                      qUtf8Printable(*error));
        }
        QTimer::singleShot(300, Qt::PreciseTimer, qApp, [] { QCoreApplication::quit(); });
    });
}

void AppDelegate::setUpTrayIcon() {
    tray = std::make_unique<QSystemTrayIcon>();
    // The viewfinder on its own coloured tile: Linux panels do not recolour a tray
    // picture to suit themselves, and a glyph in the window text colour all but
    // vanishes on a dark panel.
    tray->setIcon(SymbolImage::applicationIcon());
    tray->setToolTip(QStringLiteral("Lettrix"));

    trayMenu = std::make_unique<TrayMenu>();
    connect(trayMenu.get(), &TrayMenu::captureRequested, this, &AppDelegate::startCapture);
    connect(trayMenu.get(), &TrayMenu::settingsRequested, this, &AppDelegate::openSettings);
    connect(trayMenu.get(), &TrayMenu::quitRequested, qApp, &QCoreApplication::quit);

    tray->setContextMenu(trayMenu->menu());
    // A click on the icon opens the menu too, not only the context click.
    connect(tray.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    trayMenu->menu()->popup(QCursor::pos());
            });
    // Also when no tray is there yet: Qt docks the icon once one appears.
    tray->show();

    // The hint names only a key that works (see captureHint).
    const auto showHint = [this] {
        trayMenu->applyHint(captureHint(*hotkeyManager, services.desktopShortcut.get()));
    };
    showHint();
    connect(hotkeyManager.get(), &HotkeyManager::shortcutChanged, trayMenu.get(), showHint,
            Qt::QueuedConnection);
    connect(hotkeyManager.get(), &HotkeyManager::registrationErrorChanged, trayMenu.get(), showHint,
            Qt::QueuedConnection);
    if (services.desktopShortcut)
        connect(services.desktopShortcut.get(), &platform::DesktopShortcut::changed, trayMenu.get(),
                showHint, Qt::QueuedConnection);
}

void AppDelegate::openSettings() {
    if (!settingsWindow) {
        settingsWindow = std::make_unique<SettingsView>(*hotkeyManager, *services.permission,
                                                        *services.relauncher, *services.loginItems,
                                                        services.desktopShortcut.get());
        SettingsWindow::dress(*settingsWindow);
    }
    settingsWindow->setWindowState(settingsWindow->windowState() & ~Qt::WindowMinimized);
    settingsWindow->show();
    settingsWindow->raise();
    settingsWindow->activateWindow();
}

void AppDelegate::startCapture() {
    if (selectionController && selectionController->finished()) {
        // The overlays are gone but the outcome is reported a moment later; a request in
        // between is the user's next capture, so it begins once that outcome is in.
        qCInfo(Log::app, "capture: begins after the last selection's outcome");
        captureAfterOutcome = true;
        return;
    }
    if (selectionController) {
        qCInfo(Log::app, "capture: ignored — a selection is already open");
        return;
    }
    if (freezing) {
        qCInfo(Log::app, "capture: ignored — the screen is being read");
        return;
    }
    if (services.freezer) {
        // The overlays show the screen as it is now; they would hide it from any later look.
        qCInfo(Log::app, "capture: freezing the screen");
        freezing = true;
        services.freezer->freeze();
        return;
    }
    if (!services.screenCapture) {
        freezeFailed(QStringLiteral("This desktop offers Lettrix no way to read the screen."));
        return;
    }
    openSelection();
}

void AppDelegate::desktopFrozen(const platform::FrozenDesktop& desktop) {
    if (!freezing)
        return;
    freezing = false;
    frozenCapture = std::make_unique<platform::FrozenScreenCapture>(desktop);
    openSelection();
}

void AppDelegate::freezeFailed(const QString& reason) {
    freezing = false;
    warnCannotCapture(reason);
    bannerManager->show(failedEmoji, captureFailedMessage, SystemColors::red());
}

// One warning per cause, not one per capture; after the start's warning that there is no
// route at all, the failures it foretold add nothing.
void AppDelegate::warnCannotCapture(const QString& reason) {
    if (warnedNoRoute || warnedReasons.contains(reason))
        return;
    warnedReasons.insert(reason);
    warnedNoRoute = services.permission->captureUnavailable().has_value();
    qWarning("Lettrix: cannot capture the screen: %s", qUtf8Printable(reason));
}

void AppDelegate::openSelection() {
    qCInfo(Log::app, "%s", LogContract::CaptureBegins);
    selectionController = std::make_unique<ScreenSelectionController>(
        *services.hotkeys, *services.cursor, *screenSource(), services.compositorRunning,
        DisplaySource::screens(), services.overlaySurfaces.get(), services.overlayLayers.get());
    if (services.clipboardNeedsFocus)
        selectionController->keepFocusAfterSelection();
    if (frozenCapture)
        selectionController->reportAtOnce();

    connect(selectionController.get(), &ScreenSelectionController::selected, this,
            [this](const QRectF& rect, const QImage& pixels) {
                qCInfo(Log::app) << "capture: selection finished" << rect;
                focusKeeper = selectionController->takeFocusKeeper();
                endSelection();
                // Kept only while the text is on its way to the clipboard.
                if (!handleSelection(rect, pixels))
                    focusKeeper.reset();
                // A reading begun at rest and not taken is of no use now.
                earlyReading->stop();
                frozenCapture.reset();
            });
    connect(selectionController.get(), &ScreenSelectionController::resting, this,
            [this](const QRectF& rect, const QImage& pixels) {
                // Only what the release would read.
                if (largeEnough(rect.normalized()) && !ocr::tooLargeToRead(pixels.size()))
                    earlyReading->start(rect, pixels);
            });
    connect(selectionController.get(), &ScreenSelectionController::cancelled, this, [this] {
        qCInfo(Log::app, "%s", LogContract::SelectionCancelled);
        earlyReading->stop();
        endSelection();
        frozenCapture.reset();
    });
    selectionController->begin();
}

// The controller is still on the stack (this runs inside its signal), so it is
// set aside now and freed on the next turn of the event loop, or with the delegate,
// whichever comes first: it must not outlive the services it still refers to.
void AppDelegate::endSelection() {
    finishedSelections.push_back(std::move(selectionController));
    QTimer::singleShot(0, this, [this] { finishedSelections.clear(); });
    if (std::exchange(captureAfterOutcome, false))
        QTimer::singleShot(0, this, &AppDelegate::startCapture);
}

bool AppDelegate::handleSelection(const QRectF& selected, const QImage& pixels) {
    const QRectF rect = selected.normalized();
    if (!largeEnough(rect)) {
        qCInfo(Log::app).noquote() << LogContract::SelectionTooSmall << rect;
        return false;
    }
    const double t0 = now();
    const std::optional<QImage> image =
        pixels.isNull() ? captureScreenRegion(rect) : std::optional<QImage>(pixels);
    if (!image) {
        qCWarning(Log::capture) << "the screen gave no picture of" << rect;
        bannerManager->show(failedEmoji, failedMessage, SystemColors::red());
        return false;
    }
    qCInfo(Log::capture, "captured %ldx%ld in %ss%s", long(image->width()), long(image->height()),
           seconds(now() - t0).constData(), pixels.isNull() ? "" : ", as the overlay kept it");
    // Said at once, rather than after minutes of reading text shrunk past legibility.
    if (ocr::tooLargeToRead(image->size())) {
        qCWarning(Log::capture, "%ldx%ld is more than is read", long(image->width()),
                  long(image->height()));
        bannerManager->show(failedEmoji, tooLargeMessage, SystemColors::red());
        return false;
    }

    const double t2 = now();
    QPointer<AppDelegate> weak(this);
    auto completion = [weak, t2, image = *image](std::optional<QString> text) {
        const QByteArray count =
            text ? QByteArray::number(qint64(graphemeCount(*text))) + " chars" : "no text";
        qCInfo(Log::ocr, "recognizeText: %s in %ss", count.constData(),
               seconds(now() - t2).constData());
        AppDelegate* delegate = weak.data();
        if (!delegate)
            return;
        QMetaObject::invokeMethod(
            delegate,
            [delegate, text = std::move(text), image] {
                delegate->report(text);
                delegate->captureFile->write(image); // after the text, off its road
            },
            Qt::QueuedConnection);
    };
    // Where the pointer rested before it let go, the reading has begun already, of the
    // same frozen pixels.
    if (!earlyReading->take(selected, completion))
        ocrService->recognizeText(*image, std::move(completion));
    else
        qCInfo(Log::app, "%s", LogContract::ReadingAheadTaken);
    return true;
}

platform::ScreenCapture* AppDelegate::screenSource() const {
    return frozenCapture ? frozenCapture.get() : services.screenCapture.get();
}

std::optional<QImage> AppDelegate::captureScreenRegion(const QRectF& rect) {
    platform::ScreenCapture* capture = screenSource();
    std::optional<QImage> image = capture ? capture->capture(rect) : std::nullopt;
    if (image && image->isNull())
        return std::nullopt;
    return image;
}

void AppDelegate::report(const std::optional<QString>& text) {
    if (text && !text->isEmpty()) {
        QPointer<AppDelegate> weak(this);
        services.clipboard->setText(*text, [weak](bool held) {
            if (weak)
                weak->reportCopy(held);
        });
    } else {
        focusKeeper.reset();
        bannerManager->show(failedEmoji, failedMessage, SystemColors::red());
    }
    // Recognition leaves tens of megabytes free in the allocator's per-thread heaps;
    // hand them back rather than sit on them between captures.
    QTimer::singleShot(0, this, [] {
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    });
}

void AppDelegate::reportCopy(bool held) {
    // The clipboard has answered: the focus can go back to where the user was.
    focusKeeper.reset();
    if (held) {
        bannerManager->show(copiedEmoji, copiedMessage, SystemColors::green());
        return;
    }
    // The text was read but is not on the clipboard, which keeps what it had: a paste
    // now would give that, so the banner must not say it was copied.
    warnUser(QStringLiteral("the desktop did not let Lettrix put the text on the clipboard "
                            "(another window took the keyboard while it was being read); "
                            "the clipboard keeps what it had"));
    bannerManager->show(failedEmoji, failedMessage, SystemColors::red());
}
