/*
 * Reports an uncaught error on standard output and ends with -1, by return or by std::exit.
 */
#include "core/Error.h"

#include <cstdio>
#include <cstdlib>

namespace pm {

int runEntry(const std::function<int()>& entry) {
  try {
    return entry();
  } catch (const std::exception& e) {
    std::printf("Error : %s\n", e.what());
    std::fflush(stdout);
    return -1;
  } catch (...) {
    // Thrown values not derived from std::exception have no what() to print.
    std::printf("Error : unknown error\n");
    std::fflush(stdout);
    return -1;
  }
}

void fatalError(const std::string& message) {
  std::printf("Error : %s\n", message.c_str());
  std::fflush(stdout);
  std::exit(-1);
}

}  // namespace pm
