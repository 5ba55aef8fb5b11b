#include "Shortcut.h"

#include "platform/KeyPositions.h"
#include "platform/KeyboardLayout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <limits>

namespace {

struct SpecialKey {
    std::uint32_t keyCode;
    const char16_t* name;
    char16_t menu;
};

// Keys named the same on every layout.
constexpr SpecialKey specialKeys[] = {
    {36, u"\u21A9", 0x000D},  // Return
    {48, u"\u21E5", 0x0009},  // Tab
    {49, u"\u2423", 0x0020},  // Space
    {51, u"\u232B", 0x0008},  // Delete (backspace)
    {53, u"\u238B", 0x001B},  // Escape
    {122, u"F1", 0xF704},     // F1
    {120, u"F2", 0xF705},     // F2
    {99, u"F3", 0xF706},      // F3
    {118, u"F4", 0xF707},     // F4
    {96, u"F5", 0xF708},      // F5
    {97, u"F6", 0xF709},      // F6
    {98, u"F7", 0xF70A},      // F7
    {100, u"F8", 0xF70B},     // F8
    {101, u"F9", 0xF70C},     // F9
    {109, u"F10", 0xF70D},    // F10
    {103, u"F11", 0xF70E},    // F11
    {111, u"F12", 0xF70F},    // F12
    {123, u"\u2190", 0xF702}, // Left
    {124, u"\u2192", 0xF703}, // Right
    {125, u"\u2193", 0xF701}, // Down
    {126, u"\u2191", 0xF700}, // Up
};

// Keys that no layout gives a character, so that they show a name instead of "?".
constexpr SpecialKey unprintableKeys[] = {
    {0x69, u"F13", 0},     // F13
    {0x6B, u"F14", 0},     // F14
    {0x71, u"F15", 0},     // F15
    {0x6A, u"F16", 0},     // F16
    {0x40, u"F17", 0},     // F17
    {0x4F, u"F18", 0},     // F18
    {0x50, u"F19", 0},     // F19
    {0x5A, u"F20", 0},     // F20
    {0x73, u"\u2196", 0},  // Home
    {0x77, u"\u2198", 0},  // End
    {0x74, u"\u21DE", 0},  // Page Up
    {0x79, u"\u21DF", 0},  // Page Down
    {0x75, u"\u2326", 0},  // Delete (forward)
    {0x4C, u"\u2324", 0},  // keypad Enter
    {0x72, u"Ins", 0},     // Insert
    {0x80, u"PrtSc", 0},   // Print Screen
    {0x81, u"ScrLk", 0},   // Scroll Lock
    {0x82, u"Pause", 0},   // Pause
    {0x47, u"NumLk", 0},   // Num Lock
    {0x6E, u"Menu", 0},    // Menu
    {0x4A, u"Mute", 0},    // Mute
    {0x49, u"VolDown", 0}, // Volume Down
    {0x48, u"VolUp", 0},   // Volume Up
};

template <std::size_t N>
const SpecialKey* find(const SpecialKey (&table)[N], std::uint32_t keyCode) {
    for (const SpecialKey& key : table) {
        if (key.keyCode == keyCode)
            return &key;
    }
    return nullptr;
}

// The character the current layout puts on the key, or empty.
QString layoutText(std::uint32_t keyCode) {
    if (keyCode > 0xFFFF)
        return {};
    const platform::KeyboardLayout* layout = platform::keyboardLayout();
    const std::optional<std::uint32_t> evdev = platform::KeyPositions::evdevFor(keyCode);
    if (!layout || !evdev)
        return {};
    return layout->keyText(*evdev);
}

// Stored values are a few dozen bytes; anything much larger is not ours to parse.
constexpr qsizetype MaxJsonSize = 64 * 1024;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Walks the top-level members of an object text that QJsonDocument has already
// accepted, handing each member's name and its value's raw text to visit. The raw
// text matters for numbers: QJsonDocument keeps integers exactly only up to 2^63.
class MemberScanner {
public:
    explicit MemberScanner(QByteArrayView text) : text(text) {}

    template <typename Visit> void scan(Visit visit) {
        if (text.startsWith("\xEF\xBB\xBF"))
            pos = 3;
        skipSpace();
        if (!take('{'))
            return;
        skipSpace();
        if (take('}'))
            return;
        while (pos < text.size()) {
            skipSpace();
            const qsizetype nameStart = pos;
            skipString();
            const QByteArrayView name = text.sliced(nameStart, pos - nameStart);
            skipSpace();
            if (!take(':'))
                return;
            skipSpace();
            const qsizetype valueStart = pos;
            skipValue();
            visit(decodeName(name), text.sliced(valueStart, pos - valueStart));
            skipSpace();
            if (!take(','))
                return;
        }
    }

private:
    static QString decodeName(QByteArrayView quoted) {
        if (quoted.size() < 2)
            return {};
        if (!quoted.contains('\\'))
            return QString::fromUtf8(quoted.sliced(1, quoted.size() - 2));
        const QByteArray array = "[" + quoted.toByteArray() + "]";
        return QJsonDocument::fromJson(array).array().at(0).toString();
    }

    void skipSpace() {
        while (pos < text.size() && isSpace(text[pos]))
            ++pos;
    }
    bool take(char c) {
        if (pos < text.size() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    void skipString() {
        ++pos; // opening quote
        while (pos < text.size() && text[pos] != '"')
            pos += text[pos] == '\\' ? 2 : 1;
        ++pos; // closing quote
    }
    void skipValue() {
        if (pos >= text.size())
            return;
        const char c = text[pos];
        if (c == '"') {
            skipString();
            return;
        }
        if (c == '{' || c == '[') {
            // Nested values of members we ignore: count brackets, without recursion.
            int depth = 0;
            while (pos < text.size()) {
                const char d = text[pos];
                if (d == '"') {
                    skipString();
                    continue;
                }
                if (d == '{' || d == '[')
                    ++depth;
                else if (d == '}' || d == ']')
                    --depth;
                ++pos;
                if (depth == 0)
                    return;
            }
            return;
        }
        while (pos < text.size() && !isSpace(text[pos]) && text[pos] != ',' && text[pos] != '}' &&
               text[pos] != ']')
            ++pos;
    }

    QByteArrayView text;
    qsizetype pos = 0;
};

// A JSON integer literal without sign, fraction or exponent, up to max.
std::optional<std::uint64_t> parseUnsigned(QByteArrayView token, std::uint64_t max) {
    if (token.isEmpty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : token) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const std::uint64_t digit = std::uint64_t(c - '0');
        if (value > (max - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

} // namespace

QString Shortcut::displayString() const {
    QString text;
    if (modifierFlagsRaw & Control)
        text += QChar(0x2303);
    if (modifierFlagsRaw & Option)
        text += QChar(0x2325);
    if (modifierFlagsRaw & Shift)
        text += QChar(0x21E7);
    if (modifierFlagsRaw & Command)
        text += QChar(0x2318);
    return text + characterFor(keyCode);
}

QString Shortcut::characterFor(std::uint32_t keyCode) {
    if (const SpecialKey* key = find(specialKeys, keyCode))
        return QString::fromUtf16(key->name);
    const QString text = layoutText(keyCode);
    if (!text.isEmpty())
        return text.toUpper();
    if (const SpecialKey* key = find(unprintableKeys, keyCode))
        return QString::fromUtf16(key->name);
    return QStringLiteral("?");
}

QString Shortcut::menuKeyEquivalentFor(std::uint32_t keyCode) {
    if (const SpecialKey* key = find(specialKeys, keyCode))
        return QString(QChar(key->menu));
    return layoutText(keyCode).toLower();
}

QByteArray Shortcut::toJson() const {
    return "{\"keyCode\":" + QByteArray::number(keyCode) +
           ",\"modifierFlagsRaw\":" + QByteArray::number(qulonglong(modifierFlagsRaw)) + "}";
}

std::optional<Shortcut> Shortcut::fromJson(const QByteArray& json) {
    if (json.size() > MaxJsonSize)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;

    QByteArrayView keyCodeText, flagsText;
    bool hasKeyCode = false, hasFlags = false;
    MemberScanner(json).scan([&](const QString& name, QByteArrayView value) {
        if (name == u"keyCode") {
            keyCodeText = value;
            hasKeyCode = true;
        } else if (name == u"modifierFlagsRaw") {
            flagsText = value;
            hasFlags = true;
        }
    });
    if (!hasKeyCode || !hasFlags)
        return std::nullopt;
    const auto keyCode = parseUnsigned(keyCodeText, std::numeric_limits<std::uint32_t>::max());
    const auto flags = parseUnsigned(flagsText, std::numeric_limits<std::uint64_t>::max());
    if (!keyCode || !flags)
        return std::nullopt;
    return Shortcut{std::uint32_t(*keyCode), *flags};
}
