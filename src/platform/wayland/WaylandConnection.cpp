// SPDX-License-Identifier: Apache-2.0
#include "WaylandConnection.h"

#include "common/Log.h"
#include "platform/wayland/WaylandSeat.h"
#include "protocols/wlr-layer-shell-unstable-v1.h"
#include "protocols/wlr-screencopy-unstable-v1.h"

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <wayland-client.h>

namespace platform::wayland {

namespace {

// A named no-op that gives the output events this client does not use a body.
void ignore() {}

// Everything but the name is left to Qt, which tracks the outputs' places itself.
const wl_output_listener outputListener = {
    [](void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*,
       int32_t) { ignore(); },
    [](void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) { ignore(); },
    [](void*, wl_output*) { ignore(); },
    [](void*, wl_output*, int32_t) { ignore(); },
    [](void* data, wl_output* output, const char* name) {
        static_cast<WaylandConnection*>(data)->outputNamed(output, name);
    },
    [](void*, wl_output*, const char*) { ignore(); },
};

// Binds each global as the compositor announces it. Of the withdrawn globals, only outputs are
// acted on.
const wl_registry_listener registryListener = {
    [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
        static_cast<WaylandConnection*>(data)->globalAdded(registry, name, interface, version);
    },
    [](void* data, wl_registry*, uint32_t name) {
        static_cast<WaylandConnection*>(data)->globalRemoved(name);
    },
};

} // namespace

// A null name connects to the display that the environment names. The constructor has already
// asked for the registry. The first roundtrip brings the globals, which are bound as they come.
// The second brings the name events of the outputs just bound. Without it, output(name) would find
// nothing right after open().
std::unique_ptr<WaylandConnection> WaylandConnection::open() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        qCInfo(Log::capture, "no Wayland display to connect to");
        return nullptr;
    }
    std::unique_ptr<WaylandConnection> connection(new WaylandConnection(display));
    // The globals, then the outputs' names.
    wl_display_roundtrip(display);
    wl_display_roundtrip(display);
    return connection;
}

// The notifier makes the Qt event loop call dispatch() whenever the socket has data, so listeners
// run on the main thread as events arrive.
WaylandConnection::WaylandConnection(wl_display* display) : connection(display) {
    registry = wl_display_get_registry(connection);
    wl_registry_add_listener(registry, &registryListener, this);
    notifier =
        std::make_unique<QSocketNotifier>(wl_display_get_fd(connection), QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, this,
                     &WaylandConnection::dispatch);
}

// The notifier goes first so that no dispatch can run during teardown. The seat and every other
// proxy are released before the display is disconnected, which has to come last.
WaylandConnection::~WaylandConnection() {
    notifier.reset();
    seatInput.reset();
    for (const Output& output : outputList)
        wl_output_release(output.output);
    if (screencopyManager)
        zwlr_screencopy_manager_v1_destroy(screencopyManager);
    if (layers)
        zwlr_layer_shell_v1_destroy(layers);
    if (sharedMemory)
        wl_shm_destroy(sharedMemory);
    if (dataDeviceManager)
        wl_data_device_manager_destroy(dataDeviceManager);
    if (surfaces)
        wl_compositor_destroy(surfaces);
    wl_registry_destroy(registry);
    wl_display_disconnect(connection);
}

// Each global is bound at the lower of the offered version and the highest supported one. A
// compositor offering wl_compositor version 6 gets version 4; one offering version 3 gets version
// 3.
void WaylandConnection::globalAdded(wl_registry* from, std::uint32_t name, const char* interface,
                                    std::uint32_t version) {
    const auto bind = [&](const wl_interface* type, std::uint32_t highest) {
        return wl_registry_bind(from, name, type, std::min(version, highest));
    };
    if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        sharedMemory = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
    } else if (std::strcmp(interface, wl_data_device_manager_interface.name) == 0 && version >= 3) {
        // Managers older than version 3 are skipped, which leaves dataDevices() null so that
        // WaylandClipboard::create returns null.
        dataDeviceManager =
            static_cast<wl_data_device_manager*>(bind(&wl_data_device_manager_interface, 3));
    } else if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        surfaces = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
    } else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0) {
        screencopyManager = static_cast<zwlr_screencopy_manager_v1*>(
            bind(&zwlr_screencopy_manager_v1_interface, 3));
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0 && version >= 3) {
        layers = static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, 4));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && version >= 5 && !seatInput) {
        // Only the first seat at version 5 or later is taken; any seat announced after it is
        // ignored.
        seatInput =
            std::make_unique<WaylandSeat>(static_cast<wl_seat*>(bind(&wl_seat_interface, 5)));
    } else if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) {
        serverDecorations = true; // Qt binds it; only its presence matters here
    } else if (std::strcmp(interface, wl_output_interface.name) == 0 && version >= 3) {
        // Names came with version 4; without them outputs are matched by their order.
        auto* output = static_cast<wl_output*>(bind(&wl_output_interface, 4));
        wl_output_add_listener(output, &outputListener, this);
        // The name stays empty until outputNamed() fills it. The global name is kept so that
        // globalRemoved() can find the entry.
        outputList.push_back(Output{output, name, QString()});
    }
}

// Other globals that are withdrawn keep their bound proxies until the destructor releases them.
void WaylandConnection::globalRemoved(std::uint32_t name) {
    const auto gone = std::find_if(outputList.begin(), outputList.end(),
                                   [name](const Output& o) { return o.globalName == name; });
    if (gone == outputList.end())
        return;
    wl_output_release(gone->output);
    outputList.erase(gone);
}

// Returns the first output whose name is equal to the one asked for.
wl_output* WaylandConnection::output(const QString& name) const {
    for (const Output& o : outputList) {
        if (o.name == name)
            return o.output;
    }
    return nullptr;
}

// The name event carries only the proxy, so the entry is found by its wl_output pointer.
void WaylandConnection::outputNamed(wl_output* output, const char* name) {
    for (Output& o : outputList) {
        if (o.output == output)
            o.name = QString::fromUtf8(name);
    }
    qCDebug(Log::capture, "output %s", name);
}

// Reads and handles all queued events. A negative result means a socket or protocol error, which
// is final. The notifier is switched off so that the loop does not keep waking on a dead socket,
// and broken() reports true from then on.
void WaylandConnection::dispatch() {
    if (wl_display_dispatch(connection) < 0) {
        qCWarning(Log::capture, "the connection to the compositor broke (error %d)",
                  wl_display_get_error(connection));
        notifier->setEnabled(false);
    }
}

bool WaylandConnection::flush() {
    if (broken())
        return false;
    // Events the flush's own reading left queued would otherwise wait for more input.
    wl_display_dispatch_pending(connection);
    // EAGAIN means the socket is full. The rest is sent on a later flush, so this still counts as
    // success.
    return wl_display_flush(connection) >= 0 || errno == EAGAIN;
}

void WaylandConnection::send() {
    // Unlike flush(), this dispatches nothing, so no listener can run and destroy the caller's
    // objects.
    if (!broken())
        wl_display_flush(connection);
}

bool WaylandConnection::broken() const {
    // Once the display has hit a fatal error, this stays nonzero for the life of the connection.
    return wl_display_get_error(connection) != 0;
}

} // namespace platform::wayland
