#include "heaplimits.h"

#include <cstdlib>   // the C library's name (__GLIBC__)

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#else
#define RUNNING_ON_VALGRIND 0
#endif

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>

namespace zelk {
namespace host {

namespace {

// glibc's heap is the one in use (limitHeapArenas found it).
bool g_glibcHeap = false;

struct HeldAhead
{
    std::mutex mutex;
    std::condition_variable done;
    bool asked = false;
    bool started = false;
    bool finished = false;
};

HeldAhead &heldAhead()
{
    static HeldAhead *const state = new HeldAhead;   // outlives a thread still running at exit
    return *state;
}

#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE)
// glibc's own room a growth of the heap takes beyond the block it is for.
constexpr int kGlibcTopPad = 128 * 1024;
static_assert(kHeapKeptFree > long(kHeapHeldAhead + kHeapRoomAhead), "the room ahead stays with the heap");

void holdHeap(std::size_t bytes)
{
    // The growth of the heap for the block takes the room ahead with it
    // (its addresses only: nothing of it resident). Where the system has
    // no such room (a limit on the process's address space or data), the
    // block alone.
    mallopt(M_TOP_PAD, int(kHeapRoomAhead));
    void *block = std::malloc(bytes);
    mallopt(M_TOP_PAD, kGlibcTopPad);
    if (!block)
        block = std::malloc(bytes);
    if (!block)
        return;
    // In whole large pages where the block spans them, in small ones at
    // its ends (and all in small ones where the kernel gives no large).
    // The room past it, to the heap's end, is given in large pages too as
    // the pages come to use it.
    const auto small = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t large = 2u * 1024 * 1024;
    const auto begin = std::uintptr_t(block);
    const std::uintptr_t end = begin + bytes;
    const auto heapEnd = std::uintptr_t(sbrk(0));
    const std::uintptr_t largeFrom = (begin + large - 1) & ~(large - 1);
    const std::uintptr_t largeTo = std::max(end, heapEnd) & ~(large - 1);
    if (largeTo > largeFrom)
        madvise(reinterpret_cast<void *>(largeFrom), largeTo - largeFrom, MADV_HUGEPAGE);
    const std::uintptr_t from = (begin + small - 1) & ~(small - 1);
    const std::uintptr_t to = end & ~(small - 1);
    if (to > from && madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE) != 0
        && errno == EINVAL) {
        // A kernel before 5.14: a write to each page. (With no memory to
        // be had, ENOMEM, the heap is left to grow as it is used.)
        for (std::uintptr_t p = from; p < to; p += small)
            *reinterpret_cast<volatile char *>(p) = 0;
    }
    std::free(block);
}
#endif

} // namespace

void limitHeapArenas()
{
#if defined(__GLIBC__)
    // Another allocator answers 0 (the address sanitizer's) or is valgrind's.
    g_glibcHeap = mallopt(M_ARENA_MAX, 1) == 1 && !RUNNING_ON_VALGRIND;
    // Large blocks from the heap, and what is freed kept there (heaplimits.h).
    mallopt(M_MMAP_THRESHOLD, int(kHeapBlockMax));
    mallopt(M_TRIM_THRESHOLD, int(kHeapKeptFree));
#endif
}

bool holdHeapAhead()
{
    HeldAhead &state = heldAhead();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.asked = true;
#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE)
    if (!g_glibcHeap || state.started)
        return state.started;
    try {
        std::thread([&state] {
            holdHeap(kHeapHeldAhead);
            std::lock_guard<std::mutex> done(state.mutex);
            state.finished = true;
            state.done.notify_all();
        }).detach();
    } catch (const std::exception &) {
        // No thread to be had (a limit on threads, no room for its stack):
        // the heap grows as the pages use it.
        return false;
    }
    state.started = true;
    return true;
#else
    return false;
#endif
}

bool heapHoldAsked()
{
    HeldAhead &state = heldAhead();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.asked;
}

void waitHeapHeldAhead()
{
    HeldAhead &state = heldAhead();
    std::unique_lock<std::mutex> lock(state.mutex);
    state.done.wait(lock, [&state] { return !state.started || state.finished; });
}

} // namespace host
} // namespace zelk
