// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QString>
#include <optional>

namespace platform {

// Permission to read the screen's contents.
class PermissionService {
public:
    // What the desktop holds for Lettrix, as the Permissions page shows it.
    enum class Access {
        NotNeeded, // the window system lets every client read the screen
        Allowed,
        Denied,
        NotAsked,    // the desktop asks the user at the first capture
        Unknown,     // the place that keeps the answer could not be read
        Unavailable, // the desktop offers no way to read the screen at all
    };

    virtual ~PermissionService() = default;
    virtual bool preflightScreenCapture() = 0;
    // Asks the user once; the answer may arrive later, so callers poll preflight.
    virtual bool requestScreenCapture() = 0;

    virtual Access screenCaptureAccess() {
        return preflightScreenCapture() ? Access::Allowed : Access::Denied;
    }
    // Why this desktop offers no way at all to read the screen, in a sentence that says
    // what to do; nothing where it offers one (or cannot tell).
    virtual std::optional<QString> captureUnavailable() { return std::nullopt; }
    // Whether the stored answer can be forgotten here, so that the desktop asks again.
    virtual bool canResetScreenCapture() { return false; }
    // Forgets the stored answer. Returns whether it is gone (or there was none).
    virtual bool resetScreenCapture() { return false; }
};

} // namespace platform
