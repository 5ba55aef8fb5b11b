// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QString>
#include <QStringList>

// The scripts the recogniser tells apart and the engine's models that read them.
namespace ocr::scripts {

// The model of every language written in Latin letters, which reads the accented letters
// of all of them (Debian's tesseract-ocr-script-latn).
inline const QString kAllLatin = QStringLiteral("Latin");

// The models (Tesseract language names) for a script as the engine's script detection
// names it ("Cyrillic", "Han", "Japanese", "Korean"), best first; empty for Latin, which
// the recogniser's own languages read, and for scripts we have no model for. A Han text may
// be Simplified or Traditional Chinese: both are offered, the one the user's region writes
// first.
QStringList modelsFor(const QString& script, bool traditionalFirst);

// Whether a Japanese reading must hold some kana to count as Japanese: it must to tell
// Japanese from Chinese, not once the line's script is known.
enum class Kana { Needed, NotNeeded };

// Whether text, as model read it, is in the script model is for: at least half of it is
// (Cyrillic for rus, Hangul for kor, Han for the Chinese models, Han and kana for jpn, with
// some kana unless told otherwise), a Han or kana character counting as much as a word of
// another script. Every model reads Latin letters too, and the Chinese ones read them
// confidently: a reading of another script's text is no sign that the text is in the
// model's own. False for models of Latin-script languages and for text without letters.
bool inOwnScript(const QString& model, const QString& text, Kana kana = Kana::Needed);

// Whether model is one of the Chinese ones, Simplified or Traditional.
bool isChinese(const QString& model);

// Whether model reads Latin letters as its own: English, the other Latin-script languages,
// the model of them all, and lists of languages ("rus+eng"), which always hold English.
bool readsLatin(const QString& model);

} // namespace ocr::scripts
