#pragma once
// How the program runs: windowed or headless, how many frames, scripted input, screenshots.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct Screenshot {
  int frame = 0;  // counted from 1
  std::string path;
};

// How frames are drawn: AUTO draws a window's frames with GL (the rasteriser where no GL context
// can be had) and headless frames with the rasteriser; the others force one way.
enum class DrawMode { AUTO, SOFTWARE, GL };

struct RunOptions {
  // No display and no sound device; every frame is one 1/60 s step of a fixed clock.
  bool headless = false;
  // Headless: at most this many frames a second of real time (0: as fast as possible). Two headless
  // programs that talk over the network then keep step with each other.
  int pace = 0;
  // Headless: the files through which this program and the others keep step frame by frame (see
  // Lockstep): its own and the others' (one or more); all empty when it runs alone.
  std::string lockstepMine;
  std::vector<std::string> lockstepTheirs;
  // Exit (code 0) after this many frames; 0 = run until closed.
  int frames = 0;
  // Scripted input file ("" = none).
  std::string inputFile;
  std::vector<Screenshot> screenshots;
  // Seeds the program's random sources, so that a run can be repeated exactly (nullopt: seeded
  // from the clock).
  std::optional<int> seed;
  // --draw gl|software; AUTO when not given (the environment variable GLURB_DRAW may name one).
  DrawMode draw = DrawMode::AUTO;

  // Parses the command line (argv[0] excluded). Unknown options and bad values raise a pm::Error
  // with a message for the user. `help` is set by --help.
  static RunOptions parse(const std::vector<std::string>& args, bool& help);
  static const char* usage();
  // Reads a program's command line into `out`. Returns an exit code when the program should stop
  // at once: 0 after printing the usage for --help, 2 after printing the error and the usage for a
  // bad option (on standard error, prefixed with `program`); nullopt to go on running.
  static std::optional<int> fromCommandLine(int argc, char** argv, const char* program, RunOptions& out);
};

}  // namespace platform
