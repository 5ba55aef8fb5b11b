// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/PermissionService.h"

#include <QDBusConnection>
#include <QString>
#include <memory>

namespace platform {

class PortalHostRegistry;

// The screenshot permission as the desktop portal keeps it: the user's answer to the
// portal's one-time dialog, stored in the portal's permission store under Lettrix's app
// id (or the empty id that stands for every unsandboxed program when the portal has no
// host registry). Desktops whose portal never asks (wlroots, older KDE) store nothing,
// which reads as not asked yet and does not stop a capture.
class PortalPermissionService : public PermissionService {
public:
    PortalPermissionService(QDBusConnection bus, std::shared_ptr<PortalHostRegistry> registry);

    // False only when the user said no: then the portal refuses without asking again.
    bool preflightScreenCapture() override;
    // The desktop asks at the first capture; nothing can be asked before.
    bool requestScreenCapture() override;
    Access screenCaptureAccess() override;
    // When the session has no portal, or one without screenshots.
    std::optional<QString> captureUnavailable() override;
    bool canResetScreenCapture() override { return true; }
    bool resetScreenCapture() override;

private:
    QDBusConnection bus;
    std::shared_ptr<PortalHostRegistry> registry;
    bool screenshotsOffered = false;
};

} // namespace platform
