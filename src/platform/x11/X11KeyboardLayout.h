// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/KeyboardLayout.h"

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <memory>

namespace platform {
class XkbKeymapLayout;
}

namespace platform::x11 {

// Key names from the X server's current keymap. The keymap is fetched when first
// needed and again after the server reports a keymap change. Without an X connection
// every key is unnamed.
class X11KeyboardLayout final : public KeyboardLayout, private QAbstractNativeEventFilter {
public:
    X11KeyboardLayout();
    ~X11KeyboardLayout() override;

    QString keyText(std::uint32_t evdev) const override;
    QString keySymbolName(std::uint32_t evdev) const override;
    QString shiftedSymbolName(std::uint32_t evdev) const override;

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    const XkbKeymapLayout* current() const;

    std::uint8_t xkbFirstEvent = 0;
    bool xkbReady = false;
    mutable std::unique_ptr<XkbKeymapLayout> cached;
};

} // namespace platform::x11
