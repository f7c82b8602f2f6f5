#pragma once
// How the host application holds its heap: called first thing in main(),
// before any thread starts, by zelk-config and by the benchmarks that
// stand for it.

#include "platform/host/host_export.h"

#include <cstddef>

namespace zelk {
namespace host {

// glibc's allocator gives each thread that allocates an arena of its own
// and keeps what is freed there for that arena: the host's download
// threads and the pages' read-ahead and parse threads left tens of
// megabytes resident that no other thread reused (the 10x page tour of
// bench_pagesteps: a peak of 340 MB, 243 MB with one arena). This keeps
// one arena for every thread (each thread's small-block cache stays).
// Also tried and not kept: a fixed threshold of 1 MB for blocks handed
// back to the system at once (236 MB, but twice the page faults and a
// third more time on the pages' first opens).
//
// Blocks up to kHeapBlockMax come from that heap, and up to kHeapKeptFree
// freed at its top stay with the process: by default glibc maps a block
// over 32 MB of its own and unmaps it when freed, and hands the heap's top
// back, so every read of a large file (the 61 MB instance list of the 100x
// tree, its line table, the editor's rows) faulted in fresh zeroed pages
// each time a page opened it again (the instances editor's "open the page"
// at 100x: 36,000 page faults, 4,700 with these bounds). The peak is the
// same; what stays resident after a large file's page closed is reused by
// the next.
//
// The bound was 512 MB until the heap took its room ahead (below): the
// room, free at the heap's top, must stay with the process, so the bound
// is above the held heap and its room together. What a page freed at the
// top stays resident up to it (at 100x, after the pages closed, more of
// the peak stays with the session; the peak is the same).
//
// Nothing with another allocator (the sanitizers', another C library).
ZELK_HOST_EXPORT void limitHeapArenas();

constexpr long kHeapBlockMax = 256L * 1024 * 1024;
constexpr long kHeapKeptFree = 1280L * 1024 * 1024;

// The heap the pages build on, made resident ahead: a session starts with
// a heap of a few megabytes, and the first page opened grew it page by
// page (the process page's first open at 1x: 1,070 page faults, against
// 80 with the heap held ahead), and every page after it reached its data
// through small pages. holdHeapAhead() starts a thread that takes
// kHeapHeldAhead bytes from the heap, has the kernel make them resident
// in large pages where it gives them (transparent huge pages asked for by
// madvise, the setting of this system) and gives the block back to the
// heap, where it stays (kHeapKeptFree) for the pages' allocations. It
// costs that thread 5-50 ms of the kernel's time (clearing the pages; up
// to 300 ms on a loaded machine), so it never runs on the GUI thread; the
// host window starts it from the event queue once it has painted for the
// first time, so the first paint comes no later. Once a process: later
// calls do nothing.
// The size covers every page's first open on a site ten times a real one
// (the 10x tour: 150 MB resident at its peak): held ahead only in part
// (64 MB), the page that found it used up grew the heap in small pages
// again and opened slower than without (the device type editor at 10x:
// 38 -> 94 ms). The cost: a session's resident memory starts at about
// 175 MB (a small site's tour: 65 MB before, about 175 now).
// Returns whether the thread was started now or before (false with
// another allocator, where it does nothing: the sanitizers', valgrind's;
// false too where no thread could be started).
//
// glibc's transparent huge page setting for the whole heap
// (GLIBC_TUNABLES=glibc.malloc.hugetlb=1) was measured and not taken: each
// large page is then made resident by the page that first touches it,
// inside its first open (device-output and database-output first opens
// 7 ms slower).
//
// Past the held heap, the heap grew in small pages again: at 100x the
// first opens faulted in tens of thousands of pages each (the device-input
// page 88,000, the instances editor 72,000), a large share of the main thread's
// time there. The thread therefore grows the heap for the held block by
// kHeapRoomAhead more (addresses only, nothing of it resident) and asks
// for large pages over all of it, so the pages fill the room in large
// pages as they use it (the 100x first opens: device-input 1,260 page
// faults, the instances editor 165). The first opens at 1x and 10x stay
// within the held heap (their page faults as before). Where the system gives no such
// room (a limit on the process's address space or data), the held block
// alone, as before. Growth past the room is in small pages.
ZELK_HOST_EXPORT bool holdHeapAhead();
// Whether holdHeapAhead() was called in this process (by any allocator).
ZELK_HOST_EXPORT bool heapHoldAsked();
// Returns once the thread holdHeapAhead() started is done (at once when
// none was started).
ZELK_HOST_EXPORT void waitHeapHeldAhead();

constexpr std::size_t kHeapHeldAhead = 128u * 1024 * 1024;
constexpr std::size_t kHeapRoomAhead = 1024u * 1024 * 1024;

} // namespace host
} // namespace zelk
