#pragma once
// A scripted input file for headless (and windowed) runs.
//
// One command per line; blank lines and lines starting with '#' are ignored; words are separated
// by blanks:
//   <frame> down <KEY>     press a key at the start of that frame (before its enter-frame)
//   <frame> up <KEY>       release it
//   <frame> quit           ask the application to close, like the window's close button
// <frame> counts from 1 (the first frame); <KEY> is an engine key name (A–Z, ZERO–NINE, F1–F12,
// NUMPADZERO–NUMPADNINE, SPACE, ENTER, ESCAPE, LEFT, RIGHT, UP, DOWN, SHIFT, CONTROL, ALT, …;
// any case). Commands of one frame run in file order. A malformed line raises a pm::Error naming
// the file and the line.
#include <SDL_scancode.h>

#include <string>
#include <vector>

namespace platform {

struct InputCommand {
  enum class Kind { KeyDown, KeyUp, Quit };
  int frame = 0;
  Kind kind = Kind::KeyDown;
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
};

class InputScript {
 public:
  static InputScript parse(const std::string& text, const std::string& fileName);
  static InputScript load(const std::string& path);

  // The commands of `frame`, in file order.
  std::vector<InputCommand> commandsAt(int frame) const;
  const std::vector<InputCommand>& commands() const { return commands_; }

 private:
  std::vector<InputCommand> commands_;  // sorted by frame, stable
};

}  // namespace platform
