// SPDX-License-Identifier: Apache-2.0
#include "WordSizes.h"

#include <algorithm>
#include <climits>

namespace ocr::sizes {

namespace {

// Small text stands less than this share of the line's tallest word: lower case letters
// of the same size stand at 0.55 or more of a word with capitals or descenders.
constexpr double kSmall = 0.5;

bool hasLetterOrDigit(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// Each word's size, 1 for small and 0 for large. Marks (a sign, a dash, a dot) are small
// whatever the text's size, and take the size of the nearer word beside them, the one after
// when both are as near.
std::vector<int> sizesOf(const std::vector<engine::Word>& words) {
    int tallest = 0;
    for (const engine::Word& word : words)
        tallest = std::max(tallest, word.box.height);
    std::vector<int> small(words.size(), -1);
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (hasLetterOrDigit(words[i].text))
            small[i] = words[i].box.height < kSmall * tallest ? 1 : 0;
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (small[i] >= 0)
            continue;
        int before = -1, after = -1;
        for (std::size_t j = i; j-- > 0 && before < 0;)
            before = hasLetterOrDigit(words[j].text) ? int(j) : -1;
        for (std::size_t j = i + 1; j < words.size() && after < 0; ++j)
            after = hasLetterOrDigit(words[j].text) ? int(j) : -1;
        const int gapBefore = before < 0 ? INT_MAX : words[i].box.x - words[before].box.br().x;
        const int gapAfter = after < 0 ? INT_MAX : words[after].box.x - words[i].box.br().x;
        const int nearer = gapAfter <= gapBefore ? after : before;
        small[i] = nearer < 0 ? 0 : small[std::size_t(nearer)];
    }
    return small;
}

} // namespace

std::vector<Run> unsureRunsOfOneSize(const engine::Line& line) {
    const std::vector<engine::Word>& words = line.words;
    const std::vector<int> small = sizesOf(words);
    std::vector<Run> runs;
    if (std::count(small.begin(), small.end(), 1) == 0 ||
        std::count(small.begin(), small.end(), 0) == 0)
        return runs;
    std::size_t first = 0;
    for (std::size_t i = 1; i <= words.size(); ++i) {
        if (i < words.size() && small[i] == small[first])
            continue;
        const bool unsure = std::any_of(
            words.begin() + std::ptrdiff_t(first), words.begin() + std::ptrdiff_t(i),
            [](const engine::Word& word) { return word.confidence < engine::kDoubtful; });
        if (unsure)
            runs.push_back({first, i - 1});
        first = i;
    }
    return runs;
}

} // namespace ocr::sizes
