// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QString>
#include <functional>

namespace platform {

// The clipboard the captured text goes to. A Wayland compositor may refuse it: mutter
// and KWin take it only from the client that has the keyboard focus at that moment, and
// answer a refusal only by withdrawing the offer a moment later. So the outcome comes
// back as an answer rather than a return value.
class Clipboard {
public:
    // Whether the clipboard holds the text now.
    using Answer = std::function<void(bool held)>;

    virtual ~Clipboard() = default;
    // Puts the text on the clipboard in place of what it held. The answer comes once,
    // at once or once the window system has spoken, unless the clipboard goes first.
    virtual void setText(const QString& text, Answer answer) = 0;
};

} // namespace platform
