/*
 * Each setter stores its value and its kind together; values of other kinds stay untouched.
 */
#include "game/GlurbArg.h"

PM_CLASS_DEF(GlurbArg, pm::Object, "GlurbArg")

void GlurbArg::setInt(int32_t value) {
  int_ = value;
  argType = "int";
}

void GlurbArg::setFloat(double value) {
  float_ = value;
  argType = "float";
}

void GlurbArg::setString(const std::string& value) {
  string = value;
  argType = "string";
}
