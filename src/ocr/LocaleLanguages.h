// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QLocale>
#include <QString>

// Which of Tesseract's language models a user's locale asks for.
namespace ocr::languages {

// A Chinese-speaking user whose region writes Traditional characters.
bool writesTraditionalChinese(const QLocale& locale);

// The model for locale's language, named as Tesseract names its data ("deu", "chi_tra",
// "srp_latn"); empty for English and for no language in particular.
QString modelFor(const QLocale& locale);

// The list for a user in locale: that locale's language first when dataDirectory holds
// its data, then English ("deu+eng", or "eng").
QString forLocale(const QLocale& locale, const QString& dataDirectory);

} // namespace ocr::languages
