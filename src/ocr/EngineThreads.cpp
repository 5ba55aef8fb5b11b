#include "EngineThreads.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>

namespace ocr {

void limitEngineThreads(char** argv) {
    if (getenv("OMP_THREAD_LIMIT"))
        return;
    setenv("OMP_THREAD_LIMIT", std::to_string(kEngineThreads).c_str(), 1);
    execv("/proc/self/exe", argv);
    // Without /proc the program carries on; it works, only slower.
}

int engineThreadLimit() {
    using Query = int (*)();
    auto query = reinterpret_cast<Query>(dlsym(RTLD_DEFAULT, "omp_get_thread_limit"));
    return query ? query() : 0;
}

} // namespace ocr
