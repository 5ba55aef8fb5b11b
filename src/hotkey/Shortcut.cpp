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
    Qt::Key key;
};

// Keys named the same on every layout.
constexpr SpecialKey specialKeys[] = {
    {36, u"\u21A9", Qt::Key_Return},    // Return
    {48, u"\u21E5", Qt::Key_Tab},       // Tab
    {49, u"\u2423", Qt::Key_Space},     // Space
    {51, u"\u232B", Qt::Key_Backspace}, // Delete (backspace)
    {53, u"\u238B", Qt::Key_Escape},    // Escape
    {122, u"F1", Qt::Key_F1},           // F1
    {120, u"F2", Qt::Key_F2},           // F2
    {99, u"F3", Qt::Key_F3},            // F3
    {118, u"F4", Qt::Key_F4},           // F4
    {96, u"F5", Qt::Key_F5},            // F5
    {97, u"F6", Qt::Key_F6},            // F6
    {98, u"F7", Qt::Key_F7},            // F7
    {100, u"F8", Qt::Key_F8},           // F8
    {101, u"F9", Qt::Key_F9},           // F9
    {109, u"F10", Qt::Key_F10},         // F10
    {103, u"F11", Qt::Key_F11},         // F11
    {111, u"F12", Qt::Key_F12},         // F12
    {123, u"\u2190", Qt::Key_Left},     // Left
    {124, u"\u2192", Qt::Key_Right},    // Right
    {125, u"\u2193", Qt::Key_Down},     // Down
    {126, u"\u2191", Qt::Key_Up},       // Up
};

// Keys that no layout gives a character, so that they show a name instead of "?".
constexpr SpecialKey unprintableKeys[] = {
    {0x69, u"F13", Qt::Key_F13},            // F13
    {0x6B, u"F14", Qt::Key_F14},            // F14
    {0x71, u"F15", Qt::Key_F15},            // F15
    {0x6A, u"F16", Qt::Key_F16},            // F16
    {0x40, u"F17", Qt::Key_F17},            // F17
    {0x4F, u"F18", Qt::Key_F18},            // F18
    {0x50, u"F19", Qt::Key_F19},            // F19
    {0x5A, u"F20", Qt::Key_F20},            // F20
    {0x73, u"\u2196", Qt::Key_Home},        // Home
    {0x77, u"\u2198", Qt::Key_End},         // End
    {0x74, u"\u21DE", Qt::Key_PageUp},      // Page Up
    {0x79, u"\u21DF", Qt::Key_PageDown},    // Page Down
    {0x75, u"\u2326", Qt::Key_Delete},      // Delete (forward)
    {0x4C, u"\u2324", Qt::Key_Enter},       // keypad Enter
    {0x72, u"Ins", Qt::Key_Insert},         // Insert
    {0x80, u"PrtSc", Qt::Key_Print},        // Print Screen
    {0x81, u"ScrLk", Qt::Key_ScrollLock},   // Scroll Lock
    {0x82, u"Pause", Qt::Key_Pause},        // Pause
    {0x47, u"NumLk", Qt::Key_NumLock},      // Num Lock
    {0x6E, u"Menu", Qt::Key_Menu},          // Menu
    {0x4A, u"Mute", Qt::Key_VolumeMute},    // Mute
    {0x49, u"VolDown", Qt::Key_VolumeDown}, // Volume Down
    {0x48, u"VolUp", Qt::Key_VolumeUp},     // Volume Up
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

// The stored flags' bit for each modifier.
struct StoredModifier {
    std::uint64_t bit;
    Qt::KeyboardModifier modifier;
};
constexpr StoredModifier storedModifiers[] = {
    {0x20000, Qt::ShiftModifier},
    {0x40000, Qt::ControlModifier},
    {0x80000, Qt::AltModifier},
    {0x100000, Qt::MetaModifier},
};

// The key Qt names by this text: its one printable character, upper-cased as Qt
// names letters (unless the upper case is longer, as for ß).
std::optional<Qt::Key> qtKeyForText(const QString& text) {
    const QList<uint> scalars = text.toUcs4();
    if (scalars.size() != 1 || scalars.first() <= 0x20 || !QChar::isPrint(char32_t(scalars[0])))
        return std::nullopt;
    const QList<uint> upper = text.toUpper().toUcs4();
    return Qt::Key(upper.size() == 1 ? upper.first() : scalars.first());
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
    if (modifiers & Qt::ControlModifier)
        text += QChar(0x2303);
    if (modifiers & Qt::AltModifier)
        text += QChar(0x2325);
    if (modifiers & Qt::ShiftModifier)
        text += QChar(0x21E7);
    if (modifiers & Qt::MetaModifier)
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

QKeySequence Shortcut::keySequence() const {
    std::optional<Qt::Key> key;
    if (const SpecialKey* special = find(specialKeys, keyCode))
        key = special->key;
    else if (const std::optional<Qt::Key> typed = qtKeyForText(layoutText(keyCode)))
        key = typed;
    else if (const SpecialKey* unprintable = find(unprintableKeys, keyCode))
        key = unprintable->key;
    if (!key)
        return {};
    return QKeySequence(QKeyCombination(modifiers & Modifiers, *key));
}

QByteArray Shortcut::toJson() const {
    std::uint64_t flags = 0;
    for (const StoredModifier& m : storedModifiers) {
        if (modifiers & m.modifier)
            flags |= m.bit;
    }
    return "{\"keyCode\":" + QByteArray::number(keyCode) +
           ",\"modifierFlagsRaw\":" + QByteArray::number(qulonglong(flags)) + "}";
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
    Qt::KeyboardModifiers modifiers;
    for (const StoredModifier& m : storedModifiers) {
        if (*flags & m.bit)
            modifiers |= m.modifier;
    }
    return Shortcut{std::uint32_t(*keyCode), modifiers};
}
