#pragma once
// WinState: the answer of a win rule: the match goes on (None), ends in a draw (Tie), or is won
// (Win) by the listed glurbs, one or more, in slot order.
#include <vector>

#include "core/Enum.h"

class GlurbCharacter;

enum class WinStateKind { None, Tie, Win };
PM_ENUM(WinStateKind, "states.WinState", "None", "Tie", "Win");

struct WinState {
  WinStateKind kind = WinStateKind::None;
  // The winners (Win only); the match's groups keep them alive.
  std::vector<GlurbCharacter*> winners;

  static WinState None() { return {}; }
  static WinState Tie() { return {WinStateKind::Tie, {}}; }
  static WinState Win(std::vector<GlurbCharacter*> players) { return {WinStateKind::Win, std::move(players)}; }
};
