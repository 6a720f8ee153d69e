/*
 * Turns script text into a list of commands sorted by frame, and answers which commands belong to
 * a given frame. load reads the whole file and hands it to parse, which takes each line through
 * its frame number, its action word and the arguments of that action. Joystick lines go on to
 * parseJoystick, which borrows parse's number reader and error function. The first bad line
 * throws, so a caller gets a whole script or none. The sort that ends parse is what the binary
 * search in commandsAt relies on.
 */
#include "platform/app/InputScript.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/Error.h"
#include "platform/app/KeyMap.h"

namespace platform {

namespace {

// The words after "joy" into a joystick command.
template <class Number, class Fail>
void parseJoystick(InputCommand& c, std::istringstream& words, Number&& number, Fail&& fail) {
  using Joy = InputCommand::Joy;
  // number and fail come from parse and work on the same word stream and line number. fail has to
  // throw: the code after each call goes on as if the value were good.
  c.kind = InputCommand::Kind::Joystick;
  std::string what;
  if (!(words >> what)) fail("missing joystick action (add, remove, down, up, axis, hat or ball)");
  auto decimal = [&](const char* name, double lo, double hi) {
    std::string word;
    if (!(words >> word)) fail(std::string("missing ") + name);
    size_t n = 0;
    double v = 0;
    try {
      // stod throws for text that is no number or is out of range. Setting n to 0 then fails the
      // length test below, since a word read with >> is never empty. "0.5x" fails there too: n is
      // 3, the word has 4 characters.
      v = std::stod(word, &n);
    } catch (...) {
      n = 0;
    }
    // The range test is negated so that "nan" is refused: it parses in full, but compares false
    // with both bounds.
    if (n != word.size() || !(v >= lo && v <= hi)) fail(std::string("bad ") + name + " \"" + word + "\"");
    return v;
  };
  if (what == "add") c.joy = Joy::Add;
  else if (what == "remove") c.joy = Joy::Remove;
  else if (what == "down") c.joy = Joy::Down;
  else if (what == "up") c.joy = Joy::Up;
  else if (what == "axis") c.joy = Joy::Axis;
  else if (what == "hat") c.joy = Joy::Hat;
  else if (what == "ball") c.joy = Joy::Ball;
  else fail("unknown joystick action \"" + what + "\" (add, remove, down, up, axis, hat or ball)");
  c.device = int(number("joystick number", 0, 63));
  switch (c.joy) {
    case Joy::Add: {
      std::string model;
      // The model is optional. Without it c.id keeps its default 0, the code of "xinput".
      if (!(words >> model)) break;
      static const char* const names[] = {"xinput", "unknown", "ps4", "ouya", "mayflash", "wii"};
      c.id = -1;
      // A name's place in the list is its model code, so "ps4" and "2" both give 2. An id still at
      // -1 means that nothing matched.
      for (int i = 0; i < 6; ++i)
        if (model == names[i] || model == std::to_string(i)) c.id = i;
      if (c.id < 0) fail("unknown joystick model \"" + model + "\"");
      break;
    }
    case Joy::Remove: break;
    case Joy::Down:
    case Joy::Up: c.id = int(number("joystick button", 0, 255)); break;
    case Joy::Axis:
      c.id = int(number("joystick axis", 0, 63));
      c.x = decimal("axis value", -1, 1);
      break;
    case Joy::Hat:
      c.x = double(number("hat x", -1, 1));
      c.y = double(number("hat y", -1, 1));
      break;
    case Joy::Ball:
      c.x = double(number("ball x", -1000, 1000));
      c.y = double(number("ball y", -1000, 1000));
      break;
  }
}

}  // namespace

InputScript InputScript::parse(const std::string& text, const std::string& fileName) {
  InputScript s;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  // lineNo is captured by reference, so the message names the line being read when the error
  // occurs.
  auto fail = [&](const std::string& why) {
    throw pm::Error("Input file \"" + fileName + "\" line " + std::to_string(lineNo) + ": " + why);
  };
  while (std::getline(in, line)) {
    ++lineNo;
    std::istringstream words(line);
    std::string frameText, action, key, extra;
    // A blank line has no first word. Blanks may stand before the '#', but a '#' after a command
    // is read as one more word of it.
    if (!(words >> frameText) || frameText[0] == '#') continue;
    // A whole number between lo and hi as the next word.
    auto number = [&](const char* what, long lo, long hi) {
      std::string word;
      if (!(words >> word)) fail(std::string("missing ") + what);
      size_t n = 0;
      long v = 0;
      try {
        v = std::stol(word, &n);
      } catch (...) {
        n = 0;
      }
      if (n != word.size() || v < lo || v > hi) fail(std::string("bad ") + what + " \"" + word + "\"");
      return v;
    };
    size_t used = 0;
    long frame = 0;
    try {
      frame = std::stol(frameText, &used);
    } catch (...) {
      used = 0;
    }
    // As in number, the whole word must be used up. The upper bound also keeps the cast to int
    // below from overflowing.
    if (used != frameText.size() || frame < 1 || frame > 100000000) fail("bad frame number \"" + frameText + "\"");
    if (!(words >> action)) fail("missing action (down, up, quit, move, press, release, wheel, joy, wait, signal, screenshot, until or jump)");
    InputCommand c;
    c.frame = int(frame);
    if (action == "quit") {
      c.kind = InputCommand::Kind::Quit;
    } else if (action == "down" || action == "up") {
      c.kind = action == "down" ? InputCommand::Kind::KeyDown : InputCommand::Kind::KeyUp;
      if (!(words >> key)) fail("missing key name");
      auto sc = KeyMap::scancodeOfName(key);
      if (!sc) fail("unknown key \"" + key + "\"");
      c.scancode = *sc;
    } else if (action == "move") {
      c.kind = InputCommand::Kind::MouseMove;
      c.x = number("x position", -100000, 100000);
      c.y = number("y position", -100000, 100000);
    } else if (action == "press" || action == "release") {
      c.kind = action == "press" ? InputCommand::Kind::MouseDown : InputCommand::Kind::MouseUp;
      std::string button;
      // With no button word, c.button keeps its default, Left.
      if (words >> button) {
        if (button == "left") c.button = InputCommand::Button::Left;
        else if (button == "middle") c.button = InputCommand::Button::Middle;
        else if (button == "right") c.button = InputCommand::Button::Right;
        else fail("unknown mouse button \"" + button + "\" (left, middle or right)");
      }
    } else if (action == "wheel") {
      c.kind = InputCommand::Kind::MouseWheel;
      c.wheel = int(number("wheel notches", -1000, 1000));
    } else if (action == "joy") {
      parseJoystick(c, words, number, fail);
    } else if (action == "wait" || action == "signal" || action == "screenshot") {
      c.kind = action == "wait"     ? InputCommand::Kind::Wait
               : action == "signal" ? InputCommand::Kind::Signal
                                    : InputCommand::Kind::Screenshot;
      if (!(words >> c.path)) fail("missing file path");
    } else if (action == "until" || action == "jump") {
      c.kind = action == "until" ? InputCommand::Kind::Until : InputCommand::Kind::Jump;
      if (c.kind == InputCommand::Kind::Jump) {
        c.to = int(number("jump frame", 1, 100000000));
        if (c.to <= c.frame) fail("a jump goes to a later frame than its own");
      }
      // Takes the rest of the line, blanks included, then trims both ends. The '\r' of a Windows
      // line ending is trimmed as well, because getline splits only at '\n'. With "5 until  net
      // ready" the text becomes "net ready". If the line ends at the action word, the path stays
      // empty and the check below fails.
      std::getline(words, c.path);
      const size_t first = c.path.find_first_not_of(" \t\r");
      const size_t last = c.path.find_last_not_of(" \t\r");
      if (first == std::string::npos) fail("missing trace text");
      c.path = c.path.substr(first, last - first + 1);
    } else {
      fail("unknown action \"" + action + "\" (down, up, quit, move, press, release, wheel, joy, wait, signal, screenshot, until or jump)");
    }
    // Refuses leftover words, such as the second half of a path with a blank in it. After until
    // and jump the stream is already used up, so this finds nothing.
    if (words >> extra) fail("unexpected \"" + extra + "\"");
    s.commands_.push_back(c);
  }
  // Lines may come in any frame order in the file. A stable sort keeps the file order within a
  // frame, so a press followed by a release stays that way round.
  std::stable_sort(s.commands_.begin(), s.commands_.end(),
                   [](const InputCommand& a, const InputCommand& b) { return a.frame < b.frame; });
  return s;
}

InputScript InputScript::load(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw pm::Error("Cannot read input file \"" + path + "\"");
  std::ostringstream ss;
  // An empty file adds no characters, which gives an empty script and no error.
  ss << f.rdbuf();
  return parse(ss.str(), path);
}

std::vector<InputCommand> InputScript::commandsAt(int frame) const {
  std::vector<InputCommand> out;
  // Finds the first command whose frame is not below the one asked for. With frames 1, 5, 5, 9,
  // asking for 5 starts at the second entry and stops at 9; asking for 6 lands on 9 and returns an
  // empty list.
  auto lo = std::lower_bound(commands_.begin(), commands_.end(), frame,
                             [](const InputCommand& c, int f) { return c.frame < f; });
  for (auto it = lo; it != commands_.end() && it->frame == frame; ++it) out.push_back(*it);
  return out;
}

}  // namespace platform
