// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/ScreenFreezer.h"

#include <QTimer>
#include <memory>
#include <vector>

namespace platform::wayland {

class WaylandConnection;

// Pictures every output through the compositor's screen-copy protocol (wlroots
// desktops): in process, at each output's device resolution, with no permission asked.
class ScreencopyFreezer final : public ScreenFreezer {
public:
    explicit ScreencopyFreezer(std::shared_ptr<WaylandConnection> connection);
    ~ScreencopyFreezer() override;

    // A freeze asked for while one runs joins it: one answer serves both.
    void freeze() override;

    struct Frame;
    // For the protocol listeners.
    void frameDone(Frame& frame);

private:
    void fail(const QString& reason);
    void finishIfComplete();
    void reset();

    std::shared_ptr<WaylandConnection> shared;
    WaylandConnection& connection;
    std::vector<std::unique_ptr<Frame>> frames;
    QTimer timeout;
};

} // namespace platform::wayland
