#pragma once

namespace platform {

// Permission to read the screen's contents.
class PermissionService {
public:
    virtual ~PermissionService() = default;
    virtual bool preflightScreenCapture() = 0;
    // Asks the user once; the answer may arrive later, so callers poll preflight.
    virtual bool requestScreenCapture() = 0;
};

} // namespace platform
