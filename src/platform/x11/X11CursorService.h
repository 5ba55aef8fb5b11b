// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/CursorService.h"

namespace platform::x11 {

// Hides the pointer through XFixes on the root window. X has one pointer for all
// monitors, so every display's hide is one more hide on the root; the server counts
// them per client, shows the pointer again after as many shows, and forgets them all
// should the process die.
class X11CursorService : public CursorService {
public:
    void hideCursor(std::uint32_t displayId) override;
    void showCursor(std::uint32_t displayId) override;

    // Hides the server accepted and that no show has balanced yet.
    int outstandingHides() const { return outstanding; }

private:
    bool ready();

    bool versionChecked = false;
    bool available = false;
    int outstanding = 0;
};

} // namespace platform::x11
