#pragma once

// The allocator keeps what large work frees (a capture, a decoded image, a clipboard
// transfer) for reuse, so a process that once held a big image would stay that big.
namespace qm::FreedMemory {

// From now on every block of a megabyte or more is the system's again as soon as it is
// freed. (Without it, glibc takes the largest block freed so far as its measure and
// keeps blocks below it, and the top of a worker thread's heap is kept for good.)
void handBackLargeBlocksWhenFreed();

// The freed memory the allocator still keeps, a moment later, on the main thread, once
// the work's last buffers are gone too. Any thread; calls in a row make one return.
void returnSoon();
// At once, on this thread.
void returnNow();

} // namespace qm::FreedMemory
