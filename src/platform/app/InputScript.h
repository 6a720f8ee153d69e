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
//   <frame> joy add <DEV> [MODEL]      connect scripted joystick DEV (0-63); MODEL is a model code
//                                      (0-5) or xinput, unknown, ps4, ouya, mayflash, wii (xinput)
//   <frame> joy remove <DEV>           disconnect it
//   <frame> joy down <DEV> <BUTTON>    press button BUTTON (0-255); `joy up` releases it
//   <frame> joy axis <DEV> <AXIS> <V>  move axis AXIS (0-63) to V (-1 to 1)
//   <frame> joy hat <DEV> <X> <Y>      move the hat to X, Y (each -1, 0 or 1; Y -1 is up)
//   <frame> joy ball <DEV> <DX> <DY>   roll the ball by DX, DY
//   <frame> wait <PATH>      hold the program before that frame until the file PATH exists (no
//                            frame runs meanwhile; its threads do), then 50 ms more; at most 2 min
//   <frame> signal <PATH>    create the empty file PATH (another program's `wait` goes on)
//   <frame> screenshot <PATH> save the frame (after drawing) to PATH, a PNG
//   <frame> until <TEXT>     hold the script (not the program: frames run, the script's keys stay
//                            as they are) before that frame until a trace line containing TEXT
//                            (the rest of the line, blanks included) has been traced; each `until`
//                            takes the first such line after the one the previous `until` took, so
//                            a text traced again and again is met once per `until`. What follows
//                            then runs the same number of frames after that line in every run
//                            (a screen that opened after a network exchange is photographed at the
//                            same point of its animation)
//   <frame> jump <TO> <TEXT> from that frame on, the first trace line containing TEXT (after the
//                            one the last `until` or `jump` took) moves the script to frame TO (a
//                            later frame): TO's commands run in the frame after the line's, and
//                            the commands of the frames in between never run (a key they would
//                            have released stays down: release it at TO). A script that reaches
//                            TO first drops the jump. Keys repeated until a state shows (a match
//                            played until it is over) thus stop there, and what follows runs the
//                            same number of frames after that state in every run
// Two programs that talk over the network thus meet at the waits whatever their speeds, and their
// frames stay the same from run to run. Paths have no blanks.
// A joystick used before `joy add` is connected as model 0 first.
// <frame> counts from 1 (the first frame); <KEY> is an engine key name (A–Z, ZERO–NINE, F1–F12,
// NUMPADZERO–NUMPADNINE, SPACE, ENTER, ESCAPE, LEFT, RIGHT, UP, DOWN, SHIFT, CONTROL, ALT, …;
// any case). Commands of one frame run in file order. A malformed line raises a pm::Error naming
// the file and the line.
#include <SDL_scancode.h>

#include <string>
#include <vector>

namespace platform {

struct InputCommand {
  enum class Kind { KeyDown, KeyUp, Quit, MouseMove, MouseDown, MouseUp, MouseWheel, Joystick, Wait, Signal, Screenshot, Until, Jump };
  enum class Joy { Add, Remove, Down, Up, Axis, Hat, Ball };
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
  // Joystick commands: what happens, to which device; `id` is the button, axis index or model
  // code; x and y the axis value, hat position or ball motion.
  Joy joy = Joy::Add;
  int device = 0;
  int id = 0;
  // wait, signal, screenshot: the file; until, jump: the text.
  std::string path;
  // jump: the frame the script moves to.
  int to = 0;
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
