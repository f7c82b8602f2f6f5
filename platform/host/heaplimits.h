#pragma once
// How the host application holds its heap: called first thing in main(),
// before any thread starts, by zelk-config and by the benchmarks that
// stand for it.

#include "platform/host/host_export.h"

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
// Nothing with another allocator (the sanitizers', another C library).
ZELK_HOST_EXPORT void limitHeapArenas();

constexpr long kHeapBlockMax = 256L * 1024 * 1024;
constexpr long kHeapKeptFree = 512L * 1024 * 1024;

} // namespace host
} // namespace zelk
