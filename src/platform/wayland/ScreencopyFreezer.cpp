// SPDX-License-Identifier: Apache-2.0
#include "ScreencopyFreezer.h"

#include "common/Log.h"
#include "platform/wayland/ShmBuffer.h"
#include "platform/wayland/WaylandConnection.h"
#include "protocols/wlr-screencopy-unstable-v1.h"

#include <QGuiApplication>
#include <QScreen>
#include <wayland-client.h>

namespace platform::wayland {

namespace {

// Long enough for a busy compositor, short enough that a capture never seems to hang.
constexpr int answerWithinMs = 5000;

bool readable(std::uint32_t format) {
    return format == WL_SHM_FORMAT_XRGB8888 || format == WL_SHM_FORMAT_ARGB8888 ||
           format == WL_SHM_FORMAT_XBGR8888 || format == WL_SHM_FORMAT_ABGR8888;
}

} // namespace

struct ScreencopyFreezer::Frame {
    enum class State { Waiting, Ready, Failed };

    ScreencopyFreezer* owner = nullptr;
    WaylandConnection* connection = nullptr;
    zwlr_screencopy_frame_v1* frame = nullptr;
    QRectF logical;
    std::uint32_t format = 0;
    QSize size;
    int stride = 0;
    bool offered = false;
    bool yInverted = false;
    std::unique_ptr<ShmBuffer> memory;
    State state = State::Waiting;
    QImage image;

    ~Frame() {
        if (frame)
            zwlr_screencopy_frame_v1_destroy(frame);
    }

    void copy() {
        memory = ShmBuffer::create(connection->shm(), size, stride, format);
        if (!memory) {
            finish(State::Failed);
            return;
        }
        zwlr_screencopy_frame_v1_copy(frame, memory->buffer());
        // Called from the frame's own handlers: sent, not dispatched, so that no other
        // frame's events are handled inside them.
        connection->send();
    }

    void finish(State result) {
        state = result;
        if (result == State::Ready) {
            image = memory->copy();
            if (yInverted)
                image = image.mirrored(false, true);
        }
        memory.reset();
        owner->frameDone(*this);
    }
};

namespace {

using Frame = ScreencopyFreezer::Frame;

Frame& of(void* data) {
    return *static_cast<Frame*>(data);
}

const zwlr_screencopy_frame_v1_listener frameListener = {
    [](void* data, zwlr_screencopy_frame_v1* frame, uint32_t format, uint32_t width,
       uint32_t height, uint32_t stride) {
        Frame& f = of(data);
        if (f.offered || !readable(format))
            return;
        f.offered = true;
        f.format = format;
        f.size = QSize(int(width), int(height));
        f.stride = int(stride);
        // Before version 3 no list of offers ends: the first one is it.
        if (zwlr_screencopy_frame_v1_get_version(frame) < 3)
            f.copy();
    },
    [](void* data, zwlr_screencopy_frame_v1*, uint32_t flags) {
        of(data).yInverted = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
    },
    [](void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {
        of(data).finish(Frame::State::Ready);
    },
    [](void* data, zwlr_screencopy_frame_v1*) { of(data).finish(Frame::State::Failed); },
    [](void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t, uint32_t) {},
    [](void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {},
    [](void* data, zwlr_screencopy_frame_v1*) {
        Frame& f = of(data);
        if (f.offered)
            f.copy();
        else
            f.finish(Frame::State::Failed);
    },
};

// The connection's output behind a Qt screen: the same name, else the same place in
// the list.
wl_output* outputFor(const WaylandConnection& connection, const QScreen* screen, int index) {
    const auto& outputs = connection.outputs();
    for (const WaylandConnection::Output& output : outputs) {
        if (!output.name.isEmpty() && output.name == screen->name())
            return output.output;
    }
    return index < int(outputs.size()) ? outputs[std::size_t(index)].output : nullptr;
}

} // namespace

ScreencopyFreezer::ScreencopyFreezer(std::shared_ptr<WaylandConnection> connection)
    : shared(std::move(connection)), connection(*shared) {
    timeout.setSingleShot(true);
    timeout.setInterval(answerWithinMs);
    connect(&timeout, &QTimer::timeout, this,
            [this] { fail(QStringLiteral("The compositor did not copy the screen in time.")); });
}

ScreencopyFreezer::~ScreencopyFreezer() = default;

void ScreencopyFreezer::freeze() {
    if (!frames.empty())
        return;
    zwlr_screencopy_manager_v1* manager = connection.screencopy();
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int i = 0; manager && i < screens.size(); ++i) {
        wl_output* output = outputFor(connection, screens[i], i);
        if (!output)
            continue;
        auto frame = std::make_unique<Frame>();
        frame->owner = this;
        frame->connection = &connection;
        frame->logical = screens[i]->geometry();
        qCDebug(Log::capture, "copying screen %s", qUtf8Printable(screens[i]->name()));
        frame->frame = zwlr_screencopy_manager_v1_capture_output(manager, 0, output);
        zwlr_screencopy_frame_v1_add_listener(frame->frame, &frameListener, frame.get());
        frames.push_back(std::move(frame));
    }
    if (frames.empty() || !connection.flush()) {
        reset();
        // Never from inside the caller's own call.
        QMetaObject::invokeMethod(
            this, [this] { fail(QStringLiteral("The compositor cannot copy the screen.")); },
            Qt::QueuedConnection);
        return;
    }
    timeout.start();
}

void ScreencopyFreezer::frameDone(Frame&) {
    // The frame that called is still on the stack: look at the whole set on the next turn.
    QMetaObject::invokeMethod(this, &ScreencopyFreezer::finishIfComplete, Qt::QueuedConnection);
}

void ScreencopyFreezer::finishIfComplete() {
    if (frames.empty())
        return;
    FrozenDesktop desktop;
    for (const auto& frame : frames) {
        qCDebug(Log::capture, "frame %dx%d state %d", frame->image.width(), frame->image.height(),
                int(frame->state));
        if (frame->state == Frame::State::Failed) {
            fail(QStringLiteral("The compositor refused to copy the screen."));
            return;
        }
        if (frame->state == Frame::State::Waiting)
            return;
        desktop.screens.push_back(FrozenScreen{frame->logical, frame->image});
    }
    reset();
    qCInfo(Log::capture, "froze %ld output(s)", long(desktop.screens.size()));
    emit frozen(desktop);
}

void ScreencopyFreezer::fail(const QString& reason) {
    reset();
    qCWarning(Log::capture, "freezing the screen failed: %s", qUtf8Printable(reason));
    emit failed(reason);
}

void ScreencopyFreezer::reset() {
    timeout.stop();
    frames.clear();
    connection.flush();
}

} // namespace platform::wayland
