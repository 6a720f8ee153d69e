#pragma once
// The three choices of the game-over screen, an argument of the game-end messages.
#include "core/Enum.h"

enum class EndOption { Rematch, NewGame, Lobby };
PM_ENUM(EndOption, "networking.EndOption", "Rematch", "NewGame", "Lobby");
