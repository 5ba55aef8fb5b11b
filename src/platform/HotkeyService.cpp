// SPDX-License-Identifier: Apache-2.0
#include "HotkeyService.h"

namespace platform {

const char* describe(HotkeyStatus status) {
    switch (status) {
    case HotkeyStatus::Ok:
        return "ok";
    case HotkeyStatus::Taken:
        return "taken";
    case HotkeyStatus::NoSuchKey:
        return "no such key";
    case HotkeyStatus::Unavailable:
        return "no window system";
    case HotkeyStatus::Refused:
        return "refused";
    }
    // Reached only for a value outside the listed enumerators, such as one cast from an integer,
    // since each named one returns above.
    return "?";
}

} // namespace platform
