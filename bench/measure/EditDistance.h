// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// Levenshtein distance between two sequences (characters or code points): the edits a
// character error rate counts.
template <typename Sequence> int editDistance(const Sequence& a, const Sequence& b) {
    std::vector<int> row(std::size_t(b.size()) + 1);
    for (int j = 0; j <= int(b.size()); ++j)
        row[std::size_t(j)] = j;
    for (int i = 1; i <= int(a.size()); ++i) {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= int(b.size()); ++j) {
            const int above = row[std::size_t(j)];
            row[std::size_t(j)] = std::min({above + 1, row[std::size_t(j) - 1] + 1,
                                            diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[std::size_t(b.size())];
}
