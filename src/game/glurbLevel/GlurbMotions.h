#pragma once
// GlurbMotions: makes stage motions from `motion` elements. The `type` attribute (required, exact
// case) picks a maker from a registry by name; a type that names no maker makes no motion and is
// not reported. A motion whose element has an `active` attribute other than exactly "true" begins
// stopped.
#include <functional>
#include <map>
#include <string>

#include "core/Ref.h"
#include "game/glurbLevel/GlurbMotion.h"
#include "platform/xml/XmlNode.h"

class GlurbMotions {
 public:
  using Maker = std::function<pm::Ref<GlurbMotion>(const platform::XmlNode& element)>;

  static pm::Ref<GlurbMotion> parseMotion(const platform::XmlNode& element);
  // Adds a maker under a type name; a name taken already raises pm::Error.
  static void registerMotion(const std::string& type, Maker maker);
  static bool hasMotion(const std::string& type);

 private:
  static std::map<std::string, Maker>& registry();
};
