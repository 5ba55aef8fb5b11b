#include "ScreenSelectionController.h"

#include "common/Log.h"
#include "platform/CursorService.h"
#include "platform/FourCharCode.h"
#include "platform/ScreenCapture.h"
#include "selection/SelectionGeometry.h"
#include "selection/SelectionWindow.h"

#include <QPointer>
#include <QTimer>

namespace {

constexpr std::uint32_t escapeKeyCode = 53;
// Long enough for the window system to take the overlays off the screen before the
// caller grabs it.
constexpr int outcomeDelayMs = 80;

} // namespace

ScreenSelectionController::ScreenSelectionController(platform::HotkeyService& hotkeys,
                                                     platform::CursorService& cursor,
                                                     platform::ScreenCapture& capture,
                                                     std::function<bool()> compositorRunning,
                                                     const DisplaySource& displays,
                                                     platform::OverlaySurfaces* surfaces)
    : hotkeys(hotkeys), cursor(cursor), capture(capture),
      compositorRunning(std::move(compositorRunning)), displays(displays), surfaces(surfaces),
      anchor(std::make_unique<QObject>()) {}

ScreenSelectionController::~ScreenSelectionController() {
    anchor.reset();
    releasePlatformState();
    windows.clear();
}

QList<SelectionWindow*> ScreenSelectionController::overlayWindows() const {
    QList<SelectionWindow*> list;
    for (const auto& window : windows)
        list.append(window.get());
    return list;
}

void ScreenSelectionController::begin() {
    const QList<DisplayInfo> list = displays.displays();
    // Without a compositor a translucent window shows black, so each overlay shows its
    // display as it is now, taken before any overlay covers it.
    const bool translucent = compositorRunning && compositorRunning();
    const QPointF origin = list.isEmpty() ? QPointF() : QPointF(list.first().geometry.topLeft());

    std::vector<std::unique_ptr<SelectionWindow>> created;
    QPointer<QObject> alive(anchor.get());
    for (const DisplayInfo& display : list) {
        const QRectF area = QRectF(display.geometry).translated(-origin);
        auto window = std::make_unique<SelectionWindow>(
            display, displays, translucent, surfaces,
            [this, area] { return capture.capture(area).value_or(QImage()); });
        window->onFinish = [alive, this](std::optional<QRectF> rect, bool cancelled) {
            if (alive)
                finish(rect, cancelled);
        };
        created.push_back(std::move(window));
    }
    windows = std::move(created);
    qCInfo(Log::selection, "begin: %ld overlay window(s)", long(windows.size()));

    for (const DisplayInfo& display : displays.displays()) {
        if (!display.id)
            continue;
        cursor.hideCursor(*display.id);
        hiddenDisplays.append(*display.id);
    }

    for (const auto& window : windows) {
        window->show();
        window->raise();
    }

    installEscapeHotkey();
}

void ScreenSelectionController::installEscapeHotkey() {
    QPointer<QObject> alive(anchor.get());
    platform::HotkeyService::HandlerRef handlerRef = 0;
    // Every hot-key press is ours while the selection is open, the capture shortcut
    // included: it cancels instead of starting a second capture.
    const int installed = hotkeys.installHandler(
        [alive, this](platform::HotkeyId) {
            if (alive) {
                QMetaObject::invokeMethod(
                    alive.data(),
                    [this] {
                        qCInfo(Log::selection, "Carbon Escape — cancelling");
                        finish(std::nullopt, true);
                    },
                    Qt::QueuedConnection);
            }
            return true;
        },
        &handlerRef);
    if (installed != platform::HotkeyService::Success) {
        qCWarning(Log::selection, "InstallEventHandler (Escape) failed: %d", installed);
        return;
    }
    escapeHandlerRef = handlerRef;

    platform::HotkeyService::HotKeyRef hotKeyRef = 0;
    const platform::HotkeyId id{platform::fourCharCode(QStringLiteral("LTRXesc")), 1};
    const int registered = hotkeys.registerHotKey(escapeKeyCode, 0, id, &hotKeyRef);
    if (registered != platform::HotkeyService::Success) {
        qCWarning(Log::selection, "RegisterEventHotKey (Escape) failed: %d", registered);
        return;
    }
    escapeHotKeyRef = hotKeyRef;
}

void ScreenSelectionController::cancel() {
    finish(std::nullopt, true);
}

void ScreenSelectionController::releasePlatformState() {
    if (escapeHotKeyRef) {
        hotkeys.unregisterHotKey(*escapeHotKeyRef);
        escapeHotKeyRef.reset();
    }
    if (escapeHandlerRef) {
        hotkeys.removeHandler(*escapeHandlerRef);
        escapeHandlerRef.reset();
    }
    for (const std::uint32_t id : std::as_const(hiddenDisplays))
        cursor.showCursor(id);
    hiddenDisplays.clear();
}

void ScreenSelectionController::finish(std::optional<QRectF> rect, bool cancelled) {
    if (hasFinished) {
        qCInfo(Log::selection, "finish: ignored — already finished");
        return;
    }
    hasFinished = true;
    qCInfo(Log::selection, "finish: cancelled=%d rect=%s windows=%ld", int(cancelled),
           rect ? SelectionGeometry::describe(*rect).constData() : "nil", long(windows.size()));

    releasePlatformState();

    for (const auto& window : windows)
        window->hide();
    // This may run inside one of the windows' own mouse handlers: delete them later.
    for (auto& window : windows)
        window.release()->deleteLater();
    windows.clear();

    QTimer::singleShot(outcomeDelayMs, Qt::PreciseTimer, anchor.get(), [this, rect, cancelled] {
        if (cancelled || !rect) {
            if (onCancel)
                onCancel();
        } else if (onSelection) {
            onSelection(*rect);
        }
    });
}
