/*
 * Builds the choices of the match set-up screens and converts them to and from wire values. The
 * kind decides which fields mean anything: the factory fills them, toWire writes them as
 * positional arguments, and fromWire reads those positions back into the same factory. No index is
 * checked against a list here.
 */
#include "game/networking/MenuAction.h"

#include "game/networking/WireArgs.h"

using namespace wireargs;
using MenuKind = MenuActionKind;

constexpr auto menuActionOf = withKind<MenuAction, MenuKind>;

MenuAction MenuAction::ModeSelect(std::optional<GameMode> mode) {
  MenuAction a = menuActionOf(MenuKind::ModeSelect);
  a.mode = mode;
  return a;
}
// A missing list is a value of its own here, not an empty one, and goes to intList as nullopt.
MenuAction MenuAction::ConfirmMode(GameMode mode, std::optional<std::vector<int32_t>> list) {
  MenuAction a = menuActionOf(MenuKind::ConfirmMode);
  a.mode = mode;
  a.list = std::move(list);
  return a;
}
MenuAction MenuAction::ModeCharacters(std::vector<int32_t> list) {
  MenuAction a = menuActionOf(MenuKind::ModeCharacters);
  a.list = std::move(list);
  return a;
}
MenuAction MenuAction::CharSelect(int32_t button) {
  MenuAction a = menuActionOf(MenuKind::CharSelect);
  a.button = button;
  return a;
}
MenuAction MenuAction::ConfirmChar(int32_t character, int32_t panel) {
  MenuAction a = menuActionOf(MenuKind::ConfirmChar);
  a.character = character;
  a.panel = panel;
  return a;
}
MenuAction MenuAction::StageSelect(int32_t entry) {
  MenuAction a = menuActionOf(MenuKind::StageSelect);
  a.entry = entry;
  return a;
}
MenuAction MenuAction::ConfirmStage(int32_t stage) {
  MenuAction a = menuActionOf(MenuKind::ConfirmStage);
  a.stage = stage;
  return a;
}
MenuAction MenuAction::Back() { return menuActionOf(MenuKind::Back); }

// The character actions (ModeCharacters, CharSelect, ConfirmChar) give false. A new kind gives
// false too until it is listed here.
bool MenuAction::hostOnly() const {
  return kind == MenuKind::ModeSelect || kind == MenuKind::ConfirmMode || kind == MenuKind::StageSelect ||
         kind == MenuKind::ConfirmStage || kind == MenuKind::Back;
}

WireValue MenuAction::toWire() const {
  std::vector<WireValue> args;
  switch (kind) {
    case MenuKind::ModeSelect:
      args = {mode ? plainEnum(*mode) : WireValue::null()};
      break;
    case MenuKind::ConfirmMode:
      args = {plainEnum(mode.value_or(GameMode::Elimination)), intList(list)};
      break;
    case MenuKind::ModeCharacters:
      // An absent list is replaced with an empty one before it goes out, unlike in ConfirmMode;
      // fromWire mirrors that with value_or.
      args = {intList(list ? list : std::optional<std::vector<int32_t>>(std::vector<int32_t>{}))};
      break;
    case MenuKind::CharSelect:
      args = {WireValue::integer(button)};
      break;
    case MenuKind::ConfirmChar:
      args = {WireValue::integer(character), WireValue::integer(panel)};
      break;
    case MenuKind::StageSelect:
      args = {WireValue::integer(entry)};
      break;
    case MenuKind::ConfirmStage:
      args = {WireValue::integer(stage)};
      break;
    case MenuKind::Back:
      break;
  }
  return WireValue::enumValue(pm::EnumTraits<MenuKind>::fullName, pm::enumName(kind), std::move(args));
}

std::optional<MenuAction> MenuAction::fromWire(const WireValue& v) {
  // Argument counts in enum order: ModeSelect 1, ConfirmMode 2, and so on to Back with 0. They
  // have to agree with what toWire writes for the same kind.
  auto k = kindOf<MenuKind>(v, {1, 2, 1, 1, 2, 1, 1, 0});
  if (!k) return std::nullopt;
  switch (*k) {
    case MenuKind::ModeSelect:
      // Null has to be caught before plainEnumOf, whose result is a GameMode: the back button
      // would otherwise arrive as a chosen mode.
      if (arg(v, 0).kind == WireValue::Kind::Null) return ModeSelect(std::nullopt);
      return ModeSelect(plainEnumOf(arg(v, 0), GameMode::Elimination));
    case MenuKind::ConfirmMode:
      return ConfirmMode(plainEnumOf(arg(v, 0), GameMode::Elimination), asIntList(arg(v, 1)));
    case MenuKind::ModeCharacters:
      return ModeCharacters(asIntList(arg(v, 0)).value_or(std::vector<int32_t>{}));
    case MenuKind::CharSelect:
      return CharSelect(asInt(arg(v, 0)));
    case MenuKind::ConfirmChar:
      return ConfirmChar(asInt(arg(v, 0)), asInt(arg(v, 1)));
    case MenuKind::StageSelect:
      return StageSelect(asInt(arg(v, 0)));
    case MenuKind::ConfirmStage:
      return ConfirmStage(asInt(arg(v, 0)));
    case MenuKind::Back:
      return Back();
  }
  return std::nullopt;
}
