#pragma once
// GlurbInputButton: the eight logical buttons of a player, by constructor index: Up 0, Down 1,
// Left 2, Right 3, Jump 4, Attack 5, Swap 6, Start 7.
#include <string>

#include "core/Enum.h"

enum class GlurbInputButton { Up, Down, Left, Right, Jump, Attack, Swap, Start };
PM_ENUM(GlurbInputButton, "enums.GlurbInputButton", "Up", "Down", "Left", "Right", "Jump", "Attack", "Swap",
        "Start");

// The translation key of a button's name as the screens show it (the binding editor's rows and
// prompts, the game over's choices): its constructor name, except "Start button" for Start, since the
// key "Start" is the main menu's Start, which other languages say as a verb ("Jouer", "Empezar").
inline std::string glurbInputButtonNameKey(GlurbInputButton button) {
  return button == GlurbInputButton::Start ? std::string("Start button") : pm::enumName(button);
}
