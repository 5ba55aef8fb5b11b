#include "common/Settings.h"
#include "support/X11TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// True while some client holds the grab of this key and state.
bool isGrabbed(xcb_keycode_t key, std::uint16_t state) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_grab_key_checked(c, 0, root, state, key, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    const bool grabbed = error != nullptr;
    std::free(error);
    xcb_disconnect(c); // gives back a grab we may have got
    return grabbed;
}

} // namespace

// The tray app registers the stored shortcut at launch, and a real press of it starts
// a capture.
class AppShortcutTest : public QObject {
    Q_OBJECT

private slots:
    void pressStartsACapture_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("keycode");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("display");
        QTest::newRow("default") << QByteArray() << "shift+super+9" << 18
                                 << int(XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_4) << "⇧⌘9";
        QTest::newRow("stored") << QByteArray(R"({"keyCode":40,"modifierFlagsRaw":786432})")
                                << "ctrl+alt+k" << 45 << int(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1)
                                << "⌃⌥K";
    }
    void pressStartsACapture() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, keys);
        QFETCH(int, keycode);
        QFETCH(int, state);
        QFETCH(QString, display);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (!stored.isEmpty()) {
            QSettings settings(dir.filePath(QStringLiteral("config/Lettrix/Lettrix.conf")),
                               QSettings::NativeFormat);
            settings.setValue(Settings::ShortcutKey, stored);
        }
        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
        env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("lettrix.*=true"));
        app.setProcessEnvironment(env);
        QByteArray log;
        connect(&app, &QProcess::readyReadStandardError, this,
                [&] { log += app.readAllStandardError(); });
        app.start(QStringLiteral(LETTRIX_BINARY), {});
        QVERIFY(app.waitForStarted());

        QTRY_VERIFY_WITH_TIMEOUT(log.contains(("installing shortcut " + display).toUtf8()), 10000);
        QTRY_VERIFY(isGrabbed(xcb_keycode_t(keycode), std::uint16_t(state)));
        QVERIFY(!log.contains("startCapture"));

        QCOMPARE(X11TestSupport::run(QStringLiteral("xdotool key ") + keys), 0);
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(("pressed " + display).toUtf8()), 10000);
        QTRY_VERIFY(log.contains("startCapture: begin"));
        QVERIFY2(!log.contains("RegisterEventHotKey failed"), log.constData());

        app.terminate();
        QVERIFY(app.waitForFinished(10000));
        QTRY_VERIFY(!isGrabbed(xcb_keycode_t(keycode), std::uint16_t(state)));
    }
};

QTEST_GUILESS_MAIN(AppShortcutTest)
#include "AppShortcutTest.moc"
