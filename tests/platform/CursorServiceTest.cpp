// SPDX-License-Identifier: Apache-2.0
#include "platform/x11/X11CursorService.h"
#include "platform/x11/X11Reply.h"

#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

namespace {

xcb_connection_t* qtConnection() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// Asks the server to show the pointer once more for this client: it refuses (BadMatch)
// when it holds no hide of ours. Consumes one hide when it does.
bool serverHeldAHide() {
    xcb_connection_t* c = qtConnection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const platform::x11::Reply<xcb_generic_error_t> error(
        xcb_request_check(c, xcb_xfixes_show_cursor_checked(c, root)));
    const bool held = !error;
    return held;
}

} // namespace

class CursorServiceTest : public QObject {
    Q_OBJECT

private slots:
    void hidesAndShowsBalance() {
        platform::x11::X11CursorService cursor;
        for (const std::uint32_t display : {1u, 2u, 3u})
            cursor.hideCursor(display);
        QCOMPARE(cursor.outstandingHides(), 3);
        for (const std::uint32_t display : {1u, 2u})
            cursor.showCursor(display);
        QCOMPARE(cursor.outstandingHides(), 1);
        cursor.showCursor(3);
        QCOMPARE(cursor.outstandingHides(), 0);
        QVERIFY(!serverHeldAHide());
    }

    // A show more than there were hides would be an X error; it is simply not sent.
    void extraShowsAreHarmless() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("XCB error")));
        platform::x11::X11CursorService cursor;
        cursor.showCursor(1);
        cursor.hideCursor(1);
        cursor.showCursor(1);
        cursor.showCursor(1);
        QCOMPARE(cursor.outstandingHides(), 0);
        QVERIFY(!serverHeldAHide());
    }

    // The server's count, not ours, decides: a hide it no longer holds is forgotten.
    void followsTheServer() {
        platform::x11::X11CursorService cursor;
        cursor.hideCursor(1);
        QVERIFY(serverHeldAHide()); // someone else on the connection showed it
        cursor.showCursor(1);
        QCOMPARE(cursor.outstandingHides(), 0);
        cursor.hideCursor(1);
        QCOMPARE(cursor.outstandingHides(), 1);
        cursor.showCursor(1);
        QVERIFY(!serverHeldAHide());
    }
};

QTEST_MAIN(CursorServiceTest)
#include "CursorServiceTest.moc"
