// SPDX-License-Identifier: Apache-2.0
#include "LineScripts.h"

namespace ocr::linescripts {

namespace {

using engine::kBetterBy;
using engine::kDoubtful;
using engine::kForeign;
using engine::Line;
using scripts::Kana;

// A reading by a model for one script (Chinese, Japanese, Korean, Russian) that convinces
// on its own: each reads its own text at 85-97, others' below 80.
constexpr double kConvincing = 80;

bool hasLetters(const QString& text) {
    for (const QChar c : text) {
        if (c.isLetter())
            return true;
    }
    return false;
}

// A foreign model's reading in letters outside its script (a Chinese model reading English
// reads it confidently, but runs words together) counts for less than its confidence.
double standing(const Line& line) {
    const bool outside = !scripts::readsLatin(line.model) &&
                         !scripts::inOwnScript(line.model, line.text(), Kana::NotNeeded);
    return line.confidence - (outside ? kBetterBy : 0);
}

} // namespace

Doubt doubtOf(const Line& line, const Look& look) {
    const QString text = line.text();
    // Marks, bars and icons: no script's model reads them better; but glyphs as tall as
    // the line read as marks ("開く" as "<") may be a Chinese or Japanese word.
    if (!hasLetters(text)) {
        const bool word = (look.square || look.tall) && scripts::readsLatin(line.model);
        return word ? Doubt::Foreign : Doubt::None;
    }
    if (scripts::readsLatin(line.model)) {
        if (look.square || line.confidence < kForeign)
            return Doubt::Foreign;
        return line.confidence < kDoubtful ? Doubt::Doubtful : Doubt::None;
    }
    const bool own = scripts::inOwnScript(line.model, text, Kana::NotNeeded);
    return own && line.confidence >= kDoubtful ? Doubt::None : Doubt::Foreign;
}

QStringList candidates(const Line& line, const Look& look, const QString& home,
                       const QString& chinese) {
    QStringList order;
    // After the user's languages, the model of every Latin-script language: "Größe" read
    // by the Russian model is no better in English.
    if (!scripts::readsLatin(line.model) && !look.square)
        order << home << scripts::kAllLatin;
    const QString jpn = QStringLiteral("jpn"), kor = QStringLiteral("kor");
    const QString rus = QStringLiteral("rus");
    if (look.square)
        order << (look.hangul ? QStringList{kor, jpn, chinese} : QStringList{jpn, chinese, kor});
    else
        order << (look.tall ? QStringList{jpn, rus} : QStringList{rus});
    const QStringList homeLanguages = home.split(QLatin1Char('+'));
    QStringList result;
    for (const QString& model : order) {
        if (model == line.model || result.contains(model) ||
            (model != home && homeLanguages.contains(model)))
            continue;
        result << model;
    }
    return result;
}

bool readsBetter(const Line& reading, const Line& present, Kana kana) {
    if (reading.words.empty())
        return false;
    const bool plausible = scripts::readsLatin(reading.model)
                               ? hasLetters(reading.text())
                               : scripts::inOwnScript(reading.model, reading.text(), kana);
    // Marks read surely say nothing of the letters another model finds: only a convincing
    // reading replaces them.
    if (!hasLetters(present.text()))
        return plausible && convincing(reading, kana);
    return plausible && standing(reading) >= standing(present) + kBetterBy;
}

bool convincing(const Line& line, Kana kana) {
    // Marks convince of nothing, however surely read.
    if (!hasLetters(line.text()))
        return false;
    if (scripts::readsLatin(line.model))
        return line.confidence >= kDoubtful;
    return line.confidence >= kConvincing && scripts::inOwnScript(line.model, line.text(), kana);
}

bool hasKana(const QString& text) {
    for (const char32_t c : text.toUcs4()) {
        const QChar::Script script = QChar::script(c);
        if (script == QChar::Script_Hiragana || script == QChar::Script_Katakana)
            return true;
    }
    return false;
}

} // namespace ocr::linescripts
