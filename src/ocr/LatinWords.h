// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QString>

namespace ocr::latin {

// The Latin-script language whose most common words (articles, conjunctions, prepositions,
// pronouns, common verbs; for Vietnamese its commonest syllables) text holds clearly more of
// than any other's, "eng" among them; empty when no language stands out. Words are compared
// with their marks taken off: a model that lacks a language's letters still reads its
// short words in plain letters ("und", "der", "wird"; "que", "los", "y").
QString languageOfWords(const QString& text);

} // namespace ocr::latin
