#include "FreedMemory.h"

#include <cstdlib> // defines __GLIBC__ where it is glibc

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace FreedMemory {

namespace {

constexpr int LargeBufferBytes = 256 * 1024;

} // namespace

void mapLargeBuffersApart() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, LargeBufferBytes);
#endif
}

void giveBack() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace FreedMemory
