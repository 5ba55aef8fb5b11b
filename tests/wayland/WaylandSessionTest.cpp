// SPDX-License-Identifier: Apache-2.0
// The headless Wayland session the lane runs in: its outputs, and input from the test's
// own devices reaching full-screen windows on either output.
#include "wayland/WaylandSession.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <QtTest>
#include <memory>
#include <optional>
#include <vector>

namespace {

// A full-screen window that remembers what reached it.
class Probe : public QWidget {
public:
    Probe(QScreen* screen, QColor colour)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), colour(colour) {
        setScreen(screen);
        setGeometry(screen->geometry());
        setMouseTracking(true);
        setWindowTitle(QStringLiteral("probe"));
    }
    const QColor colour;
    std::optional<QPointF> pressed, released;
    Qt::MouseButton button = Qt::NoButton;
    QList<QKeyCombination> keys;
    QList<quint32> scanCodes;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        pressed = e->position();
        button = e->button();
    }
    void mouseReleaseEvent(QMouseEvent* e) override { released = e->position(); }
    void keyPressEvent(QKeyEvent* e) override {
        static const QList<int> modifiers{Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt,
                                          Qt::Key_Meta,  Qt::Key_Super_L, Qt::Key_Super_R};
        if (modifiers.contains(e->key()))
            return;
        keys << e->keyCombination();
        scanCodes << e->nativeScanCode();
    }
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour); }
};

bool near(QPointF a, QPointF b) {
    return qAbs(a.x() - b.x()) <= 1.0 && qAbs(a.y() - b.y()) <= 1.0;
}

} // namespace

class WaylandSessionTest : public QObject {
    Q_OBJECT

    std::vector<std::unique_ptr<Probe>> probes;

private slots:
    void initTestCase() {
        QVERIFY2(WaylandSession::running(), "needs scripts/with-sway");
        const QColor colours[] = {QColor(200, 40, 40), QColor(40, 40, 200)};
        for (QScreen* screen : QGuiApplication::screens()) {
            probes.push_back(std::make_unique<Probe>(screen, colours[probes.size() % 2]));
            probes.back()->showFullScreen();
        }
        // Exposed is not yet placed: the compositor may still be moving a window to its
        // output. Shown there, it gets that output's input.
        QTRY_COMPARE(WaylandSession::outputsShowing(QStringLiteral("probe")),
                     (QStringList{QStringLiteral("HEADLESS-1"), QStringLiteral("HEADLESS-2")}));
        // What the compositor shows is what the windows drew, at each output's scale.
        for (const auto& probe : probes) {
            QTRY_VERIFY(WaylandSession::outputShows(probe->screen()->name(), QPoint(3, 3),
                                                    probe->colour.rgb()));
        }
    }

    void init() {
        for (const auto& probe : probes) {
            probe->pressed.reset();
            probe->released.reset();
            probe->button = Qt::NoButton;
            probe->keys.clear();
            probe->scanCodes.clear();
        }
    }

    void cleanupTestCase() { probes.clear(); }

    void outputs() {
        const QList<QScreen*> screens = QGuiApplication::screens();
        QCOMPARE(screens.size(), 2);
        QCOMPARE(screens[0]->geometry(), QRect(960, 0, 1280, 800));
        QCOMPARE(screens[0]->devicePixelRatio(), 1.0);
        QCOMPARE(screens[1]->geometry(), QRect(0, 0, 960, 540));
        QCOMPARE(screens[1]->devicePixelRatio(), 2.0);
        // Each full-screen window covers its own output.
        for (int i = 0; i < 2; ++i)
            QTRY_COMPARE(probes[i]->size(), screens[i]->geometry().size());
    }

    // A drag stays with the window where the press began, with points beyond its bounds
    // once it crosses into the other output.
    void drag_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        QTest::newRow("on the first output") << 0 << QPointF(1060, 120) << QPointF(1660, 500);
        QTest::newRow("on the scaled output") << 1 << QPointF(120, 60) << QPointF(820, 500);
        QTest::newRow("from the first into the second")
            << 0 << QPointF(1960, 300) << QPointF(420, 400);
        QTest::newRow("from the second into the first")
            << 1 << QPointF(220, 300) << QPointF(1560, 700);
    }
    void drag() {
        QFETCH(int, window);
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        QVERIFY(WaylandSession::drag(from, to));
        Probe& start = *probes[window];
        Probe& other = *probes[1 - window];
        const QPointF origin = start.screen()->geometry().topLeft();
        QTRY_VERIFY(start.released.has_value());
        QVERIFY2(near(*start.pressed, from - origin),
                 qPrintable(QString::number(start.pressed->x())));
        QVERIFY2(near(*start.released, to - origin),
                 qPrintable(QString::number(start.released->x())));
        QCOMPARE(start.button, Qt::LeftButton);
        QVERIFY(!other.pressed);
    }

    void rightClick() {
        QVERIFY(WaylandSession::click(QPointF(320, 200), true));
        QTRY_VERIFY(probes[1]->pressed.has_value());
        QCOMPARE(probes[1]->button, Qt::RightButton);
    }

    // The keyboard goes to the focused window, with the standard layout's keys.
    void keyboard() {
        QVERIFY(WaylandSession::click(QPointF(1260, 300)));
        QVERIFY(WaylandSession::keys({QStringLiteral("Escape"), QStringLiteral("shift+super+9")}));
        Probe& focused = *probes[0];
        QTRY_COMPARE(focused.keys.size(), 2);
        QCOMPARE(focused.keys[0], QKeyCombination(Qt::Key_Escape));
        QCOMPARE(focused.keys[1].keyboardModifiers(), Qt::ShiftModifier | Qt::MetaModifier);
        QCOMPARE(focused.keys[1].key(), Qt::Key_ParenLeft);
        // Keys carry the XKB keycode, the evdev code plus 8: Escape is 1, the 9 key 10.
        QCOMPARE(focused.scanCodes, (QList<quint32>{9, 18}));
    }
};

QTEST_MAIN(WaylandSessionTest)
#include "WaylandSessionTest.moc"
