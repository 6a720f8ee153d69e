#pragma once
// How a TextField sizes itself to its text: NONE keeps the width that was set; LEFT makes the width
// the laid-out text width, the text starting at the field's left edge. CENTER and RIGHT size like
// LEFT (the layer keeps the left edge).
#include "core/Enum.h"

namespace platform {

enum class TextFieldAutoSize { NONE, LEFT, CENTER, RIGHT };

}  // namespace platform

PM_ENUM(platform::TextFieldAutoSize, "platform.text.TextFieldAutoSize", "NONE", "LEFT", "CENTER", "RIGHT");
