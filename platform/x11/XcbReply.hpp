#pragma once

#include <cstdlib>
#include <memory>

namespace qm {

// xcb hands over replies (and Xlib some lists) that the caller releases with free().
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

} // namespace qm
