// SPDX-License-Identifier: Apache-2.0
#include "ReadingOrder.h"

#include <algorithm>
#include <cmath>

namespace ocr {

namespace {

using Item = const Observation*;

bool before(Item a, Item b) {
    return isReadBefore(a->boundingBox, b->boundingBox);
}

// Below this many fragments a straight insertion sort is used; Timsort's threshold.
constexpr std::size_t kInsertionSortLimit = 64;

// Inserts every element of [start, hi) into the sorted range [lo, i), moving it forward one
// place at a time while it is read before its front neighbour. The order of comparisons
// matters because the comparator is not transitive.
void insertionSort(std::vector<Item>& a, std::size_t lo, std::size_t start, std::size_t hi) {
    for (std::size_t i = std::max(start, lo + 1); i < hi; ++i) {
        const Item moving = a[i];
        std::size_t j = i;
        while (j > lo && before(moving, a[j - 1])) {
            a[j] = a[j - 1];
            --j;
        }
        a[j] = moving;
    }
}

// Timsort's minimum run length: the top six bits of n, plus one when any lower bit is set.
std::size_t minimumRunLength(std::size_t n) {
    std::size_t rest = 0;
    while (n >= kInsertionSortLimit) {
        rest |= n & 1;
        n >>= 1;
    }
    return n + rest;
}

// Length of the run starting at lo; a strictly descending run is reversed in place so that
// every run ends up ascending. Reversing only strictly descending runs keeps the sort stable.
std::size_t takeRun(std::vector<Item>& a, std::size_t lo, std::size_t hi) {
    std::size_t end = lo + 1;
    if (end == hi)
        return 1;
    if (before(a[end], a[lo])) {
        ++end;
        while (end < hi && before(a[end], a[end - 1]))
            ++end;
        std::reverse(a.begin() + std::ptrdiff_t(lo), a.begin() + std::ptrdiff_t(end));
    } else {
        ++end;
        while (end < hi && !before(a[end], a[end - 1]))
            ++end;
    }
    return end - lo;
}

struct Run {
    std::size_t base;
    std::size_t length;
};

// Merges two adjacent runs. An element of the later run goes first only when it is read
// before the element of the earlier run, which keeps the merge stable.
void merge(std::vector<Item>& a, const Run& left, const Run& right, std::vector<Item>& scratch) {
    scratch.assign(a.begin() + std::ptrdiff_t(left.base),
                   a.begin() + std::ptrdiff_t(left.base + left.length));
    std::size_t i = 0;
    std::size_t j = right.base;
    const std::size_t rightEnd = right.base + right.length;
    std::size_t out = left.base;
    while (i < scratch.size() && j < rightEnd) {
        if (before(a[j], scratch[i]))
            a[out++] = a[j++];
        else
            a[out++] = scratch[i++];
    }
    while (i < scratch.size())
        a[out++] = scratch[i++];
}

void mergeAt(std::vector<Item>& a, std::vector<Run>& runs, std::size_t n,
             std::vector<Item>& scratch) {
    merge(a, runs[n], runs[n + 1], scratch);
    runs[n].length += runs[n + 1].length;
    runs.erase(runs.begin() + std::ptrdiff_t(n) + 1);
}

// Keeps the run lengths on the stack shrinking quickly (Timsort's invariants, in the form
// that also holds for the runs further down the stack), so merges stay balanced.
void mergeCollapse(std::vector<Item>& a, std::vector<Run>& runs, std::vector<Item>& scratch) {
    while (runs.size() > 1) {
        std::size_t n = runs.size() - 2;
        if ((n > 0 && runs[n - 1].length <= runs[n].length + runs[n + 1].length) ||
            (n > 1 && runs[n - 2].length <= runs[n - 1].length + runs[n].length)) {
            if (runs[n - 1].length < runs[n + 1].length)
                --n;
        } else if (runs[n].length > runs[n + 1].length) {
            break;
        }
        mergeAt(a, runs, n, scratch);
    }
}

void naturalMergeSort(std::vector<Item>& a) {
    const std::size_t n = a.size();
    const std::size_t minRun = minimumRunLength(n);
    std::vector<Run> runs;
    std::vector<Item> scratch;
    std::size_t lo = 0;
    while (lo < n) {
        std::size_t length = takeRun(a, lo, n);
        if (length < minRun) {
            const std::size_t forced = std::min(minRun, n - lo);
            insertionSort(a, lo, lo + length, lo + forced);
            length = forced;
        }
        runs.push_back({lo, length});
        mergeCollapse(a, runs, scratch);
        lo += length;
    }
    while (runs.size() > 1) {
        std::size_t m = runs.size() - 2;
        if (m > 0 && runs[m - 1].length < runs[m + 1].length)
            --m;
        mergeAt(a, runs, m, scratch);
    }
}

} // namespace

// Boxes are read as standardised rectangles (a negative size flips the edges), as the
// recognisers' boxes would be.
bool onSameRow(const QRectF& a, const QRectF& b) {
    const double tolerance = 0.5 * std::min(std::abs(a.height()), std::abs(b.height()));
    return std::abs(a.center().y() - b.center().y()) < tolerance;
}

bool isReadBefore(const QRectF& a, const QRectF& b) {
    if (onSameRow(a, b))
        return std::min(a.left(), a.right()) < std::min(b.left(), b.right());
    return a.center().y() < b.center().y();
}

std::vector<Line> linesInReadingOrder(const std::vector<Observation>& observations) {
    std::vector<Item> sorted;
    sorted.reserve(observations.size());
    for (const Observation& observation : observations)
        sorted.push_back(&observation);

    if (sorted.size() < kInsertionSortLimit)
        insertionSort(sorted, 0, 1, sorted.size());
    else
        naturalMergeSort(sorted);

    // A line grows as long as fragments share the row of its first fragment (its anchor),
    // not of the one added last, so a slanted run of fragments cannot drift upwards.
    std::vector<Line> lines;
    for (Item item : sorted) {
        if (!lines.empty() && onSameRow(item->boundingBox, lines.back().front()->boundingBox))
            lines.back().push_back(item);
        else
            lines.push_back({item});
    }
    return lines;
}

} // namespace ocr
