// SPDX-License-Identifier: Apache-2.0
#include "WaylandClipboard.h"

#include "common/Log.h"
#include "platform/wayland/PipeWriter.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandSeat.h"

#include <algorithm>
#include <csignal>
#include <unistd.h>
#include <wayland-client.h>

namespace platform::wayland {

namespace {

const char* const textTypes[] = {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "STRING",
                                 "TEXT"};

WaylandClipboard* clipboardOf(void* data) {
    return static_cast<WaylandClipboard*>(data);
}

const wl_data_source_listener sourceListener = {
    [](void*, wl_data_source*, const char*) {},
    [](void* data, wl_data_source* source, const char* mimeType, int32_t fd) {
        clipboardOf(data)->send(source, mimeType, fd);
    },
    [](void* data, wl_data_source* source) { clipboardOf(data)->cancelled(source); },
    [](void*, wl_data_source*) {},
    [](void*, wl_data_source*) {},
    [](void*, wl_data_source*, uint32_t) {},
};

const wl_callback_listener syncListener = {
    [](void* data, wl_callback* sync, uint32_t) { clipboardOf(data)->answered(sync); },
};

} // namespace

std::unique_ptr<WaylandClipboard>
WaylandClipboard::create(std::shared_ptr<WaylandConnection> connection) {
    if (!connection->dataDevices() || !connection->seat())
        return nullptr;
    // A reader that goes away while the text is written must not end Lettrix.
    std::signal(SIGPIPE, SIG_IGN);
    std::unique_ptr<WaylandClipboard> clipboard(new WaylandClipboard(connection));
    clipboard->device = wl_data_device_manager_get_data_device(connection->dataDevices(),
                                                               connection->seat()->handle());
    return clipboard;
}

WaylandClipboard::WaylandClipboard(std::shared_ptr<WaylandConnection> connection)
    : connection(std::move(connection)) {}

WaylandClipboard::~WaylandClipboard() {
    for (const Pending& write : pending)
        wl_callback_destroy(write.sync);
    if (offered)
        wl_data_source_destroy(offered);
    if (device)
        wl_data_device_release(device);
    connection->send();
}

void WaylandClipboard::setText(const QString& text, Answer answer) {
    const std::optional<std::uint32_t> serial = connection->seat()->lastSerial();
    if (!serial) {
        qCWarning(Log::app, "no input event to hand the clipboard to Lettrix");
        answer(false);
        return;
    }
    if (offered) {
        for (Pending& write : pending) {
            if (write.source == offered)
                write.source = nullptr;
        }
        wl_data_source_destroy(offered);
    }
    utf8 = text.toUtf8();
    offered = wl_data_device_manager_create_data_source(connection->dataDevices());
    wl_data_source_add_listener(offered, &sourceListener, this);
    for (const char* type : textTypes)
        wl_data_source_offer(offered, type);
    wl_data_device_set_selection(device, offered, *serial);
    // A compositor that refuses the selection withdraws the offer at once: whatever it
    // says about it comes before the answer to this.
    wl_callback* sync = wl_display_sync(connection->display());
    wl_callback_add_listener(sync, &syncListener, this);
    pending.push_back({sync, offered, false, std::move(answer)});
    if (!connection->flush()) {
        qCWarning(Log::app, "the connection broke before the clipboard was taken");
        answered(sync);
    }
}

void WaylandClipboard::answered(wl_callback* sync) {
    const auto write = std::find_if(pending.begin(), pending.end(),
                                    [sync](const Pending& p) { return p.sync == sync; });
    if (write == pending.end())
        return;
    wl_callback_destroy(sync);
    const bool held = !write->withdrawn && !connection->broken();
    // Told on a turn of its own: the one who hears it may take down surfaces of this
    // connection, which must not happen while it dispatches.
    QMetaObject::invokeMethod(
        connection.get(), [answer = std::move(write->answer), held] { answer(held); },
        Qt::QueuedConnection);
    pending.erase(write);
}

// Written from the event loop as the reader takes it: a long text, or a reader that
// never reads, must not hold Lettrix up.
void WaylandClipboard::send(wl_data_source* source, const char*, int fd) {
    if (source == offered)
        PipeWriter::start(fd, utf8, connection.get());
    else
        close(fd);
}

void WaylandClipboard::cancelled(wl_data_source* source) {
    for (Pending& write : pending) {
        if (write.source == source)
            write.withdrawn = true;
    }
    wl_data_source_destroy(source);
    if (source == offered)
        offered = nullptr;
}

} // namespace platform::wayland
