// SPDX-License-Identifier: Apache-2.0
#include "AccentedProse.h"

#include "common/Log.h"
#include "ocr/LatinLetters.h"
#include "ocr/PageReader.h"
#include "ocr/Scripts.h"
#include "ocr/TesseractModels.h"

#include <QStringList>
#include <tesseract/baseapi.h>

namespace ocr {

namespace {

using engine::Line;

// Prose read less confidently than this, taken together, may have accented letters the
// user's languages lack: English reads German at 80-93 and French at 83-94 (about 87 and
// 91 over a paragraph), clean English at 95-97.
constexpr double kSure = 94;
// Without the model of every Latin-script language, the Latin-script languages whose own
// models are tried instead.
const QStringList kAccented = {QStringLiteral("deu"), QStringLiteral("fra")};
// Blank above and below the prose read again.
constexpr int kMargin = 16;

// A word as a language spells it: three letters or more, with nothing but an apostrophe or
// a hyphen between them, and punctuation only around them. An accented letter that the
// user's languages lack leaves such a word unsure; an icon, a checkbox or a shortcut
// ("Ctrl+O") read as letters is none, and says nothing of the language.
bool spelledWord(const QString& text) {
    qsizetype first = 0, last = text.size() - 1;
    while (first <= last && text[first].isPunct())
        ++first;
    while (last >= first && text[last].isPunct())
        --last;
    int letters = 0;
    for (qsizetype i = first; i <= last; ++i) {
        const QChar c = text[i];
        if (c.isLetter())
            ++letters;
        else if (c != QLatin1Char('\'') && c != QLatin1Char('-') && c != QChar(0x2019))
            return false;
    }
    return letters >= 3;
}

// Adds the confidence of line's spelled words, weighted by their characters, and those
// characters.
void weigh(const Line& line, double& weighted, int& wordCharacters) {
    for (const engine::Word& word : line.words) {
        if (!spelledWord(word.text))
            continue;
        wordCharacters += int(word.text.size());
        weighted += word.confidence * double(word.text.size());
    }
}

// Mostly prose, and not all of its spelled words read surely: the one rule for starting the
// Latin model early and for reading the prose again with it.
bool worthReadingAgain(int proseCharacters, int characters, double weighted, int wordCharacters) {
    return proseCharacters * 2 >= characters && wordCharacters > 0 &&
           weighted < kSure * wordCharacters;
}

} // namespace

AccentedProse::AccentedProse(PageReader& reader, TesseractModels& models, const cv::Mat& padded,
                             QString home)
    : reader(reader), models(models), padded(padded), home(std::move(home)) {}

// A line the user's languages made no sense of counts too: script detection found no other
// script in it, and Polish or Czech read in English looks foreign.
bool AccentedProse::isProse(const Line& line) const {
    return (line.model == home || (!latin.isEmpty() && line.model == latin)) &&
           engine::isProse(line);
}

// The confidence is weighed over the prose's spelled words alone.
cv::Rect AccentedProse::proseOf(const std::vector<Line>& lines, int& proseCharacters,
                                double& weighted, int& wordCharacters) const {
    cv::Rect prose;
    proseCharacters = 0;
    wordCharacters = 0;
    weighted = 0;
    for (const Line& line : lines) {
        if (!isProse(line))
            continue;
        prose = prose.area() > 0 ? (prose | line.box) : line.box;
        proseCharacters += line.characters;
        weigh(line, weighted, wordCharacters);
    }
    return prose;
}

bool AccentedProse::mayReadAgain(const std::vector<Line>& lines) {
    int characters = 0, proseCharacters = 0, wordCharacters = 0;
    double weighted = 0;
    for (const Line& line : lines) {
        characters += line.characters;
        if (!engine::isProse(line))
            continue;
        proseCharacters += line.characters;
        weigh(line, weighted, wordCharacters);
    }
    return worthReadingAgain(proseCharacters, characters, weighted, wordCharacters);
}

void AccentedProse::reRead(std::vector<Line>& lines, int characters) {
    int proseCharacters = 0, wordCharacters = 0;
    double weighted = 0;
    const cv::Rect prose = proseOf(lines, proseCharacters, weighted, wordCharacters);
    if (!worthReadingAgain(proseCharacters, characters, weighted, wordCharacters) ||
        prose.area() <= 0)
        return;
    latin = scripts::kAllLatin;
    if (!models.model(latin)) {
        QStringList accented;
        for (const QString& language : kAccented) {
            if (!home.split(QLatin1Char('+')).contains(language))
                accented << language;
        }
        latin = accented.join(QLatin1Char('+'));
    }
    if (latin.isEmpty() || !readWith(latin, prose, lines, false))
        return;
    // The letters read so far may be a language's own, which its model reads better still.
    QStringList texts;
    for (const Line& line : lines) {
        if (isProse(line))
            texts << line.text();
    }
    const QString language = latin::languageOf(texts.join(QLatin1Char('\n')));
    if (!language.isEmpty() && !home.split(QLatin1Char('+')).contains(language)) {
        qCDebug(Log::ocr, "engine: the prose's letters are %s's", qUtf8Printable(language));
        readWith(language, prose, lines, true);
    }
}

bool AccentedProse::readWith(const QString& model, const cv::Rect& prose, std::vector<Line>& lines,
                             bool ownLetters) {
    tesseract::TessBaseAPI* other = models.model(model);
    tesseract::TessBaseAPI* own = models.model(home);
    if (!other || !own)
        return false;
    const cv::Rect whole(0, 0, padded.cols, padded.rows);
    const std::vector<Line> again = reader.read(
        *other, whole & cv::Rect(0, prose.y - kMargin, padded.cols, prose.height + 2 * kMargin));
    // The user's model cannot write some letters ("œ"), and reads them as its nearest
    // spelling, surely: the other reading stands where it differs only in those.
    auto writes = [own](const QString& c) { return own->IsValidCharacter(c.toUtf8().constData()); };
    for (Line& line : lines) {
        if (!isProse(line))
            continue;
        for (const Line& better : again) {
            if (engine::verticalOverlap(better.box, line.box) <= 0.5)
                continue;
            if (line.model == home &&
                latin::spellsWhatHomeCannot(line.text(), better.text(), writes))
                line = better;
            else if (ownLetters && better.confidence + engine::kBetterBy > line.confidence)
                line = better;
            else if (better.confidence > line.confidence)
                line = engine::merged(line, better);
            else
                break;
            line.model = model;
            break;
        }
    }
    return true;
}

} // namespace ocr
