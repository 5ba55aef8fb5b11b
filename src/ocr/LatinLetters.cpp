// SPDX-License-Identifier: Apache-2.0
#include "LatinLetters.h"

#include <QList>

namespace ocr::latin {

namespace {

// Letters that neither carry a mark to take off nor decompose: spelled as their base
// letters.
QString spelledOut(QChar c) {
    switch (c.unicode()) {
    case 0x00C6:
        return QStringLiteral("AE");
    case 0x00E6:
        return QStringLiteral("ae");
    case 0x0152:
        return QStringLiteral("OE");
    case 0x0153:
        return QStringLiteral("oe");
    case 0x00DF:
        return QStringLiteral("ss");
    case 0x00D8:
        return QStringLiteral("O");
    case 0x00F8:
        return QStringLiteral("o");
    case 0x0141:
        return QStringLiteral("L");
    case 0x0142:
        return QStringLiteral("l");
    case 0x0110:
        return QStringLiteral("D");
    case 0x0111:
        return QStringLiteral("d");
    case 0x0131:
        return QStringLiteral("i");
    case 0x00DE:
        return QStringLiteral("Th");
    case 0x00FE:
        return QStringLiteral("th");
    // Any other character, including one already plain, comes back unchanged.
    default:
        return QString(c);
    }
}

// model is the language's model name as languageOf returns it; own is searched one UTF-16 code
// unit at a time.
struct Alphabet {
    const char* model;
    const char16_t* own; // letters no other language here writes
};

// Each alphabet's letters that the others lack (both cases). Vietnamese also owns the
// letters with two marks or a dot below, U+1EA0 to U+1EF9.
constexpr Alphabet kAlphabets[] = {
    {"ces", u"řěůťďňŘĚŮŤĎŇ"},
    {"pol", u"łąężźśćńŁĄĘŻŹŚĆŃ"},
    {"tur", u"ğışİĞŞ"},
    {"vie", u"ăơưđĂƠƯĐ"},
};

int ownLetters(const Alphabet& alphabet, const QString& text) {
    const QString own = QString::fromUtf16(alphabet.own);
    int count = 0;
    for (const QChar c : text) {
        // Only the "vie" alphabet also counts every character from U+1EA0 to U+1EF9, besides its
        // listed letters.
        const bool vietnamese = QLatin1String(alphabet.model) == QLatin1String("vie") &&
                                c.unicode() >= 0x1EA0 && c.unicode() <= 0x1EF9;
        count += own.contains(c) || vietnamese ? 1 : 0;
    }
    return count;
}

} // namespace

QString languageOf(const QString& text) {
    // most starts at 0, so an alphabet with none of its own letters in text never becomes best,
    // and best stays empty.
    QString best;
    int most = 0;
    bool tied = false;
    for (const Alphabet& alphabet : kAlphabets) {
        const int count = ownLetters(alphabet, text);
        if (count > most) {
            best = QString::fromLatin1(alphabet.model);
            most = count;
            tied = false;
        } else if (count == most && count > 0) {
            tied = true;
        }
    }
    return tied ? QString() : best;
}

QString folded(const QString& text) {
    // Compatibility decomposition splits each marked letter into its base and combining marks,
    // which the loop drops.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString result;
    result.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        // Letters that decomposition leaves whole are mapped by spelledOut once their marks are
        // gone.
        if (c.category() != QChar::Mark_NonSpacing)
            result += spelledOut(c);
    }
    return result;
}

bool spellsWhatHomeCannot(const QString& home, const QString& other,
                          const std::function<bool(const QString&)>& writes) {
    // Identical readings, or ones that differ by more than marks and spelling-out, say nothing
    // about home's alphabet.
    if (home == other || folded(home) != folded(other))
        return false;
    // Each code point is tested alone; a single one that writes rejects makes the answer true.
    for (const char32_t c : other.toUcs4()) {
        if (!writes(QString::fromUcs4(&c, 1)))
            return true;
    }
    return false;
}

} // namespace ocr::latin
