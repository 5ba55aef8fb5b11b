// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QString>

namespace platform {

// The clipboard, where Qt's own cannot take the captured text: a Wayland compositor
// gives the selection only to a client that shows the serial of an input event it
// received, and the overlays' input reached the process's own connection, not Qt's.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // False when the window system would not take it; the text stays offered until
    // another program takes the clipboard.
    virtual bool setText(const QString& text) = 0;
};

} // namespace platform
