#include "platform/FreedMemory.hpp"
#include "support/MemoryUse.hpp"

#include <QFile>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

using namespace qm;

namespace {

long residentAnonymousKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Keeps the compiler from leaving out an allocation the test only writes to.
void touched(void* memory) { asm volatile("" : : "r"(memory) : "memory"); }

} // namespace

// A big transfer buffer, freed, then a second one: the allocator would keep the second's
// memory for good (it measures by the largest block freed so far).
TEST(FreedMemory, LargeBlocksAreTheSystemsAgainOnceFreed)
{
#ifdef QM_SANITIZED_BUILD
    GTEST_SKIP() << "the sanitizer's allocator keeps freed memory in quarantine";
#endif
    FreedMemory::handBackLargeBlocksWhenFreed();
    const long before = residentAnonymousKb();
    for (int round = 0; round < 2; ++round) {
        constexpr std::size_t transferBytes = 24 * 1024 * 1024;
        void* transfer = std::malloc(transferBytes);
        std::memset(transfer, 1, transferBytes);
        touched(transfer);
        std::free(transfer);
        EXPECT_LT(residentAnonymousKb(), before + 4 * 1024) << "round " << round;
    }
}

// What a worker that decoded an image in pieces leaves behind: 16 MB freed in holes
// between blocks still in use, which its heap keeps until they are handed back.
TEST(FreedMemory, WhatLargeWorkFreedGoesBackToTheSystem)
{
#ifdef QM_SANITIZED_BUILD
    GTEST_SKIP() << "the sanitizer's allocator keeps freed memory in quarantine";
#endif
    std::vector<void*> stillUsed;
    long held = 0;
    long freed = 0;
    std::thread worker([&] {
        constexpr std::size_t pieceBytes = 64 * 1024;
        std::vector<void*> pieces;
        for (int i = 0; i < 256; ++i) {
            pieces.push_back(std::malloc(pieceBytes));
            std::memset(pieces.back(), 1, pieceBytes);
            touched(pieces.back());
            stillUsed.push_back(std::malloc(64));
        }
        held = residentAnonymousKb();
        for (void* piece : pieces)
            std::free(piece);
        freed = residentAnonymousKb();
    });
    worker.join();
    EXPECT_GT(freed, held - 4 * 1024) << "kept by the allocator";

    FreedMemory::returnNow();
    EXPECT_LT(residentAnonymousKb(), held - 12 * 1024);
    for (void* block : stillUsed)
        std::free(block);
}
