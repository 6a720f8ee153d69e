#pragma once
// The outcome of writing a save slot.
#include "core/Enum.h"

enum class PmSaveStatus { SUCCESS, PENDING, ERROR };
PM_ENUM(PmSaveStatus, "pebblemint.util.PmSaveStatus", "SUCCESS", "PENDING", "ERROR");
