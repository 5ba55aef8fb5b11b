// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/PermissionService.h"

namespace platform::x11 {

// An X11 session lets every client read the screen; there is nothing to ask for.
class GrantedPermissionService : public PermissionService {
public:
    bool preflightScreenCapture() override { return true; }
    bool requestScreenCapture() override { return true; }
    Access screenCaptureAccess() override { return Access::NotNeeded; }
};

} // namespace platform::x11
