// SPDX-License-Identifier: Apache-2.0
#pragma once

// Debian's Tesseract runs its network under OpenMP and opens a parallel region for every
// time step of every layer, each a few microseconds of work. Several threads per line only
// spin against one another on a small machine (recognition gets many times slower), and
// even a team of one costs an allocation and a futex wake-up per region, about a fifth of
// the recognition time. So the engine runs on the thread that calls it: this library
// defines the OpenMP entry points the engine calls, and the program that links it takes
// them in place of libgomp's (the executable is searched first). Each region runs on the
// calling thread, exactly as OpenMP runs it with a thread limit of one; threads that want
// parallel recognition run engines of their own.
namespace ocr {

// True when the engine's parallel regions run through the definitions here, i.e. the
// program exported them and the dynamic linker bound the engine to them.
bool engineRunsSerially();

} // namespace ocr
