#include "heaplimits.h"

#include <cstdlib>   // the C library's name (__GLIBC__)

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zelk {
namespace host {

void limitHeapArenas()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
    // Large blocks from the heap, and what is freed kept there (heaplimits.h).
    mallopt(M_MMAP_THRESHOLD, int(kHeapBlockMax));
    mallopt(M_TRIM_THRESHOLD, int(kHeapKeptFree));
#endif
}

} // namespace host
} // namespace zelk
