/*
 * Turns the command line into a RunOptions value, or into an exit code when the program should
 * stop at once. fromCommandLine hands the arguments to parse, which walks them once from left to
 * right and passes numeric values through parseCount. Bad input at either level is raised as a
 * pm::Error, which fromCommandLine catches and prints with the usage text.
 */
#include "platform/app/RunOptions.h"

#include <algorithm>
#include <cstdio>

#include "core/Error.h"

namespace platform {

namespace {

// Accepts text only if the whole of it is a number from minimum to 1000000000. Text that is no
// number, or too large for a long, makes stol throw and is reported like any other bad value.
int parseCount(const std::string& text, const std::string& what, int minimum) {
  size_t used = 0;
  long v = 0;
  try {
    v = std::stol(text, &used);
  } catch (...) {
    used = 0;
  }
  // stol stops at the first character it cannot use: for "60x" used is 2 but the size is 3, so it
  // is refused. The upper bound also keeps the cast to int from overflowing.
  if (used == 0 || used != text.size() || v < minimum || v > 1000000000)
    throw pm::Error("bad " + what + " \"" + text + "\"");
  return int(v);
}

}  // namespace

const char* RunOptions::usage() {
  return "usage: glurbgame [options]\n"
         "  --headless               run with no window and no sound device, on a fixed 60 Hz clock\n"
         "  --pace N                 headless: at most N frames a second of real time (programs that\n"
         "                           talk to each other over the network)\n"
         "  --lockstep MINE,THEIRS[,THEIRS...]  headless: keep step with the programs whose lockstep\n"
         "                           files are THEIRS (its own is MINE), so that none runs ahead\n"
         "  --frames N               exit after N frames\n"
         "  --input FILE             play the scripted input FILE (key presses at given frames)\n"
         "  --screenshot FRAME:PATH  write a PNG of the stage as drawn at frame FRAME (repeatable)\n"
         "  --seed N                 seed the random sources with N, so that a run repeats exactly\n"
         "  --draw gl|software       draw frames with OpenGL or with the software rasteriser (default:\n"
         "                           in a window, OpenGL where its driver runs on a graphics processor,\n"
         "                           the rasteriser where the driver draws on the processor itself or\n"
         "                           there is no OpenGL; headless, the rasteriser; also GLURB_DRAW=...)\n"
         "  --help                   show this help\n";
}

RunOptions RunOptions::parse(const std::vector<std::string>& args, bool& help) {
  RunOptions o;
  help = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Steps i onto the option's value, so the loop does not read it again as an option; a still
    // refers to the option's own name for the message.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw pm::Error("option " + a + " needs a value");
      return args[++i];
    };
    if (a == "--help" || a == "-h") {
      // Parsing goes on, so a bad option after --help still raises an error.
      help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      o.frames = parseCount(value(), "frame count", 1);
    } else if (a == "--input") {
      o.inputFile = value();
    } else if (a == "--screenshot") {
      const std::string& v = value();
      // Split at the first colon, so the path may hold others: "10:a:b.png" gives frame 10 and
      // path "a:b.png".
      size_t colon = v.find(':');
      if (colon == std::string::npos || colon + 1 >= v.size())
        throw pm::Error("bad screenshot \"" + v + "\" (expected FRAME:PATH)");
      o.screenshots.push_back(Screenshot{parseCount(v.substr(0, colon), "screenshot frame", 1), v.substr(colon + 1)});
    } else if (a == "--draw") {
      const std::string& v = value();
      if (v == "gl") o.draw = DrawMode::GL;
      else if (v == "software") o.draw = DrawMode::SOFTWARE;
      else throw pm::Error("bad drawing \"" + v + "\" (expected gl or software)");
    } else if (a == "--pace") {
      o.pace = parseCount(value(), "pace", 1);
    } else if (a == "--lockstep") {
      const std::string& v = value();
      // Two or more file paths, none empty.
      std::vector<std::string> paths;
      // An empty piece is kept for the check below: "a,b," gives "a", "b" and "", and is refused.
      for (size_t from = 0;;) {
        size_t comma = v.find(',', from);
        paths.push_back(v.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
      }
      if (paths.size() < 2 || std::any_of(paths.begin(), paths.end(), [](const std::string& p) { return p.empty(); }))
        throw pm::Error("bad lockstep \"" + v + "\" (expected MINE,THEIRS[,THEIRS...]: file paths)");
      o.lockstepMine = paths.front();
      o.lockstepTheirs.assign(paths.begin() + 1, paths.end());
    } else if (a == "--seed") {
      // Zero is a seed like any other, as a missing one is nullopt.
      o.seed = parseCount(value(), "seed", 0);
    } else {
      throw pm::Error("unknown option \"" + a + "\"");
    }
  }
  // Checked after the loop, so the two options may come in either order.
  if (!o.lockstepMine.empty() && !o.headless) throw pm::Error("--lockstep needs --headless");
  return o;
}

std::optional<int> RunOptions::fromCommandLine(int argc, char** argv, const char* program, RunOptions& out) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool help = false;
  try {
    // When parse throws, out keeps what it held before.
    out = parse(args, help);
  } catch (const pm::Error& e) {
    std::fprintf(stderr, "%s: %s\n%s", program, e.what(), usage());
    return 2;
  }
  if (help) {
    std::printf("%s", usage());
    return 0;
  }
  return std::nullopt;
}

}  // namespace platform
