// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <cstdlib>
#include <memory>

namespace platform::x11 {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// A reply, error or list that xcb allocated for us; the caller frees it.
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

template <typename T> Reply<T> owned(T* p) {
    return Reply<T>(p);
}

} // namespace platform::x11
