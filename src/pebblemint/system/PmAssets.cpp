/*
 * Turns a graphic source into bitmap data or a cache key, draws the logo, and fetches sounds and
 * the virtual-input frames. resolveBitmapData branches on the type the variant holds, handing
 * classes to getBitmapFromClass and ids to getBitmapData; an empty source gives null. resolveKey
 * branches the same way but loads nothing.
 */
#include "pebblemint/system/PmAssets.h"

#include <utility>
#include <vector>

#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/frames/PmAtlasFrames.h"
#include "pebblemint/system/GraphicVirtualInput.h"
#include "pebblemint/system/VirtualInputData.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/sound/Sound.h"

// These strings are built during static initialisation, so a static initialiser in another source
// file can't count on them being ready.
const std::string PmAssets::FONT_DEFAULT = "Pebble Pixel";
const std::string PmAssets::FONT_DEBUGGER = "Pebble Debug";
const std::string PmAssets::FONT_DEFAULT_FILE = "pebblemint/fonts/pebblepixel.ttf";
const std::string PmAssets::FONT_DEBUGGER_FILE = "pebblemint/fonts/pebbledebug.ttf";
const std::string PmAssets::SOUND_JINGLE = "pebblemint/sounds/pebblemint";
const std::string PmAssets::SOUND_BEEP = "pebblemint/sounds/beep";
const std::string PmAssets::IMAGE_DEFAULT = "pebblemint/images/logo/default.png";
const std::string PmAssets::IMAGE_BUTTON = "pebblemint/images/ui/button.png";

void PmAssets::drawLogo(platform::Graphics& graphics) {
  using Poly = std::vector<std::pair<double, double>>;
  static const std::pair<uint32_t, Poly> pieces[] = {
      {0x00B922, {{50, 13}, {51, 13}, {87, 50}, {87, 51}, {51, 87}, {50, 87}, {13, 51}, {13, 50}, {50, 13}}},
      {0xFFC132, {{0, 0}, {25, 0}, {50, 13}, {13, 50}, {0, 25}, {0, 0}}},
      {0xF5274E, {{100, 0}, {75, 0}, {51, 13}, {87, 50}, {100, 25}, {100, 0}}},
      {0x3641FF, {{0, 100}, {25, 100}, {50, 87}, {13, 51}, {0, 75}, {0, 100}}},
      {0x04CDFB, {{100, 100}, {75, 100}, {51, 87}, {87, 51}, {100, 75}, {100, 100}}},
  };
  for (const auto& [colour, points] : pieces) {
    graphics.beginFill(colour, 1.0);
    graphics.moveTo(points[0].first, points[0].second);
    // Starts at 1 because moveTo has already placed point 0. Each outline repeats its first point
    // at the end, so the last lineTo closes it: the first piece starts and ends at (50, 13).
    for (size_t i = 1; i < points.size(); ++i) graphics.lineTo(points[i].first, points[i].second);
    graphics.endFill();
  }
}

pm::Ref<platform::BitmapData> PmAssets::getBitmapData(const std::string& id) {
  if (!platform::Assets::exists(id)) return nullptr;
  return platform::Assets::getBitmapData(id, false);
}

pm::Ref<platform::BitmapData> PmAssets::getBitmapFromClass(const pm::ClassInfo* cls) {
  if (!cls) return nullptr;
  pm::Ref<pm::Object> instance;
  // A class the asset library knows by this full name wins over the factory in `cls`. If neither
  // can make an instance, it stays null, and the cast below then gives null, as it does for an
  // object that isn't a bitmap.
  if (platform::Assets::hasClass(cls->fullName()))
    instance = platform::Assets::createInstance(cls->fullName());
  else if (cls->canCreate())
    instance = cls->createInstance();
  return pm::Ref<platform::BitmapData>(dynamic_cast<platform::BitmapData*>(instance.get()));
}

pm::Ref<platform::BitmapData> PmAssets::resolveBitmapData(const PmGraphicSource& source) {
  if (auto* bitmap = std::get_if<pm::Ref<platform::BitmapData>>(&source)) return *bitmap;
  if (auto* cls = std::get_if<const pm::ClassInfo*>(&source)) return getBitmapFromClass(*cls);
  if (auto* id = std::get_if<std::string>(&source)) return getBitmapData(*id);
  return nullptr;
}

std::optional<std::string> PmAssets::resolveKey(const PmGraphicSource& source,
                                                const std::optional<std::string>& key) {
  // Only presence is tested, so an empty string counts as a given key. Without a key, a bitmap has
  // no name to derive one from and gets none, and neither does a null class pointer.
  if (key) return key;
  if (std::holds_alternative<pm::Ref<platform::BitmapData>>(source)) return std::nullopt;
  if (auto* cls = std::get_if<const pm::ClassInfo*>(&source))
    return *cls ? std::optional<std::string>((*cls)->fullName()) : std::nullopt;
  if (auto* id = std::get_if<std::string>(&source)) return *id;
  return std::nullopt;
}

pm::Ref<platform::Sound> PmAssets::getSound(const std::string& id) {
  // SOUND_BEEP becomes "pebblemint/sounds/beep.ogg"; an id that already ends in ".ogg" would get
  // the ending twice.
  return platform::Assets::getSound(id + ".ogg", true);
}

pm::Ref<PmAtlasFrames> PmAssets::getVirtualInputFrames() {
  pm::Ref<PmGraphic> graphic = PmGraphic::fromClass(&GraphicVirtualInput::staticClass());
  if (!graphic) return nullptr;
  return PmAtlasFrames::fromSpriteSheetPacker(pm::Dynamic(graphic), VirtualInputData::text());
}
