/*
 * Builds the actions of a glurb and carries them to and from their wire form. Each factory sets
 * the kind and only the fields that kind uses; toWire writes those fields as positional arguments,
 * and fromWire reads them by the same positions and calls the factory again. A changed argument
 * therefore has to change in the factory, in toWire, and in both the count and the reading in
 * fromWire.
 */
#include "game/networking/PlayerAction.h"

#include "game/networking/WireArgs.h"

using namespace wireargs;
using PlayerKind = PlayerActionKind;

constexpr auto playerActionOf = withKind<PlayerAction, PlayerKind>;

PlayerAction PlayerAction::Move(double x, double y, bool left, bool right, bool jumpDown) {
  PlayerAction a = playerActionOf(PlayerKind::Move);
  a.x = x;
  a.y = y;
  a.left = left;
  a.right = right;
  a.jumpDown = jumpDown;
  return a;
}
PlayerAction PlayerAction::Jump() { return playerActionOf(PlayerKind::Jump); }
PlayerAction PlayerAction::Attack() { return playerActionOf(PlayerKind::Attack); }
// The index is stored as given, with no range check here or in fromWire.
PlayerAction PlayerAction::SwapChar(int32_t index) {
  PlayerAction a = playerActionOf(PlayerKind::SwapChar);
  a.index = index;
  return a;
}
PlayerAction PlayerAction::Hit(int32_t character, int32_t source) {
  PlayerAction a = playerActionOf(PlayerKind::Hit);
  a.character = character;
  a.source = source;
  return a;
}
PlayerAction PlayerAction::Die(int32_t source) {
  PlayerAction a = playerActionOf(PlayerKind::Die);
  a.source = source;
  return a;
}
PlayerAction PlayerAction::Score(int32_t score) {
  PlayerAction a = playerActionOf(PlayerKind::Score);
  a.score = score;
  return a;
}

// The kind travels by its name and the arguments by position alone: Hit(3, -2) becomes "Hit" with
// the integers 3 and -2.
WireValue PlayerAction::toWire() const {
  std::vector<WireValue> args;
  switch (kind) {
    case PlayerKind::Move:
      args = {WireValue::number(x), WireValue::number(y), WireValue::boolean(left), WireValue::boolean(right),
              WireValue::boolean(jumpDown)};
      break;
    // These kinds carry no data, so the argument list stays empty.
    case PlayerKind::Jump:
    case PlayerKind::Attack:
      break;
    case PlayerKind::SwapChar:
      args = {WireValue::integer(index)};
      break;
    case PlayerKind::Hit:
      args = {WireValue::integer(character), WireValue::integer(source)};
      break;
    case PlayerKind::Die:
      args = {WireValue::integer(source)};
      break;
    case PlayerKind::Score:
      args = {WireValue::integer(score)};
      break;
  }
  return WireValue::enumValue(pm::EnumTraits<PlayerKind>::fullName, pm::enumName(kind), std::move(args));
}

std::optional<PlayerAction> PlayerAction::fromWire(const WireValue& v) {
  // The argument counts stand in the order of the enumerators, Move 5 to Score 1; a kind inserted
  // in the enum needs its count at the same place.
  auto k = kindOf<PlayerKind>(v, {5, 0, 0, 1, 2, 1, 1});
  if (!k) return std::nullopt;
  switch (*k) {
    case PlayerKind::Move:
      return Move(asFloat(arg(v, 0)), asFloat(arg(v, 1)), asBool(arg(v, 2)), asBool(arg(v, 3)), asBool(arg(v, 4)));
    case PlayerKind::Jump:
      return Jump();
    case PlayerKind::Attack:
      return Attack();
    case PlayerKind::SwapChar:
      return SwapChar(asInt(arg(v, 0)));
    case PlayerKind::Hit:
      return Hit(asInt(arg(v, 0)), asInt(arg(v, 1)));
    case PlayerKind::Die:
      return Die(asInt(arg(v, 0)));
    case PlayerKind::Score:
      return Score(asInt(arg(v, 0)));
  }
  // Reached only by a kind that no case above handles.
  return std::nullopt;
}
