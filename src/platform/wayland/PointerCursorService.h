// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/CursorService.h"

namespace platform::wayland {

// A Wayland client chooses the pointer's look only over its own surfaces, and the
// selection overlays already show none there; elsewhere the pointer is the
// compositor's. So hiding it asks nothing of the window system.
class PointerCursorService final : public CursorService {
public:
    void hideCursor(std::uint32_t) override {}
    void showCursor(std::uint32_t) override {}
};

} // namespace platform::wayland
