// SPDX-License-Identifier: Apache-2.0
#include "banner/BannerContent.h"
#include "banner/BannerManager.h"
#include "banner/BannerWindow.h"
#include "common/SystemColors.h"
#include "platform/x11/X11Compositor.h"
#include "platform/x11/X11ScreenCapture.h"
#include "support/X11TestSupport.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

// What a banner window announces, with the time each came, for as long as it exists.
class BannerEvents : public QObject {
public:
    struct Event {
        QString what; // "presented", "fade-out", "hidden" or "kept"
        quint64 token;
        quint64 current; // for "kept": the presentation that keeps the window
        qint64 atMs;     // since the recorder was made
    };

    explicit BannerEvents(BannerWindow* window) {
        clock.start();
        connect(window, &BannerWindow::presented, this,
                [this](quint64 token) { add(QStringLiteral("presented"), token); });
        connect(window, &BannerWindow::fadeOutStarted, this,
                [this](quint64 token) { add(QStringLiteral("fade-out"), token); });
        connect(window, &BannerWindow::hidden, this,
                [this](quint64 token) { add(QStringLiteral("hidden"), token); });
        connect(window, &BannerWindow::keptForNewerBanner, this,
                [this](quint64 token, quint64 current) {
                    add(QStringLiteral("kept"), token, current);
                });
    }
    qint64 now() const { return clock.elapsed(); }
    // The events of one kind, for one token or (0) every token.
    QList<Event> of(const QString& what, quint64 token = 0) const {
        QList<Event> found;
        for (const Event& e : events)
            if (e.what == what && (token == 0 || e.token == token))
                found << e;
        return found;
    }

private:
    void add(const QString& what, quint64 token, quint64 current = 0) {
        events.append({what, token, current, clock.elapsed()});
    }
    QElapsedTimer clock;
    QList<Event> events;
};

// Monitors: the primary (1080 x 1200) right of a 1920 x 1080 secondary.
const QRect primaryMonitor(1920, 0, 1080, 1200);
const QRect secondaryMonitor(0, 0, 1920, 1080);

const QColor underColour(30, 90, 200);

// A plain application window that takes focus, keys and clicks, painted one colour.
class UnderWindow : public QLineEdit {
public:
    UnderWindow() {
        setFrame(false);
        QPalette p = palette();
        p.setColor(QPalette::Base, underColour);
        p.setColor(QPalette::Text, underColour);
        setPalette(p);
    }
    QList<QPoint> presses;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        presses.append(event->globalPosition().toPoint());
        QLineEdit::mousePressEvent(event);
    }
};

void movePointer(const QPoint& to) {
    X11TestSupport::run(QStringLiteral("xdotool mousemove %1 %2").arg(to.x()).arg(to.y()));
}

// What the X server itself says about a window.
struct ServerView {
    QRect geometry;
    bool viewable = false;
    bool overrideRedirect = false;
};

ServerView serverView(WId id) {
    const QString info = X11TestSupport::output(QStringLiteral("xwininfo -id %1").arg(id));
    const auto field = [&](const QString& name) {
        const QRegularExpression re(QRegularExpression::escape(name) +
                                    QStringLiteral(":\\s*(\\S+)"));
        return re.match(info).captured(1);
    };
    ServerView view;
    view.geometry =
        QRect(field("Absolute upper-left X").toInt(), field("Absolute upper-left Y").toInt(),
              field("Width").toInt(), field("Height").toInt());
    view.viewable = field("Map State") == QLatin1String("IsViewable");
    view.overrideRedirect = field("Override Redirect State") == QLatin1String("yes");
    return view;
}

// One pixel of the screen, in virtual-desktop coordinates.
QColor screenPixel(const QPoint& at) {
    const std::optional<QImage> image =
        platform::x11::X11ScreenCapture().capture(QRectF(at, QSizeF(1, 1)));
    return image ? image->pixelColor(0, 0) : QColor();
}

// The window's bottom edge lies this far above the bottom of the usable area.
constexpr int gap = 48;

} // namespace

class BannerX11Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), primaryMonitor);
    }

    void appearsOnTheMonitorUnderThePointer_data() {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QRect>("monitor");
        QTest::newRow("secondary") << QPoint(500, 700) << secondaryMonitor;
        QTest::newRow("primary") << QPoint(2500, 300) << primaryMonitor;
        QTest::newRow("primary's first column") << QPoint(1920, 10) << primaryMonitor;
        QTest::newRow("secondary's last column") << QPoint(1919, 1079) << secondaryMonitor;
        QTest::newRow("below the secondary: on no monitor, so the primary")
            << QPoint(500, 1150) << primaryMonitor;
    }
    void appearsOnTheMonitorUnderThePointer() {
        QFETCH(QPoint, pointer);
        QFETCH(QRect, monitor);
        movePointer(pointer);
        QTRY_COMPARE(QCursor::pos(), pointer);

        BannerManager manager(&platform::x11::compositorRunning);
        manager.show(QStringLiteral("✅"), QStringLiteral("Copied to clipboard"),
                     SystemColors::green());
        BannerWindow* window = manager.window();
        QVERIFY(window);

        QScreen* screen = QGuiApplication::screenAt(monitor.center());
        QVERIFY(screen);
        const QRect usable = screen->availableGeometry();
        const QRect expected(usable.x() + usable.width() / 2 - 130,
                             usable.y() + usable.height() - gap - 260, 260, 260);
        QTRY_VERIFY(serverView(window->winId()).viewable);
        const ServerView view = serverView(window->winId());
        QCOMPARE(view.geometry, expected);
        QVERIFY(view.overrideRedirect); // no window manager moves it, on any workspace
        QCOMPARE(window->geometry(), expected);
    }

    // The banner covers an application window: the window still gets the clicks
    // made on the banner and keeps the keyboard focus, and the banner's corners
    // show that window rather than black.
    void staysOutOfTheWay() {
        UnderWindow under;
        under.setGeometry(600, 600, 700, 450);
        under.show();
        QVERIFY(QTest::qWaitForWindowExposed(&under));
        under.activateWindow();
        QTRY_COMPARE(QGuiApplication::focusWindow(), under.windowHandle());
        const QString focusBefore =
            X11TestSupport::output(QStringLiteral("xdotool getwindowfocus")).trimmed();
        QCOMPARE(focusBefore, QString::number(under.winId()));

        movePointer(QPoint(960, 900));
        QTRY_COMPARE(QCursor::pos(), QPoint(960, 900));
        BannerManager manager(&platform::x11::compositorRunning);
        manager.show(QStringLiteral("❌"), QStringLiteral("Recognition failed"),
                     SystemColors::red());
        BannerWindow* banner = manager.window();
        const QRect at(830, 1080 - gap - 260, 260, 260);
        QCOMPARE(banner->geometry(), at);

        // The banner is on top: the panel's fill is what the screen shows there.
        const QColor fill = banner->hosting()->fillColor();
        QTRY_COMPARE(screenPixel(at.topLeft() + QPoint(130, 20)), fill);
        // Its corners are cut away: the window below shows through, not black.
        QCOMPARE(screenPixel(at.topLeft() + QPoint(1, 1)), underColour);
        QCOMPARE(screenPixel(at.topLeft() + QPoint(258, 258)), underColour);

        // A click on the banner reaches the window underneath.
        X11TestSupport::run(QStringLiteral("xdotool click 1"));
        QTRY_COMPARE(under.presses.size(), 1);
        QCOMPARE(under.presses.first(), QPoint(960, 900));
        QVERIFY(banner->isVisible());

        // Keyboard focus never moved.
        QCOMPARE(QGuiApplication::focusWindow(), under.windowHandle());
        QCOMPARE(X11TestSupport::output(QStringLiteral("xdotool getwindowfocus")).trimmed(),
                 focusBefore);
        X11TestSupport::run(QStringLiteral("xdotool key a b"));
        QTRY_COMPARE(under.text(), QStringLiteral("ab"));
        QVERIFY(!banner->isActiveWindow());
    }

    void onlyTheFirstCallCreatesTheWindow() {
        const auto visibleWindows = [] {
            int visible = 0;
            for (const QWidget* widget : QApplication::topLevelWidgets())
                visible += widget->isVisible() ? 1 : 0;
            return visible;
        };
        const auto bannerWindows = [] {
            int banners = 0;
            for (const QWidget* widget : QApplication::topLevelWidgets())
                banners += qobject_cast<const BannerWindow*>(widget) ? 1 : 0;
            return banners;
        };
        const int before = visibleWindows();
        // What the application does at launch: drawn off screen, nothing shown or created.
        BannerManager::prepare(QStringLiteral("✅"), QStringLiteral("Copied to clipboard"),
                               SystemColors::green());
        QCOMPARE(visibleWindows(), before);
        QCOMPARE(bannerWindows(), 0);

        BannerManager manager(&platform::x11::compositorRunning);
        QVERIFY(!manager.window());
        manager.show(QStringLiteral("✅"), QStringLiteral("Copied to clipboard"),
                     SystemColors::green());
        BannerWindow* window = manager.window();
        QVERIFY(window);
        QVERIFY(window->isVisible()); // on screen when show returns
        manager.show(QStringLiteral("❌"), QStringLiteral("Recognition failed"),
                     SystemColors::red());
        QCOMPARE(manager.window(), window);
        QCOMPARE(window->presentationToken(), std::uint64_t(2));
        QCOMPARE(bannerWindows(), 1);
        QCOMPARE(window->rootState()->message(), QStringLiteral("Recognition failed"));
    }

    // Two calls 0.5 s apart: the banner shows the second call's content and goes
    // about 1.6 s after the second call; the first call's dismissal never runs.
    void aSecondCallPostponesTheDismissal() {
        BannerManager manager(&platform::x11::compositorRunning);
        manager.show(QStringLiteral("✅"), QStringLiteral("Copied to clipboard"),
                     SystemColors::green());
        BannerEvents events(manager.window());
        QTest::qWait(500);
        const qint64 secondAt = events.now();
        manager.show(QStringLiteral("❌"), QStringLiteral("Recognition failed"),
                     SystemColors::red());
        BannerWindow* window = manager.window();

        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 5000);
        QCOMPARE(window->rootState()->message(), QStringLiteral("Recognition failed"));
        QCOMPARE(window->rootState()->tint(), SystemColors::red());
        const QList<BannerEvents::Event> fadeOuts = events.of("fade-out", 2);
        QCOMPARE(fadeOuts.size(), 1);
        QCOMPARE(events.of("fade-out", 1).size(), 0);
        const QList<BannerEvents::Event> hidden = events.of("hidden", 2);
        QCOMPARE(hidden.size(), 1);
        const qint64 firedAfter = fadeOuts.first().atMs - secondAt;
        QVERIFY2(firedAfter >= 1600 && firedAfter < 1600 + 400,
                 qPrintable(QString::number(firedAfter)));
        // No compositor runs here, so the window leaves as soon as the dismissal begins.
        QVERIFY(hidden.first().atMs - fadeOuts.first().atMs < 100);
        QCOMPARE(events.of("kept").size(), 0);
    }

    // With fades (a compositor is pretended here): a call during the fade-out brings
    // the banner back with the new content and a fresh 1.6 s.
    void aCallDuringTheFadeOutKeepsTheBannerUp() {
        BannerManager manager([] { return true; });
        manager.show(QStringLiteral("✅"), QStringLiteral("Copied to clipboard"),
                     SystemColors::green());
        BannerWindow* window = manager.window();
        BannerEvents events(window);
        QTRY_VERIFY_WITH_TIMEOUT(events.of("fade-out", 1).size() == 1, 5000);

        // Call again once the fade-out is well under way.
        qint64 secondAt = -1;
        QTimer poll;
        poll.setTimerType(Qt::PreciseTimer);
        connect(&poll, &QTimer::timeout, this, [&] {
            if (window->isVisible() && window->windowOpacity() < 0.7) {
                poll.stop();
                secondAt = events.now();
                manager.show(QStringLiteral("❌"), QStringLiteral("Recognition failed"),
                             SystemColors::red());
            }
        });
        poll.start(2);
        QTRY_VERIFY(secondAt >= 0);

        QTRY_COMPARE(events.of("kept", 1).size(), 1);
        QCOMPARE(events.of("kept", 1).first().current, quint64(2));
        QCOMPARE(events.of("presented", 2).size(), 1);
        QCOMPARE(events.of("hidden").size(), 0);
        QVERIFY(window->isVisible());
        QCOMPARE(window->rootState()->emoji(), QStringLiteral("❌"));
        QTRY_COMPARE(window->windowOpacity(), 1.0);

        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 5000);
        const QList<BannerEvents::Event> begun = events.of("fade-out", 2);
        QCOMPARE(begun.size(), 1);
        const qint64 after = begun.first().atMs - secondAt;
        QVERIFY2(after >= 1600 && after < 1600 + 400, qPrintable(QString::number(after)));
        const QList<BannerEvents::Event> hidden = events.of("hidden", 2);
        QCOMPARE(hidden.size(), 1);
        QVERIFY(hidden.first().atMs - begun.first().atMs >= BannerWindow::fadeOutMs - 5);
    }
};

int main(int argc, char** argv) {
    if (!X11TestSupport::setMonitors({primaryMonitor, secondaryMonitor})) {
        fprintf(stderr, "xrandr could not set the monitors\n");
        return 1;
    }
    QApplication app(argc, argv);
    BannerX11Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "BannerX11Test.moc"
