// SPDX-License-Identifier: Apache-2.0
#include "fakes/FakePlatform.h"
#include "hotkey/HotkeyManager.h"
#include "hotkey/ShortcutRecorderField.h"
#include "hotkey/ShortcutRecorderView.h"
#include "platform/x11/X11KeyboardLayout.h"
#include "support/X11TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

// X modifier-state bits passed as the native state of synthetic key events: XLock alone must never
// count as a modifier, and XMod1 sits beside the Qt Alt flag in the caps lock row.
constexpr std::uint32_t XLock = 0x2, XMod1 = 0x8;
// Label the field shows while it records; tests compare against it to tell recording from idle.
const QString Recording = QStringLiteral("Press keys\u2026");

// Field that counts its refusals instead of sounding them, so a test can assert how many presses
// were turned down.
class Field : public ShortcutRecorderField {
public:
    using ShortcutRecorderField::ShortcutRecorderField;
    int beeps = 0;

protected:
    void beep() override { ++beeps; }
};

// A key press as the xcb platform delivers it: Qt key and modifiers, and the real X
// keycode (evdev + 8) and X modifier state.
void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers, quint32 xKeycode,
           quint32 xState = 0) {
    // The native scan code slot carries the X keycode and the native modifiers slot the X state,
    // the values the field reads to find a key position; the native virtual key stays 0.
    QKeyEvent event(QEvent::KeyPress, key, modifiers, xKeycode, 0, xState);
    // sendEvent delivers at once, so the assertions straight after press already see its effect.
    QApplication::sendEvent(target, &event);
}

} // namespace

// Each test gets a fresh window from init with a line edit above the field, and collects what the
// field emits in captured.
class ShortcutRecorderTest : public QObject {
    Q_OBJECT

private:
    // Temporary directory that serves as XDG_CONFIG_HOME for the whole run and is removed when the
    // test object goes.
    QTemporaryDir config;
    std::unique_ptr<QWidget> window;
    // Second focusable widget, so focus can be taken away from the field.
    QLineEdit* other = nullptr;
    Field* field = nullptr;
    // Every shortcut the field emitted since init, in order.
    QList<Shortcut> captured;

    // The click starts recording and switches the label at once, while focus arrives later, so
    // only the focus check waits with QTRY_VERIFY.
    void startRecording() {
        QTest::mouseClick(field, Qt::LeftButton);
        QVERIFY(field->isRecording());
        QCOMPARE(field->text(), Recording);
        QTRY_VERIFY(field->hasFocus());
    }

private slots:
    void initTestCase() {
        QVERIFY(config.isValid());
        // Set before any window or layout exists, so code that resolves configuration paths
        // through this variable uses the throwaway directory.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        // Pins the X server to the us layout, so the X keycodes in the rows and the keys xdotool
        // sends in realKeyboard land where the expected names say.
        QCOMPARE(X11TestSupport::run(QStringLiteral("setxkbmap us")), 0);
        // Shortcut names come from the keyboard layout installed for the whole process; here the
        // live X one.
        platform::setKeyboardLayout(std::make_shared<platform::x11::X11KeyboardLayout>());
    }

    void init() {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        other = new QLineEdit(window.get());
        // No shortcut is set on the new field, so it starts from the default that
        // idleShowsTheShortcut checks.
        field = new Field(window.get());
        // Fixed size gives drawsTheFrameOfItsState a known geometry to sample.
        field->setFixedSize(200, 28);
        layout->addWidget(other);
        layout->addWidget(field);
        captured.clear();
        // The lambda asserts that by the time the signal fires the field already holds the new
        // shortcut and is still recording, so ending the recording comes after the emission.
        connect(field, &ShortcutRecorderField::shortcutCaptured, this, [this](const Shortcut& s) {
            // Stored before the owner hears of it, and still recording then.
            QCOMPARE(field->shortcut(), s);
            QVERIFY(field->isRecording());
            captured << s;
        });
        window->show();
        window->activateWindow();
        // Focus only lands in an active window; the focus and key tests rely on it.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    // Deleting the window deletes the line edit and field it parents; both pointers dangle until
    // the next init.
    void cleanup() { window.reset(); }

    void idleShowsTheShortcut() {
        QCOMPARE(field->text(), QStringLiteral("Shift+Super+9"));
        QCOMPARE(field->shortcut(), Shortcut::defaultShortcut());
        QVERIFY(!field->isRecording());
        // 122 is the F1 position, as in the F-key rows of ShortcutTest.
        field->setShortcut(Shortcut{122, Qt::ControlModifier});
        QCOMPARE(field->text(), QStringLiteral("Ctrl+F1"));
    }

    void captures_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<quint32>("xKeycode");
        QTest::addColumn<quint32>("xState");
        QTest::addColumn<Shortcut>("expected");
        QTest::addColumn<QString>("label");
        // X keycode 45 is evdev 37 plus 8, the K position 40; the expected flags are the same set
        // written in the other order.
        QTest::newRow("command shift K")
            << int(Qt::Key_K) << (Qt::MetaModifier | Qt::ShiftModifier) << 45u << 0x41u
            << Shortcut{40, Qt::ShiftModifier | Qt::MetaModifier}
            << QStringLiteral("Shift+Super+K");
        // The caps lock bit in the X state must not reach the recorded flags; X keycode 38 lands
        // on position 0, named A.
        QTest::newRow("option A with caps lock")
            << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::AltModifier) << 38u << (XLock | XMod1)
            << Shortcut{0, Qt::AltModifier} << QStringLiteral("Alt+A");
        // X keycode 67 is the F1 position 122; the label lists all four modifiers in the fixed
        // order Ctrl, Alt, Shift, Super.
        QTest::newRow("all four, F1")
            << int(Qt::Key_F1)
            << (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier) << 67u
            << 0x4Du
            << Shortcut{122, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier |
                                 Qt::MetaModifier}
            << QStringLiteral("Ctrl+Alt+Shift+Super+F1");
        // Space with a modifier is recorded like any other key, position 49; plain Space while
        // idle starts recording instead (idleIgnoresTyping).
        QTest::newRow("control space")
            << int(Qt::Key_Space) << Qt::KeyboardModifiers(Qt::ControlModifier) << 65u << 0x4u
            << Shortcut{49, Qt::ControlModifier} << QStringLiteral("Ctrl+Space");
        // The Qt keypad flag is dropped from the flags, but the key stays the keypad 7 position
        // 0x59, not the digit-row 9-style position, and is named 7 from the layout.
        QTest::newRow("keypad flag dropped")
            << int(Qt::Key_7) << (Qt::ControlModifier | Qt::KeypadModifier) << 79u << 0x14u
            << Shortcut{0x59, Qt::ControlModifier} << QStringLiteral("Ctrl+7");
    }
    // One valid press yields exactly one emission, ends recording, updates label and shortcut,
    // moves focus off the field and does not beep.
    void captures() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(quint32, xKeycode);
        QFETCH(quint32, xState);
        QFETCH(Shortcut, expected);
        QFETCH(QString, label);
        startRecording();
        press(field, key, modifiers, xKeycode, xState);
        QCOMPARE(captured, QList<Shortcut>{expected});
        QVERIFY(!field->isRecording());
        QCOMPARE(field->text(), label);
        QCOMPARE(field->shortcut(), expected);
        QVERIFY(!field->hasFocus());
        QCOMPARE(field->beeps, 0);
    }

    void refusedWithABeep_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<quint32>("xKeycode");
        QTest::addColumn<quint32>("xState");
        // A letter and a function key without any modifier are both refused.
        QTest::newRow("K alone") << int(Qt::Key_K) << Qt::KeyboardModifiers() << 45u << 0u;
        QTest::newRow("F5 alone") << int(Qt::Key_F5) << Qt::KeyboardModifiers() << 71u << 0u;
        // The X state holds only the lock bit and Qt reports no modifier, so this counts as a bare
        // key.
        QTest::newRow("caps lock is no modifier")
            << int(Qt::Key_A) << Qt::KeyboardModifiers() << 38u << XLock;
        // Ctrl is held, but X keycode 0 maps to no key position, so the press is refused despite
        // the modifier.
        QTest::newRow("a key without a position")
            << int(Qt::Key_LaunchMail) << Qt::KeyboardModifiers(Qt::ControlModifier) << 0u << 0x4u;
    }
    void refusedWithABeep() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(quint32, xKeycode);
        QFETCH(quint32, xState);
        startRecording();
        press(field, key, modifiers, xKeycode, xState);
        // A refusal beeps exactly once, emits nothing and leaves the field recording with its
        // recording label.
        QCOMPARE(field->beeps, 1);
        QVERIFY(captured.isEmpty());
        QVERIFY(field->isRecording());
        QCOMPARE(field->text(), Recording);
        // Still recording: the next valid combination is taken.
        press(field, Qt::Key_K, Qt::ControlModifier, 45, 0x4);
        QCOMPARE(captured, (QList<Shortcut>{Shortcut{40, Qt::ControlModifier}}));
    }

    void escapeEndsWithoutCapture_data() {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        // Escape cancels whatever modifiers are held, plain or combined.
        QTest::newRow("plain") << Qt::KeyboardModifiers();
        QTest::newRow("with shift") << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("with control and super") << (Qt::ControlModifier | Qt::MetaModifier);
    }
    void escapeEndsWithoutCapture() {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        // A non-default shortcut is set first, so the cancel is shown to restore the stored value
        // and not the default.
        field->setShortcut(Shortcut{40, Qt::ShiftModifier | Qt::MetaModifier});
        startRecording();
        // X keycode 9 is evdev 1 plus 8, the Escape position 53 of the key table.
        press(field, Qt::Key_Escape, modifiers, 9);
        QVERIFY(captured.isEmpty());
        QVERIFY(!field->isRecording());
        QCOMPARE(field->text(), QStringLiteral("Shift+Super+K"));
        QCOMPARE(field->shortcut(), (Shortcut{40, Qt::ShiftModifier | Qt::MetaModifier}));
        QCOMPARE(field->beeps, 0);
    }

    // Qt reports modifier keys pressed alone; they change nothing.
    void modifierKeysAloneChangeNothing() {
        // Each modifier key, caps lock included, is a press of its own; none of them may beep,
        // emit or end the recording.
        startRecording();
        press(field, Qt::Key_Shift, Qt::ShiftModifier, 50, 0);
        press(field, Qt::Key_Meta, Qt::MetaModifier, 133, 0);
        press(field, Qt::Key_Super_L, Qt::MetaModifier, 133, 0);
        press(field, Qt::Key_Control, Qt::ControlModifier, 37, 0);
        press(field, Qt::Key_CapsLock, Qt::NoModifier, 66, 0);
        QVERIFY(field->isRecording());
        QCOMPARE(field->beeps, 0);
        QVERIFY(captured.isEmpty());
    }

    void idleIgnoresTyping() {
        // Focus without a click: the field has focus but is not recording.
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        // The same combination the captures test records is ignored while idle, with no beep.
        press(field, Qt::Key_K, Qt::MetaModifier | Qt::ShiftModifier, 45, 0x41);
        QVERIFY(captured.isEmpty());
        QVERIFY(!field->isRecording());
        QCOMPARE(field->beeps, 0);
        // Space starts recording for keyboard users.
        press(field, Qt::Key_Space, Qt::NoModifier, 65, 0);
        QVERIFY(field->isRecording());
    }

    void focusLossEndsRecording() {
        startRecording();
        // Moving focus to the line edit ends recording without a capture and brings back the
        // stored shortcut's label.
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        QVERIFY(!field->isRecording());
        QCOMPARE(field->text(), QStringLiteral("Shift+Super+9"));
        QVERIFY(captured.isEmpty());

        startRecording();
        // Hiding the window ends recording with no wait, so the check follows at once.
        window->hide();
        QVERIFY(!field->isRecording());
        QVERIFY(captured.isEmpty());
    }

    void clickingTwiceKeepsRecording() {
        startRecording();
        // A second click while recording does not toggle it off or drop focus.
        QTest::mouseClick(field, Qt::LeftButton);
        QVERIFY(field->isRecording());
        QVERIFY(field->hasFocus());
        QCOMPARE(field->text(), Recording);
    }

    void settingTheShortcutWhileRecording() {
        startRecording();
        // Setting a shortcut while recording keeps the recording label; the Escape that follows
        // then shows the newly set value, not the one held before recording began.
        field->setShortcut(Shortcut{40, Qt::ControlModifier});
        QCOMPARE(field->text(), Recording);
        press(field, Qt::Key_Escape, Qt::NoModifier, 9);
        QCOMPARE(field->text(), QStringLiteral("Ctrl+K"));
    }

    // The whole road from the X server: real key presses through xdotool.
    void realKeyboard() {
        startRecording();
        // xdotool types a bare k and then ctrl+shift+k through the X server; the events arrive
        // later, hence QTRY_COMPARE.
        QCOMPARE(X11TestSupport::run(QStringLiteral("xdotool key k ctrl+shift+k")), 0);
        QTRY_COMPARE(captured,
                     (QList<Shortcut>{Shortcut{40, Qt::ControlModifier | Qt::ShiftModifier}}));
        // The bare k beeps but keeps the session open, so ctrl+shift+k is captured in the same
        // recording.
        QCOMPARE(field->beeps, 1); // the bare k
        QCOMPARE(field->text(), QStringLiteral("Ctrl+Shift+K"));

        // The capture ended recording, so each later step starts it again.
        startRecording();
        QCOMPARE(X11TestSupport::run(QStringLiteral("xdotool key ctrl+alt+shift+super+F1")), 0);
        QTRY_COMPARE(captured.size(), 2);
        QCOMPARE(captured.last(), (Shortcut{122, Qt::ControlModifier | Qt::AltModifier |
                                                     Qt::ShiftModifier | Qt::MetaModifier}));

        startRecording();
        // shift+Escape cancels, so the count stays at the two earlier captures.
        QCOMPARE(X11TestSupport::run(QStringLiteral("xdotool key shift+Escape")), 0);
        QTRY_VERIFY(!field->isRecording());
        QCOMPARE(captured.size(), 2);
    }

    void drawsTheFrameOfItsState() {
        const QPalette& p = field->palette();
        // Six pixels in from the left edge at mid height lies inside the frame, away from the
        // outline.
        const QPoint inside(6, field->height() / 2);
        QImage idle = field->grab().toImage();
        QCOMPARE(idle.pixelColor(inside), p.color(QPalette::Base));
        // Clicked directly rather than through startRecording, so the label is measured before any
        // wait lets a relayout run.
        QTest::mouseClick(field, Qt::LeftButton);
        // The longer text fits at once, before any relayout.
        auto* label = field->findChild<QLabel*>();
        QVERIFY(label);
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
        // The recording label uses a 13 pixel font.
        QCOMPARE(label->font().pixelSize(), 13);
        QImage recording = field->grab().toImage();
        const QColor highlight = p.color(QPalette::Highlight);
        // A faint accent over the window behind the field.
        const QColor base = p.color(QPalette::Window);
        // Expected fill per channel is 85 percent Window plus 15 percent Highlight; for a channel
        // of 1.0 in Window and 0.0 in Highlight that is 0.85, about 217 of 255.
        const QColor expected = QColor::fromRgbF(base.redF() * 0.85f + highlight.redF() * 0.15f,
                                                 base.greenF() * 0.85f + highlight.greenF() * 0.15f,
                                                 base.blueF() * 0.85f + highlight.blueF() * 0.15f);
        const QColor got = recording.pixelColor(inside);
        // Two units of slack per channel absorb rounding in the blend and the painting; on failure
        // the message shows both colours.
        QVERIFY2(qAbs(got.red() - expected.red()) <= 2 &&
                     qAbs(got.green() - expected.green()) <= 2 &&
                     qAbs(got.blue() - expected.blue()) <= 2,
                 qPrintable(got.name() + QStringLiteral(" vs ") + expected.name()));
        // The outline: the top edge's middle is drawn in the stroke colour.
        const QPoint edge(field->width() / 2, 0);
        // Only a difference from idle is required at the top edge's middle, not a particular
        // colour.
        QVERIFY(recording.pixelColor(edge) != idle.pixelColor(edge));
    }

    // The settings page's use: the field follows the manager and hands captures to it.
    void boundToTheManager() {
        // The fake service keeps each registration and answers with registerStatus.
        FakeHotkeyService service;
        HotkeyManager manager(service);
        // Registers the manager's current shortcut first, so one registration exists before the
        // field binds.
        manager.install(manager.shortcut());
        // The created field follows the manager and is parented to the test window, which deletes
        // it in cleanup.
        ShortcutRecorderField* bound = ShortcutRecorderView::create(manager, window.get());
        window->layout()->addWidget(bound);
        QCOMPARE(bound->text(), QStringLiteral("Shift+Super+9"));

        QTest::mouseClick(bound, Qt::LeftButton);
        QVERIFY(bound->isRecording());
        press(bound, Qt::Key_K, Qt::MetaModifier | Qt::ShiftModifier, 45, 0x41);
        QCOMPARE(manager.shortcut(), (Shortcut{40, Qt::ShiftModifier | Qt::MetaModifier}));
        // The registration now carries the captured K position 40.
        QCOMPARE(service.registrations.begin()->second.keyCode, 40u);
        QCOMPARE(bound->text(), QStringLiteral("Shift+Super+K"));

        // A failed registration still shows the new combination.
        service.registerStatus = platform::HotkeyStatus::Taken;
        QTest::mouseClick(bound, Qt::LeftButton);
        // X keycode 67 is F1; the field still relabels after the failed registration.
        press(bound, Qt::Key_F1, Qt::ControlModifier, 67, 0x4);
        QCOMPARE(bound->text(), QStringLiteral("Ctrl+F1"));
        QVERIFY(manager.registrationError().has_value());

        // A reset elsewhere shows up in the field.
        service.registerStatus = platform::HotkeyStatus::Ok;
        // A change made on the manager directly, not through the field, still relabels it.
        manager.updateShortcut(Shortcut::defaultShortcut());
        QCOMPARE(bound->text(), QStringLiteral("Shift+Super+9"));
    }
};

// QTEST_MAIN creates the QApplication the widgets need.
QTEST_MAIN(ShortcutRecorderTest)
#include "ShortcutRecorderTest.moc"
