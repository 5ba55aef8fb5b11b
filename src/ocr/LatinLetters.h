// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QString>
#include <functional>

// The letters of languages written in Latin script, as the recogniser weighs two models'
// readings of them.
namespace ocr::latin {

// text with its letters' marks taken off and its ligatures spelled out: "Größe" gives
// "Grosse", "cœur" "coeur", "Łódź" "Lodz".
QString folded(const QString& text);

// Whether other reads the same letters as home, marked or joined where home could not
// write them: "cœur" for an English model's "coeur". writes tells whether home's model
// has a character in its alphabet.
bool spellsWhatHomeCannot(const QString& home, const QString& other,
                          const std::function<bool(const QString&)>& writes);

// The model of the language whose own letters text holds most (Czech ř ě ů, Polish ł ą ę ż,
// Turkish ğ ı ş, Vietnamese ă ơ ư đ and its letters of two marks), which reads that
// language better than the model of every Latin language; empty when text holds none of
// them, or as many of two languages'.
QString languageOf(const QString& text);

} // namespace ocr::latin
