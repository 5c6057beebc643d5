// Counts every heap allocation of this test program (malloc and everything built on it:
// operator new, Qt, ICU) to show that typing a key and matching allocate nothing.
#include "core/Engines/SnippetMatcher.hpp"

#include <atomic>
#include <cstddef>
#include <gtest/gtest.h>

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

namespace {
std::atomic<bool> counting = false;
std::atomic<long> allocations = 0;
} // namespace

#if QM_COUNT_ALLOCATIONS
namespace {
void noteAllocation()
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);

void* malloc(std::size_t size)
{
    noteAllocation();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size)
{
    noteAllocation();
    return __libc_realloc(pointer, size);
}
void* memalign(std::size_t alignment, std::size_t size)
{
    noteAllocation();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    noteAllocation();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size)
{
    noteAllocation();
    void* pointer = __libc_memalign(alignment, size);
    if (!pointer)
        return 12; // ENOMEM
    *out = pointer;
    return 0;
}
}
#endif

using namespace qm;

namespace {

TextSnippet enabledSnippet(const QString& trigger, const QString& expansion)
{
    TextSnippet s;
    s.id = QUuid::createUuid();
    s.schemaVersion = 1;
    s.title = trigger;
    s.trigger = trigger;
    s.expansion = expansion;
    s.isEnabled = true;
    s.updatedAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    return s;
}

class AllocationCounter {
public:
    AllocationCounter()
    {
        allocations = 0;
        counting = true;
    }
    ~AllocationCounter() { counting = false; }
    long count() const { return allocations.load(); }
};

} // namespace

TEST(SnippetMatcherAllocation, TheCounterSeesAllocations)
{
    if (!QM_COUNT_ALLOCATIONS)
        GTEST_SKIP() << "allocations are not counted under a sanitizer";
    AllocationCounter counter;
    QString text = QString::number(123456789) + QStringLiteral("abc");
    auto* p = new int(3);
    delete p;
    EXPECT_GE(counter.count(), 2);
}

TEST(SnippetMatcherAllocation, TypingAndMatchingDoNotAllocate)
{
    if (!QM_COUNT_ALLOCATIONS)
        GTEST_SKIP() << "allocations are not counted under a sanitizer";
    QList<TextSnippet> snippets;
    for (int i = 0; i < 1000; ++i)
        snippets.push_back(enabledSnippet(QStringLiteral(";s%1").arg(i), QStringLiteral("expansion %1").arg(i)));
    snippets.push_back(enabledSnippet(QStringLiteral(";👍"), QStringLiteral("thumbs up")));
    SnippetMatcher m(64);
    m.setSnippets(std::move(snippets));

    // Keys as the listener delivers them: ASCII, accented, emoji, a newline; some match.
    const QString keys[] = {u"h"_qs,  u"é"_qs, u" "_qs, u";"_qs,        u"s"_qs,       u"4"_qs, u"2"_qs,
                            u"\n"_qs, u";"_qs, u"👍"_qs, u"👍🏽"_qs, u"e\u0301"_qs, u"ab"_qs};
    m.recordString(u"warm up the ring ");
    long matches = 0;
    {
        AllocationCounter counter;
        for (int round = 0; round < 200; ++round) {
            for (const QString& key : keys) {
                m.recordString(key);
                if (const auto match = m.match())
                    ++matches;
            }
            m.recordBackspace();
        }
        EXPECT_EQ(counter.count(), 0);
    }
    EXPECT_GT(matches, 0);
}
