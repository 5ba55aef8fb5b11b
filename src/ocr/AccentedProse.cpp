// SPDX-License-Identifier: Apache-2.0
#include "AccentedProse.h"

#include "common/Log.h"
#include "ocr/LatinLetters.h"
#include "ocr/LatinWords.h"
#include "ocr/PageReader.h"
#include "ocr/Scripts.h"
#include "ocr/TesseractModels.h"

#include <QStringList>
#include <functional>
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
// The model of the language the prose's words name reads a line at least this surely when
// the line is in that language.
constexpr double kNamedSure = 90;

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

// The language that the common words of lines' prose name, unless it is one of home's.
QString wordsName(const std::vector<Line>& lines, const QString& home,
                  const std::function<bool(const Line&)>& isProse) {
    QStringList texts;
    for (const Line& line : lines) {
        if (isProse(line))
            texts << line.text();
    }
    const QString named = latin::languageOfWords(texts.join(QLatin1Char('\n')));
    return home.split(QLatin1Char('+')).contains(named) ? QString() : named;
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

QString AccentedProse::likelyModel(const std::vector<Line>& lines, const QString& home) {
    const QString named = wordsName(lines, home, engine::isProse);
    return named.isEmpty() ? scripts::kAllLatin : named;
}

QString AccentedProse::namedLanguage(const std::vector<Line>& lines) const {
    return wordsName(lines, home, [this](const Line& line) { return isProse(line); });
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
    cv::Rect prose = proseOf(lines, proseCharacters, weighted, wordCharacters);
    if (!worthReadingAgain(proseCharacters, characters, weighted, wordCharacters) ||
        prose.area() <= 0)
        return;
    const QString named = namedLanguage(lines);
    std::optional<std::vector<Line>> namedReading;
    if (!named.isEmpty() && (namedReading = readAgain(named, prose))) {
        // The lines it reads surely are that language's; any others go on as before, the
        // rest of the page aside.
        characters -= keepSure(*namedReading, named, lines);
        prose = proseOf(lines, proseCharacters, weighted, wordCharacters);
        if (!worthReadingAgain(proseCharacters, characters, weighted, wordCharacters) ||
            prose.area() <= 0)
            return;
    }
    latin = scripts::kAllLatin;
    if (!models.model(latin)) {
        QStringList accented;
        for (const QString& language : kAccented) {
            if (!home.split(QLatin1Char('+')).contains(language))
                accented << language;
        }
        latin = accented.join(QLatin1Char('+'));
    }
    std::optional<std::vector<Line>> again;
    if (latin.isEmpty() || !(again = readAgain(latin, prose)))
        return;
    keep(*again, latin, lines, false);
    // The letters read so far, in the lines the named language's model took too, may be a
    // language's own, which its model reads better still.
    QStringList texts;
    for (const Line& line : lines) {
        if (isProse(line) || (!named.isEmpty() && line.model == named))
            texts << line.text();
    }
    const QString language = latin::languageOf(texts.join(QLatin1Char('\n')));
    if (!language.isEmpty() && !home.split(QLatin1Char('+')).contains(language)) {
        qCDebug(Log::ocr, "engine: the prose's letters are %s's", qUtf8Printable(language));
        // Its words named it too, and its model has read the prose already.
        if (language == named && namedReading)
            keep(*namedReading, language, lines, true);
        else if ((again = readAgain(language, prose)))
            keep(*again, language, lines, true);
    }
}

int AccentedProse::keepSure(const std::vector<Line>& reading, const QString& language,
                            std::vector<Line>& lines) {
    int characters = 0, prose = 0, taken = 0;
    for (Line& line : lines) {
        if (!isProse(line))
            continue;
        ++prose;
        for (const Line& better : reading) {
            if (engine::verticalOverlap(better.box, line.box) <= 0.5)
                continue;
            if (better.confidence >= kNamedSure &&
                better.confidence + engine::kBetterBy > line.confidence) {
                characters += line.characters;
                ++taken;
                line = better;
                line.model = language;
            }
            break;
        }
    }
    qCDebug(Log::ocr, "engine: the prose's words are %s's; its model reads %d of %d line(s) surely",
            qUtf8Printable(language), taken, prose);
    return characters;
}

std::optional<std::vector<Line>> AccentedProse::readAgain(const QString& model,
                                                          const cv::Rect& prose) {
    tesseract::TessBaseAPI* other = models.model(model);
    if (!other || !models.model(home))
        return std::nullopt;
    const cv::Rect whole(0, 0, padded.cols, padded.rows);
    return reader.read(
        *other, whole & cv::Rect(0, prose.y - kMargin, padded.cols, prose.height + 2 * kMargin));
}

void AccentedProse::keep(const std::vector<Line>& again, const QString& model,
                         std::vector<Line>& lines, bool ownLanguage) {
    tesseract::TessBaseAPI* own = models.model(home);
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
            else if (ownLanguage && better.confidence + engine::kBetterBy > line.confidence)
                line = better;
            else if (better.confidence > line.confidence)
                line = engine::merged(line, better);
            else
                break;
            line.model = model;
            break;
        }
    }
}

} // namespace ocr
