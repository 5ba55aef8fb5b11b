// SPDX-License-Identifier: Apache-2.0
#include "Scripts.h"

namespace ocr::scripts {

// Han names both Chinese models, and traditionalFirst only decides their order; any script not
// named here yields an empty list.
QStringList modelsFor(const QString& script, bool traditionalFirst) {
    if (script == QLatin1String("Cyrillic"))
        return {QStringLiteral("rus")};
    if (script == QLatin1String("Han")) {
        return traditionalFirst ? QStringList{"chi_tra", "chi_sim"}
                                : QStringList{"chi_sim", "chi_tra"};
    }
    // Kana alone, as in a menu of katakana words, is named for its syllabary.
    if (script == QLatin1String("Japanese") || script == QLatin1String("Katakana") ||
        script == QLatin1String("Hiragana"))
        return {QStringLiteral("jpn")};
    if (script == QLatin1String("Korean") || script == QLatin1String("Hangul"))
        return {QStringLiteral("kor")};
    return {};
}

namespace {

// Whether script is the one model reads.
bool ownScript(const QString& model, QChar::Script script) {
    const bool kana = script == QChar::Script_Hiragana || script == QChar::Script_Katakana;
    if (model == QLatin1String("rus"))
        return script == QChar::Script_Cyrillic;
    if (model == QLatin1String("kor"))
        return script == QChar::Script_Hangul;
    if (model.startsWith(QLatin1String("chi_")))
        return script == QChar::Script_Han;
    if (model == QLatin1String("jpn"))
        return script == QChar::Script_Han || kana;
    return false;
}

} // namespace

// Each Han or kana letter is one unit, while a run of letters in any other script is one unit.
// Text is the model's own when own units are at least half. For "请打开 Settings 窗口" under chi_sim: 3
// Han, then Settings as 1, then 2 Han makes 6 units, 5 own, and 10 ≥ 6.
bool inOwnScript(const QString& model, const QString& text, Kana kana) {
    // Han and kana characters count one each, as a word of other scripts does: "请打开
    // Settings 窗口" is Chinese.
    int units = 0, own = 0, kanaCount = 0;
    QChar::Script previous = QChar::Script_Unknown;
    for (const char32_t c : text.toUcs4()) {
        if (!QChar::isLetter(c)) {
            // A non-letter ends the run, so two Latin words split by a space count as two units.
            previous = QChar::Script_Unknown;
            continue;
        }
        const QChar::Script script = QChar::script(c);
        const bool isKana = script == QChar::Script_Hiragana || script == QChar::Script_Katakana;
        kanaCount += isKana ? 1 : 0;
        const bool eachCounts = script == QChar::Script_Han || isKana;
        if (eachCounts || script != previous) {
            ++units;
            own += ownScript(model, script) ? 1 : 0;
        }
        previous = script;
    }
    // With Kana::Needed, all-Han text is not taken as Japanese, since it could be Chinese.
    if (model == QLatin1String("jpn") && kana == Kana::Needed && kanaCount == 0)
        return false;
    // Text with no letters is never in a model's own script.
    return units > 0 && 2 * own >= units;
}

bool isChinese(const QString& model) {
    return model.startsWith(QLatin1String("chi_"));
}

bool readsLatin(const QString& model) {
    static const QStringList others{QStringLiteral("rus"), QStringLiteral("jpn"),
                                    QStringLiteral("kor")};
    // Any model name not listed here, including an unknown one, counts as reading Latin.
    return !others.contains(model) && !isChinese(model);
}

} // namespace ocr::scripts
