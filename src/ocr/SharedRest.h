// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "ocr/EngineLines.h"

#include <future>
#include <mutex>
#include <opencv2/core.hpp>
#include <optional>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

namespace ocr {

class PageReader;

// The rest of a page below its first row, in pieces of a few rows that two engines read
// from either end: the second engine takes them from the top as soon as it has started,
// the first from the bottom once it is free, until they meet. The first never waits for a
// piece the second has not taken, however late the second starts; at the end it waits only
// for the piece in the second's hands, or for the second's start to end.
class SharedRest {
public:
    // pieces: the rest's parts, top to bottom, in the reader's page.
    SharedRest(const PageReader& reader, std::vector<cv::Rect> pieces);
    // Waits for the second engine's piece in hand, if any.
    ~SharedRest();
    SharedRest(const SharedRest&) = delete;
    SharedRest& operator=(const SharedRest&) = delete;

    // The second engine begins taking pieces, on a thread of its own, once it has started;
    // it takes none if it could not start.
    void begin(std::shared_future<tesseract::TessBaseAPI*> second);
    // The first engine reads the pieces left, from the bottom; then the lines of every
    // piece, top to bottom.
    std::vector<engine::Line> finish(tesseract::TessBaseAPI& first);
    // The second engine takes no further piece: the page may not be read in these
    // languages after all. finish() still reads what is left.
    void holdAside();
    // Nobody takes another piece: the rest is not wanted after all.
    void stop();

private:
    std::optional<std::size_t> take(bool fromTop);

    const PageReader& reader;
    const std::vector<cv::Rect> pieces;
    std::vector<std::vector<engine::Line>> read; // each piece's lines, by whoever read it
    std::mutex taking;
    std::size_t top = 0;    // the first piece nobody has taken
    std::size_t bottom = 0; // one past the last piece nobody has taken
    bool held = false;      // the second engine takes no more
    std::future<void> aside;
};

} // namespace ocr
