// SPDX-License-Identifier: Apache-2.0
#include "KeyboardLayout.h"

#include "platform/KeyPositions.h"
#include "platform/XkbKeymapLayout.h"

namespace platform {
namespace {
std::shared_ptr<const KeyboardLayout>& current() {
    // One process-wide slot, made on first use. The shared_ptr keeps whatever layout was installed
    // alive for as long as it is current.
    static std::shared_ptr<const KeyboardLayout> layout;
    return layout;
}
} // namespace

const KeyboardLayout* keyboardLayout() {
    if (!current())
        current() = XkbKeymapLayout::systemDefault();
    return current().get();
}

void setKeyboardLayout(std::shared_ptr<const KeyboardLayout> layout) {
    current() = std::move(layout);
}

QString keySymbolName(std::uint32_t position) {
    const KeyboardLayout* layout = keyboardLayout();
    const std::optional<std::uint32_t> evdev = KeyPositions::evdevFor(position);
    // Empty when there is no layout or the position is not in the key table. The layout is asked
    // by evdev code.
    return layout && evdev ? layout->keySymbolName(*evdev) : QString();
}

QString shiftedSymbolName(std::uint32_t position) {
    const KeyboardLayout* layout = keyboardLayout();
    const std::optional<std::uint32_t> evdev = KeyPositions::evdevFor(position);
    return layout && evdev ? layout->shiftedSymbolName(*evdev) : QString();
}

} // namespace platform
