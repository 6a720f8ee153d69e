#include "game/networking/MenuAction.h"

#include "game/networking/WireArgs.h"

using namespace wireargs;
using K = MenuActionKind;

constexpr auto of = withKind<MenuAction, K>;

MenuAction MenuAction::ModeSelect(std::optional<GameMode> mode) {
  MenuAction a = of(K::ModeSelect);
  a.mode = mode;
  return a;
}
MenuAction MenuAction::ConfirmMode(GameMode mode, std::optional<std::vector<int32_t>> list) {
  MenuAction a = of(K::ConfirmMode);
  a.mode = mode;
  a.list = std::move(list);
  return a;
}
MenuAction MenuAction::ModeCharacters(std::vector<int32_t> list) {
  MenuAction a = of(K::ModeCharacters);
  a.list = std::move(list);
  return a;
}
MenuAction MenuAction::CharSelect(int32_t button) {
  MenuAction a = of(K::CharSelect);
  a.button = button;
  return a;
}
MenuAction MenuAction::ConfirmChar(int32_t character, int32_t panel) {
  MenuAction a = of(K::ConfirmChar);
  a.character = character;
  a.panel = panel;
  return a;
}
MenuAction MenuAction::StageSelect(int32_t entry) {
  MenuAction a = of(K::StageSelect);
  a.entry = entry;
  return a;
}
MenuAction MenuAction::ConfirmStage(int32_t stage) {
  MenuAction a = of(K::ConfirmStage);
  a.stage = stage;
  return a;
}
MenuAction MenuAction::Back() { return of(K::Back); }

bool MenuAction::hostOnly() const {
  return kind == K::ModeSelect || kind == K::ConfirmMode || kind == K::StageSelect || kind == K::ConfirmStage ||
         kind == K::Back;
}

WireValue MenuAction::toWire() const {
  std::vector<WireValue> args;
  switch (kind) {
    case K::ModeSelect:
      args = {mode ? plainEnum(*mode) : WireValue::null()};
      break;
    case K::ConfirmMode:
      args = {plainEnum(mode.value_or(GameMode::Elimination)), intList(list)};
      break;
    case K::ModeCharacters:
      args = {intList(list ? list : std::optional<std::vector<int32_t>>(std::vector<int32_t>{}))};
      break;
    case K::CharSelect:
      args = {WireValue::integer(button)};
      break;
    case K::ConfirmChar:
      args = {WireValue::integer(character), WireValue::integer(panel)};
      break;
    case K::StageSelect:
      args = {WireValue::integer(entry)};
      break;
    case K::ConfirmStage:
      args = {WireValue::integer(stage)};
      break;
    case K::Back:
      break;
  }
  return WireValue::enumValue(pm::EnumTraits<K>::fullName, pm::enumName(kind), std::move(args));
}

std::optional<MenuAction> MenuAction::fromWire(const WireValue& v) {
  auto k = kindOf<K>(v, {1, 2, 1, 1, 2, 1, 1, 0});
  if (!k) return std::nullopt;
  switch (*k) {
    case K::ModeSelect:
      if (arg(v, 0).kind == WireValue::Kind::Null) return ModeSelect(std::nullopt);
      return ModeSelect(plainEnumOf(arg(v, 0), GameMode::Elimination));
    case K::ConfirmMode:
      return ConfirmMode(plainEnumOf(arg(v, 0), GameMode::Elimination), asIntList(arg(v, 1)));
    case K::ModeCharacters:
      return ModeCharacters(asIntList(arg(v, 0)).value_or(std::vector<int32_t>{}));
    case K::CharSelect:
      return CharSelect(asInt(arg(v, 0)));
    case K::ConfirmChar:
      return ConfirmChar(asInt(arg(v, 0)), asInt(arg(v, 1)));
    case K::StageSelect:
      return StageSelect(asInt(arg(v, 0)));
    case K::ConfirmStage:
      return ConfirmStage(asInt(arg(v, 0)));
    case K::Back:
      return Back();
  }
  return std::nullopt;
}
