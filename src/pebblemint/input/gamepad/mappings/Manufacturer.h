#pragma once
// Manufacturer: the vendor of the platform's input back end, for a mapping's `manufacturer` field.
// Nothing sets or reads it.
#include "core/Enum.h"

enum class Manufacturer { GooglePepper, AdobeWindows, Unknown };
PM_ENUM(Manufacturer, "pebblemint.input.gamepad.mappings.Manufacturer", "GooglePepper", "AdobeWindows", "Unknown");
