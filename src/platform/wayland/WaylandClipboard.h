// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/Clipboard.h"

#include <QByteArray>
#include <cstdint>
#include <memory>

struct wl_data_device;
struct wl_data_source;

namespace platform::wayland {

class WaylandConnection;

// The clipboard offered through the process's own connection, with the serial of the
// last input its surfaces received (the overlays').
class WaylandClipboard final : public Clipboard {
public:
    // Null without a data device manager or a seat.
    static std::unique_ptr<WaylandClipboard> create(std::shared_ptr<WaylandConnection> connection);
    ~WaylandClipboard() override;

    bool setText(const QString& text) override;

    // For the protocol listener.
    void send(wl_data_source* source, const char* mimeType, int fd);
    void cancelled(wl_data_source* source);

private:
    explicit WaylandClipboard(std::shared_ptr<WaylandConnection> connection);

    std::shared_ptr<WaylandConnection> connection;
    wl_data_device* device = nullptr;
    wl_data_source* offered = nullptr;
    QByteArray utf8;
};

} // namespace platform::wayland
