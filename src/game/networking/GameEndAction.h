/*
 * Carries one message as a kind plus the fields of all kinds. The factories leave the fields a
 * kind does not use at their defaults, so two Confirm messages with the same option compare equal.
 */
#pragma once
// The game-over screen's messages, sent inside GameEndAct: Progress(option, progress 0..1),
// Confirm(option), Disband.
#include <optional>
#include <string>

#include "core/Enum.h"
#include "game/networking/EndOption.h"
#include "game/networking/WireValue.h"

// The same order is used by the names below and by fromWire's list of argument counts.
enum class GameEndActionKind { Progress, Confirm, Disband };
PM_ENUM(GameEndActionKind, "networking.GameEndAction", "Progress", "Confirm", "Disband");

class GameEndAction {
 public:
  GameEndActionKind kind = GameEndActionKind::Disband;
  EndOption option = EndOption::Rematch;
  double progress = 0;

  static GameEndAction Progress(EndOption option, double progress);
  static GameEndAction Confirm(EndOption option);
  static GameEndAction Disband();

  WireValue toWire() const;
  static std::optional<GameEndAction> fromWire(const WireValue& v);
  std::string toString() const { return toWire().toText(); }
  bool operator==(const GameEndAction&) const = default;
};
