// SPDX-License-Identifier: Apache-2.0
#include "WaylandSession.h"

#include <QGuiApplication>
#include <QInputDevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QtTest>

namespace WaylandSession {

namespace {

// This process keeps serving its own windows while the program runs: a client that
// stops reading its connection holds up what the compositor sends it.
bool finish(QProcess& process, int timeoutMs = 30000) {
    // qWaitFor keeps this process's event loop running while it polls. On timeout the child is
    // killed and waited for, so it has ended before the caller's QProcess is destroyed. A crash
    // and a nonzero exit code both count as failure.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Only the child's error channel is forwarded to this process's. Standard output stays unread in
// the QProcess. The warning names the program and its arguments joined by spaces.
bool run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!finish(process)) {
        qWarning("%s %s failed", qPrintable(program), qPrintable(arguments.join(u' ')));
        return false;
    }
    return true;
}

// Coordinates go to the device tools with one decimal: 120 becomes "120.0" and 0.46 becomes "0.5".
QString number(double v) {
    return QString::number(v, 'f', 1);
}

// A pointer and a keyboard that stay in the seat for the whole test, so that every client
// has bound them before the first event of a device made for one action arrives.
class HeldDevices {
public:
    // Each device counts as ready once it prints a line or ends. waitReady gives up after 10 s
    // without saying which happened. holdDevices then judges the outcome from Qt's own device
    // list.
    HeldDevices() {
        for (QProcess* p : {&pointer, &keyboard})
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The keyboard first: Qt lists no keyboards, but once it has the pointer that came
        // later, it has seen the keyboard arrive too.
        keyboard.start(QStringLiteral(VIRTUAL_KEYBOARD_BINARY), {QStringLiteral("--hold")});
        waitReady(keyboard);
        pointer.start(QStringLiteral(VIRTUAL_POINTER_BINARY), {QStringLiteral("hold")});
        waitReady(pointer);
    }
    // Both devices are killed and reaped when the static instance is destroyed at program exit,
    // which takes them out of the seat.
    ~HeldDevices() {
        for (QProcess* p : {&pointer, &keyboard}) {
            p->kill();
            p->waitForFinished();
        }
    }

private:
    // Serving this process's windows meanwhile, as finish() does; the caller reads what
    // the device said, or that it ended.
    static void waitReady(QProcess& p) {
        (void)QTest::qWaitFor([&p] { return p.state() == QProcess::NotRunning || p.canReadLine(); },
                              10000);
    }

    // The devices stay in the seat only while these processes live.
    QProcess pointer;
    QProcess keyboard;
};

// Qt's Wayland platform lists the seat's pointer as a touchpad.
bool seatHasPointer() {
    // Any device of type Mouse or TouchPad counts. Keyboards are not looked for.
    for (const QInputDevice* device : QInputDevice::devices()) {
        if (device->type() == QInputDevice::DeviceType::Mouse ||
            device->type() == QInputDevice::DeviceType::TouchPad)
            return true;
    }
    return false;
}

} // namespace

// The function-local static starts the devices on the first call only. Every call, including later
// ones, waits up to 10 s for Qt to list a pointer.
bool holdDevices() {
    static HeldDevices devices;
    return QTest::qWaitFor(seatHasPointer, 10000);
}

// Both are required: a Wayland display in the environment, and Qt actually running on its wayland
// platform rather than another plugin.
bool running() {
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
           QGuiApplication::platformName() == QLatin1String("wayland");
}

// This is the union of every screen's geometry, starting from an empty rect. Screens
// (960,0,1280,800) and (0,0,960,540) give (0,0,2240,800). With no screens the result is empty.
QRect layout() {
    QRect box;
    for (const QScreen* screen : QGuiApplication::screens())
        box |= screen->geometry();
    return box;
}

bool pointer(const QStringList& actions) {
    if (!holdDevices())
        return false;
    const QRect box = layout();
    // QRect's right() and bottom() are inclusive, so adding 1 gives the far edge. For
    // (0,0,2240,800) that is "2240 800".
    QStringList arguments{QStringLiteral("--extent"), QString::number(box.right() + 1),
                          QString::number(box.bottom() + 1)};
    return run(QStringLiteral(VIRTUAL_POINTER_BINARY), arguments + actions);
}

// One device process runs before, then "wait", then after, so a button held by before is still
// held during meanwhile.
bool pointerWhile(const QStringList& before, const std::function<bool()>& meanwhile,
                  const QStringList& after) {
    if (!holdDevices())
        return false;
    const QRect box = layout();
    QProcess device;
    device.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    device.start(QStringLiteral(VIRTUAL_POINTER_BINARY),
                 QStringList{QStringLiteral("--extent"), QString::number(box.right() + 1),
                             QString::number(box.bottom() + 1)} +
                     before + QStringList{QStringLiteral("wait")} + after);
    // Serving this process's windows meanwhile, as finish() does.
    const bool waiting = QTest::qWaitFor(
        [&] { return device.state() == QProcess::NotRunning || device.canReadLine(); }, 30000);
    // Short-circuiting means meanwhile is called only if the device printed a line in time and is
    // still running.
    const bool held = waiting && device.state() == QProcess::Running && meanwhile();
    // A line is written and input closed in every case, so a device reading its input can go on to
    // the after actions and exit.
    device.write("\n");
    device.closeWriteChannel();
    // The device failing overrides held, so true needs both a good meanwhile and a clean exit.
    if (!finish(device)) {
        qWarning("the virtual pointer failed");
        return false;
    }
    return held;
}

// Both points are in logical layout pixels.
bool drag(QPointF from, QPointF to) {
    return pointer({QStringLiteral("drag"), number(from.x()), number(from.y()), number(to.x()),
                    number(to.y())});
}

// The pointer moves first, so the click lands at `at`. The button is left unless right is set.
bool click(QPointF at, bool right) {
    return pointer({QStringLiteral("move"), number(at.x()), number(at.y()), QStringLiteral("click"),
                    right ? QStringLiteral("right") : QStringLiteral("left")});
}

// Each combo is one argument to the keyboard tool.
bool keys(const QStringList& combos) {
    if (!holdDevices())
        return false;
    return run(QStringLiteral(VIRTUAL_KEYBOARD_BINARY), combos);
}

bool repaint(const QString& outputName) {
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == outputName) {
            return run(QStringLiteral("swaymsg"),
                       {QStringLiteral("output"), outputName, QStringLiteral("scale"),
                        QString::number(screen->devicePixelRatio())});
        }
    }
    return false;
}

namespace {

// "-" sends grim's PPM to standard output, which is read only after a clean exit. Undecodable data
// also gives a null image.
QImage grimPicture(const QStringList& where) {
    QProcess grim;
    grim.start(QStringLiteral("grim"), QStringList{QStringLiteral("-t"), QStringLiteral("ppm")} +
                                           where + QStringList{QStringLiteral("-")});
    // The caller polls, so a late picture is no picture.
    if (!finish(grim, 3000))
        return QImage();
    return QImage::fromData(grim.readAllStandardOutput(), "PPM");
}

} // namespace

QImage outputPicture(const QString& outputName) {
    if (!repaint(outputName))
        return QImage();
    // A failed repaint, including an unknown output name, gives a null image before grim runs.
    return grimPicture({QStringLiteral("-o"), outputName});
}

QImage outputPictureAsDrawn(const QString& outputName) {
    return grimPicture({QStringLiteral("-o"), outputName});
}

// Every screen the region touches is repainted, and the first failure returns null.
QImage regionPicture(const QRect& logical) {
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry().intersects(logical) && !repaint(screen->name()))
            return QImage();
    }
    // QRect(10,20,30,40) becomes "10,20 30x40".
    const QString geometry = QStringLiteral("%1,%2 %3x%4")
                                 .arg(logical.x())
                                 .arg(logical.y())
                                 .arg(logical.width())
                                 .arg(logical.height());
    return grimPicture({QStringLiteral("-g"), geometry});
}

} // namespace WaylandSession

namespace WaylandSession {

namespace {

void collectShown(const QJsonObject& node, QString output, const QString& title,
                  QStringList& outputs) {
    // output is a copy, so each subtree carries the name of its nearest output ancestor. A match
    // with no such ancestor adds an empty string, and two matching windows on one output add its
    // name twice.
    if (node.value(QStringLiteral("type")).toString() == QLatin1String("output"))
        output = node.value(QStringLiteral("name")).toString();
    if (node.value(QStringLiteral("name")).toString() == title &&
        node.value(QStringLiteral("visible")).toBool())
        outputs << output;
    for (const char* key : {"nodes", "floating_nodes"}) {
        for (const QJsonValue child : node.value(QLatin1String(key)).toArray())
            collectShown(child.toObject(), output, title, outputs);
    }
}

// Every window of the tree, depth first.
void collectWindows(const QJsonObject& node, QList<QJsonObject>& windows) {
    // A node that has a "pid" key is taken as a window.
    if (node.contains(QStringLiteral("pid")))
        windows << node;
    for (const char* key : {"nodes", "floating_nodes"}) {
        for (const QJsonValue child : node.value(QLatin1String(key)).toArray())
            collectWindows(child.toObject(), windows);
    }
}

QJsonObject tree() {
    QProcess swaymsg;
    swaymsg.start(QStringLiteral("swaymsg"),
                  {QStringLiteral("-t"), QStringLiteral("get_tree"), QStringLiteral("-r")});
    // A timeout or failure gives an empty object, so the collectors find nothing.
    if (!finish(swaymsg, 10000))
        return {};
    return QJsonDocument::fromJson(swaymsg.readAllStandardOutput()).object();
}

QList<QJsonObject> windows() {
    QList<QJsonObject> list;
    collectWindows(tree(), list);
    return list;
}

} // namespace

QStringList outputsShowing(const QString& title) {
    QStringList outputs;
    collectShown(tree(), QString(), title, outputs);
    // Sorting lets callers compare lists regardless of tree order.
    outputs.sort();
    return outputs;
}

bool allFullScreen(const QString& title) {
    int count = 0;
    for (const QJsonObject& window : windows()) {
        if (window.value(QStringLiteral("name")).toString() != title)
            continue;
        ++count;
        // A fullscreen_mode of 1 is required, and the first window without it ends the check.
        if (window.value(QStringLiteral("fullscreen_mode")).toInt() != 1)
            return false;
    }
    // No window with the title means false.
    return count > 0;
}

QString focusedWindow() {
    // The first focused window in depth-first order wins. For example, id 7 named "probe" gives "7
    // probe".
    for (const QJsonObject& window : windows()) {
        if (window.value(QStringLiteral("focused")).toBool())
            return QString::number(window.value(QStringLiteral("id")).toInteger()) + u' ' +
                   window.value(QStringLiteral("name")).toString();
    }
    return QString();
}

bool outputShows(const QString& outputName, QPoint devicePixel, QRgb colour) {
    const QImage picture = outputPicture(outputName);
    // A null picture or an out-of-range point fails valid(), so either gives false.
    return picture.valid(devicePixel) && picture.pixel(devicePixel) == colour;
}

} // namespace WaylandSession
