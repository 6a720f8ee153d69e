#include "platform/system/Allocator.h"

#include <unistd.h>

#include <fstream>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void Allocator::configure() {
#if defined(__GLIBC__)
  // Setting the limit also stops the library from raising it (and the trim threshold with it).
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(LARGE_BLOCK));
#endif
}

void Allocator::releaseFreePages() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

Allocator::Figures Allocator::figures() {
  Figures f;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  struct mallinfo2 mi = mallinfo2();
  f.inUse = mi.uordblks + mi.hblkhd;
  f.free = mi.fordblks;
  f.mapped = mi.hblkhd;
#endif
  return f;
}

long Allocator::residentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  if (!(statm >> size >> resident)) return 0;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace platform
