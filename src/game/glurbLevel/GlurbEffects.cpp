/*
 * Looks up an effect element's type in a shared map of makers and lets the maker found read the
 * remaining attributes. The map starts with two built-in types, and registerEffect() extends it.
 */
#include "game/glurbLevel/GlurbEffects.h"

#include "core/Error.h"
#include "core/Trace.h"
#include "game/glurbLevel/FlickerEffect.h"
#include "game/glurbLevel/LevelUtil.h"
#include "game/glurbLevel/LevelXml.h"
#include "game/glurbLevel/RandomFrameEffect.h"
#include "game/glurbLevel/StageTrace.h"

using platform::XmlNode;

std::map<std::string, GlurbEffects::Maker>& GlurbEffects::registry() {
  // Built on the first call, so a maker can be registered during static initialisation whatever
  // the file order.
  static std::map<std::string, Maker> r = {
      {"flicker",
       [](const XmlNode& e) -> pm::Ref<GlurbEffect> {
         return pm::make<FlickerEffect>(LevelUtil::tryParseFloat(LevelXml::att(e, "speed")));
       }},
      {"randomFrame",
       [](const XmlNode& e) -> pm::Ref<GlurbEffect> {
         auto stop = e.get("stop");
         // A missing stop attribute means true; a present one must be exactly "true", so "True"
         // gives false.
         return pm::make<RandomFrameEffect>(!stop || *stop == "true");
       }},
  };
  return r;
}

void GlurbEffects::registerEffect(const std::string& type, Maker maker) {
  if (registry().count(type)) throw pm::Error("A stage effect type is registered twice: " + type);
  registry()[type] = std::move(maker);
}

pm::Ref<GlurbEffect> GlurbEffects::parseEffect(const XmlNode& element) {
  std::string type = LevelXml::att(element, "type");
  auto it = registry().find(type);
  if (it == registry().end()) {
    StageTrace::line("Invalid effect type");
    // GlurbLevel::parseEffect() tests for null and adds no effect to the object.
    return nullptr;
  }
  return it->second(element);
}
