/*
 * Formats device id numbers as hexadecimal text, so 0x2A becomes 002A.
 */
#include "game/glurbInput/GlurbPad.h"

#include <cstdio>

PM_CLASS_DEF(GlurbPad, pm::Object, "glurbInput.GlurbPad")

std::string GlurbPad::hex4(int value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(value));
  return buf;
}
