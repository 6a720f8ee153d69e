#pragma once
// A choice on a match set-up screen, sent inside MenuAct: ModeSelect(mode or null: the back
// button), ConfirmMode(mode, list or null), ModeCharacters(list), CharSelect(button), ConfirmChar(character, panel),
// StageSelect(entry), ConfirmStage(stage), Back. The indices come from another machine: the
// screens check them against their own lists before use (`inRange`).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Enum.h"
#include "game/enums/GameMode.h"
#include "game/networking/WireValue.h"

enum class MenuActionKind { ModeSelect, ConfirmMode, ModeCharacters, CharSelect, ConfirmChar, StageSelect, ConfirmStage, Back };
PM_ENUM(MenuActionKind, "networking.MenuAction", "ModeSelect", "ConfirmMode", "ModeCharacters", "CharSelect",
        "ConfirmChar", "StageSelect", "ConfirmStage", "Back");

class MenuAction {
 public:
  MenuActionKind kind = MenuActionKind::Back;
  std::optional<GameMode> mode;             // ModeSelect (null: the back button), ConfirmMode
  std::optional<std::vector<int32_t>> list;  // ConfirmMode (may be null), ModeCharacters
  int32_t button = 0;                        // CharSelect
  int32_t character = 0, panel = 0;          // ConfirmChar
  int32_t entry = 0;                         // StageSelect (-1: the back button)
  int32_t stage = 0;                         // ConfirmStage

  static MenuAction ModeSelect(std::optional<GameMode> mode);
  static MenuAction ConfirmMode(GameMode mode, std::optional<std::vector<int32_t>> list);
  static MenuAction ModeCharacters(std::vector<int32_t> list);
  static MenuAction CharSelect(int32_t button);
  static MenuAction ConfirmChar(int32_t character, int32_t panel);
  static MenuAction StageSelect(int32_t entry);
  static MenuAction ConfirmStage(int32_t stage);
  static MenuAction Back();

  // Whether only the host may send this action (the mode and stage choices and Back): a client
  // ignores them from any other machine.
  bool hostOnly() const;
  // Whether `value` is a valid index into a list of `size` entries.
  static bool inRange(int32_t value, size_t size) { return value >= 0 && static_cast<size_t>(value) < size; }

  WireValue toWire() const;
  static std::optional<MenuAction> fromWire(const WireValue& v);
  std::string toString() const { return toWire().toText(); }
  bool operator==(const MenuAction&) const = default;
};
