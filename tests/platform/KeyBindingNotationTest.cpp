// SPDX-License-Identifier: Apache-2.0
// A combination written in each desktop's notation for key bindings: the portal's
// trigger (and KDE Plasma's variant of it), GNOME's accelerator and sway's binding, the key
// named by the current layout.

#include "platform/KeyBindingNotation.h"

#include "platform/KeyboardLayout.h"
#include "platform/XkbKeymapLayout.h"

#include <QTest>

namespace Notation = platform::KeyBindingNotation;

class KeyBindingNotationTest : public QObject {
    Q_OBJECT

private slots:
    // setKeyboardLayout changes the layout for the whole process, so it is cleared once all the
    // tests have run.
    void cleanupTestCase() { platform::setKeyboardLayout(nullptr); }

    // Each row gives XKB layout names, a key code and modifiers, with the expected string in each
    // of the four notations. An empty string means no notation exists.
    void eachDesktopsNotation_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<uint>("keyCode");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("portal");
        QTest::addColumn<QString>("plasma");
        QTest::addColumn<QString>("gnome");
        QTest::addColumn<QString>("sway");
        const Qt::KeyboardModifiers all =
            Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier;
        // With the us layout, key code 25 is 9. Plasma's notation drops Shift and names the symbol
        // it types, parenleft, while sway puts Mod4 first.
        QTest::newRow("default") << "us" << 25u << (Qt::ShiftModifier | Qt::MetaModifier)
                                 << "SHIFT+LOGO+9"
                                 << "LOGO+parenleft"
                                 << "<Shift><Super>9"
                                 << "Mod4+Shift+9";
        // Each notation keeps its own modifier order. Portal and GNOME go Control, Alt, Shift,
        // Super, while sway puts Mod4 before Ctrl, Alt and Shift.
        QTest::newRow("all four, each in its order")
            << "us" << 40u << all << "CTRL+ALT+SHIFT+LOGO+k"
            << "CTRL+ALT+SHIFT+LOGO+k"
            << "<Control><Alt><Shift><Super>k"
            << "Mod4+Ctrl+Alt+Shift+k";
        // KWin matches Shift with 9 by the symbol it makes, which the layout decides.
        QTest::newRow("Shift making a symbol, German layout")
            << "de" << 25u << (Qt::ShiftModifier | Qt::ControlModifier) << "CTRL+SHIFT+9"
            << "CTRL+parenright"
            << "<Control><Shift>9"
            << "Ctrl+Shift+9";
        // Key code 122 is F1, which has the same name in every notation.
        QTest::newRow("function key")
            << "us" << 122u << Qt::KeyboardModifiers(Qt::ControlModifier) << "CTRL+F1"
            << "CTRL+F1"
            << "<Control>F1"
            << "Ctrl+F1";
        // The space key is written by its keysym name, space, in every notation.
        QTest::newRow("space") << "us" << 49u << Qt::KeyboardModifiers(Qt::AltModifier)
                               << "ALT+space"
                               << "ALT+space"
                               << "<Alt>space"
                               << "Alt+space";
        // Key code 27 is named minus, by its symbol's name rather than the character it types.
        QTest::newRow("punctuation by its symbol's name")
            << "us" << 27u << Qt::KeyboardModifiers(Qt::MetaModifier) << "LOGO+minus"
            << "LOGO+minus"
            << "<Super>minus"
            << "Mod4+minus";
        // The key where Q sits on an ANSI keyboard types A on a French one.
        QTest::newRow("layout's own letter")
            << "fr" << 12u << Qt::KeyboardModifiers(Qt::ControlModifier) << "CTRL+a"
            << "CTRL+a"
            << "<Control>a"
            << "Ctrl+a";
        // The first group of "ru,us" is Cyrillic. The key is still named by the Latin letter, k,
        // that the us group gives it.
        QTest::newRow("Cyrillic layout named by its Latin group")
            << "ru,us" << 40u << Qt::KeyboardModifiers(Qt::MetaModifier) << "LOGO+k"
            << "LOGO+k"
            << "<Super>k"
            << "Mod4+k";
        // Key code 0xFFFF names no key, so all four notations give an empty string.
        QTest::newRow("no such key")
            << "us" << 0xFFFFu << Qt::KeyboardModifiers(Qt::MetaModifier) << ""
            << ""
            << ""
            << "";
    }
    void eachDesktopsNotation() {
        QFETCH(QString, layout);
        QFETCH(uint, keyCode);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, portal);
        QFETCH(QString, plasma);
        QFETCH(QString, gnome);
        QFETCH(QString, sway);
        // Builds a keymap from the layout names. A null result fails the row before any notation
        // is checked.
        std::shared_ptr<const platform::KeyboardLayout> keymap =
            platform::XkbKeymapLayout::fromNames(layout);
        QVERIFY(keymap);
        // Set before the calls, because the notations name keys by the current layout.
        platform::setKeyboardLayout(keymap);
        QCOMPARE(Notation::portalTrigger(keyCode, modifiers), portal);
        QCOMPARE(Notation::plasmaTrigger(keyCode, modifiers), plasma);
        QCOMPARE(Notation::gnomeAccelerator(keyCode, modifiers), gnome);
        QCOMPARE(Notation::swayCombination(keyCode, modifiers), sway);
    }
};

QTEST_GUILESS_MAIN(KeyBindingNotationTest)
#include "KeyBindingNotationTest.moc"
