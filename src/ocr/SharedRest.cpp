// SPDX-License-Identifier: Apache-2.0
#include "SharedRest.h"

#include "ocr/PageReader.h"

#include <tesseract/baseapi.h>

namespace ocr {

// Each piece gets an empty slot in read, and bottom starts at the piece count, so every piece is
// untaken.
SharedRest::SharedRest(const PageReader& reader, std::vector<cv::Rect> pieces)
    : reader(reader), pieces(std::move(pieces)), read(this->pieces.size()),
      bottom(this->pieces.size()) {}

SharedRest::~SharedRest() {
    // Setting bottom to top first stops the second engine from taking more, so the wait lasts only
    // for its piece in hand.
    stop();
    if (aside.valid())
        aside.wait();
}

void SharedRest::begin(std::shared_future<tesseract::TessBaseAPI*> second) {
    aside = std::async(std::launch::async, [this, second] {
        tesseract::TessBaseAPI* engine = second.get();
        if (!engine)
            return;
        while (const std::optional<std::size_t> piece = take(true))
            read[*piece] = reader.readApart(*engine, pieces[*piece]);
    });
}

std::vector<engine::Line> SharedRest::finish(tesseract::TessBaseAPI& first) {
    while (const std::optional<std::size_t> piece = take(false))
        read[*piece] = reader.readApart(first, pieces[*piece]);
    // The second engine may still be reading its last piece, and its lines must be in read before
    // they are gathered.
    if (aside.valid())
        aside.wait();
    std::vector<engine::Line> lines;
    for (std::vector<engine::Line>& part : read)
        lines.insert(lines.end(), std::make_move_iterator(part.begin()),
                     std::make_move_iterator(part.end()));
    return lines;
}

void SharedRest::holdAside() {
    const std::lock_guard lock(taking);
    held = true;
}

void SharedRest::stop() {
    const std::lock_guard lock(taking);
    bottom = top;
}

std::optional<std::size_t> SharedRest::take(bool fromTop) {
    const std::lock_guard lock(taking);
    // With five pieces: the second takes 0 and 1 (top 2), the first 4 and 3 (bottom 3); piece 2
    // goes to whichever asks next, then both get nothing.
    if (top >= bottom || (fromTop && held))
        return std::nullopt;
    return fromTop ? top++ : --bottom;
}

} // namespace ocr
