#pragma once
// The entry every fuzz target defines (the libFuzzer convention):
//
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
//
// It hands the bytes to one reader of outside data through that reader's real entry point and
// returns 0. The reader's own error for bad input (pm::Error) is caught in the target: that is the
// expected answer. Anything else (a crash, a sanitizer report, another exception escaping, a
// hang, memory out of bounds) is a finding.
//
// A target may also define `extern "C" int LLVMFuzzerInitialize(int*, char***)` for one-time
// set-up. Built with clang and -fsanitize=fuzzer (scripts/fuzz.sh) the target is a libFuzzer
// program; built with the normal compiler it is linked with RegressionMain.cpp and replays files.
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

inline std::string text(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Silences the program's trace lines (readers trace what they skip) for the whole run.
void quietTraces();

}  // namespace fuzz
