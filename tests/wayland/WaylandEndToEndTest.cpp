// SPDX-License-Identifier: Apache-2.0
// The whole road in a Wayland session, with the real lettrix executable in headless sway:
// `lettrix --capture`, the overlays over the frozen screen, a drag with the session's
// virtual pointer, recognition, the clipboard (read with wl-paste) and the banner.
#include "banner/BannerPlacement.h"
#include "common/LogContract.h"
#include "e2e/LettrixProcess.h"
#include "support/TextScreen.h"
#include "wayland/WaylandSession.h"

#include <QProcess>
#include <QScreen>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

namespace {

const QString sentinel = QStringLiteral("clipboard before the capture");

// The lane's outputs: HEADLESS-1 1280x800 at scale 1, with HEADLESS-2, 960x540 logical at
// scale 2, to its left.
const QList<TextPanel> firstPanels{
    {QRect(100, 100, 620, 130),
     {QStringLiteral("The quick brown fox jumps over the lazy dog."),
      QStringLiteral("Copy any text you can see on the screen."),
      QStringLiteral("Invoice 2048 was paid on 14 March.")}},
    {QRect(0, 270, 380, 50), {QStringLiteral("Seven lakes and three rivers.")}},
};
const QList<TextPanel> secondPanels{
    {QRect(60, 60, 620, 130),
     {QStringLiteral("A second monitor works like the first."),
      QStringLiteral("Numbers such as 365 and 1024 stay exact."),
      QStringLiteral("Paste the result wherever you like.")}},
    {QRect(640, 390, 320, 50), {QStringLiteral("Paste it anywhere.")}},
};

QString clipboard() {
    QProcess paste;
    paste.start(QStringLiteral("wl-paste"), {QStringLiteral("-n")});
    // Serving the test's own windows meanwhile: the clipboard may be one of theirs.
    if (!QTest::qWaitFor([&] { return paste.state() == QProcess::NotRunning; }, 10000)) {
        paste.kill();
        paste.waitForFinished();
        return QString();
    }
    return QString::fromUtf8(paste.readAllStandardOutput()).trimmed();
}

// Each check takes pictures through other programs, a few hundred milliseconds each:
// the waits count real time, where QTRY_* would count its own steps and go on for minutes.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    return QTest::qWaitFor(condition, timeoutMs);
}

QScreen* screenNamed(const QString& name) {
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

const QString firstOutput = QStringLiteral("HEADLESS-1");
const QString scaledOutput = QStringLiteral("HEADLESS-2");

// A spot of an output's board with no text, below where sway puts a title bar when it
// shows a window tiled for a moment before it is full screen.
QRect blankSpot(const QString& output) {
    return QRect(screenNamed(output)->geometry().topLeft() + QPoint(0, 36), QSize(8, 8));
}

// Whether an output is veiled: its white board shows grey at a blank spot.
bool veiled(const QString& output) {
    const QImage shot = WaylandSession::regionPicture(blankSpot(output));
    if (shot.isNull())
        return false;
    const QRgb pixel = shot.pixel(4, 4);
    return qRed(pixel) < 230 && qRed(pixel) > 120 && qRed(pixel) == qBlue(pixel);
}

// The banner's emoji where it shows, bottom middle of an output: a green or a red mark.
enum class Mark { None, Green, Red };
Mark bannerMark(const QString& output) {
    const QRect screen = screenNamed(output)->geometry();
    const QSize box(260, 260);
    const QImage shot = WaylandSession::regionPicture(
        QRect(QPoint(screen.center().x() - box.width() / 2,
                     screen.bottom() + 1 - int(BannerPlacement::gapAboveBottom) - box.height()),
              box));
    for (int y = 0; y < shot.height(); y += 2) {
        for (int x = 0; x < shot.width(); x += 2) {
            const QColor c = shot.pixelColor(x, y);
            if (c.green() > c.red() + 40 && c.green() > c.blue() + 80)
                return Mark::Green;
            if (c.red() > c.green() + 80 && c.red() > c.blue() + 80)
                return Mark::Red;
        }
    }
    return Mark::None;
}

} // namespace

Q_DECLARE_METATYPE(Mark)

class WaylandEndToEndTest : public QObject {
    Q_OBJECT

    LettrixProcess app;
    std::vector<std::unique_ptr<TextScreen>> screens;
    QProcess sentinelOwner;

    bool capture() {
        QProcess command;
        command.setProcessEnvironment(app.environment());
        command.start(QStringLiteral(LETTRIX_BINARY), {QStringLiteral("--capture")});
        return command.waitForFinished(20000) && command.exitCode() == 0;
    }

private slots:
    void initTestCase() {
        QVERIFY2(WaylandSession::running(), "needs scripts/with-sway");
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QVERIFY(screenNamed(firstOutput) && screenNamed(scaledOutput));
        QVERIFY(WaylandSession::holdDevices());
        QVERIFY(app.start());
    }

    void init() {
        screens.push_back(std::make_unique<TextScreen>(screenNamed(firstOutput), firstPanels));
        screens.push_back(std::make_unique<TextScreen>(screenNamed(scaledOutput), secondPanels));
        for (const auto& screen : screens) {
            screen->showFullScreen();
            QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        }
        // The pointer out of the way: headless sway draws it into what the screen shows,
        // and a frozen picture has it where it was.
        const QRect corner = screenNamed(firstOutput)->geometry();
        QVERIFY(
            WaylandSession::pointer({QStringLiteral("move"), QString::number(corner.right() - 4),
                                     QString::number(corner.bottom() - 4)}));
        sentinelOwner.start(QStringLiteral("wl-copy"), {QStringLiteral("--foreground"), sentinel});
        QVERIFY(waitUntil([] { return clipboard() == sentinel; }, 10000));
        // The boards are on screen, white, before the screen is frozen. Headless sway paints
        // in software, which takes many seconds on a busy machine.
        for (const QString& output : {firstOutput, scaledOutput}) {
            QVERIFY(waitUntil(
                [&] {
                    const QImage shot = WaylandSession::regionPicture(blankSpot(output));
                    return !shot.isNull() && shot.pixel(4, 4) == qRgb(255, 255, 255);
                },
                30000));
        }
    }

    void cleanup() {
        // What the app did, for a failure seen only on a busy machine.
        if (QTest::currentTestFailed())
            qWarning("%s", qPrintable(app.lines().join(u'\n')));
        screens.clear();
        sentinelOwner.kill();
        sentinelOwner.waitForFinished();
    }

    void cleanupTestCase() { app.stop(); }

    void road_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<QString>("expected"); // empty: the clipboard stays as it was
        QTest::addColumn<QString>("bannerOutput");
        QTest::addColumn<Mark>("mark");
        QTest::newRow("on the first output")
            << "drag" << QPointF(1064, 104) << QPointF(1676, 226)
            << firstPanels[0].lines.join(u'\n') << firstOutput << Mark::Green;
        QTest::newRow("on the scaled output")
            << "drag" << QPointF(64, 64) << QPointF(676, 186) << secondPanels[0].lines.join(u'\n')
            << scaledOutput << Mark::Green;
        QTest::newRow("across both, ending on the scaled one")
            << "drag" << QPointF(1350, 262) << QPointF(630, 450)
            << QStringLiteral("Seven lakes and three rivers.\nPaste it anywhere.") << scaledOutput
            << Mark::Green;
        // wlroots takes the text with the release's serial: a click into another window
        // while it is read takes the keyboard but not the clipboard.
        QTest::newRow("a click elsewhere while the text is read")
            << "drag, then click" << QPointF(1064, 104) << QPointF(1676, 226)
            << firstPanels[0].lines.join(u'\n') << firstOutput << Mark::Green;
        // Where the pointer rests with the button down, the text is read before the release;
        // moved on, the release's rectangle is read.
        QTest::newRow("resting, then letting go there")
            << "rest" << QPointF(1064, 104) << QPointF(1676, 226)
            << firstPanels[0].lines.join(u'\n') << firstOutput << Mark::Green;
        QTest::newRow("resting on the first line, then moving on")
            << "rest, then on" << QPointF(1064, 104) << QPointF(1676, 226)
            << firstPanels[0].lines.join(u'\n') << firstOutput << Mark::Green;
        QTest::newRow("a region with no text") << "drag" << QPointF(1460, 400) << QPointF(1660, 500)
                                               << QString() << firstOutput << Mark::Red;
        QTest::newRow("Escape") << "Escape" << QPointF(1260, 300) << QPointF() << QString()
                                << QString() << Mark::None;
        QTest::newRow("the shortcut again") << "shift+super+9" << QPointF(1260, 300) << QPointF()
                                            << QString() << QString() << Mark::None;
        QTest::newRow("right click")
            << "right" << QPointF(220, 300) << QPointF() << QString() << QString() << Mark::None;
        QTest::newRow("a click without a drag")
            << "click" << QPointF(220, 300) << QPointF() << QString() << QString() << Mark::None;
    }

    void road() {
        QFETCH(QString, action);
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        QFETCH(QString, expected);
        QFETCH(QString, bannerOutput);
        QFETCH(Mark, mark);

        const int seen = app.lines().size();
        QVERIFY(capture());
        // Both outputs veiled: the overlays show the frozen screen under the veil, each on
        // its own output, as layer surfaces rather than windows in sway's tree.
        QVERIFY(waitUntil(
            [] {
                return WaylandSession::outputsShowing(QStringLiteral("Lettrix selection"))
                           .isEmpty() &&
                       veiled(firstOutput) && veiled(scaledOutput);
            },
            30000));

        const bool moveOn = action.endsWith(QLatin1String("on"));
        if (action.startsWith(QLatin1String("rest"))) {
            const auto at = [](QPointF p) {
                return QStringList{QStringLiteral("move"), QString::number(p.x()),
                                   QString::number(p.y())};
            };
            const QPointF rest = moveOn ? QPointF(to.x(), from.y() + 40) : to;
            const QStringList press{QStringLiteral("down"), QStringLiteral("left")};
            const QStringList release{QStringLiteral("up"), QStringLiteral("left")};
            QVERIFY(WaylandSession::pointerWhile(
                at(from) + press + at((from + rest) / 2) + at(rest),
                [&] {
                    return app.waitFor(
                               LettrixProcess::line("lettrix.app", LogContract::ReadingAhead), seen,
                               10000) >= 0;
                },
                (moveOn ? at(to) : QStringList()) + release));
        } else if (action.startsWith(QLatin1String("drag"))) {
            QVERIFY(WaylandSession::drag(from, to));
            if (action.endsWith(QLatin1String("click")))
                QVERIFY(WaylandSession::click(QPointF(1260, 600)));
        } else if (action == QLatin1String("right") || action == QLatin1String("click")) {
            QVERIFY(WaylandSession::click(from, action == QLatin1String("right")));
        } else {
            // The keyboard goes to the overlay the pointer entered.
            QVERIFY(WaylandSession::pointer(
                {QStringLiteral("move"), QString::number(from.x()), QString::number(from.y())}));
            QVERIFY(WaylandSession::keys({action}));
        }

        // The banner first: it shows for less than two seconds.
        if (mark != Mark::None)
            QVERIFY(waitUntil([&] { return bannerMark(bannerOutput) == mark; }, 30000));
        QVERIFY(waitUntil([] { return !veiled(firstOutput) && !veiled(scaledOutput); }, 10000));
        if (!expected.isEmpty())
            QVERIFY(waitUntil([&] { return clipboard() == expected; }, 10000));
        QCOMPARE(clipboard(), expected.isEmpty() ? sentinel : expected);
        QCOMPARE(app.process().state(), QProcess::Running);
        if (action.startsWith(QLatin1String("rest"))) {
            const QRegularExpression taken =
                LettrixProcess::line("lettrix.app", LogContract::ReadingAheadTaken);
            QCOMPARE(app.find(taken, seen) >= 0, !moveOn);
        }
    }
};

QTEST_MAIN(WaylandEndToEndTest)
#include "WaylandEndToEndTest.moc"
