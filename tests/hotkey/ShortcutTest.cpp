#include "hotkey/Shortcut.h"

#include "hotkey/HotkeyManager.h"
#include "platform/KeyPositions.h"
#include "platform/XkbKeymapLayout.h"

#include <QElapsedTimer>
#include <QTest>
#include <limits>

namespace {

constexpr std::uint64_t Shift = Shortcut::Shift;
constexpr std::uint64_t Control = Shortcut::Control;
constexpr std::uint64_t Option = Shortcut::Option;
constexpr std::uint64_t Command = Shortcut::Command;
constexpr std::uint64_t CapsLockBit = 0x10000;
constexpr std::uint64_t FunctionBit = 0x800000;
constexpr std::uint64_t U64Max = std::numeric_limits<std::uint64_t>::max();

void useLayout(const QString& layouts, const QString& variants = {}) {
    std::shared_ptr<const platform::KeyboardLayout> layout =
        platform::XkbKeymapLayout::fromNames(layouts, variants);
    QVERIFY2(layout, qPrintable(layouts));
    platform::setKeyboardLayout(std::move(layout));
}

QString chars(std::initializer_list<char16_t> units) {
    return QString(reinterpret_cast<const QChar*>(units.begin()), qsizetype(units.size()));
}

} // namespace

class ShortcutTest : public QObject {
    Q_OBJECT

private:
    std::shared_ptr<const platform::KeyboardLayout> us;

private slots:
    void initTestCase() {
        us = platform::XkbKeymapLayout::fromNames(QStringLiteral("us"));
        QVERIFY(us);
    }
    void init() { platform::setKeyboardLayout(us); }
    void cleanupTestCase() { platform::setKeyboardLayout(nullptr); }

    void defaultShortcut() {
        const Shortcut d = Shortcut::defaultShortcut();
        QCOMPARE(d.keyCode, 25u);
        QCOMPARE(d.modifierFlagsRaw, std::uint64_t(0x120000));
        QCOMPARE(d.displayString(), QStringLiteral("⇧⌘9"));
        QCOMPARE(d.toJson(), QByteArray(R"({"keyCode":25,"modifierFlagsRaw":1179648})"));
        QCOMPARE(Shortcut::fromJson(d.toJson()), std::optional<Shortcut>(d));
        // Equality takes every bit into account, meaningful or not.
        QVERIFY(d != (Shortcut{25, 0x120000 | CapsLockBit}));
        QVERIFY(d != (Shortcut{26, 0x120000}));
    }

    void displayString_data() {
        QTest::addColumn<std::uint32_t>("keyCode");
        QTest::addColumn<std::uint64_t>("flags");
        QTest::addColumn<QString>("expected");
        QTest::newRow("command shift 9") << 25u << (Command | Shift) << QStringLiteral("⇧⌘9");
        QTest::newRow("all four, F1")
            << 122u << (Control | Option | Shift | Command) << QStringLiteral("⌃⌥⇧⌘F1");
        QTest::newRow("option space") << 49u << Option << QStringLiteral("⌥␣");
        QTest::newRow("letter upper-cased") << 40u << (Control | Option) << QStringLiteral("⌃⌥K");
        QTest::newRow("no modifiers") << 0u << std::uint64_t(0) << QStringLiteral("A");
        QTest::newRow("caps lock and fn bits ignored")
            << 25u << (Command | Shift | CapsLockBit | FunctionBit) << QStringLiteral("⇧⌘9");
        QTest::newRow("every other bit ignored")
            << 25u << (U64Max & ~(Control | Option | Command)) << QStringLiteral("⇧9");
        QTest::newRow("Return") << 36u << Command << QStringLiteral("⌘↩");
        QTest::newRow("Tab") << 48u << Command << QStringLiteral("⌘⇥");
        QTest::newRow("Delete") << 51u << Command << QStringLiteral("⌘⌫");
        QTest::newRow("Escape") << 53u << Command << QStringLiteral("⌘⎋");
        QTest::newRow("Left") << 123u << Control << QStringLiteral("⌃←");
        QTest::newRow("Right") << 124u << Control << QStringLiteral("⌃→");
        QTest::newRow("Down") << 125u << Control << QStringLiteral("⌃↓");
        QTest::newRow("Up") << 126u << Control << QStringLiteral("⌃↑");
        const std::pair<std::uint32_t, const char*> fkeys[] = {
            {122, "F1"}, {120, "F2"}, {99, "F3"},  {118, "F4"},  {96, "F5"},   {97, "F6"},
            {98, "F7"},  {100, "F8"}, {101, "F9"}, {109, "F10"}, {103, "F11"}, {111, "F12"}};
        for (const auto& [code, name] : fkeys)
            QTest::newRow(name) << code << std::uint64_t(0) << QString::fromLatin1(name);
        QTest::newRow("punctuation") << 0x2Au << Command << QStringLiteral("⌘\\");
        QTest::newRow("ISO key") << 0x0Au << Command << QStringLiteral("⌘<");
        QTest::newRow("keypad 7") << 0x59u << Command << QStringLiteral("⌘7");
        QTest::newRow("keypad multiply") << 0x43u << Command << QStringLiteral("⌘*");
        QTest::newRow("keypad Enter") << 0x4Cu << Command << QStringLiteral("⌘⌤");
        QTest::newRow("F13") << 0x69u << Command << QStringLiteral("⌘F13");
        QTest::newRow("F20") << 0x5Au << Command << QStringLiteral("⌘F20");
        QTest::newRow("Home") << 0x73u << Command << QStringLiteral("⌘↖");
        QTest::newRow("Page Down") << 0x79u << Command << QStringLiteral("⌘⇟");
        QTest::newRow("forward Delete") << 0x75u << Command << QStringLiteral("⌘⌦");
        QTest::newRow("Print Screen") << 0x80u << Command << QStringLiteral("⌘PrtSc");
        QTest::newRow("position without a key") << 0x34u << Command << QStringLiteral("⌘?");
        QTest::newRow("a modifier key") << 0x38u << Command << QStringLiteral("⌘?");
        QTest::newRow("above 65535") << 65536u + 25u << Command << QStringLiteral("⌘?");
        QTest::newRow("largest code") << 0xFFFFFFFFu << Command << QStringLiteral("⌘?");
    }
    void displayString() {
        QFETCH(std::uint32_t, keyCode);
        QFETCH(std::uint64_t, flags);
        QFETCH(QString, expected);
        QCOMPARE((Shortcut{keyCode, flags}.displayString()), expected);
    }

    void menuKeyEquivalent_data() {
        QTest::addColumn<std::uint32_t>("keyCode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("K lower-cased") << 40u << QStringLiteral("k");
        QTest::newRow("9") << 25u << QStringLiteral("9");
        QTest::newRow("Return") << 36u << chars({0x0D});
        QTest::newRow("Tab") << 48u << chars({0x09});
        QTest::newRow("Space") << 49u << chars({0x20});
        QTest::newRow("Delete") << 51u << chars({0x08});
        QTest::newRow("Escape") << 53u << chars({0x1B});
        QTest::newRow("F1") << 122u << chars({0xF704});
        QTest::newRow("F12") << 111u << chars({0xF70F});
        QTest::newRow("Up") << 126u << chars({0xF700});
        QTest::newRow("Down") << 125u << chars({0xF701});
        QTest::newRow("Left") << 123u << chars({0xF702});
        QTest::newRow("Right") << 124u << chars({0xF703});
        QTest::newRow("Home has none") << 0x73u << QString();
        QTest::newRow("End has none") << 0x77u << QString();
        QTest::newRow("F13 has none") << 0x69u << QString();
        QTest::newRow("F20 has none") << 0x5Au << QString();
        QTest::newRow("position without a key") << 0x34u << QString();
        QTest::newRow("above 65535") << 65536u + 40u << QString();
    }
    void menuKeyEquivalent() {
        QFETCH(std::uint32_t, keyCode);
        QFETCH(QString, expected);
        QCOMPARE(Shortcut::menuKeyEquivalentFor(keyCode), expected);
    }

    // A non-Latin first layout still names keys in Latin, from the first group that
    // types ASCII letters; digits and punctuation come from that group too.
    void keyNamesFollowTheLayout_data() {
        QTest::addColumn<QString>("layouts");
        QTest::addColumn<QString>("variants");
        QTest::addColumn<std::uint32_t>("keyCode");
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("menu");
        QTest::newRow("ru,us K") << "ru,us"
                                 << "" << 40u << "K"
                                 << "k";
        QTest::newRow("ru,us semicolon") << "ru,us"
                                         << "" << 0x29u << ";"
                                         << ";";
        QTest::newRow("ru,us 9") << "ru,us"
                                 << "" << 25u << "9"
                                 << "9";
        QTest::newRow("gr,us K") << "gr,us"
                                 << "" << 40u << "K"
                                 << "k";
        QTest::newRow("gr,us Q") << "gr,us"
                                 << "" << 0x0Cu << "Q"
                                 << "q";
        QTest::newRow("us,ru K") << "us,ru"
                                 << "" << 40u << "K"
                                 << "k";
        QTest::newRow("German QWERTZ") << "de"
                                       << "" << 0x10u << "Z"
                                       << "z";
        QTest::newRow("German dead circumflex") << "de"
                                                << "" << 0x32u << "^"
                                                << "^";
        QTest::newRow("French AZERTY") << "fr"
                                       << "" << 0x0Cu << "A"
                                       << "a";
        QTest::newRow("French digit row") << "fr"
                                          << "" << 25u << "Ç"
                                          << "ç";
        QTest::newRow("Dvorak") << "us"
                                << "dvorak" << 40u << "T"
                                << "t";
        QTest::newRow("Turkish dotless i") << "tr"
                                           << "" << 0x22u << "I"
                                           << "ı";
        // No group types Latin letters: the first group still names the key.
        QTest::newRow("ru alone") << "ru"
                                  << "" << 40u << "Л"
                                  << "л";
        QTest::newRow("ru,us Return") << "ru,us"
                                      << "" << 36u << "↩" << chars({0x0D});
    }
    void keyNamesFollowTheLayout() {
        QFETCH(QString, layouts);
        QFETCH(QString, variants);
        QFETCH(std::uint32_t, keyCode);
        QFETCH(QString, character);
        QFETCH(QString, menu);
        useLayout(layouts, variants);
        QCOMPARE(Shortcut::characterFor(keyCode), character);
        QCOMPARE(Shortcut::menuKeyEquivalentFor(keyCode), menu);
    }

    // With no layout installed (no window system), the system's default keymap names
    // keys: the environment's XKB defaults, or US.
    void defaultLayoutWhenNoneIsInstalled() {
        for (const char* name : {"XKB_DEFAULT_RULES", "XKB_DEFAULT_MODEL", "XKB_DEFAULT_LAYOUT",
                                 "XKB_DEFAULT_VARIANT", "XKB_DEFAULT_OPTIONS"})
            qunsetenv(name);
        platform::setKeyboardLayout(nullptr);
        QCOMPARE(Shortcut::defaultShortcut().displayString(), QStringLiteral("⇧⌘9"));
        QCOMPARE(Shortcut::characterFor(0x10), QStringLiteral("Y"));

        qputenv("XKB_DEFAULT_LAYOUT", "de");
        platform::setKeyboardLayout(nullptr);
        QCOMPARE(Shortcut::characterFor(0x10), QStringLiteral("Z"));
        qunsetenv("XKB_DEFAULT_LAYOUT");
    }

    void carbonMask_data() {
        QTest::addColumn<std::uint64_t>("flags");
        QTest::addColumn<std::uint32_t>("mask");
        QTest::newRow("none") << std::uint64_t(0) << 0u;
        QTest::newRow("command shift") << (Command | Shift) << 0x300u;
        QTest::newRow("command") << Command << 0x100u;
        QTest::newRow("shift") << Shift << 0x200u;
        QTest::newRow("option") << Option << 0x800u;
        QTest::newRow("control") << Control << 0x1000u;
        QTest::newRow("all four") << (Command | Shift | Option | Control) << 0x1B00u;
        QTest::newRow("caps lock and fn only") << (CapsLockBit | FunctionBit) << 0u;
        QTest::newRow("command with caps lock and fn")
            << (Command | CapsLockBit | FunctionBit) << 0x100u;
        QTest::newRow("every bit") << U64Max << 0x1B00u;
    }
    void carbonMask() {
        QFETCH(std::uint64_t, flags);
        QFETCH(std::uint32_t, mask);
        QCOMPARE(HotkeyManager::carbonModifierFlags(flags), mask);
    }

    void jsonWriter_data() {
        QTest::addColumn<Shortcut>("shortcut");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("default") << Shortcut::defaultShortcut()
                                 << QByteArray(R"({"keyCode":25,"modifierFlagsRaw":1179648})");
        QTest::newRow("zeros") << Shortcut{0, 0}
                               << QByteArray(R"({"keyCode":0,"modifierFlagsRaw":0})");
        QTest::newRow("largest")
            << Shortcut{0xFFFFFFFFu, U64Max}
            << QByteArray(R"({"keyCode":4294967295,"modifierFlagsRaw":18446744073709551615})");
    }
    void jsonWriter() {
        QFETCH(Shortcut, shortcut);
        QFETCH(QByteArray, json);
        QCOMPARE(shortcut.toJson(), json);
        QCOMPARE(Shortcut::fromJson(json), std::optional<Shortcut>(shortcut));
    }

    void jsonReader_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<Shortcut>("expected");
        const Shortcut none;
        auto good = [](const char* name, const char* json, Shortcut s) {
            QTest::newRow(name) << QByteArray(json) << true << s;
        };
        auto bad = [none](const char* name, const QByteArray& json) {
            QTest::newRow(name) << json << false << none;
        };
        good("plain", R"({"keyCode":25,"modifierFlagsRaw":1179648})", {25, 0x120000});
        good("reordered", R"({"modifierFlagsRaw":1179648,"keyCode":25})", {25, 0x120000});
        good("white space", " {\n \"keyCode\" : 40 ,\t\"modifierFlagsRaw\" : 0 } \n", {40, 0});
        good("extra member", R"({"keyCode":25,"modifierFlagsRaw":1,"extra":true})", {25, 1});
        good(
            "nested look-alikes ignored",
            R"({"extra":{"keyCode":7,"list":[{"modifierFlagsRaw":8}]},"keyCode":25,"modifierFlagsRaw":1})",
            {25, 1});
        good("strings with brackets and quotes",
             "{\"note\":\"}\\\"{,[\",\"keyCode\":1,\"modifierFlagsRaw\":2,\"x\":\"]\"}", {1, 2});
        good("escaped member name", R"({"key\u0043ode":5,"modifierFlagsRaw":6})", {5, 6});
        good("largest key code", R"({"keyCode":4294967295,"modifierFlagsRaw":0})",
             {0xFFFFFFFFu, 0});
        good("2^63", R"({"keyCode":0,"modifierFlagsRaw":9223372036854775808})",
             {0, 0x8000000000000000ull});
        good("2^64 - 1", R"({"keyCode":0,"modifierFlagsRaw":18446744073709551615})", {0, U64Max});
        good("2^64 - 2", R"({"keyCode":0,"modifierFlagsRaw":18446744073709551614})",
             {0, U64Max - 1});
        bad("missing flags", R"({"keyCode":25})");
        bad("missing key code", R"({"modifierFlagsRaw":1179648})");
        bad("member of a nested object only", R"({"keyCode":25,"x":{"modifierFlagsRaw":1}})");
        bad("negative key code", R"({"keyCode":-1,"modifierFlagsRaw":0})");
        bad("negative flags", R"({"keyCode":25,"modifierFlagsRaw":-1179648})");
        bad("negative zero", R"({"keyCode":-0,"modifierFlagsRaw":0})");
        bad("key code 2^32", R"({"keyCode":4294967296,"modifierFlagsRaw":0})");
        bad("flags 2^64", R"({"keyCode":25,"modifierFlagsRaw":18446744073709551616})");
        bad("flags far too large", R"({"keyCode":25,"modifierFlagsRaw":99999999999999999999999})");
        bad("float", R"({"keyCode":25.5,"modifierFlagsRaw":0})");
        bad("whole float", R"({"keyCode":25.0,"modifierFlagsRaw":0})");
        bad("exponent", R"({"keyCode":25,"modifierFlagsRaw":1e3})");
        bad("string", R"({"keyCode":"25","modifierFlagsRaw":0})");
        bad("null", R"({"keyCode":null,"modifierFlagsRaw":0})");
        bad("boolean", R"({"keyCode":true,"modifierFlagsRaw":0})");
        bad("array value", R"({"keyCode":[25],"modifierFlagsRaw":0})");
        bad("top-level array", R"([25,1179648])");
        bad("not JSON", "definitely not json");
        bad("empty", "");
        bad("truncated", R"({"keyCode":25,"modifierFlagsRaw":11)");
        bad("trailing garbage", R"({"keyCode":25,"modifierFlagsRaw":1} x)");
        bad("deep nesting", "{\"keyCode\":1,\"modifierFlagsRaw\":2,\"x\":" +
                                QByteArray(100000, '[') + QByteArray(100000, ']') + "}");
        bad("megabytes",
            "{\"keyCode\":1,\"modifierFlagsRaw\":2,\"x\":\"" + QByteArray(4 << 20, 'a') + "\"}");
    }
    void jsonReader() {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(Shortcut, expected);
        const std::optional<Shortcut> read = Shortcut::fromJson(json);
        QCOMPARE(read.has_value(), ok);
        if (ok)
            QCOMPARE(*read, expected);
    }

    // Every key of the table maps both ways, once.
    void keyPositionTableIsABijection() {
        QSet<std::uint32_t> positions, evdevs;
        for (const auto& key : platform::KeyPositions::all()) {
            QVERIFY2(!positions.contains(key.position), qPrintable(QString::number(key.position)));
            QVERIFY2(!evdevs.contains(key.evdev), qPrintable(QString::number(key.evdev)));
            positions.insert(key.position);
            evdevs.insert(key.evdev);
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
        QCOMPARE(platform::KeyPositions::positionForXKeycode(3), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(ShortcutTest)
#include "ShortcutTest.moc"
