#include "ScreenSelectionController.h"

ScreenSelectionController::ScreenSelectionController(platform::HotkeyService& hotkeys,
                                                     platform::CursorService& cursor)
    : hotkeys(hotkeys), cursor(cursor) {}

ScreenSelectionController::~ScreenSelectionController() = default;

void ScreenSelectionController::begin() {}
