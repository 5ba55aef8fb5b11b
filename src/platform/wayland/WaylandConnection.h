// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

struct wl_compositor;
struct wl_data_device_manager;
struct wl_display;
struct wl_output;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct zwlr_layer_shell_v1;
struct zwlr_screencopy_manager_v1;
class QSocketNotifier;

namespace platform::wayland {

class WaylandSeat;

// The process's own connection to the compositor, beside the toolkit's: Qt offers no
// way to reach the protocols Lettrix needs beyond its own (screen copying, layer
// surfaces). Events are read and dispatched from the Qt event loop as they arrive.
class WaylandConnection : public QObject {
public:
    struct Output {
        wl_output* output = nullptr;
        std::uint32_t globalName = 0;
        // The compositor's name for it ("HEADLESS-1", "DP-1"), as Qt names its screen.
        QString name;
    };

    // Null when there is no Wayland display to connect to.
    static std::unique_ptr<WaylandConnection> open();
    ~WaylandConnection() override;

    wl_display* display() const { return connection; }
    wl_shm* shm() const { return sharedMemory; }
    wl_compositor* compositor() const { return surfaces; }
    wl_data_device_manager* dataDevices() const { return dataDeviceManager; }
    // Null where the compositor does not offer them.
    zwlr_screencopy_manager_v1* screencopy() const { return screencopyManager; }
    zwlr_layer_shell_v1* layerShell() const { return layers; }
    const std::vector<Output>& outputs() const { return outputList; }
    // The output of that name (as Qt names its screen); null when there is none.
    wl_output* output(const QString& name) const;
    // The input this connection's own surfaces receive; null without a seat.
    WaylandSeat* seat() const { return seatInput.get(); }
    // Whether the compositor draws windows' title bars itself where asked to.
    bool drawsTitleBars() const { return serverDecorations; }

    // Sends what was asked so far, and handles events read meanwhile; false once the
    // connection has broken.
    bool flush();
    // Only sends: for use inside event handlers, whose objects the handling of further
    // events may take down.
    void send();
    bool broken() const;

    // For the protocol listeners.
    void globalAdded(wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version);
    void globalRemoved(std::uint32_t name);
    void outputNamed(wl_output* output, const char* name);

private:
    explicit WaylandConnection(wl_display* display);
    void dispatch();

    wl_display* connection;
    wl_registry* registry = nullptr;
    wl_shm* sharedMemory = nullptr;
    wl_compositor* surfaces = nullptr;
    wl_data_device_manager* dataDeviceManager = nullptr;
    zwlr_screencopy_manager_v1* screencopyManager = nullptr;
    zwlr_layer_shell_v1* layers = nullptr;
    std::vector<Output> outputList;
    std::unique_ptr<WaylandSeat> seatInput;
    bool serverDecorations = false;
    std::unique_ptr<QSocketNotifier> notifier;
};

} // namespace platform::wayland
