// SPDX-License-Identifier: Apache-2.0
#include "XkbKeymapLayout.h"

#include <QSet>
#include <algorithm>
#include <xkbcommon/xkbcommon.h>

namespace platform {
namespace {

// XKB keycodes are the kernel's evdev key codes plus this offset, so evdev 30 becomes XKB keycode
// 38 in keycodeFor.
constexpr std::uint32_t EvdevOffset = 8;

// Rejects the C0 controls below space, DEL, and the C1 controls from 0x80 to 0x9F; a zero from an
// unmapped keysym fails too, because it is below space.
bool isPrintable(char32_t c) {
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0);
}

// Dead keys type nothing alone; show the accent they carry, as their keycaps do.
char32_t deadKeyAccent(xkb_keysym_t sym) {
    // Gives the spacing form of each accent, so a dead key still shows a visible character; any
    // other keysym gives 0, which isPrintable then rejects.
    switch (sym) {
    case XKB_KEY_dead_grave:
        return U'`';
    case XKB_KEY_dead_acute:
        return U'\u00B4';
    case XKB_KEY_dead_circumflex:
        return U'^';
    case XKB_KEY_dead_tilde:
        return U'~';
    case XKB_KEY_dead_macron:
        return U'\u00AF';
    case XKB_KEY_dead_breve:
        return U'\u02D8';
    case XKB_KEY_dead_abovedot:
        return U'\u02D9';
    case XKB_KEY_dead_diaeresis:
        return U'\u00A8';
    case XKB_KEY_dead_abovering:
        return U'\u02DA';
    case XKB_KEY_dead_doubleacute:
        return U'\u02DD';
    case XKB_KEY_dead_caron:
        return U'\u02C7';
    case XKB_KEY_dead_cedilla:
        return U'\u00B8';
    case XKB_KEY_dead_ogonek:
        return U'\u02DB';
    default:
        return 0;
    }
}

// Counts as keypad every keysym from KP_Space to KP_9 in keysym order, including navigation
// symbols such as KP_Home that type nothing.
bool isKeypadSym(xkb_keysym_t sym) {
    return sym >= XKB_KEY_KP_Space && sym <= XKB_KEY_KP_9;
}

// The printable text of one level of a key, or empty.
QString levelText(xkb_keymap* keymap, xkb_keycode_t key, xkb_layout_index_t group,
                  xkb_level_index_t level, bool* keypad = nullptr) {
    // A level that holds no symbols gives a count of 0, so the loop does not run and the text
    // comes back empty.
    const xkb_keysym_t* syms = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(keymap, key, group, level, &syms);
    QString text;
    for (int i = 0; i < count; ++i) {
        // The keypad flag is set before the printable check, so a keypad key whose first level
        // types nothing still reports itself and keyText can fall back to level 1.
        if (keypad && isKeypadSym(syms[i]))
            *keypad = true;
        char32_t c = xkb_keysym_to_utf32(syms[i]);
        if (c == 0)
            c = deadKeyAccent(syms[i]);
        // One unprintable symbol empties the whole level rather than giving part of it.
        if (!isPrintable(c))
            return {};
        text += QString::fromUcs4(&c, 1);
    }
    return text;
}

// Wraps a layout index the key does not have onto the ones it does: group 2 on a key with 2 groups
// reads group 0. A key with no groups gets 0, which callers skip or filter out.
xkb_layout_index_t groupFor(xkb_keymap* keymap, xkb_keycode_t key, xkb_layout_index_t group) {
    const xkb_layout_index_t groups = xkb_keymap_num_layouts_for_key(keymap, key);
    return groups == 0 ? 0 : group % groups;
}

// True only when level 0 of the group's keys types all 26 distinct lowercase ASCII letters;
// duplicates count once, and multi-character levels are ignored.
bool typesAsciiLetters(xkb_keymap* keymap, xkb_layout_index_t group) {
    QSet<char16_t> letters;
    for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap); key <= xkb_keymap_max_keycode(keymap);
         ++key) {
        if (xkb_keymap_num_layouts_for_key(keymap, key) == 0)
            continue;
        const QString text = levelText(keymap, key, groupFor(keymap, key, group), 0);
        if (text.size() == 1 && text[0] >= u'a' && text[0] <= u'z')
            letters.insert(text[0].unicode());
    }
    return letters.size() == 26;
}

} // namespace

// The naming group is the first group that types the full Latin alphabet, so that, in a "ru,us"
// keymap for example, keys are named by the us layout.
XkbKeymapLayout::XkbKeymapLayout(xkb_keymap* keymap) : keymap(keymap) {
    const xkb_layout_index_t groups = xkb_keymap_num_layouts(keymap);
    // No group types Latin letters at all: name keys by the first one rather than
    // not at all.
    for (xkb_layout_index_t group = 0; group < groups; ++group) {
        if (typesAsciiLetters(keymap, group)) {
            namingGroup = group;
            break;
        }
    }
}

// Drops the one keymap reference that the constructor took over.
XkbKeymapLayout::~XkbKeymapLayout() {
    xkb_keymap_unref(keymap);
}

// The context ignores the XKB_DEFAULT_* environment variables, so only the names given here and
// the fixed evdev rules with the pc105 model decide the keymap.
std::unique_ptr<XkbKeymapLayout> XkbKeymapLayout::fromNames(const QString& layouts,
                                                            const QString& variants,
                                                            const QString& options) {
    // The context is released on every return; only the keymap is handed on.
    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
        xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES), &xkb_context_unref);
    if (!context)
        return nullptr;
    const QByteArray layout = layouts.toUtf8();
    const QByteArray variant = variants.toUtf8();
    const QByteArray option = options.toUtf8();
    const xkb_rule_names names{"evdev", "pc105", layout.constData(), variant.constData(),
                               option.constData()};
    xkb_keymap* keymap =
        xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap)
        return nullptr;
    return std::make_unique<XkbKeymapLayout>(keymap);
}

// Unlike fromNames, this context reads the environment, and the null rule names let xkbcommon pick
// every field.
std::unique_ptr<XkbKeymapLayout> XkbKeymapLayout::systemDefault() {
    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
        xkb_context_new(XKB_CONTEXT_NO_FLAGS), &xkb_context_unref);
    if (!context)
        return nullptr;
    xkb_keymap* keymap =
        xkb_keymap_new_from_names(context.get(), nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap)
        return nullptr;
    return std::make_unique<XkbKeymapLayout>(keymap);
}

std::uint32_t XkbKeymapLayout::keycodeFor(std::uint32_t evdev) const {
    // Rejects codes that would pass 0xFFFF once the offset is added, so the addition below cannot
    // overflow.
    if (evdev > 0xFFFF - EvdevOffset)
        return 0;
    const xkb_keycode_t key = evdev + EvdevOffset;
    // Keycodes outside the keymap's range, or keys with no layout at all, map to 0, which every
    // caller treats as an unknown key.
    if (key < xkb_keymap_min_keycode(keymap) || key > xkb_keymap_max_keycode(keymap) ||
        xkb_keymap_num_layouts_for_key(keymap, key) == 0)
        return 0;
    return key;
}

QString XkbKeymapLayout::keyText(std::uint32_t evdev) const {
    const xkb_keycode_t key = keycodeFor(evdev);
    if (key == 0)
        return {};
    // Always names from namingGroup, wrapped to the key's own groups, whatever group is active at
    // the moment.
    const xkb_layout_index_t group = groupFor(keymap, key, namingGroup);
    bool keypad = false;
    const QString text = levelText(keymap, key, group, 0, &keypad);
    // Keypad keys name what they type with Num Lock on, their second level.
    if (text.isEmpty() && keypad)
        return levelText(keymap, key, group, 1);
    return text;
}

// Level 0 is the unshifted symbol; shiftedSymbolName asks for level 1.
QString XkbKeymapLayout::keySymbolName(std::uint32_t evdev) const {
    return symbolName(evdev, 0);
}

QString XkbKeymapLayout::shiftedSymbolName(std::uint32_t evdev) const {
    return symbolName(evdev, 1);
}

QString XkbKeymapLayout::symbolName(std::uint32_t evdev, unsigned level) const {
    const xkb_keycode_t key = keycodeFor(evdev);
    if (key == 0)
        return {};
    const xkb_keysym_t* syms = nullptr;
    // A level with no symbols yields an empty name; when a level has several symbols, only the
    // first is named.
    if (xkb_keymap_key_get_syms_by_level(keymap, key, groupFor(keymap, key, namingGroup), level,
                                         &syms) < 1)
        return {};
    char name[64];
    // The reported length can exceed what fit in the 64-byte buffer, so it is clamped to the 63
    // characters that sit before the terminator; a negative length means no name.
    const int length = xkb_keysym_get_name(syms[0], name, sizeof name);
    return length > 0 ? QString::fromLatin1(name, std::min<int>(length, sizeof name - 1))
                      : QString();
}

} // namespace platform
