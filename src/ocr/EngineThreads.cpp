// SPDX-License-Identifier: Apache-2.0
#include "EngineThreads.h"

#include <dlfcn.h>

// The entry points of GCC's OpenMP ABI that libtesseract imports. A parallel region is an
// outlined function called once per thread of the team; with a team of one it is a plain
// call. Sections hand out their numbers 1..count through GOMP_sections_next and 0 when none
// is left.

namespace {

struct Sections {
    unsigned next = 0;
    unsigned count = 0;
};

// The sections region open on this thread, if any (regions nest through the call stack).
thread_local Sections* openSections = nullptr;

template <typename Function> Function libgomp(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

void GOMP_parallel(void (*fn)(void*), void* data, unsigned /*threads*/, unsigned /*flags*/) {
    fn(data);
}

void GOMP_parallel_sections(void (*fn)(void*), void* data, unsigned /*threads*/, unsigned count,
                            unsigned /*flags*/) {
    Sections sections{1, count};
    Sections* const outer = openSections;
    openSections = &sections;
    fn(data);
    openSections = outer;
}

// Outside a region of ours (an orphaned sections construct of some other library) these
// belong to libgomp.
unsigned GOMP_sections_next() {
    if (Sections* s = openSections)
        return s->next <= s->count ? s->next++ : 0;
    static const auto next = libgomp<unsigned (*)()>("GOMP_sections_next");
    return next ? next() : 0;
}

void GOMP_sections_end_nowait() {
    if (openSections)
        return;
    static const auto end = libgomp<void (*)()>("GOMP_sections_end_nowait");
    if (end)
        end();
}

} // extern "C"

namespace ocr {

bool engineRunsSerially() {
    return dlsym(RTLD_DEFAULT, "GOMP_parallel") == reinterpret_cast<void*>(&GOMP_parallel) &&
           dlsym(RTLD_DEFAULT, "GOMP_parallel_sections") ==
               reinterpret_cast<void*>(&GOMP_parallel_sections);
}

} // namespace ocr
