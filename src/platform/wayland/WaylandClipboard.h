// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/Clipboard.h"

#include <QByteArray>
#include <cstdint>
#include <memory>
#include <vector>

struct wl_callback;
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

    void setText(const QString& text, Answer answer) override;

    // For the protocol listeners.
    void send(wl_data_source* source, const char* mimeType, int fd);
    void cancelled(wl_data_source* source);
    void answered(wl_callback* sync);

private:
    // A text offered whose fate the compositor has not told yet.
    struct Pending {
        wl_callback* sync = nullptr;
        wl_data_source* source = nullptr;
        bool withdrawn = false;
        Answer answer;
    };

    explicit WaylandClipboard(std::shared_ptr<WaylandConnection> connection);

    std::shared_ptr<WaylandConnection> connection;
    wl_data_device* device = nullptr;
    wl_data_source* offered = nullptr;
    QByteArray utf8;
    std::vector<Pending> pending;
};

} // namespace platform::wayland
