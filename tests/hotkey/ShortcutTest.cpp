// SPDX-License-Identifier: Apache-2.0
#include "hotkey/Shortcut.h"

#include "platform/KeyPositions.h"
#include "platform/XkbKeymapLayout.h"

#include <QElapsedTimer>
#include <QTest>
#include <limits>

namespace {

using Mods = Qt::KeyboardModifiers;
// Short names for the Qt flags; a shortcut keeps only these four, and AllFour is all of them.
constexpr Qt::KeyboardModifier Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifier Control = Qt::ControlModifier;
constexpr Qt::KeyboardModifier Alt = Qt::AltModifier;
constexpr Qt::KeyboardModifier Super = Qt::MetaModifier;
constexpr Mods ShiftSuper{Shift | Super};
constexpr Mods AllFour{Control | Alt | Shift | Super};
constexpr std::uint64_t U64Max = std::numeric_limits<std::uint64_t>::max();

// Builds an XKB keymap from layout and variant names and installs it for the lookups that follow;
// a failure names the layouts.
void useLayout(const QString& layouts, const QString& variants = {}) {
    std::shared_ptr<const platform::KeyboardLayout> layout =
        platform::XkbKeymapLayout::fromNames(layouts, variants);
    QVERIFY2(layout, qPrintable(layouts));
    platform::setKeyboardLayout(std::move(layout));
}

} // namespace

class ShortcutTest : public QObject {
    Q_OBJECT

private:
    // Built once in initTestCase and reinstalled by init, because several tests replace the
    // installed layout.
    std::shared_ptr<const platform::KeyboardLayout> us;

private slots:
    void initTestCase() {
        us = platform::XkbKeymapLayout::fromNames(QStringLiteral("us"));
        QVERIFY(us);
    }
    void init() { platform::setKeyboardLayout(us); }
    // Leaves no layout installed after the run.
    void cleanupTestCase() { platform::setKeyboardLayout(nullptr); }

    void defaultShortcut() {
        const Shortcut d = Shortcut::defaultShortcut();
        // 25 is the position of 9 (evdevFor(25) gives 10 below).
        QCOMPARE(d.keyCode, 25u);
        QCOMPARE(d.modifiers, ShiftSuper);
        QCOMPARE(d.displayString(), QStringLiteral("Shift+Super+9"));
        // 1179648 is 0x120000, the Shift and Super bits together; the bytes are exact, compact,
        // keyCode first.
        QCOMPARE(d.toJson(), QByteArray(R"({"keyCode":25,"modifierFlagsRaw":1179648})"));
        QCOMPARE(Shortcut::fromJson(d.toJson()), std::optional<Shortcut>(d));
        // Equality weighs both the modifiers and the key code.
        QVERIFY(d != (Shortcut{25, Super}));
        QVERIFY(d != (Shortcut{26, ShiftSuper}));
    }

    // One form everywhere: words joined by "+", the modifiers always in the order
    // Ctrl, Alt, Shift, Super, then the key's name from the layout or a fixed word.
    void displayString_data() {
        QTest::addColumn<std::uint32_t>("keyCode");
        QTest::addColumn<Mods>("modifiers");
        QTest::addColumn<QString>("expected");
        QTest::newRow("default") << 25u << ShiftSuper << QStringLiteral("Shift+Super+9");
        QTest::newRow("recorded Ctrl+Alt+K")
            << 40u << Mods(Alt | Control) << QStringLiteral("Ctrl+Alt+K");
        QTest::newRow("all four, F1")
            << 122u << AllFour << QStringLiteral("Ctrl+Alt+Shift+Super+F1");
        QTest::newRow("Super before nothing")
            << 40u << Mods(Super | Control) << QStringLiteral("Ctrl+Super+K");
        QTest::newRow("Shift before Super")
            << 0u << Mods(Super | Alt | Shift) << QStringLiteral("Alt+Shift+Super+A");
        QTest::newRow("no modifiers") << 0u << Mods() << QStringLiteral("A");
        // The keypad and group switch flags are left out of the name.
        QTest::newRow("keypad and group switch ignored")
            << 25u << (ShiftSuper | Qt::KeypadModifier | Qt::GroupSwitchModifier)
            << QStringLiteral("Shift+Super+9");
        // Keys that type no printable character get fixed words.
        QTest::newRow("Space") << 49u << Mods(Alt) << QStringLiteral("Alt+Space");
        QTest::newRow("Return") << 36u << Mods(Super) << QStringLiteral("Super+Return");
        QTest::newRow("Tab") << 48u << Mods(Super) << QStringLiteral("Super+Tab");
        QTest::newRow("Backspace") << 51u << Mods(Super) << QStringLiteral("Super+Backspace");
        QTest::newRow("Escape") << 53u << Mods(Super) << QStringLiteral("Super+Escape");
        QTest::newRow("Left") << 123u << Mods(Control) << QStringLiteral("Ctrl+Left");
        QTest::newRow("Right") << 124u << Mods(Control) << QStringLiteral("Ctrl+Right");
        QTest::newRow("Down") << 125u << Mods(Control) << QStringLiteral("Ctrl+Down");
        QTest::newRow("Up") << 126u << Mods(Control) << QStringLiteral("Ctrl+Up");
        const std::pair<std::uint32_t, const char*> fkeys[] = {
            {122, "F1"}, {120, "F2"}, {99, "F3"},  {118, "F4"},  {96, "F5"},   {97, "F6"},
            {98, "F7"},  {100, "F8"}, {101, "F9"}, {109, "F10"}, {103, "F11"}, {111, "F12"}};
        // One row per function key, each named for its key with no modifiers.
        for (const auto& [code, name] : fkeys)
            QTest::newRow(name) << code << Mods() << QString::fromLatin1(name);
        QTest::newRow("punctuation") << 0x2Au << Mods(Super) << QStringLiteral("Super+\\");
        QTest::newRow("ISO key") << 0x0Au << Mods(Super) << QStringLiteral("Super+<");
        // Keypad keys take their layout character, except Enter, which gets a word.
        QTest::newRow("keypad 7") << 0x59u << Mods(Super) << QStringLiteral("Super+7");
        QTest::newRow("keypad multiply") << 0x43u << Mods(Super) << QStringLiteral("Super+*");
        QTest::newRow("keypad Enter") << 0x4Cu << Mods(Super) << QStringLiteral("Super+Enter");
        QTest::newRow("F13") << 0x69u << Mods(Super) << QStringLiteral("Super+F13");
        QTest::newRow("F20") << 0x5Au << Mods(Super) << QStringLiteral("Super+F20");
        QTest::newRow("Home") << 0x73u << Mods(Super) << QStringLiteral("Super+Home");
        QTest::newRow("Page Down") << 0x79u << Mods(Super) << QStringLiteral("Super+Page Down");
        QTest::newRow("forward Delete") << 0x75u << Mods(Super) << QStringLiteral("Super+Delete");
        QTest::newRow("Print Screen") << 0x80u << Mods(Super) << QStringLiteral("Super+Print");
        // 0x34 has no table entry (evdevFor(0x34) is nullopt below), so it shows as ?.
        QTest::newRow("position without a key")
            << 0x34u << Mods(Super) << QStringLiteral("Super+?");
        QTest::newRow("a modifier key") << 0x38u << Mods(Super) << QStringLiteral("Super+?");
        // 65536 + 25 gives ?, not 9, so the code is not cut to 16 bits.
        QTest::newRow("above 65535") << 65536u + 25u << Mods(Super) << QStringLiteral("Super+?");
        QTest::newRow("largest code") << 0xFFFFFFFFu << Mods(Super) << QStringLiteral("Super+?");
    }
    void displayString() {
        QFETCH(std::uint32_t, keyCode);
        QFETCH(Mods, modifiers);
        QFETCH(QString, expected);
        QCOMPARE((Shortcut{keyCode, modifiers}.displayString()), expected);
    }

    // A non-Latin first layout still names keys in Latin, from the first group that
    // types ASCII letters; digits and punctuation come from that group too.
    void keyNamesFollowTheLayout_data() {
        QTest::addColumn<QString>("layouts");
        QTest::addColumn<QString>("variants");
        QTest::addColumn<std::uint32_t>("keyCode");
        QTest::addColumn<QString>("character");
        // ru comes first but types Cyrillic, so K comes from the us group second; the semicolon
        // and 9 rows come from that group too.
        QTest::newRow("ru,us K") << "ru,us"
                                 << "" << 40u << "K";
        QTest::newRow("ru,us semicolon") << "ru,us"
                                         << "" << 0x29u << ";";
        QTest::newRow("ru,us 9") << "ru,us"
                                 << "" << 25u << "9";
        QTest::newRow("gr,us K") << "gr,us"
                                 << "" << 40u << "K";
        QTest::newRow("gr,us Q") << "gr,us"
                                 << "" << 0x0Cu << "Q";
        // With the Latin group first, the first group is used.
        QTest::newRow("us,ru K") << "us,ru"
                                 << "" << 40u << "K";
        // Position 0x10 is Y on us (see the default-layout test) and Z on German.
        QTest::newRow("German QWERTZ") << "de"
                                       << "" << 0x10u << "Z";
        QTest::newRow("German dead circumflex") << "de"
                                                << "" << 0x32u << "^";
        // On French, 0x0C gives A; on gr,us the same position gives Q.
        QTest::newRow("French AZERTY") << "fr"
                                       << "" << 0x0Cu << "A";
        // The French unshifted digit row at 25 gives Ç, not 9: digits come from the chosen group
        // as letters do.
        QTest::newRow("French digit row") << "fr"
                                          << "" << 25u << "Ç";
        QTest::newRow("Dvorak") << "us"
                                << "dvorak" << 40u << "T";
        QTest::newRow("Turkish dotless i") << "tr"
                                           << "" << 0x22u << "I";
        // No group types Latin letters: the first group still names the key.
        QTest::newRow("ru alone") << "ru"
                                  << "" << 40u << "Л";
        // Return keeps its fixed word whatever the layout.
        QTest::newRow("ru,us Return") << "ru,us"
                                      << "" << 36u << "Return";
    }
    void keyNamesFollowTheLayout() {
        QFETCH(QString, layouts);
        QFETCH(QString, variants);
        QFETCH(std::uint32_t, keyCode);
        QFETCH(QString, character);
        useLayout(layouts, variants);
        QCOMPARE(Shortcut::characterFor(keyCode), character);
        // The display string uses the same name characterFor returns.
        QCOMPARE((Shortcut{keyCode, Control}.displayString()), "Ctrl+" + character);
    }

    // With no layout installed (no window system), the system's default keymap names
    // keys: the environment's XKB defaults, or US.
    void defaultLayoutWhenNoneIsInstalled() {
        // Clears every XKB default variable, so the fallback is plain US.
        for (const char* name : {"XKB_DEFAULT_RULES", "XKB_DEFAULT_MODEL", "XKB_DEFAULT_LAYOUT",
                                 "XKB_DEFAULT_VARIANT", "XKB_DEFAULT_OPTIONS"})
            qunsetenv(name);
        // Installing nullptr makes lookups use the system default keymap.
        platform::setKeyboardLayout(nullptr);
        QCOMPARE(Shortcut::defaultShortcut().displayString(), QStringLiteral("Shift+Super+9"));
        QCOMPARE(Shortcut::characterFor(0x10), QStringLiteral("Y"));

        // After changing the variable, nullptr is installed again before the lookup.
        qputenv("XKB_DEFAULT_LAYOUT", "de");
        platform::setKeyboardLayout(nullptr);
        QCOMPARE(Shortcut::characterFor(0x10), QStringLiteral("Z"));
        // Unset so later tests do not inherit de; init reinstalls us anyway.
        qunsetenv("XKB_DEFAULT_LAYOUT");
    }

    void jsonWriter_data() {
        QTest::addColumn<Shortcut>("shortcut");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("default") << Shortcut::defaultShortcut()
                                 << QByteArray(R"({"keyCode":25,"modifierFlagsRaw":1179648})");
        QTest::newRow("zeros") << Shortcut{0, Mods()}
                               << QByteArray(R"({"keyCode":0,"modifierFlagsRaw":0})");
        // Control alone is 262144, 0x40000.
        QTest::newRow("each modifier its bit")
            << Shortcut{40, Mods(Control)}
            << QByteArray(R"({"keyCode":40,"modifierFlagsRaw":262144})");
        // Alt alone is 524288, 0x80000.
        QTest::newRow("alt") << Shortcut{40, Mods(Alt)}
                             << QByteArray(R"({"keyCode":40,"modifierFlagsRaw":524288})");
        // 1966080 is 0x1E0000: 0x40000 plus 0x80000 plus the 0x120000 of Shift and Super.
        QTest::newRow("largest key, all four")
            << Shortcut{0xFFFFFFFFu, AllFour}
            << QByteArray(R"({"keyCode":4294967295,"modifierFlagsRaw":1966080})");
    }
    void jsonWriter() {
        QFETCH(Shortcut, shortcut);
        QFETCH(QByteArray, json);
        QCOMPARE(shortcut.toJson(), json);
        // Reading the written bytes gives back an equal shortcut.
        QCOMPARE(Shortcut::fromJson(json), std::optional<Shortcut>(shortcut));
    }

    void jsonReader_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<Shortcut>("expected");
        // Placeholder for refused rows; jsonReader never compares it.
        const Shortcut none;
        auto good = [](const char* name, const char* json, Shortcut s) {
            QTest::newRow(name) << QByteArray(json) << true << s;
        };
        auto bad = [none](const char* name, const QByteArray& json) {
            QTest::newRow(name) << json << false << none;
        };
        good("plain", R"({"keyCode":25,"modifierFlagsRaw":1179648})", {25, Mods(Shift | Super)});
        good("reordered", R"({"modifierFlagsRaw":1179648,"keyCode":25})",
             {25, Mods(Shift | Super)});
        // Spaces, tabs and newlines around tokens are accepted.
        good("white space", " {\n \"keyCode\" : 40 ,\t\"modifierFlagsRaw\" : 0 } \n", {40, Mods()});
        // Unknown members are ignored.
        good("extra member", R"({"keyCode":25,"modifierFlagsRaw":262144,"extra":true})",
             {25, Mods(Control)});
        // Only top-level members count; the same names inside a nested object or array are
        // skipped.
        good(
            "nested look-alikes ignored",
            R"({"extra":{"keyCode":7,"list":[{"modifierFlagsRaw":524288}]},"keyCode":25,"modifierFlagsRaw":262144})",
            {25, Mods(Control)});
        // Brackets, braces, commas and escaped quotes inside string values must not disturb member
        // matching.
        good("strings with brackets and quotes",
             "{\"note\":\"}\\\"{,[\",\"keyCode\":1,\"modifierFlagsRaw\":524288,\"x\":\"]\"}",
             {1, Mods(Alt)});
        // Escapes in member names are resolved before matching, so this spelling counts as
        // keyCode.
        good("escaped member name", R"({"key\u0043ode":5,"modifierFlagsRaw":1179648})",
             {5, ShiftSuper});
        good("largest key code", R"({"keyCode":4294967295,"modifierFlagsRaw":0})",
             {0xFFFFFFFFu, Mods()});
        // 2^63 sets only bit 63, none of the four modifier bits, so no modifiers.
        good("2^63", R"({"keyCode":0,"modifierFlagsRaw":9223372036854775808})", {0, Mods()});
        // 2^64 - 1 sets every bit and yields all four; 2^64 - 2 clears only bit 0, outside the
        // four.
        good("2^64 - 1", R"({"keyCode":0,"modifierFlagsRaw":18446744073709551615})", {0, AllFour});
        good("2^64 - 2", R"({"keyCode":0,"modifierFlagsRaw":18446744073709551614})", {0, AllFour});
        // 0x93FFFF holds 0x100000 and 0x20000, the Shift and Super bits, but not 0x40000 or
        // 0x80000, so only Shift and Super remain.
        good("bits beyond the four dropped", R"({"keyCode":25,"modifierFlagsRaw":9699327})",
             {25, ShiftSuper}); // 0x93FFFF: caps lock, function and low bits besides
        // Both members are required.
        bad("missing flags", R"({"keyCode":25})");
        bad("missing key code", R"({"modifierFlagsRaw":1179648})");
        // The flags appear only inside a nested object, which counts as missing.
        bad("member of a nested object only", R"({"keyCode":25,"x":{"modifierFlagsRaw":1}})");
        // Negative numbers are refused, minus zero included.
        bad("negative key code", R"({"keyCode":-1,"modifierFlagsRaw":0})");
        bad("negative flags", R"({"keyCode":25,"modifierFlagsRaw":-1179648})");
        bad("negative zero", R"({"keyCode":-0,"modifierFlagsRaw":0})");
        // The key code must fit in 32 bits and the flags in 64.
        bad("key code 2^32", R"({"keyCode":4294967296,"modifierFlagsRaw":0})");
        bad("flags 2^64", R"({"keyCode":25,"modifierFlagsRaw":18446744073709551616})");
        bad("flags far too large", R"({"keyCode":25,"modifierFlagsRaw":99999999999999999999999})");
        // Only plain integers: a fraction, a trailing .0 and an exponent are all refused.
        bad("float", R"({"keyCode":25.5,"modifierFlagsRaw":0})");
        bad("whole float", R"({"keyCode":25.0,"modifierFlagsRaw":0})");
        bad("exponent", R"({"keyCode":25,"modifierFlagsRaw":1e3})");
        // A string, null, boolean or array in place of a number is refused.
        bad("string", R"({"keyCode":"25","modifierFlagsRaw":0})");
        bad("null", R"({"keyCode":null,"modifierFlagsRaw":0})");
        bad("boolean", R"({"keyCode":true,"modifierFlagsRaw":0})");
        bad("array value", R"({"keyCode":[25],"modifierFlagsRaw":0})");
        // The top level must be an object.
        bad("top-level array", R"([25,1179648])");
        bad("not JSON", "definitely not json");
        bad("empty", "");
        bad("truncated", R"({"keyCode":25,"modifierFlagsRaw":11)");
        bad("trailing garbage", R"({"keyCode":25,"modifierFlagsRaw":1} x)");
        // 100000 nested arrays are refused even though both valid members come first.
        bad("deep nesting", "{\"keyCode\":1,\"modifierFlagsRaw\":2,\"x\":" +
                                QByteArray(100000, '[') + QByteArray(100000, ']') + "}");
        // 4 << 20 is a 4 MiB string value; the row expects refusal though both members are valid.
        bad("megabytes",
            "{\"keyCode\":1,\"modifierFlagsRaw\":2,\"x\":\"" + QByteArray(4 << 20, 'a') + "\"}");
    }
    void jsonReader() {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(Shortcut, expected);
        const std::optional<Shortcut> read = Shortcut::fromJson(json);
        QCOMPARE(read.has_value(), ok);
        // The value is compared only when the read succeeds.
        if (ok)
            QCOMPARE(*read, expected);
    }

    // Every key of the table maps both ways, once.
    void keyPositionTableIsABijection() {
        QSet<std::uint32_t> positions, evdevs;
        for (const auto& key : platform::KeyPositions::all()) {
            // Each position and each evdev code may appear only once in the table.
            QVERIFY2(!positions.contains(key.position), qPrintable(QString::number(key.position)));
            QVERIFY2(!evdevs.contains(key.evdev), qPrintable(QString::number(key.evdev)));
            positions.insert(key.position);
            evdevs.insert(key.evdev);
            // Lookups both ways return the entry's values, and the X keycode is always evdev plus
            // 8.
            QCOMPARE(platform::KeyPositions::positionForEvdev(key.evdev), key.position);
            QCOMPARE(platform::KeyPositions::xKeycodeFor(key.position), key.evdev + 8);
        }
        // A full-size keyboard: 26 letters, 10 digits, F1-F20, arrows, navigation and
        // a keypad, modifiers and the rest.
        QVERIFY(positions.size() >= 104);
        QCOMPARE(platform::KeyPositions::evdevFor(25), 10u);  // 9
        QCOMPARE(platform::KeyPositions::evdevFor(40), 37u);  // K
        QCOMPARE(platform::KeyPositions::evdevFor(53), 1u);   // Escape
        QCOMPARE(platform::KeyPositions::evdevFor(122), 59u); // F1
        QCOMPARE(platform::KeyPositions::evdevFor(0x34), std::nullopt);
        // X keycode 3 lies below the offset of 8, so no evdev code and no position exist for it.
        QCOMPARE(platform::KeyPositions::positionForXKeycode(3), std::nullopt);
    }
};

// No widgets here, so only a core application is created.
QTEST_GUILESS_MAIN(ShortcutTest)
#include "ShortcutTest.moc"
