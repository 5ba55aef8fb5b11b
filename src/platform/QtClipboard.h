// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/Clipboard.h"

namespace platform {

// The toolkit's own clipboard. Where the window system may refuse the text (Wayland),
// the answer waits for its word; elsewhere the toolkit's word is taken.
class QtClipboard final : public Clipboard {
public:
    explicit QtClipboard(bool asksWindowSystem) : asks(asksWindowSystem) {}

    void setText(const QString& text, Answer answer) override;

private:
    bool asks;
};

} // namespace platform
