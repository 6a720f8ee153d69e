#pragma once
// A scripted input file for headless (and windowed) runs.
//
// One command per line; blank lines and lines starting with '#' are ignored; words are separated
// by blanks:
//   <frame> down <KEY>     press a key at the start of that frame (before its enter-frame)
//   <frame> up <KEY>       release it
//   <frame> quit           ask the application to close, like the window's close button
//   <frame> move <X> <Y>   move the mouse to window pixel (X, Y)
//   <frame> press [BUTTON] press a mouse button where the mouse is (left, middle or right; left
//                          when omitted)
//   <frame> release [BUTTON]
//   <frame> wheel <N>      turn the mouse wheel by N notches (positive: away from the player)
// <frame> counts from 1 (the first frame); <KEY> is an engine key name (A–Z, ZERO–NINE, F1–F12,
// NUMPADZERO–NUMPADNINE, SPACE, ENTER, ESCAPE, LEFT, RIGHT, UP, DOWN, SHIFT, CONTROL, ALT, …;
// any case). Commands of one frame run in file order. A malformed line raises a pm::Error naming
// the file and the line.
#include <SDL_scancode.h>

#include <string>
#include <vector>

namespace platform {

struct InputCommand {
  enum class Kind { KeyDown, KeyUp, Quit, MouseMove, MouseDown, MouseUp, MouseWheel };
  enum class Button { Left, Middle, Right };
  int frame = 0;
  Kind kind = Kind::KeyDown;
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  // Mouse commands: the window position of a move, the button of a press or release, the notches
  // of a wheel turn.
  double x = 0;
  double y = 0;
  Button button = Button::Left;
  int wheel = 0;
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
