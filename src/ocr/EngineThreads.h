#pragma once

// Debian's Tesseract runs its network on OpenMP threads, several per line, and on a
// machine with few cores the threads spin waiting for one another: recognition gets many
// times slower. Only OMP_THREAD_LIMIT present in the environment when the OpenMP runtime
// loads caps them, and the runtime loads with the program, before main.
namespace ocr {

// The limit a process sets for itself when the user has not chosen one.
inline constexpr int kEngineThreads = 1;

// Call first thing in main. When OMP_THREAD_LIMIT is absent, sets it and executes this
// program again with the same arguments (same process id), so that the runtime starts
// with the limit. Returns only when the limit was already set or the program could not be
// executed again (the engine then runs unlimited).
void limitEngineThreads(char** argv);

// The OpenMP runtime's thread limit in this process, or 0 when it is not loaded.
int engineThreadLimit();

} // namespace ocr
