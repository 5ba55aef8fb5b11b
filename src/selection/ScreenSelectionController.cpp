// SPDX-License-Identifier: Apache-2.0
#include "ScreenSelectionController.h"

#include "common/Log.h"
#include "platform/CursorService.h"
#include "platform/KeyPositions.h"
#include "platform/OverlaySurface.h"
#include "platform/ScreenCapture.h"
#include "selection/SelectionWindow.h"

#include <QDebug>
#include <QTimer>

namespace {

// Long enough for the window system to take the overlays off the screen before the
// caller grabs it.
constexpr int outcomeDelayMs = 80;

} // namespace

ScreenSelectionController::ScreenSelectionController(platform::HotkeyService& hotkeys,
                                                     platform::CursorService& cursor,
                                                     platform::ScreenCapture& capture,
                                                     std::function<bool()> compositorRunning,
                                                     const DisplaySource& displays,
                                                     platform::OverlaySurfaces* surfaces,
                                                     platform::OverlayLayers* layers)
    : hotkeys(hotkeys), cursor(cursor), capture(capture),
      compositorRunning(std::move(compositorRunning)), displays(displays), surfaces(surfaces),
      layers(layers), anchor(std::make_unique<QObject>()) {}

ScreenSelectionController::~ScreenSelectionController() {
    anchor.reset();
    releasePlatformState();
    windows.clear();
}

std::unique_ptr<SelectionWindow> ScreenSelectionController::takeFocusKeeper() {
    return std::move(focusKeeper);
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

    std::vector<std::unique_ptr<SelectionWindow>> created;
    for (const DisplayInfo& display : list) {
        const QRectF area(display.geometry);
        auto window = std::make_unique<SelectionWindow>(
            display, translucent, surfaces,
            [this, area] { return capture.capture(area).value_or(QImage()); }, layers);
        connect(window.get(), &SelectionWindow::finished, anchor.get(),
                [this, source = window.get()](std::optional<QRectF> rect, bool cancelled) {
                    finish(rect, cancelled, source);
                });
        connect(window.get(), &SelectionWindow::resting, anchor.get(),
                [this, source = window.get()](const QRectF& rect) {
                    if (hasFinished)
                        return;
                    // The overlay's own copy of the screen, or the frozen screen it shows;
                    // a live screen has the overlay over it.
                    QImage pixels = source->frozenPixels(rect);
                    if (pixels.isNull() && atOnce)
                        pixels = capture.capture(rect).value_or(QImage());
                    if (!pixels.isNull())
                        emit resting(rect, pixels);
                });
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

    for (const auto& window : windows)
        window->present();

    installEscapeHotkey();
}

void ScreenSelectionController::installEscapeHotkey() {
    // Every hot-key press is ours while the selection is open, the capture shortcut
    // included: it cancels instead of starting a second capture. The handler is
    // removed before the controller goes, and the cancel waits for a turn of the
    // event loop on the anchor, which dies with the controller.
    const platform::HotkeyService::Result handler =
        hotkeys.installHandler([this](platform::HotkeyService::Ref) {
            QMetaObject::invokeMethod(
                anchor.get(),
                [this] {
                    qCInfo(Log::selection, "hot key pressed — cancelling");
                    finish(std::nullopt, true);
                },
                Qt::QueuedConnection);
            return true;
        });
    if (!handler.ok()) {
        qCWarning(Log::selection, "could not install the hot-key handler for Escape: %s",
                  platform::describe(handler.status));
        return;
    }
    escapeHandlerRef = handler.ref;

    const platform::HotkeyService::Result escape =
        hotkeys.registerHotkey(platform::KeyPositions::Escape, Qt::NoModifier);
    if (!escape.ok()) {
        qCWarning(Log::selection, "could not register Escape: %s",
                  platform::describe(escape.status));
        return;
    }
    escapeHotkeyRef = escape.ref;
}

void ScreenSelectionController::cancel() {
    finish(std::nullopt, true);
}

void ScreenSelectionController::releasePlatformState() {
    if (escapeHotkeyRef) {
        hotkeys.unregisterHotkey(*escapeHotkeyRef);
        escapeHotkeyRef.reset();
    }
    if (escapeHandlerRef) {
        hotkeys.removeHandler(*escapeHandlerRef);
        escapeHandlerRef.reset();
    }
    for (const std::uint32_t id : std::as_const(hiddenDisplays))
        cursor.showCursor(id);
    hiddenDisplays.clear();
}

void ScreenSelectionController::finish(std::optional<QRectF> rect, bool cancelled,
                                       SelectionWindow* source) {
    if (hasFinished) {
        qCInfo(Log::selection, "finish: ignored — already finished");
        return;
    }
    hasFinished = true;
    QString selected;
    if (rect)
        QDebug(&selected).nospace() << *rect;
    else
        selected = QStringLiteral("none");
    qCInfo(Log::selection, "finish: cancelled=%d rect=%s windows=%ld", int(cancelled),
           qUtf8Printable(selected), long(windows.size()));

    releasePlatformState();

    QImage pixels;
    if (rect && !cancelled) {
        for (const auto& window : windows) {
            pixels = window->frozenPixels(*rect);
            if (!pixels.isNull())
                break;
        }
    }

    if (keepsFocus && rect && !cancelled) {
        for (auto& window : windows) {
            if (window.get() == source) {
                window->settle();
                focusKeeper = std::move(window);
            }
        }
    }
    for (const auto& window : windows) {
        if (window)
            window->dismiss();
    }
    // Nothing to wait for but the window system taking the overlays down.
    if (!pixels.isNull() && surfaces)
        surfaces->sync();
    // This may run inside one of the windows' own mouse handlers: delete them later.
    for (auto& window : windows) {
        if (window)
            window.release()->deleteLater();
    }
    windows.clear();

    // Pixels in hand need no wait for the screen; the outcome still comes from the event
    // loop, outside the window's own handlers.
    const int delay = pixels.isNull() && !atOnce ? outcomeDelayMs : 0;
    QTimer::singleShot(delay, Qt::PreciseTimer, anchor.get(), [this, rect, cancelled, pixels] {
        if (cancelled || !rect)
            emit this->cancelled();
        else
            emit this->selected(*rect, pixels);
    });
}
