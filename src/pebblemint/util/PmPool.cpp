/*
 * Names the misused class on stderr, then aborts the process.
 */
#include "pebblemint/util/PmPool.h"

#include <cstdio>
#include <cstdlib>

void pmPoolUseAfterPut(const char* className) {
  std::fprintf(stderr, "pooled %s used after it was put back in its pool\n", className);
  std::fflush(stderr);
  std::abort();
}
