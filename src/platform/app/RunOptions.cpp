#include "platform/app/RunOptions.h"

#include <cstdio>

#include "core/Error.h"

namespace platform {

namespace {

int parseCount(const std::string& text, const std::string& what, int minimum) {
  size_t used = 0;
  long v = 0;
  try {
    v = std::stol(text, &used);
  } catch (...) {
    used = 0;
  }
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
         "  --lockstep MINE,THEIRS   headless: keep step with the program whose lockstep file is THEIRS\n"
         "                           (its own is MINE), so that neither runs ahead of the other\n"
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
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw pm::Error("option " + a + " needs a value");
      return args[++i];
    };
    if (a == "--help" || a == "-h") {
      help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      o.frames = parseCount(value(), "frame count", 1);
    } else if (a == "--input") {
      o.inputFile = value();
    } else if (a == "--screenshot") {
      const std::string& v = value();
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
      size_t comma = v.find(',');
      if (comma == std::string::npos || comma == 0 || comma + 1 >= v.size() || v.find(',', comma + 1) != std::string::npos)
        throw pm::Error("bad lockstep \"" + v + "\" (expected MINE,THEIRS: two file paths)");
      o.lockstepMine = v.substr(0, comma);
      o.lockstepTheirs = v.substr(comma + 1);
    } else if (a == "--seed") {
      o.seed = parseCount(value(), "seed", 0);
    } else {
      throw pm::Error("unknown option \"" + a + "\"");
    }
  }
  if (!o.lockstepMine.empty() && !o.headless) throw pm::Error("--lockstep needs --headless");
  return o;
}

std::optional<int> RunOptions::fromCommandLine(int argc, char** argv, const char* program, RunOptions& out) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool help = false;
  try {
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
