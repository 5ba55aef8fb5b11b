// SPDX-License-Identifier: Apache-2.0
#pragma once

namespace ocr {

// While one lives on a thread, an engine started there skips the table of look-alike
// characters that Tesseract builds for its older classifier at every start, even for an
// engine that only runs the LSTM recogniser, which never reads it. Building that table is
// most of a model's start: about 160 of English's 200 ms, as much for Japanese and Chinese.
// Engines that run the older classifier (script detection) are started without one.
class LstmOnlyStart {
public:
    LstmOnlyStart();
    ~LstmOnlyStart();
    LstmOnlyStart(const LstmOnlyStart&) = delete;
    LstmOnlyStart& operator=(const LstmOnlyStart&) = delete;

    // Tables skipped, and built, in this process so far. Where the library binds its calls
    // to itself (linked with -Bsymbolic), neither counts and every start builds the table.
    static int skipped();
    static int built();
};

} // namespace ocr
