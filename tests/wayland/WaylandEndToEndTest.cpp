// SPDX-License-Identifier: Apache-2.0
// The whole road in a Wayland session, with the real lettrix executable in headless sway:
// `lettrix --capture`, the overlays over the frozen screen, a drag with the session's
// virtual pointer, recognition, the clipboard (read with wl-paste) and the banner.
#include "e2e/LettrixProcess.h"
#include "wayland/WaylandSession.h"

#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QWidget>
#include <QtTest>
#include <memory>
#include <vector>

namespace {

const QString sentinel = QStringLiteral("clipboard before the capture");

struct Panel {
    QRect frame; // logical pixels of the screen's window
    QStringList lines;
};

// A screen-filling white window with panels of known text: where a Wayland client
// cannot place a window, a full-screen one still lands on the output it asks for.
class TextScreen : public QWidget {
public:
    TextScreen(QScreen* screen, QList<Panel> panels)
        : QWidget(nullptr, Qt::FramelessWindowHint), panels(std::move(panels)) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(16);
        p.setFont(font);
        p.setPen(QColor(20, 20, 20));
        for (const Panel& panel : panels) {
            int y = panel.frame.y() + 32;
            for (const QString& line : panel.lines) {
                p.drawText(panel.frame.x() + 16, y, line);
                y += 24;
            }
        }
    }

private:
    QList<Panel> panels;
};

// The lane's outputs: HEADLESS-1 1280x800 at scale 1, with HEADLESS-2, 960x540 logical at
// scale 2, to its left.
const QList<Panel> firstPanels{
    {QRect(100, 100, 620, 130),
     {QStringLiteral("The quick brown fox jumps over the lazy dog."),
      QStringLiteral("Copy any text you can see on the screen."),
      QStringLiteral("Invoice 2048 was paid on 14 March.")}},
    {QRect(0, 270, 380, 50), {QStringLiteral("Seven lakes and three rivers.")}},
};
const QList<Panel> secondPanels{
    {QRect(60, 60, 620, 130),
     {QStringLiteral("A second monitor works like the first."),
      QStringLiteral("Numbers such as 365 and 1024 stay exact."),
      QStringLiteral("Paste the result wherever you like.")}},
    {QRect(640, 390, 320, 50), {QStringLiteral("Paste it anywhere.")}},
};

QString clipboard() {
    QProcess paste;
    paste.start(QStringLiteral("wl-paste"), {QStringLiteral("-n")});
    if (!paste.waitForFinished(10000))
        return QString();
    return QString::fromUtf8(paste.readAllStandardOutput()).trimmed();
}

// Whether a region of an output is veiled: the white board shows grey there.
bool veiled(const QString& output, QPoint devicePixel) {
    const QImage shot = WaylandSession::outputPicture(output);
    if (shot.isNull())
        return false;
    const QRgb pixel = shot.pixel(devicePixel);
    return qRed(pixel) < 230 && qRed(pixel) > 120 && qRed(pixel) == qBlue(pixel);
}

// The banner's emoji in the bottom middle of an output: a green or a red mark.
enum class Mark { None, Green, Red };
Mark bannerMark(const QString& output) {
    const QImage shot = WaylandSession::outputPicture(output);
    if (shot.isNull())
        return Mark::None;
    const double scale = shot.width() > 1280 ? 2.0 : 1.0;
    const QRect box =
        QRectF(QPointF(shot.width() / 2.0 - 130 * scale, shot.height() - (48 + 260) * scale),
               QSizeF(260, 260) * scale)
            .toRect();
    for (int y = box.top(); y < box.bottom(); y += 2) {
        for (int x = box.left(); x < box.right(); x += 2) {
            const QColor c = shot.pixelColor(x, y);
            if (c.green() > c.red() + 80 && c.green() > c.blue() + 80)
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
        QVERIFY(app.start());
    }

    void init() {
        const QList<QScreen*> list = QGuiApplication::screens();
        screens.push_back(std::make_unique<TextScreen>(list[0], firstPanels));
        screens.push_back(std::make_unique<TextScreen>(list[1], secondPanels));
        for (const auto& screen : screens) {
            screen->showFullScreen();
            QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        }
        sentinelOwner.start(QStringLiteral("wl-copy"), {QStringLiteral("--foreground"), sentinel});
        QTRY_COMPARE(clipboard(), sentinel);
        // The boards are on screen, white, before the screen is frozen.
        QTRY_VERIFY(WaylandSession::outputPicture(QStringLiteral("HEADLESS-1")).pixel(5, 5) ==
                    qRgb(255, 255, 255));
        QTRY_VERIFY(WaylandSession::outputPicture(QStringLiteral("HEADLESS-2")).pixel(5, 5) ==
                    qRgb(255, 255, 255));
    }

    void cleanup() {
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
        const QString first = QStringLiteral("HEADLESS-1");
        const QString second = QStringLiteral("HEADLESS-2");
        QTest::newRow("on the first output")
            << "drag" << QPointF(1064, 104) << QPointF(1676, 226)
            << firstPanels[0].lines.join(u'\n') << first << Mark::Green;
        QTest::newRow("on the scaled output")
            << "drag" << QPointF(64, 64) << QPointF(676, 186) << secondPanels[0].lines.join(u'\n')
            << second << Mark::Green;
        QTest::newRow("across both, ending on the scaled one")
            << "drag" << QPointF(1350, 262) << QPointF(630, 450)
            << QStringLiteral("Seven lakes and three rivers.\nPaste it anywhere.") << second
            << Mark::Green;
        QTest::newRow("a region with no text") << "drag" << QPointF(1460, 400) << QPointF(1660, 500)
                                               << QString() << first << Mark::Red;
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

        QVERIFY(capture());
        // Both outputs veiled: the overlays show the frozen screen under the veil.
        QTRY_VERIFY_WITH_TIMEOUT(veiled(QStringLiteral("HEADLESS-1"), QPoint(5, 5)), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(veiled(QStringLiteral("HEADLESS-2"), QPoint(5, 5)), 10000);

        if (action == QLatin1String("drag")) {
            QVERIFY(WaylandSession::drag(from, to));
        } else if (action == QLatin1String("right") || action == QLatin1String("click")) {
            QVERIFY(WaylandSession::click(from, action == QLatin1String("right")));
        } else {
            // The keyboard goes to the overlay the pointer entered.
            QVERIFY(WaylandSession::pointer(
                {QStringLiteral("move"), QString::number(from.x()), QString::number(from.y())}));
            QVERIFY(WaylandSession::keys({action}));
        }

        QTRY_VERIFY_WITH_TIMEOUT(!veiled(QStringLiteral("HEADLESS-1"), QPoint(5, 5)), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!veiled(QStringLiteral("HEADLESS-2"), QPoint(5, 5)), 10000);
        if (!expected.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(clipboard(), expected, 30000);
        if (mark != Mark::None)
            QTRY_COMPARE_WITH_TIMEOUT(bannerMark(bannerOutput), mark, 30000);
        if (expected.isEmpty())
            QCOMPARE(clipboard(), sentinel);
        QCOMPARE(app.process().state(), QProcess::Running);
    }
};

QTEST_MAIN(WaylandEndToEndTest)
#include "WaylandEndToEndTest.moc"
