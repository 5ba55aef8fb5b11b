// SPDX-License-Identifier: Apache-2.0
#include "LstmOnlyStart.h"

#include <atomic>
#include <dlfcn.h>

namespace {

thread_local int lstmOnlyStarts = 0;
std::atomic<int> skippedTables{0};
std::atomic<int> builtTables{0};

} // namespace

// The library's class, declared as far as this file needs it: its header is not installed.
namespace tesseract {
class TFile;
class UNICHARSET;
class UnicharAmbigs {
public:
    void LoadUnicharAmbigs(const UNICHARSET& encoderSet, TFile* file, int debugLevel,
                           bool useAmbigsForAdaption, UNICHARSET* unicharset);
};
} // namespace tesseract

// The library reaches this method through its dynamic symbol table, so the definition here,
// in the executable, is the one every engine start calls. It builds nothing for an LSTM-only
// start and hands every other start to the library's own.
void tesseract::UnicharAmbigs::LoadUnicharAmbigs(const UNICHARSET& encoderSet, TFile* file,
                                                 int debugLevel, bool useAmbigsForAdaption,
                                                 UNICHARSET* unicharset) {
    if (lstmOnlyStarts > 0) {
        ++skippedTables;
        return;
    }
    // A member function is called as a function whose first argument is the object.
    using Load = void (*)(UnicharAmbigs*, const UNICHARSET&, TFile*, int, bool, UNICHARSET*);
    static const auto library = reinterpret_cast<Load>(
        dlsym(RTLD_NEXT, "_ZN9tesseract13UnicharAmbigs17LoadUnicharAmbigsERKNS_10UNICHARSETEPNS_"
                         "5TFileEibPS1_"));
    if (!library)
        return;
    ++builtTables;
    library(this, encoderSet, file, debugLevel, useAmbigsForAdaption, unicharset);
}

namespace ocr {

LstmOnlyStart::LstmOnlyStart() {
    ++lstmOnlyStarts;
}

LstmOnlyStart::~LstmOnlyStart() {
    --lstmOnlyStarts;
}

int LstmOnlyStart::skipped() {
    return skippedTables;
}

int LstmOnlyStart::built() {
    return builtTables;
}

} // namespace ocr
