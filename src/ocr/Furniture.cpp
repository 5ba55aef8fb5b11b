// SPDX-License-Identifier: Apache-2.0
#include "Furniture.h"

#include <QList>
#include <algorithm>
#include <opencv2/imgproc.hpp>

namespace ocr::furniture {

namespace {

using engine::Line;
using engine::Word;

// Words this short may be furniture: "@", "©", "O", "v", "(_)", "@)".
constexpr int kShort = 3;
// A gap of at least this many text heights sets a word apart: words stand about half a
// text height apart, a radio button or an icon a whole one from its label, a chevron or a
// switch much more.
constexpr double kApart = 0.9;
// Out of the text's size: icons, radio buttons and pills' edges stand 1.3-2 times as tall
// as the text; chevrons and the thin ends of pills half as tall or less. Lower case letters
// stand at 0.55-0.75.
constexpr double kTaller = 1.25;
constexpr double kSmaller = 0.5;
// And as far out of the size of the text beside them: a figure's unit or percent sign
// stands as high as the figure.
constexpr double kBeside = 1.2;
// Read with less confidence than this, a short word is nonsense: the engine reads its own
// letters at 85-97 and icons at 0-60.
constexpr double kNonsense = 60;
// And read that much less surely than the word beside it: a large figure's unit read as
// unsurely as the figure (the engine is unsure of a whole line of large text at times) is
// no icon.
constexpr double kLessSure = 10;
// A letter of another script read with less confidence than this is nonsense too: Chinese,
// Japanese and Korean models read their own letters at 45 or more even at small sizes.
constexpr double kSheerNonsense = 30;
// Of each end, at most this many words.
constexpr int kMostPerEnd = 2;
// A small letter (one without ascender or descender) drawn at least this many text heights
// high is no letter: the text's own small letters stand at 0.55-0.75 of it.
constexpr double kCapital = 0.9;
const QString kSmallLetters = QStringLiteral("acemnorsuvwxz");
// Pieces of ink smaller than this many pixels are specks beside a mark, not a part of it.
constexpr int kSpeck = 4;
// A solid mark fills this share of its box or more (a disc about 0.79, a square nearly all
// of it; a letter's strokes half or less) and is about as wide as high; a dot drawn as
// furniture stands at least this many text heights high, above any full stop.
constexpr double kSolid = 0.7;
constexpr double kSquarish = 1.6;
constexpr double kDot = 0.3;
// A gap this many text heights wide parts a line into stretches, each with ends of its own:
// a pill or a column standing apart from the label before it.
constexpr double kStretchGap = 2;

// Only Latin letters and marks: furniture is read as those, and a word of another script
// is text.
bool latinOrMarks(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x250 || c == QChar(0x00AB) || c == QChar(0x00BB);
    });
}

bool hasDigit(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

struct Ink {
    int height = 0;
    int pieces = 0;     // 0 when not known
    bool solid = false; // one round or square blob, filled: a status dot, a bullet, a swatch
};

// The ink inside box on page: its height and its pieces; the box's height without a page.
Ink inkIn(const cv::Mat& page, const cv::Rect& box) {
    const cv::Rect inside = box & cv::Rect(0, 0, page.cols, page.rows);
    if (inside.empty())
        return {box.height, 0};
    cv::Mat ink;
    cv::threshold(page(inside), ink, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(ink, labels, stats, centroids, 8, CV_32S);
    Ink result;
    int top = inside.height, bottom = 0;
    for (int i = 1; i < count; ++i) {
        if (stats.at<int>(i, cv::CC_STAT_AREA) < kSpeck)
            continue;
        ++result.pieces;
        const int w = stats.at<int>(i, cv::CC_STAT_WIDTH), h = stats.at<int>(i, cv::CC_STAT_HEIGHT);
        result.solid = stats.at<int>(i, cv::CC_STAT_AREA) >= kSolid * w * h &&
                       w <= kSquarish * h && h <= kSquarish * w;
        top = std::min(top, stats.at<int>(i, cv::CC_STAT_TOP));
        bottom = std::max(bottom,
                          stats.at<int>(i, cv::CC_STAT_TOP) + stats.at<int>(i, cv::CC_STAT_HEIGHT));
    }
    result.height = result.pieces > 0 ? bottom - top : box.height;
    result.solid = result.solid && result.pieces == 1;
    return result;
}

int letters(const QString& text) {
    return int(std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLetter(); }));
}

// One piece of ink read as two letters or more ("Xx" for a close mark), or a small letter
// drawn as tall as capitals ("x", "o"): a mark drawn beside the text.
bool drawn(const QString& text, const Ink& ink, int textHeight) {
    if (ink.pieces == 1 && letters(text) >= 2)
        return true;
    return text.size() == 1 && kSmallLetters.contains(text[0]) &&
           ink.height >= kCapital * textHeight;
}

// Whether word is furniture beside neighbour, the next word toward the middle of its
// stretch. Out of size means out of the text's size and of the neighbour's too: a number as
// large as the heading beside it is text.
bool isFurniture(const Word& word, const Word& neighbour, int textHeight, const cv::Mat& page) {
    if (word.text.size() > kShort)
        return false;
    // A filled dot or square, however close to the text: no glyph is a solid blob that
    // size. (A bullet read as one is kept.)
    if (!page.empty() && latinOrMarks(word.text) && word.text != QStringLiteral("\u2022")) {
        const Ink ink = inkIn(page, word.box);
        if (ink.solid && ink.height >= kDot * textHeight)
            return true;
    }
    const int gap = word.box.x < neighbour.box.x ? neighbour.box.x - word.box.br().x
                                                 : word.box.x - neighbour.box.br().x;
    if (gap < kApart * textHeight)
        return false;
    // A word of another script is text, unless it is one letter read as nonsense: a gear
    // read as a Hangul syllable.
    if (!latinOrMarks(word.text))
        return word.text.toUcs4().size() == 1 && word.confidence < kSheerNonsense;
    const Ink ink = page.empty() ? Ink{word.box.height, 0} : inkIn(page, word.box);
    const int height = ink.height;
    const int beside = page.empty() ? neighbour.box.height : inkIn(page, neighbour.box).height;
    const bool taller = height >= kTaller * textHeight && height >= kBeside * beside;
    const bool smaller = height <= kSmaller * textHeight && kBeside * height <= beside;
    return taller || smaller || drawn(word.text, ink, textHeight) ||
           (word.confidence < kNonsense && word.confidence <= neighbour.confidence - kLessSure &&
            !hasDigit(word.text));
}

} // namespace

int textHeight(const std::vector<Line>& lines) {
    std::vector<int> heights;
    for (const Line& line : lines) {
        for (const Word& word : line.words) {
            if (word.text.size() >= kShort)
                heights.push_back(word.box.height);
        }
    }
    // Chinese and Japanese come in words of a character or two.
    if (heights.empty()) {
        for (const Line& line : lines) {
            for (const Word& word : line.words)
                heights.push_back(word.box.height);
        }
    }
    if (heights.empty())
        return 0;
    const auto middle = heights.begin() + std::ptrdiff_t(heights.size() / 2);
    std::nth_element(heights.begin(), middle, heights.end());
    return *middle;
}

int strip(Line& line, int textHeight, const cv::Mat& page) {
    if (textHeight <= 0 || line.words.size() < 2)
        return 0;
    std::vector<Word>& words = line.words;
    auto gap = [&](std::size_t left) { return words[left + 1].box.x - words[left].box.br().x; };
    std::vector<bool> taken(words.size(), false);
    // The nearest word not taken, toward the middle of the word's stretch first, else the
    // other way: the text the word stands beside.
    auto inward = [&](std::size_t i, bool fromLeft) -> const Word& {
        const int n = int(words.size()), step = fromLeft ? 1 : -1;
        for (const int direction : {step, -step}) {
            for (int j = int(i) + direction; j >= 0 && j < n; j += direction) {
                if (!taken[std::size_t(j)])
                    return words[std::size_t(j)];
            }
        }
        return words[i];
    };
    // Each stretch of the line between wide gaps (a label, a pill, a column) has ends of its
    // own; an icon standing far from everything is a stretch of its own.
    std::size_t begin = 0;
    for (std::size_t end = 1; end <= words.size(); ++end) {
        if (end < words.size() && gap(end - 1) < kStretchGap * textHeight)
            continue;
        std::size_t first = begin, last = end - 1;
        for (int i = 0; i < kMostPerEnd && first <= last; ++i, ++first) {
            if (!isFurniture(words[first], inward(first, true), textHeight, page))
                break;
            taken[first] = true;
        }
        for (int i = 0; i < kMostPerEnd && first < last; ++i, --last) {
            if (!isFurniture(words[last], inward(last, false), textHeight, page))
                break;
            taken[last] = true;
        }
        begin = end;
    }
    // A line of nothing but such words is left whole: what it is, is not for the ends of a
    // line to tell.
    const int count = int(std::count(taken.begin(), taken.end(), true));
    if (count == 0 || count == int(words.size()))
        return 0;
    std::vector<Word> kept;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!taken[i]) {
            kept.push_back(words[i]);
            // Where furniture stood, words had a gap between them.
            kept.back().gapBefore = kept.back().gapBefore || (i > 0 && taken[i - 1]);
        }
    }
    words = std::move(kept);
    line.box = words.front().box;
    for (const Word& word : words)
        line.box |= word.box;
    line.measure();
    return count;
}

} // namespace ocr::furniture
