#include "game/networking/PlayerAction.h"

#include "game/networking/WireArgs.h"

using namespace wireargs;
using K = PlayerActionKind;

constexpr auto of = withKind<PlayerAction, K>;

PlayerAction PlayerAction::Move(double x, double y, bool left, bool right, bool jumpDown) {
  PlayerAction a = of(K::Move);
  a.x = x;
  a.y = y;
  a.left = left;
  a.right = right;
  a.jumpDown = jumpDown;
  return a;
}
PlayerAction PlayerAction::Jump() { return of(K::Jump); }
PlayerAction PlayerAction::Attack() { return of(K::Attack); }
PlayerAction PlayerAction::SwapChar(int32_t index) {
  PlayerAction a = of(K::SwapChar);
  a.index = index;
  return a;
}
PlayerAction PlayerAction::Hit(int32_t character, int32_t source) {
  PlayerAction a = of(K::Hit);
  a.character = character;
  a.source = source;
  return a;
}
PlayerAction PlayerAction::Die(int32_t source) {
  PlayerAction a = of(K::Die);
  a.source = source;
  return a;
}
PlayerAction PlayerAction::Score(int32_t score) {
  PlayerAction a = of(K::Score);
  a.score = score;
  return a;
}

WireValue PlayerAction::toWire() const {
  std::vector<WireValue> args;
  switch (kind) {
    case K::Move:
      args = {WireValue::number(x), WireValue::number(y), WireValue::boolean(left), WireValue::boolean(right),
              WireValue::boolean(jumpDown)};
      break;
    case K::Jump:
    case K::Attack:
      break;
    case K::SwapChar:
      args = {WireValue::integer(index)};
      break;
    case K::Hit:
      args = {WireValue::integer(character), WireValue::integer(source)};
      break;
    case K::Die:
      args = {WireValue::integer(source)};
      break;
    case K::Score:
      args = {WireValue::integer(score)};
      break;
  }
  return WireValue::enumValue(pm::EnumTraits<K>::fullName, pm::enumName(kind), std::move(args));
}

std::optional<PlayerAction> PlayerAction::fromWire(const WireValue& v) {
  auto k = kindOf<K>(v, {5, 0, 0, 1, 2, 1, 1});
  if (!k) return std::nullopt;
  switch (*k) {
    case K::Move:
      return Move(asFloat(arg(v, 0)), asFloat(arg(v, 1)), asBool(arg(v, 2)), asBool(arg(v, 3)), asBool(arg(v, 4)));
    case K::Jump:
      return Jump();
    case K::Attack:
      return Attack();
    case K::SwapChar:
      return SwapChar(asInt(arg(v, 0)));
    case K::Hit:
      return Hit(asInt(arg(v, 0)), asInt(arg(v, 1)));
    case K::Die:
      return Die(asInt(arg(v, 0)));
    case K::Score:
      return Score(asInt(arg(v, 0)));
  }
  return std::nullopt;
}
