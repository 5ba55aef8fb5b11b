#include "LineText.h"

#include <QList>
#include <QStringView>

namespace ocr::linetext {

namespace {

char32_t first(const QString& text) {
    return text.isEmpty() ? 0 : QStringView(text).toUcs4().value(0);
}

char32_t last(const QString& text) {
    if (text.isEmpty())
        return 0;
    const QList<uint> ucs4 = QStringView(text).right(2).toUcs4();
    return ucs4.isEmpty() ? 0 : ucs4.last();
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
    QString line;
    for (const Word& word : words) {
        if (word.text.isEmpty())
            continue;
        if (!line.isEmpty() && word.gapBefore &&
            !(writtenWithoutSpaces(last(line)) && writtenWithoutSpaces(first(word.text))))
            line += QLatin1Char(' ');
        line += word.text;
    }
    return line;
}

} // namespace ocr::linetext
