// SPDX-License-Identifier: Apache-2.0
#include "LocaleLanguages.h"

#include <QDir>
#include <QFileInfo>

namespace ocr::languages {

// Maps a user's QLocale to a Tesseract language model name and builds the language list that
// reading starts with. writesTraditionalChinese chooses between the Traditional and Simplified
// Chinese models, modelFor turns the locale's language, and for some languages its script, into a
// data name, and forLocale keeps that name only when its .traineddata file exists in the data
// directory, always putting English after it.
bool writesTraditionalChinese(const QLocale& locale) {
    return locale.language() == QLocale::Chinese &&
           (locale.script() == QLocale::TraditionalChineseScript ||
            locale.territory() == QLocale::Taiwan || locale.territory() == QLocale::HongKong ||
            locale.territory() == QLocale::Macau);
}

QString modelFor(const QLocale& locale) {
    switch (locale.language()) {
    // No language of its own, or English itself, gives an empty name, so forLocale falls back to
    // "eng" alone.
    case QLocale::C:
    case QLocale::AnyLanguage:
    case QLocale::English:
        return {};
    case QLocale::Chinese:
        return writesTraditionalChinese(locale) ? QStringLiteral("chi_tra")
                                                : QStringLiteral("chi_sim");
    // Serbian defaults to its Cyrillic model unless the locale says Latin; Uzbek and Azerbaijani
    // default to Latin unless it says Cyrillic.
    case QLocale::Serbian:
        return locale.script() == QLocale::LatinScript ? QStringLiteral("srp_latn")
                                                       : QStringLiteral("srp");
    case QLocale::Uzbek:
        return locale.script() == QLocale::CyrillicScript ? QStringLiteral("uzb_cyrl")
                                                          : QStringLiteral("uzb");
    case QLocale::Azerbaijani:
        return locale.script() == QLocale::CyrillicScript ? QStringLiteral("aze_cyrl")
                                                          : QStringLiteral("aze");
    // Both written forms of Norwegian share one model.
    case QLocale::NorwegianBokmal:
    case QLocale::NorwegianNynorsk:
        return QStringLiteral("nor");
    default:
        // Tesseract names its data after the ISO 639-2 terminology codes.
        return QLocale::languageToCode(locale.language(), QLocale::ISO639Part2T);
    }
}

QString forLocale(const QLocale& locale, const QString& dataDirectory) {
    const QString own = modelFor(locale);
    // A German locale with deu.traineddata present gives "deu+eng"; a missing file, an empty name
    // or "eng" gives "eng", so English is never listed twice.
    if (!own.isEmpty() && own != QLatin1String("eng") &&
        QFileInfo(QDir(dataDirectory).filePath(own + QStringLiteral(".traineddata"))).isFile())
        return own + QStringLiteral("+eng");
    return QStringLiteral("eng");
}

} // namespace ocr::languages
