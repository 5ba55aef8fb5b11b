// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/HotkeyService.h"
#include "selection/DisplaySource.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QRectF>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class CursorService;
class ScreenCapture;
class OverlayLayers;
class OverlaySurfaces;
} // namespace platform

class SelectionWindow;

// Runs one region selection: an overlay on every display, the pointer hidden, Escape
// grabbed system-wide; when the selection ends in any way all of that is undone and
// one outcome is reported. A selection comes with its pixels when an overlay holds the
// window system's copy of its display (no compositor) and the rectangle lies on that
// display; they are what the user saw under the drag, and the outcome follows at once.
// Otherwise it comes 80 ms later, so that no overlay is left in what the caller grabs
// from the screen next.
class ScreenSelectionController : public QObject {
    Q_OBJECT

public:
    // Where no compositor runs (compositorRunning answers false or is empty), windows
    // cannot be translucent: the overlays then show the screen as it was under the veil.
    // They are composed by the window system through surfaces when given, else painted
    // by Qt over a picture taken through capture (see SelectionWindow). With layers they are
    // shown in the compositor's overlay layer rather than as windows.
    ScreenSelectionController(platform::HotkeyService& hotkeys, platform::CursorService& cursor,
                              platform::ScreenCapture& capture,
                              std::function<bool()> compositorRunning,
                              const DisplaySource& displays = DisplaySource::screens(),
                              platform::OverlaySurfaces* surfaces = nullptr,
                              platform::OverlayLayers* layers = nullptr);
    // An unfinished selection (its owner dropped it) is taken down without an outcome.
    ~ScreenSelectionController() override;

    ScreenSelectionController(const ScreenSelectionController&) = delete;
    ScreenSelectionController& operator=(const ScreenSelectionController&) = delete;

    // Opens the selection. Once per controller.
    void begin();

    // Ends the selection as Escape does, for a request from outside (the capture command
    // given again, which stands for the shortcut where no key can be grabbed).
    void cancel();

    // Where the window system hands the clipboard only to the client with the keyboard
    // focus, the overlay the selection was made on stays up once a rectangle is selected,
    // settled (see SelectionWindow::settle), keeping the focus until its taker lets it go.
    void keepFocusAfterSelection() { keepsFocus = true; }
    // Where the rectangle is cropped from a picture taken before the overlays appeared,
    // nothing waits for them to leave the screen: the outcome comes on the next turn of
    // the event loop.
    void reportAtOnce() { atOnce = true; }
    // That overlay, once the rectangle is reported; null when none was kept.
    std::unique_ptr<SelectionWindow> takeFocusKeeper();

    // The overlays currently up, in display order; empty once the selection ended.
    QList<SelectionWindow*> overlayWindows() const;
    bool finished() const { return hasFinished; }

signals:
    // The one outcome: the selected rectangle in Qt's virtual-desktop coordinates,
    // unrounded, with the screen's pixels there at device resolution when the overlay kept
    // them (else a null image: the caller takes them from the screen), or the selection
    // was cancelled.
    void selected(const QRectF& rect, const QImage& pixels);
    void cancelled();
    // The pointer rests on rect while dragging, and the overlay keeps the screen's pixels
    // there: the likely outcome, to be read before it comes.
    void resting(const QRectF& rect, const QImage& pixels);

private:
    void finish(std::optional<QRectF> rect, bool cancelled, SelectionWindow* source = nullptr);
    void installEscapeHotkey();
    void releasePlatformState();

    platform::HotkeyService& hotkeys;
    platform::CursorService& cursor;
    platform::ScreenCapture& capture;
    std::function<bool()> compositorRunning;
    const DisplaySource& displays;
    platform::OverlaySurfaces* const surfaces;
    platform::OverlayLayers* const layers;

    std::vector<std::unique_ptr<SelectionWindow>> windows;
    bool keepsFocus = false;
    bool atOnce = false;
    std::unique_ptr<SelectionWindow> focusKeeper;
    bool hasFinished = false;
    std::optional<platform::HotkeyService::Ref> escapeHandlerRef;
    std::optional<platform::HotkeyService::Ref> escapeHotkeyRef;
    // The displays the pointer was hidden on, so that exactly those are shown again
    // even when a display went away in between.
    QList<std::uint32_t> hiddenDisplays;
    // Context of every queued or delayed piece of work: it dies with the controller,
    // and with it whatever has not run yet.
    std::unique_ptr<QObject> anchor;
};
