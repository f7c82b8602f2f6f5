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
// third more time on the pages' first opens). Nothing with another
// allocator (the sanitizers', another C library).
ZELK_HOST_EXPORT void limitHeapArenas();

} // namespace host
} // namespace zelk
