#include "AppDelegate.h"

#include "BannerManager.h"
#include "HotkeyManager.h"
#include "Log.h"
#include "OCRService.h"
#include "PrivateFile.h"
#include "ScreenSelectionController.h"
#include "SettingsView.h"
#include "SystemColors.h"
#include "TextRecognizer.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QEvent>
#include <QImageWriter>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <chrono>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

QByteArray seconds(double value) { return QByteArray::number(value, 'f', 3); }

QByteArray describe(const QRectF& r) {
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toUtf8();
}

qsizetype graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// A window at the normal level: one the user manages, not an overlay, banner or menu.
bool isNormalLevel(const QWidget* w) {
    const Qt::WindowFlags flags = w->windowFlags();
    const Qt::WindowType type = w->windowType();
    return (type == Qt::Window || type == Qt::Dialog) &&
           !(flags & (Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint));
}

} // namespace

AppDelegate::AppDelegate(platform::PlatformServices services,
                         std::unique_ptr<ocr::TextRecognizer> recognizer)
    : services(std::move(services)),
      hotkeyManager(std::make_unique<HotkeyManager>(*this->services.hotkeys)),
      bannerManager(std::make_unique<BannerManager>()),
      ocrService(std::make_unique<OCRService>(std::move(recognizer))) {}

AppDelegate::~AppDelegate() = default;

bool AppDelegate::applicationDidFinishLaunching() {
    qCInfo(Log::app, "applicationDidFinishLaunching");

    if (const std::optional<pid_t> other = services.singleInstance->claim()) {
        qCInfo(Log::app, "another instance already running (pid=%d) — terminating self",
               int(*other));
        return false;
    }

    setActivationPolicy(ActivationPolicy::Accessory);

    if (services.permission->preflightScreenCapture()) {
        qCInfo(Log::app, "screen recording permission: granted");
    } else {
        qCWarning(Log::app,
                  "screen recording permission: DENIED — opening System Settings and watching "
                  "for grant.");
        services.permission->requestScreenCapture();
        startScreenRecordingPermissionWatcher();
    }

    setupStatusItem();

    QPointer<AppDelegate> weak(this);
    hotkeyManager->onTrigger = [weak] {
        if (weak)
            weak->startCapture();
    };
    hotkeyManager->install(hotkeyManager->shortcut());

    // Stands for the window-will-close observer: every close of a top-level window.
    qApp->installEventFilter(this);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);

    // The recogniser starts on its own thread now, so the first capture is as quick as any.
    ocrService->warmUp();
    return true;
}

void AppDelegate::applicationWillTerminate() {
    qCInfo(Log::app, "applicationWillTerminate");
    hotkeyManager->uninstall();
    if (screenRecordingWatcher)
        screenRecordingWatcher->stop();
    screenRecordingWatcher.reset();
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
        QMetaObject::invokeMethod(this, &AppDelegate::windowWillClose, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

// Runs a turn after the close, when the closing window is no longer visible.
void AppDelegate::windowWillClose() {
    if (policy != ActivationPolicy::Regular)
        return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && isNormalLevel(w))
            return;
    }
    setActivationPolicy(ActivationPolicy::Accessory);
}

void AppDelegate::startScreenRecordingPermissionWatcher() {
    screenRecordingWatcher = std::make_unique<QTimer>();
    screenRecordingWatcher->setInterval(1000);
    QPointer<AppDelegate> weak(this);
    connect(screenRecordingWatcher.get(), &QTimer::timeout, this, [weak] {
        if (!weak || !weak->services.permission->preflightScreenCapture())
            return;
        qCInfo(Log::app, "screen recording permission granted");
        weak->screenRecordingWatcher->stop();
        weak->screenRecordingWatcher.reset();
    });
    screenRecordingWatcher->start();
}

void AppDelegate::setupStatusItem() {
    menuBarMenu = std::make_unique<QMenu>();
    QPointer<AppDelegate> weak(this);
    menuBarMenu->addAction(QStringLiteral("Capture Text…"), [weak] {
        if (weak)
            weak->startCapture();
    });
    menuBarMenu->addAction(QStringLiteral("Settings…"), [weak] {
        if (weak)
            weak->openSettings();
    });
    menuBarMenu->addSeparator();
    menuBarMenu->addAction(QStringLiteral("Quit Lettrix"), qApp, &QCoreApplication::quit);
    statusItem = std::make_unique<QSystemTrayIcon>();
    statusItem->setIcon(QIcon::fromTheme(QStringLiteral("edit-find")));
    statusItem->setToolTip(QStringLiteral("Lettrix"));
    statusItem->setContextMenu(menuBarMenu.get());
    if (QSystemTrayIcon::isSystemTrayAvailable())
        statusItem->show();
}

void AppDelegate::openSettings() {
    if (!settingsWindow) {
        settingsWindow = std::make_unique<SettingsView>(*hotkeyManager);
        settingsWindow->setWindowTitle(QStringLiteral("Lettrix — Settings"));
        settingsWindow->setFixedSize(480, 360);
    }
    setActivationPolicy(ActivationPolicy::Regular);
    settingsWindow->show();
    settingsWindow->raise();
    settingsWindow->activateWindow();
}

void AppDelegate::startCapture() {
    if (selectionController) {
        qCInfo(Log::app, "startCapture: ignored — selection already in progress");
        return;
    }
    qCInfo(Log::app, "startCapture: begin (passive overlay)");
    selectionController = std::make_unique<ScreenSelectionController>(
        *services.hotkeys, *services.cursor, *services.screenCapture, services.compositorRunning);

    QPointer<AppDelegate> weak(this);
    selectionController->onSelection = [weak](const QRectF& rect) {
        qCInfo(Log::app, "startCapture: selection finished rect=%s", describe(rect).constData());
        if (!weak)
            return;
        weak->endSelection();
        weak->handleSelection(rect);
    };
    selectionController->onCancel = [weak] {
        qCInfo(Log::app, "startCapture: selection cancelled");
        if (weak)
            weak->endSelection();
    };
    selectionController->begin();
}

// The controller is still on the stack (this runs inside its callback), so it is
// set aside now and freed on the next turn of the event loop, or with the delegate,
// whichever comes first: it must not outlive the services it still refers to.
void AppDelegate::endSelection() {
    finishedSelections.push_back(std::move(selectionController));
    QTimer::singleShot(0, this, [this] { finishedSelections.clear(); });
}

void AppDelegate::handleSelection(const QRectF& selected) {
    const QRectF rect = selected.normalized();
    if (!(rect.width() >= 4.0 && rect.height() >= 4.0)) {
        qCInfo(Log::app, "handleSelection: rect too small %s — ignoring",
               describe(rect).constData());
        return;
    }
    const double t0 = now();
    const std::optional<QImage> image = captureScreenRegion(rect);
    if (!image) {
        qCWarning(Log::capture, "captureScreenRegion returned nil for rect=%s",
                  describe(rect).constData());
        bannerManager->show(QStringLiteral("❌"), QStringLiteral("Recognition failed"),
                            SystemColors::red());
        return;
    }
    qCInfo(Log::capture, "captured %ldx%ld in %ss", long(image->width()), long(image->height()),
           seconds(now() - t0).constData());

    dumpCapture(*image);

    const double t2 = now();
    QPointer<AppDelegate> weak(this);
    ocrService->recognizeText(*image, [weak, t2](std::optional<QString> text) {
        const QByteArray count =
            text ? QByteArray::number(qint64(graphemeCount(*text))) + " chars" : "nil";
        qCInfo(Log::ocr, "recognizeText: %s in %ss", count.constData(),
               seconds(now() - t2).constData());
        AppDelegate* delegate = weak.data();
        if (!delegate)
            return;
        QMetaObject::invokeMethod(
            delegate, [delegate, text = std::move(text)] { delegate->report(text); },
            Qt::QueuedConnection);
    });
}

std::optional<QImage> AppDelegate::captureScreenRegion(const QRectF& rect) {
    std::optional<QImage> image = services.screenCapture->capture(rect);
    if (image && image->isNull())
        return std::nullopt;
    return image;
}

QString AppDelegate::captureFilePath() {
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return QDir(dir).filePath(QStringLiteral("ltrx-capture.png"));
}

void AppDelegate::dumpCapture(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(90); // light compression: this runs on the main thread
    if (!writer.write(image) || data.isEmpty()) {
        qCWarning(Log::capture, "dumpCapture: PNG representation failed");
        return;
    }

    // Private to the user: the file shows what was on screen.
    const QString path = captureFilePath();
    if (const std::optional<QString> error = PrivateFile::write(path, data)) {
        qCWarning(Log::capture, "dumpCapture: write failed: %s", qUtf8Printable(*error));
        return;
    }
    qCInfo(Log::capture, "dumpCapture: wrote %s (%ld bytes)", qUtf8Printable(path),
           long(data.size()));
}

void AppDelegate::report(const std::optional<QString>& text) {
    if (text && !text->isEmpty()) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(*text);
        bannerManager->show(QStringLiteral("✅"), QStringLiteral("Copied to clipboard"),
                            SystemColors::green());
    } else {
        bannerManager->show(QStringLiteral("❌"), QStringLiteral("Recognition failed"),
                            SystemColors::red());
    }
    // Recognition leaves tens of megabytes free in the allocator's per-thread heaps;
    // hand them back rather than sit on them between captures.
    QTimer::singleShot(0, this, [] {
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    });
}
