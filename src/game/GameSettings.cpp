#include "game/GameSettings.h"

PM_CLASS_DEF(GameSettings, pm::Object, "GameSettings")
