#pragma once
// LogStyle: how one kind of debugger log entry is shown: the text put before it, its colour (six
// hexadecimal digits, red, green, blue), font size and style, a sound, whether it opens the console
// and a function to call. Five shared styles exist from start-up on: NORMAL, WARNING, ERROR,
// NOTICE and CONSOLE. An omitted (null) constructor argument takes the field's default.
#include <cstdint>
#include <optional>
#include <string>

#include "core/Callback.h"
#include "core/Object.h"

class LogStyle : public pm::Object {
  PM_CLASS(LogStyle)
 public:
  std::string prefix = "";
  std::string color = "FFFFFF";
  int32_t size = 12;
  bool bold = false;
  bool italic = false;
  bool underlined = false;
  // Asset id of the entry's sound; none when empty.
  std::optional<std::string> errorSound;
  bool openConsole = false;
  pm::Callback<void()> callbackFunction;

  void construct(std::optional<std::string> prefix = std::nullopt, std::optional<std::string> color = std::nullopt,
                 std::optional<int32_t> size = std::nullopt, std::optional<bool> bold = std::nullopt,
                 std::optional<bool> italic = std::nullopt, std::optional<bool> underlined = std::nullopt,
                 std::optional<std::string> errorSound = std::nullopt, std::optional<bool> openConsole = std::nullopt,
                 const pm::Callback<void()>& callbackFunction = nullptr);

  static pm::Ref<LogStyle> NORMAL;
  static pm::Ref<LogStyle> WARNING;
  static pm::Ref<LogStyle> ERROR;
  static pm::Ref<LogStyle> NOTICE;
  // Console echoes: the prefix is the character reference of ">" and a blank.
  static pm::Ref<LogStyle> CONSOLE;
};
