#include "KeyboardLayout.h"

#include "platform/XkbKeymapLayout.h"

namespace platform {
namespace {
std::shared_ptr<const KeyboardLayout>& current() {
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

} // namespace platform
