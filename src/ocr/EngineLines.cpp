// SPDX-License-Identifier: Apache-2.0
#include "EngineLines.h"

#include "ocr/LineText.h"

#include <QStringList>
#include <algorithm>
#include <memory>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

namespace ocr::engine {

namespace {

// How much of the narrower of a and b their horizontal overlap covers.
double horizontalOverlap(const cv::Rect& a, const cv::Rect& b) {
    // Example: a spanning x 0-10 and b spanning x 5-25 overlap by 5 pixels, and the narrower width
    // is 10, giving 0.5; boxes that don't touch give 0, as does a zero-width box.
    const int overlap = std::min(a.br().x, b.br().x) - std::max(a.x, b.x);
    const int narrower = std::min(a.width, b.width);
    return narrower > 0 ? double(std::max(0, overlap)) / narrower : 0;
}

int letters(const QString& text) {
    return int(std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLetter(); }));
}

} // namespace

// Each word's confidence is weighted by its length in UTF-16 units, so a word of 8 at 90 outweighs
// a word of 2 at 40; with no characters the confidence is 0.
void Line::measure() {
    double weighted = 0;
    characters = 0;
    for (const Word& word : words) {
        weighted += word.confidence * double(word.text.size());
        characters += int(word.text.size());
    }
    confidence = characters > 0 ? weighted / characters : 0;
}

QString Line::text() const {
    std::vector<linetext::Word> parts;
    for (const Word& word : words)
        parts.push_back({word.text, word.gapBefore});
    return linetext::join(parts);
}

std::vector<Line> readLines(tesseract::TessBaseAPI& engine) {
    std::vector<Line> lines;
    // The iterator is null when the engine has no result, and then no lines come back.
    const std::unique_ptr<tesseract::ResultIterator> result(engine.GetIterator());
    if (!result)
        return lines;
    // The plain left-to-right iterator: the engine's reading-order one goes back to the top
    // of the page for every line, so a screenful of text took minutes. Left to right is
    // the order of every script we read.
    tesseract::LTRResultIterator at(*result);
    at.Begin();
    Line line;
    // Measures the line and keeps it only if it has words, then starts a fresh one, so the call at
    // the page's first word adds nothing.
    auto endLine = [&] {
        line.measure();
        if (!line.words.empty())
            lines.push_back(std::move(line));
        line = Line();
    };
    do {
        // A continue in a do-while still runs the condition, so at.Next advances past empty and
        // blank words.
        if (at.Empty(tesseract::RIL_WORD))
            continue;
        int left = 0, top = 0, right = 0, bottom = 0;
        if (at.IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
            endLine();
            at.BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom);
            line.box = cv::Rect(cv::Point(left, top), cv::Point(right, bottom));
        }
        // The engine allocates the text with new[], which this pointer frees.
        const std::unique_ptr<char[]> utf8(at.GetUTF8Text(tesseract::RIL_WORD));
        const QString text = utf8 ? QString::fromUtf8(utf8.get()).trimmed() : QString();
        if (text.isEmpty())
            continue;
        at.BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom);
        // A line's first word always gets a gap before it; later words get one only where the
        // engine saw blanks.
        line.words.push_back({cv::Rect(cv::Point(left, top), cv::Point(right, bottom)), text,
                              at.Confidence(tesseract::RIL_WORD),
                              line.words.empty() || at.BlanksBeforeWord() > 0});
    } while (at.Next(tesseract::RIL_WORD));
    endLine();
    return lines;
}

Line merged(const Line& first, const Line& other) {
    // Keeps the other reading's model, box and word order; only the words are chosen anew, and
    // measure at the end recomputes the line's totals from them.
    Line line = other;
    line.words.clear();
    const Word* previous = nullptr; // the first reading's word that replaced the last one
    for (const Word& word : other.words) {
        const Word* same = nullptr;
        int matches = 0;
        for (const Word& candidate : first.words) {
            if (horizontalOverlap(candidate.box, word.box) > 0.6) {
                same = &candidate;
                ++matches;
            }
        }
        // Example: a first-reading word at 85 replaces one at 70, because 85 >= 70 + 10; if two
        // first-reading words overlap, neither is taken.
        if (matches == 1 && letters(same->text) >= 2 &&
            same->confidence >= word.confidence + kBetterBy) {
            // The other model may have split the word in two.
            if (same == previous)
                continue;
            Word kept = *same;
            kept.gapBefore = word.gapBefore;
            line.words.push_back(kept);
            previous = same;
        } else {
            line.words.push_back(word);
            previous = nullptr;
        }
    }
    line.measure();
    return line;
}

double confidenceOf(const std::vector<Line>& lines) {
    double weighted = 0;
    int characters = 0;
    for (const Line& line : lines) {
        // Short lines are skipped, and if every line is short the result is -1.
        if (line.characters < kMinCharacters)
            continue;
        weighted += line.confidence * line.characters;
        characters += line.characters;
    }
    return characters > 0 ? weighted / characters : -1;
}

QString textOf(const std::vector<Line>& lines) {
    QStringList texts;
    for (const Line& line : lines)
        texts << line.text();
    return texts.join(QLatin1Char('\n'));
}

bool isProse(const Line& line) {
    int letters = 0, others = 0;
    for (const Word& word : line.words) {
        for (const QChar c : word.text)
            (c.isLetter() ? letters : others) += 1;
    }
    // Example: three words with 12 letters and 2 other characters count as prose, since 12 >= 6 ×
    // 2.
    return line.words.size() >= 3 && letters >= 6 * others;
}

double verticalOverlap(const cv::Rect& a, const cv::Rect& b) {
    const int overlap = std::min(a.br().y, b.br().y) - std::max(a.y, b.y);
    // Divides by b's height alone, so the result is not symmetric: a small a inside a tall b
    // scores low.
    return b.height > 0 ? double(std::max(0, overlap)) / b.height : 0;
}

} // namespace ocr::engine
