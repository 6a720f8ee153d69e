#pragma once
// How a camera follows its target: the shape of the dead zone the target may move in without
// scrolling the view (see PmCamera::follow).
#include "core/Enum.h"

enum class PmCameraFollowStyle { LOCKON, PLATFORMER, TOPDOWN, TOPDOWN_TIGHT, SCREEN_BY_SCREEN, NO_DEAD_ZONE };
PM_ENUM(PmCameraFollowStyle, "pebblemint.PmCameraFollowStyle", "LOCKON", "PLATFORMER", "TOPDOWN", "TOPDOWN_TIGHT",
        "SCREEN_BY_SCREEN", "NO_DEAD_ZONE");
