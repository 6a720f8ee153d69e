#pragma once
// GlurbEffects: makes stage sprite effects from `effect` elements, picking a maker by the required
// `type` attribute from a registry. An unknown type writes "Invalid effect type" and makes none.
#include <functional>
#include <map>
#include <string>

#include "core/Ref.h"
#include "game/glurbLevel/GlurbEffect.h"
#include "platform/xml/XmlNode.h"

class GlurbEffects {
 public:
  using Maker = std::function<pm::Ref<GlurbEffect>(const platform::XmlNode& element)>;

  static pm::Ref<GlurbEffect> parseEffect(const platform::XmlNode& element);
  // Adds a maker under a type name; a name taken already raises pm::Error.
  static void registerEffect(const std::string& type, Maker maker);

 private:
  static std::map<std::string, Maker>& registry();
};
