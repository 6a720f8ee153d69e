// glurbgame: the program's entry.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/Error.h"

int main(int argc, char** argv) {
  return pm::runEntry([&]() -> int {
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
      if (std::strcmp(argv[i], "--headless") == 0) headless = true;
      else if (std::strcmp(argv[i], "--help") == 0) {
        std::printf("usage: glurbgame [--headless]\n");
        return 0;
      }
    }
    (void)headless;
    return 0;
  });
}
