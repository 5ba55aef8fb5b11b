// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <cstdint>

namespace platform {

// Hides and shows the pointer on one display. Every hide must be balanced by a show.
class CursorService {
public:
    virtual ~CursorService() = default;
    virtual void hideCursor(std::uint32_t displayId) = 0;
    virtual void showCursor(std::uint32_t displayId) = 0;
};

} // namespace platform
