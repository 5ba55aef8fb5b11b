// SPDX-License-Identifier: Apache-2.0
#include "Shortcut.h"

#include "platform/KeyPositions.h"
#include "platform/KeyboardLayout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <limits>

namespace {

// A key position paired with a UTF-16 name that lives in static storage.
struct SpecialKey {
    std::uint32_t keyCode;
    const char16_t* name;
};

// Keys named the same on every layout.
constexpr SpecialKey specialKeys[] = {
    {36, u"Return"}, {48, u"Tab"},  {49, u"Space"}, {51, u"Backspace"}, {53, u"Escape"},
    {122, u"F1"},    {120, u"F2"},  {99, u"F3"},    {118, u"F4"},       {96, u"F5"},
    {97, u"F6"},     {98, u"F7"},   {100, u"F8"},   {101, u"F9"},       {109, u"F10"},
    {103, u"F11"},   {111, u"F12"}, {123, u"Left"}, {124, u"Right"},    {125, u"Down"},
    {126, u"Up"},
};

// Keys that no layout gives a character, so that they show a name instead of "?".
constexpr SpecialKey unprintableKeys[] = {
    {0x69, u"F13"},       {0x6B, u"F14"},   {0x71, u"F15"},         {0x6A, u"F16"},
    {0x40, u"F17"},       {0x4F, u"F18"},   {0x50, u"F19"},         {0x5A, u"F20"},
    {0x73, u"Home"},      {0x77, u"End"},   {0x74, u"Page Up"},     {0x79, u"Page Down"},
    {0x75, u"Delete"},    {0x4C, u"Enter"}, // on the keypad
    {0x72, u"Insert"},    {0x80, u"Print"}, {0x81, u"Scroll Lock"}, {0x82, u"Pause"},
    {0x47, u"Num Lock"},  {0x6E, u"Menu"},  {0x4A, u"Mute"},        {0x49, u"Volume Down"},
    {0x48, u"Volume Up"},
};

// Linear search, first match; the pointer refers to the static table, so it stays valid.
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
    // Codes above 16 bits are not looked up here and fall through to the fixed names or "?".
    if (keyCode > 0xFFFF)
        return {};
    const platform::KeyboardLayout* layout = platform::keyboardLayout();
    const std::optional<std::uint32_t> evdev = platform::KeyPositions::evdevFor(keyCode);
    // No layout, or a position without an evdev code, gives empty text, so characterFor moves on
    // to its fallbacks.
    if (!layout || !evdev)
        return {};
    return layout->keyText(*evdev);
}

// The stored flags' bit for each modifier.
struct StoredModifier {
    std::uint64_t bit;
    Qt::KeyboardModifier modifier;
};
// One table serves both toJson and fromJson, so writing and reading use the same bits.
constexpr StoredModifier storedModifiers[] = {
    {0x20000, Qt::ShiftModifier},
    {0x40000, Qt::ControlModifier},
    {0x80000, Qt::AltModifier},
    {0x100000, Qt::MetaModifier},
};

// Stored values are a few dozen bytes; anything much larger is not ours to parse.
constexpr qsizetype MaxJsonSize = 64 * 1024;

// The four characters JSON allows between tokens.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Walks the top-level members of an object text that QJsonDocument has already
// accepted, handing each member's name and its value's raw text to visit. The raw
// text matters for numbers: QJsonDocument keeps integers exactly only up to 2^63.
class MemberScanner {
public:
    explicit MemberScanner(QByteArrayView text) : text(text) {}

    // Stops quietly at the first character that does not fit; since the text was accepted
    // beforehand, that only happens at its end. A member named twice is visited twice.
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
            // The name is kept with its quotes; decodeName strips them.
            const QByteArrayView name = text.sliced(nameStart, pos - nameStart);
            skipSpace();
            if (!take(':'))
                return;
            skipSpace();
            const qsizetype valueStart = pos;
            skipValue();
            // Values are handed over as raw text, undecoded, so a quoted number still carries its
            // quotes and fromJson rejects it.
            visit(decodeName(name), text.sliced(valueStart, pos - valueStart));
            skipSpace();
            if (!take(','))
                return;
        }
    }

private:
    // Without a backslash, the quotes are simply cut off. With escapes, the name is wrapped in an
    // array and QJsonDocument decodes it, so an escaped spelling of a member name still matches.
    // Fewer than two bytes gives an empty name.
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
    // A backslash skips two bytes, so an escaped quote does not end the string; pos ends just past
    // the closing quote.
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
        // For [1,[2]] the depth goes 1, 2, 1, 0, and the scan stops just past the final bracket;
        // brackets inside strings are skipped with the string.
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
        // Numbers, true, false and null run until whitespace or a delimiter.
        while (pos < text.size() && !isSpace(text[pos]) && text[pos] != ',' && text[pos] != '}' &&
               text[pos] != ']')
            ++pos;
    }

    QByteArrayView text;
    qsizetype pos = 0;
};

// A JSON integer literal without sign, fraction or exponent, up to max.
std::optional<std::uint64_t> parseUnsigned(QByteArrayView token, std::uint64_t max) {
    // Empty text, a sign, a fraction or an exponent are each rejected by the digit check or here.
    if (token.isEmpty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : token) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const std::uint64_t digit = std::uint64_t(c - '0');
        // Rejects before multiplying, so nothing wraps: with max 4294967295 and value 429496729,
        // digit 6 fails since (4294967295-6)/10 is 429496728, while digit 5 passes and gives
        // exactly the max. Leading zeros are accepted.
        if (value > (max - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

} // namespace

QString Shortcut::displayString() const {
    // The order desktop settings on Linux write them in.
    constexpr std::pair<Qt::KeyboardModifier, const char*> words[] = {
        {Qt::ControlModifier, "Ctrl"},
        {Qt::AltModifier, "Alt"},
        {Qt::ShiftModifier, "Shift"},
        {Qt::MetaModifier, "Super"},
    };
    QStringList parts;
    // Only the four named modifiers appear; Control with Alt on key 49 reads "Ctrl+Alt+Space".
    for (const auto& [modifier, word] : words) {
        if (modifiers & modifier)
            parts << QLatin1String(word);
    }
    parts << characterFor(keyCode);
    return parts.join(QLatin1Char('+'));
}

QString Shortcut::characterFor(std::uint32_t keyCode) {
    // Fixed names are tried before the layout, so Space and Return read as words, not as the
    // characters they type.
    if (const SpecialKey* key = find(specialKeys, keyCode))
        return QString::fromUtf16(key->name);
    const QString text = layoutText(keyCode);
    if (!text.isEmpty())
        return text.toUpper();
    // Only reached when the layout has no character for the key.
    if (const SpecialKey* key = find(unprintableKeys, keyCode))
        return QString::fromUtf16(key->name);
    return QStringLiteral("?");
}

QByteArray Shortcut::toJson() const {
    std::uint64_t flags = 0;
    for (const StoredModifier& m : storedModifiers) {
        if (modifiers & m.modifier)
            flags |= m.bit;
    }
    // Built by hand to keep the member order fixed: Shift+Super on position 25 gives
    // {"keyCode":25,"modifierFlagsRaw":1179648}, since 0x20000|0x100000 is 1179648.
    return "{\"keyCode\":" + QByteArray::number(keyCode) +
           ",\"modifierFlagsRaw\":" + QByteArray::number(qulonglong(flags)) + "}";
}

std::optional<Shortcut> Shortcut::fromJson(const QByteArray& json) {
    // Oversized input is refused before any parsing.
    if (json.size() > MaxJsonSize)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // QJsonDocument only checks syntax and that the top is an object; the numbers are read from
    // the raw text below, where precision is kept.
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
    // Each limit is the field's own width, so a key code past 32 bits is refused, not cut down.
    const auto keyCode = parseUnsigned(keyCodeText, std::numeric_limits<std::uint32_t>::max());
    const auto flags = parseUnsigned(flagsText, std::numeric_limits<std::uint64_t>::max());
    if (!keyCode || !flags)
        return std::nullopt;
    Qt::KeyboardModifiers modifiers;
    // Unknown flag bits drop out here. The result may have no modifier at all; loadShortcut
    // rejects that case.
    for (const StoredModifier& m : storedModifiers) {
        if (*flags & m.bit)
            modifiers |= m.modifier;
    }
    // The narrowing cannot lose bits, because parseUnsigned bounded the value to 32 bits.
    return Shortcut{std::uint32_t(*keyCode), modifiers};
}
