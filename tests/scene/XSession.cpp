// x_session: runs a command on a virtual X server of its own (Xvfb), optionally under a window
// manager (openbox), for the end-to-end checks of windows: the server, and the manager once it
// manages the screen, are started as the platform tests start theirs (testsupport::XServer), and
// stopped when the command ends.
//
//   x_session WIDTHxHEIGHT none|openbox COMMAND [ARGS...]
//
// The command runs with DISPLAY naming the server; x_session exits with its exit code (128 + the
// signal when a signal ended it). When the server cannot run it prints "x_session: skipped: WHY"
// and exits 77 where a program is not installed (Xvfb, openbox), or "x_session: WHY" and exits 1
// where one failed to start; 2 on bad arguments.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/XServer.h"

using testsupport::XServer;

int main(int argc, char** argv) {
  int width = 0, height = 0;
  const std::string manager = argc > 2 ? argv[2] : "";
  if (argc < 4 || std::sscanf(argv[1], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0 ||
      (manager != "none" && manager != "openbox")) {
    std::fprintf(stderr, "usage: x_session WIDTHxHEIGHT none|openbox COMMAND [ARGS...]\n");
    return 2;
  }
  const XServer x(width, height, manager == "openbox" ? XServer::Manager::OPENBOX : XServer::Manager::NONE);
  if (!x.running()) {
    const bool missing = x.why().find("not installed") != std::string::npos;
    std::printf("x_session: %s%s\n", missing ? "skipped: " : "", x.why().c_str());
    return missing ? 77 : 1;
  }
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid < 0) {
    std::fprintf(stderr, "x_session: cannot start %s\n", argv[3]);
    return 1;
  }
  if (pid == 0) {
    setenv("DISPLAY", x.display().c_str(), 1);
    execvp(argv[3], argv + 3);
    std::fprintf(stderr, "x_session: cannot run %s\n", argv[3]);
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
