/*
 * Turns a game-end message into a wire enum value and back. toWire and fromWire must agree on each
 * kind's arguments and their order: Progress carries option then progress, Confirm the option,
 * Disband nothing.
 */
#include "game/networking/GameEndAction.h"

#include "game/networking/WireArgs.h"

using namespace wireargs;
using K = GameEndActionKind;

GameEndAction GameEndAction::Progress(EndOption option, double progress) {
  GameEndAction a;
  a.kind = K::Progress;
  a.option = option;
  a.progress = progress;
  return a;
}
GameEndAction GameEndAction::Confirm(EndOption option) {
  GameEndAction a;
  a.kind = K::Confirm;
  a.option = option;
  return a;
}
GameEndAction GameEndAction::Disband() { return GameEndAction(); }

WireValue GameEndAction::toWire() const {
  std::vector<WireValue> args;
  if (kind == K::Progress) args = {plainEnum(option), WireValue::number(progress)};
  if (kind == K::Confirm) args = {plainEnum(option)};
  return WireValue::enumValue(pm::EnumTraits<K>::fullName, pm::enumName(kind), std::move(args));
}

std::optional<GameEndAction> GameEndAction::fromWire(const WireValue& v) {
  // The argument counts follow the order of the enum's constants: 2 for Progress, 1 for Confirm, 0
  // for Disband. Without a kind there is no action to build.
  auto k = kindOf<K>(v, {2, 1, 0});
  if (!k) return std::nullopt;
  switch (*k) {
    case K::Progress:
      return Progress(plainEnumOf(arg(v, 0), EndOption::Rematch), asFloat(arg(v, 1)));
    case K::Confirm:
      return Confirm(plainEnumOf(arg(v, 0), EndOption::Rematch));
    case K::Disband:
      return Disband();
  }
  return std::nullopt;
}
