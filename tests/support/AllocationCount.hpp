#pragma once

// Counts every heap allocation of the test program that includes this (malloc and all
// built on it: operator new, Qt, ICU) while an AllocationCount lives. Included by one
// file of a test program only: it defines malloc. Not under a sanitizer, which brings its
// own allocator (allocationsCounted() is then false).

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define QM_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define QM_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef QM_COUNT_ALLOCATIONS
#define QM_COUNT_ALLOCATIONS 1
#endif

namespace qm::test::allocation_count_detail {
inline std::atomic<bool> counting = false;
inline std::atomic<long> allocations = 0;
inline void note()
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace qm::test::allocation_count_detail

#if QM_COUNT_ALLOCATIONS
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);

void* malloc(std::size_t size)
{
    qm::test::allocation_count_detail::note();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size)
{
    qm::test::allocation_count_detail::note();
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size)
{
    qm::test::allocation_count_detail::note();
    return __libc_realloc(pointer, size);
}
void* memalign(std::size_t alignment, std::size_t size)
{
    qm::test::allocation_count_detail::note();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    qm::test::allocation_count_detail::note();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size)
{
    qm::test::allocation_count_detail::note();
    void* pointer = __libc_memalign(alignment, size);
    if (!pointer)
        return 12; // ENOMEM
    *out = pointer;
    return 0;
}
}
#endif

namespace qm::test {

constexpr bool allocationsCounted() { return QM_COUNT_ALLOCATIONS != 0; }

// The allocations made while it lives.
class AllocationCount {
public:
    AllocationCount()
    {
        allocation_count_detail::allocations = 0;
        allocation_count_detail::counting = true;
    }
    ~AllocationCount() { allocation_count_detail::counting = false; }
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;
    long count() const { return allocation_count_detail::allocations.load(); }
};

} // namespace qm::test
