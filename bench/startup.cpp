// The time to the first frame: the real program started as a child process, run for one frame and
// ended, measured by the CPU time the child used (user + system, from wait4, so every thread
// counts) and by its wall time. Headless (`--headless --frames 1`) and in a window (`--frames 1`
// under an X server of the benchmark's own: Xvfb on a display number it picks itself, ended with the
// benchmark).
//
//   BM_FirstFrame/<0 headless, 1 window>              the program beside the benchmark
//   BM_FirstFrameAgainstBaseline/<0 headless, 1 window> the same and GLURB_BENCH_BASELINE (the path
//       of another build's glurbgame, its assets beside it), taken turn about in each iteration:
//       "ratio" is this program's CPU over the baseline's (run with --benchmark_repetitions for
//       its spread)
//
// The benchmark's time is the child's CPU time (manual time); "wall_ms" its wall time. Each child
// gets a user data folder of its own (fresh: the default options) and no sound device. The
// program is found beside the benchmark (build/glurbgame), or at GLURB_BENCH_PROGRAM. For a quiet
// core, pin the benchmark with taskset: the children keep its CPU set.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ChildRun {
  bool ok = false;
  double cpuSeconds = 0;
  double wallSeconds = 0;
  std::string error;
};

std::string programPath() {
  if (const char* p = std::getenv("GLURB_BENCH_PROGRAM"); p && *p) return p;
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return (self.parent_path().parent_path() / "glurbgame").string();
}

std::string baselinePath() {
  const char* p = std::getenv("GLURB_BENCH_BASELINE");
  return p ? p : "";
}

double seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

// An X server of the benchmark's own, started at the first windowed run and ended at exit.
class OwnXServer {
 public:
  ~OwnXServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // The display name (":N"), or "" when no server could be started (error set).
  const std::string& display(std::string& error) {
    if (!started_) start();
    error = error_;
    return display_;
  }

 private:
  void start() {
    started_ = true;
    int fds[2];
    if (::pipe(fds) != 0) {
      error_ = "no pipe for Xvfb";
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      const int devnull = ::open("/dev/null", O_RDWR);
      ::dup2(devnull, 0);
      ::dup2(devnull, 1);
      ::dup2(devnull, 2);
      const std::string fd = std::to_string(fds[1]);
      // -displayfd: the server takes the first free display number and writes it to the pipe.
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (pid_ < 0 || number.empty()) {
      error_ = "Xvfb did not start (is it installed?)";
      return;
    }
    display_ = ":" + number;
  }

  bool started_ = false;
  pid_t pid_ = -1;
  std::string display_;
  std::string error_;
};

OwnXServer& xServer() {
  static OwnXServer server;
  return server;
}

// Runs the program for one frame in a fresh user data folder; headless or in a window on `display`.
ChildRun runOnce(const std::string& program, bool window, const std::string& display) {
  ChildRun run;
  char dataDir[] = "/tmp/bench_startup_XXXXXX";
  if (!::mkdtemp(dataDir)) {
    run.error = "no temporary folder";
    return run;
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int devnull = ::open("/dev/null", O_RDWR);
    ::dup2(devnull, 1);
    ::dup2(devnull, 2);
    ::setenv("XDG_DATA_HOME", dataDir, 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::unsetenv("GLURB_DRAW");
    if (window) {
      ::unsetenv("SDL_VIDEODRIVER");
      ::setenv("DISPLAY", display.c_str(), 1);
      ::execl(program.c_str(), program.c_str(), "--frames", "1", static_cast<char*>(nullptr));
    } else {
      ::execl(program.c_str(), program.c_str(), "--headless", "--frames", "1", static_cast<char*>(nullptr));
    }
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  const bool waited = pid > 0 && ::wait4(pid, &status, 0, &usage) == pid;
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::error_code ec;
  fs::remove_all(dataDir, ec);
  if (!waited) {
    run.error = "could not start " + program;
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    run.error = program + " ended with status " + std::to_string(status);
  } else {
    run.ok = true;
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  }
  return run;
}

// The display for a windowed run, or "" with the benchmark skipped.
bool displayFor(benchmark::State& state, bool window, std::string& display) {
  if (!window) return true;
  std::string error;
  display = xServer().display(error);
  if (display.empty()) state.SkipWithError(error.c_str());
  return !display.empty();
}

void BM_FirstFrame(benchmark::State& state) {
  const bool window = state.range(0) == 1;
  const std::string program = programPath();
  std::string display;
  if (!displayFor(state, window, display)) return;
  double wall = 0;
  for (auto _ : state) {
    ChildRun run = runOnce(program, window, display);
    if (!run.ok) {
      state.SkipWithError(run.error.c_str());
      return;
    }
    state.SetIterationTime(run.cpuSeconds);
    wall += run.wallSeconds;
  }
  state.counters["wall_ms"] = benchmark::Counter(wall * 1000, benchmark::Counter::kAvgIterations);
  state.SetLabel(window ? "window " + display : "headless");
}
BENCHMARK(BM_FirstFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FirstFrameAgainstBaseline(benchmark::State& state) {
  const bool window = state.range(0) == 1;
  const std::string program = programPath(), baseline = baselinePath();
  if (baseline.empty()) {
    state.SkipWithError("GLURB_BENCH_BASELINE names no program");
    return;
  }
  std::string display;
  if (!displayFor(state, window, display)) return;
  double cpu = 0, baseCpu = 0, wall = 0, baseWall = 0;
  int i = 0;
  for (auto _ : state) {
    // Turn about, each starting every other iteration: neither always runs on a warmer cache.
    ChildRun first = runOnce(i % 2 ? program : baseline, window, display);
    ChildRun second = runOnce(i % 2 ? baseline : program, window, display);
    const ChildRun& mine = i % 2 ? first : second;
    const ChildRun& base = i % 2 ? second : first;
    ++i;
    if (!mine.ok || !base.ok) {
      state.SkipWithError((mine.ok ? base.error : mine.error).c_str());
      return;
    }
    state.SetIterationTime(mine.cpuSeconds);
    cpu += mine.cpuSeconds;
    baseCpu += base.cpuSeconds;
    wall += mine.wallSeconds;
    baseWall += base.wallSeconds;
  }
  state.counters["wall_ms"] = benchmark::Counter(wall * 1000, benchmark::Counter::kAvgIterations);
  state.counters["baseline_cpu_ms"] = benchmark::Counter(baseCpu * 1000, benchmark::Counter::kAvgIterations);
  state.counters["baseline_wall_ms"] = benchmark::Counter(baseWall * 1000, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = baseCpu > 0 ? cpu / baseCpu : 0;
  state.SetLabel(window ? "window " + display : "headless");
}
BENCHMARK(BM_FirstFrameAgainstBaseline)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
