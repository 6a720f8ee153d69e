#pragma once
// InputButtons: the button a player's menu cursor presses a widget with (jump, attack, swap or
// start); a widget given none treats it as JumpButton.
#include "core/Enum.h"

enum class InputButtons { JumpButton, AttackButton, SwapButton, StartButton };
PM_ENUM(InputButtons, "glurbInput.InputButtons", "JumpButton", "AttackButton", "SwapButton", "StartButton");
