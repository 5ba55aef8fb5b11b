#pragma once

#include <QRectF>
#include <functional>

namespace platform {
class CursorService;
class HotkeyService;
} // namespace platform

// Runs one region selection over every display and reports one outcome.
class ScreenSelectionController {
public:
    ScreenSelectionController(platform::HotkeyService& hotkeys, platform::CursorService& cursor);
    ~ScreenSelectionController();

    std::function<void(const QRectF&)> onSelection;
    std::function<void()> onCancel;

    void begin();

private:
    platform::HotkeyService& hotkeys;
    platform::CursorService& cursor;
};
