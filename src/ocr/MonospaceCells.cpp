// SPDX-License-Identifier: Apache-2.0
#include "MonospaceCells.h"

#include <algorithm>
#include <cmath>

namespace ocr::monospace {

namespace {

// Words this long or longer show the cell width; read at least this surely.
constexpr int kLongEnough = 3;
constexpr double kSure = 85;
// A line needs this many of them to be judged.
constexpr int kWordsToTell = 3;
// Monospace words differ in width per character by less than this share; proportional
// ones by a fifth or more.
constexpr double kSameWidth = 0.08;
// A word's ink is narrower than its cells by about this share of a cell: the blank at
// either side of its first and last glyph.
constexpr double kBearings = 0.3;
// Only words this short are read again: marks and numbers, where a lost glyph or a
// misread sign hides.
constexpr int kShortWord = 3;

bool ascii(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

int cells(const engine::Word& word, double advance) {
    return int(std::lround(word.box.width / advance + kBearings));
}

} // namespace

double advanceOf(const engine::Line& line) {
    std::vector<double> widths;
    for (const engine::Word& word : line.words) {
        const auto n = double(word.text.size());
        if (word.text.size() >= kLongEnough && word.confidence >= kSure && ascii(word.text))
            widths.push_back(word.box.width / (n - kBearings));
    }
    if (int(widths.size()) < kWordsToTell)
        return 0;
    const auto [low, high] = std::minmax_element(widths.begin(), widths.end());
    const double spread = *high - *low;
    std::nth_element(widths.begin(), widths.begin() + std::ptrdiff_t(widths.size() / 2),
                     widths.end());
    const double middle = widths[widths.size() / 2];
    return spread <= 2 * kSameWidth * middle ? middle : 0;
}

std::vector<Doubt> doubtfulWords(const engine::Line& line, double advance) {
    std::vector<Doubt> doubts;
    if (advance <= 0)
        return doubts;
    const auto others = [&](std::size_t skip) {
        for (std::size_t i = 0; i < line.words.size(); ++i) {
            if (i != skip && !ascii(line.words[i].text))
                return false;
        }
        return true;
    };
    for (std::size_t i = 0; i < line.words.size(); ++i) {
        const engine::Word& word = line.words[i];
        const int n = cells(word, advance);
        const bool lost = n > int(word.text.size()) && word.text.size() <= kShortWord;
        const bool sign = !ascii(word.text) && n <= kShortWord && others(i);
        if (!lost && !sign)
            continue;
        Doubt doubt{i, {}, !lost};
        // The cells spread evenly over the word's ink.
        const double step = double(word.box.width) / std::max(1, n);
        for (int c = 0; c < n; ++c) {
            const int x0 = word.box.x + int(std::lround(c * step));
            const int x1 = word.box.x + int(std::lround((c + 1) * step));
            doubt.cells.emplace_back(x0, line.box.y, std::max(1, x1 - x0), line.box.height);
        }
        doubts.push_back(std::move(doubt));
    }
    return doubts;
}

} // namespace ocr::monospace
