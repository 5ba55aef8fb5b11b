// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "ocr/EngineLines.h"
#include "ocr/Scripts.h"

#include <QString>
#include <QStringList>

// How the models' readings of one line are weighed when a region mixes scripts line by
// line: which lines another model should read, which models, and which reading stands.
namespace ocr::linescripts {

// What a line's ink looks like, seen before any reading.
struct Look {
    bool square = false; // Chinese, Japanese with kanji, Korean
    bool hangul = false; // of square lines, Korean
    bool tall = false;   // glyphs as tall as the line: kana, capitals, digits
};

// How far a line's reading is to be trusted.
enum class Doubt {
    None,     // read confidently, in its model's script
    Doubtful, // a Latin model's reading, not fully confident: worth another model only
              // when other lines of the region turned out to be in its script
    Foreign,  // likely in another script: read unsurely, in letters outside its model's
              // script, or square glyphs read as Latin letters
};

Doubt doubtOf(const engine::Line& line, const Look& look);

// The models to try on a line, most likely first: a foreign model's reading of no square
// script goes to the user's languages (home) and then every Latin language's model first,
// square glyphs to the Chinese, Japanese and Korean models, glyphs as tall as the line to
// Japanese (kana) and Russian (capitals), others to Russian. Never the line's own model or
// one of home's languages.
QStringList candidates(const engine::Line& line, const Look& look, const QString& home,
                       const QString& chinese);

// Whether another model's reading of a line should replace the line's present one: it
// is in its model's own script (or read by a Latin model) and clearly more confident,
// once a reading in letters outside its model's script is marked down. A Japanese reading
// needs kana unless told otherwise: a line of Han alone is Japanese only among Japanese
// lines.
bool readsBetter(const engine::Line& reading, const engine::Line& present,
                 scripts::Kana kana = scripts::Kana::Needed);

// Whether no other model need try a line: read confidently in its model's own script.
bool convincing(const engine::Line& line, scripts::Kana kana = scripts::Kana::Needed);

// Whether text holds kana.
bool hasKana(const QString& text);

} // namespace ocr::linescripts
