#pragma once
// Allocator: how the process's heap gives memory back to the system, and what it holds.
//
// The C library's allocator serves large requests from their own mappings, but by default it
// raises that size limit each time such a mapping is freed (up to 32 MB): after the first decoded
// music track is freed, the next ones come from the ordinary heap, and once freed their pages stay
// with the process. A long session (every stage's music decoded and freed in turn) then holds the
// largest tracks' worth of free pages for good. configure() fixes the limit, so every block of
// LARGE_BLOCK bytes or more is its own mapping and goes back to the system when freed;
// releaseFreePages() hands back the free pages inside the heap as well (called at each screen
// switch). Both do nothing where the C library has no such controls.
#include <cstddef>

namespace platform {

class Allocator {
 public:
  // Requests of this size and above get their own mapping.
  static constexpr size_t LARGE_BLOCK = 256 * 1024;

  struct Figures {
    size_t inUse = 0;   // bytes handed out and not yet freed (heap and own mappings)
    size_t free = 0;    // free bytes the heap keeps
    size_t mapped = 0;  // bytes in own mappings (part of inUse)
  };

  // Once, before the program allocates much (the application's configuration does it).
  static void configure();
  // Gives the heap's free pages back to the system (their addresses stay reserved).
  static void releaseFreePages();
  static Figures figures();
  // The process's resident memory in kilobytes (0 when it cannot be read).
  static long residentKilobytes();
};

}  // namespace platform
