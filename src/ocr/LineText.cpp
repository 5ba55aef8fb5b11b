// SPDX-License-Identifier: Apache-2.0
#include "LineText.h"

#include <QList>
#include <QStringView>

namespace ocr::linetext {

namespace {

char32_t first(const QList<uint>& text) {
    return text.isEmpty() ? 0 : text.first();
}

char32_t last(const QList<uint>& text) {
    return text.isEmpty() ? 0 : text.last();
}

bool isCurlyQuote(char32_t c) {
    return c >= 0x2018 && c <= 0x201F;
}

// The full-width form of an ASCII mark that Chinese and Japanese write full width, when it
// stands beside their text: a closing mark after it, an opening one before it. The
// Chinese and Japanese models read those marks as ASCII, and a person copying Chinese
// expects the marks shown. 0 when c stays.
char32_t fullWidth(char32_t c, char32_t before, char32_t after) {
    switch (c) {
    case '(':
        return writtenWithoutSpaces(after) ? 0xFF08 : 0;
    case ')':
    case ':':
    case ';':
    case ',':
    case '?':
    case '!':
        return writtenWithoutSpaces(before) ? 0xFF01 + (c - '!') : 0;
    default:
        return 0;
    }
}

// The words' characters, marks beside Chinese or Japanese made full width; neighbours are
// looked for across words, since the engine often splits a mark from its text.
std::vector<QList<uint>> widened(const std::vector<Word>& words) {
    std::vector<QList<uint>> texts;
    for (const Word& word : words) {
        if (!word.text.isEmpty())
            texts.push_back(QStringView(word.text).toUcs4());
    }
    for (std::size_t w = 0; w < texts.size(); ++w) {
        for (qsizetype i = 0; i < texts[w].size(); ++i) {
            const char32_t before = i > 0 ? texts[w][i - 1] : w > 0 ? last(texts[w - 1]) : 0;
            const char32_t after = i + 1 < texts[w].size() ? texts[w][i + 1]
                                   : w + 1 < texts.size()  ? first(texts[w + 1])
                                                           : 0;
            if (const char32_t wide = fullWidth(texts[w][i], before, after))
                texts[w][i] = wide;
        }
    }
    return texts;
}

bool joinsWithoutSpace(char32_t before, char32_t after) {
    const bool left = writtenWithoutSpaces(before), right = writtenWithoutSpaces(after);
    return (left && right) || (left && isCurlyQuote(after)) || (isCurlyQuote(before) && right);
}

} // namespace

bool writtenWithoutSpaces(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FDF)       // CJK radicals, Kangxi radicals
           || (c >= 0x3000 && c <= 0x303F)    // CJK symbols and punctuation
           || (c >= 0x3040 && c <= 0x30FF)    // hiragana, katakana
           || (c >= 0x31F0 && c <= 0x31FF)    // katakana extensions
           || (c >= 0x3400 && c <= 0x4DBF)    // Han extension A
           || (c >= 0x4E00 && c <= 0x9FFF)    // Han
           || (c >= 0xF900 && c <= 0xFAFF)    // Han compatibility
           || (c >= 0xFE30 && c <= 0xFE4F)    // CJK compatibility forms
           || (c >= 0xFF01 && c <= 0xFF60)    // full-width forms
           || (c >= 0xFF61 && c <= 0xFF9F)    // half-width katakana
           || (c >= 0x20000 && c <= 0x3FFFF); // Han extensions B and on
}

QString join(const std::vector<Word>& words) {
    const std::vector<QList<uint>> texts = widened(words);
    QList<uint> line;
    std::size_t w = 0;
    for (const Word& word : words) {
        if (word.text.isEmpty())
            continue;
        const QList<uint>& text = texts[w++];
        if (!line.isEmpty() && word.gapBefore && !joinsWithoutSpace(last(line), first(text)))
            line.append(' ');
        line.append(text);
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(line.constData()), line.size());
}

} // namespace ocr::linetext
