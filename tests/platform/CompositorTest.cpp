// SPDX-License-Identifier: Apache-2.0
#include "platform/x11/X11Compositor.h"
#include "platform/x11/X11Reply.h"

#include <QGuiApplication>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

// Another client on the same display, standing in for a compositing manager:
// it claims the compositor selection with a window of its own.
class FakeCompositorClient {
public:
    FakeCompositorClient() : c(xcb_connect(nullptr, nullptr)) {}
    ~FakeCompositorClient() { xcb_disconnect(c); }

    bool claim() {
        if (xcb_connection_has_error(c))
            return false;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        owner = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, owner, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        static const char name[] = "_NET_WM_CM_S0";
        const platform::x11::Reply<xcb_intern_atom_reply_t> atom(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr));
        if (!atom)
            return false;
        xcb_set_selection_owner(c, owner, atom->atom, XCB_CURRENT_TIME);
        return xcb_flush(c) > 0;
    }

    // Ownership lapses when the owning window goes away, as when a compositor quits.
    void release() {
        xcb_destroy_window(c, owner);
        xcb_flush(c);
    }

private:
    xcb_connection_t* c;
    xcb_window_t owner = XCB_NONE;
};

} // namespace

class CompositorTest : public QObject {
    Q_OBJECT

private slots:
    void followsTheSelectionOwner() {
        QVERIFY(!platform::x11::compositorRunning()); // Xvfb runs none
        FakeCompositorClient compositor;
        QVERIFY(compositor.claim());
        QTRY_VERIFY(platform::x11::compositorRunning());
        compositor.release();
        QTRY_VERIFY(!platform::x11::compositorRunning());
    }
};

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    CompositorTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "CompositorTest.moc"
