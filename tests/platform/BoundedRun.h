#pragma once
// boundedRun: runs a piece of a test in a child process with a wall-clock limit and (outside the
// sanitizer builds, whose shadow memory needs a large address space) an address-space limit, so
// a decoder that would allocate gigabytes or work for minutes fails the test quickly instead of
// stalling the machine. The child's result is its exit status: 0 when `body` returned true.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <functional>
#include <string>

#include "SanitizerBuild.h"

namespace testsupport {

// The sanitizers' shadow memory needs a large address space.
inline constexpr bool kLimitAddressSpace = !kAddressSanitized && !kThreadSanitized;

// "ok", or what went wrong ("timed out", "killed by signal N", "failed").
inline std::string boundedRun(const std::function<bool()>& body, unsigned seconds = 20,
                              unsigned long long maxBytes = 1ull << 30) {
  const pid_t pid = ::fork();
  if (pid < 0) return "cannot fork";
  if (pid == 0) {
    if (kLimitAddressSpace) {
      rlimit lim{maxBytes, maxBytes};
      ::setrlimit(RLIMIT_AS, &lim);
    }
    ::alarm(seconds);
    bool ok = false;
    try {
      ok = body();
    } catch (...) {
      ok = false;
    }
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status) == 0 ? "ok" : "failed";
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) return "timed out";
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "failed";
}

}  // namespace testsupport
