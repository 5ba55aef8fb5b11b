// SPDX-License-Identifier: Apache-2.0
#include "WaylandClipboard.h"

#include "common/Log.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandSeat.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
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
    if (offered)
        wl_data_source_destroy(offered);
    if (device)
        wl_data_device_release(device);
    connection->send();
}

bool WaylandClipboard::setText(const QString& text) {
    const std::optional<std::uint32_t> serial = connection->seat()->lastSerial();
    if (!serial) {
        qCWarning(Log::app, "no input event to hand the clipboard to Lettrix");
        return false;
    }
    if (offered)
        wl_data_source_destroy(offered);
    utf8 = text.toUtf8();
    offered = wl_data_device_manager_create_data_source(connection->dataDevices());
    wl_data_source_add_listener(offered, &sourceListener, this);
    for (const char* type : textTypes)
        wl_data_source_offer(offered, type);
    wl_data_device_set_selection(device, offered, *serial);
    return connection->flush();
}

// Written at once: the text is small, and the reader waits for the end of the file.
void WaylandClipboard::send(wl_data_source* source, const char*, int fd) {
    if (source == offered) {
        const int flags = fcntl(fd, F_GETFL);
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        qsizetype done = 0;
        while (done < utf8.size()) {
            const ssize_t n = write(fd, utf8.constData() + done, std::size_t(utf8.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
    }
    close(fd);
}

void WaylandClipboard::cancelled(wl_data_source* source) {
    wl_data_source_destroy(source);
    if (source == offered)
        offered = nullptr;
}

} // namespace platform::wayland
