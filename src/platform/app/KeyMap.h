#pragma once
// Translation of physical keys to the engine's key codes and character codes.
//
// - keyCode: the engine's code of the physical key (letters 65–90, digits 48–57, F1–F12 112–123,
//   keypad digits 96–105, and the named keys: PAGEUP 33 … PRINTSCREEN 301). Keys outside the
//   engine's list get 0.
// - charCode: the unshifted character the key types, the same on key-down and key-up whatever the
//   modifiers (a letter key always carries its lower-case letter, also with Control held); Enter,
//   Tab and Backspace carry 13, 9 and 8; keypad keys carry their character ('0'–'9', '-', '+',
//   '.', '*'); keys that type nothing (arrows, function keys, modifiers, Escape, Delete) carry 0.
#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct KeyInfo {
  int keyCode = 0;
  int charCode = 0;
};

class KeyMap {
 public:
  // A key event from the window system: physical key and the layout's key symbol.
  static KeyInfo translate(SDL_Scancode scancode, SDL_Keycode sym);
  // The same for a physical key alone (headless runs: a US layout).
  static KeyInfo translate(SDL_Scancode scancode) { return translate(scancode, SDLK_UNKNOWN); }
  // The physical key of an engine key name ("A", "SPACE", "NUMPADZERO", any case); nullopt for an
  // unknown name.
  static std::optional<SDL_Scancode> scancodeOfName(const std::string& name);
  // Every engine key name with its physical key, in the engine's declaration order.
  struct NamedKey {
    const char* name;
    SDL_Scancode scancode;
  };
  static const std::vector<NamedKey>& namedKeys();
};

}  // namespace platform
