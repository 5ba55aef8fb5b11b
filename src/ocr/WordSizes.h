// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "ocr/EngineLines.h"

#include <vector>

// Lines that hold text of two very different sizes: a small percentage beside a large
// figure, a caption beside a heading. The engine scales a line to its largest text, and
// reads the small text in it (and sometimes the large) as nonsense.
namespace ocr::sizes {

// Words first to last (inclusive) of a line.
struct Run {
    std::size_t first = 0;
    std::size_t last = 0;
    bool operator==(const Run&) const = default;
};

// The line's runs of words of one size, small (less than half the height of the line's
// tallest word) or large, when it has both, and only those with a word read unsurely;
// nothing for a line of one size.
std::vector<Run> unsureRunsOfOneSize(const engine::Line& line);

} // namespace ocr::sizes
