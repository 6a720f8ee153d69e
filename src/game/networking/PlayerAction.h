#pragma once
// What a glurb of one machine did in a match, sent to the other machines inside PlayerAct:
// Move(x, y, left, right, jumpDown), Jump, Attack, SwapChar(index), Hit(character, source),
// Die(source), Score(score). Fields a constructor does not use stay at their defaults.
#include <cstdint>
#include <optional>
#include <string>

#include "core/Enum.h"
#include "game/networking/WireValue.h"

enum class PlayerActionKind { Move, Jump, Attack, SwapChar, Hit, Die, Score };
PM_ENUM(PlayerActionKind, "networking.PlayerAction", "Move", "Jump", "Attack", "SwapChar", "Hit", "Die", "Score");

class PlayerAction {
 public:
  PlayerActionKind kind = PlayerActionKind::Jump;
  double x = 0, y = 0;
  bool left = false, right = false, jumpDown = false;
  int32_t index = 0;      // SwapChar
  int32_t character = 0;  // Hit: the roster index the glurb goes on as
  int32_t source = 0;     // Hit, Die: the hitter's player slot, -2 for the GlurbRush swap
  int32_t score = 0;      // Score

  static PlayerAction Move(double x, double y, bool left, bool right, bool jumpDown);
  static PlayerAction Jump();
  static PlayerAction Attack();
  static PlayerAction SwapChar(int32_t index);
  static PlayerAction Hit(int32_t character, int32_t source);
  static PlayerAction Die(int32_t source);
  static PlayerAction Score(int32_t score);

  WireValue toWire() const;
  // From a value the decoder has checked against the registered kinds; nullopt for anything else.
  static std::optional<PlayerAction> fromWire(const WireValue& v);
  std::string toString() const { return toWire().toText(); }
  bool operator==(const PlayerAction&) const = default;
};
