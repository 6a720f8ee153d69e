#pragma once
// PmAssets: the engine's default assets and the lookups that turn a graphic source into bitmap
// data or a cache key. Static members only; every lookup goes through the platform's asset library.
#include <optional>
#include <string>
#include <variant>

#include "core/Object.h"

namespace platform {
class BitmapData;
class Graphics;
class Sound;
}  // namespace platform
class PmAtlasFrames;

// What can stand for an image: nothing, a bitmap, a bitmap class (instantiated with a width and a
// height) or an asset id.
using PmGraphicSource =
    std::variant<std::monostate, pm::Ref<platform::BitmapData>, const pm::ClassInfo*, std::string>;

class PmAssets {
 public:
  PmAssets() = delete;

  // Font names (registered by the engine's font files below).
  static const std::string FONT_DEFAULT;
  static const std::string FONT_DEBUGGER;

  // Asset ids of the engine's own files.
  static const std::string FONT_DEFAULT_FILE;
  static const std::string FONT_DEBUGGER_FILE;
  // Sound ids are given without ".ogg" (getSound appends it).
  static const std::string SOUND_JINGLE;
  static const std::string SOUND_BEEP;
  // The picture of a sprite without graphic, and a button's default graphic.
  static const std::string IMAGE_DEFAULT;
  static const std::string IMAGE_BUTTON;

  // The engine logo as five filled polygons inside a 100 x 100 square.
  static void drawLogo(platform::Graphics& graphics);
  // The library's bitmap for the id (its own cache not used), or null when it has no such asset.
  static pm::Ref<platform::BitmapData> getBitmapData(const std::string& id);
  // An instance of the class made with (0, 0), when it is a bitmap; else null.
  static pm::Ref<platform::BitmapData> getBitmapFromClass(const pm::ClassInfo* cls);
  static pm::Ref<platform::BitmapData> resolveBitmapData(const PmGraphicSource& source);
  // The key unchanged when given; else null for a bitmap, the full class name for a class, the
  // id for an asset id.
  static std::optional<std::string> resolveKey(const PmGraphicSource& source,
                                               const std::optional<std::string>& key = std::nullopt);
  // The library's sound for id + ".ogg", or null.
  static pm::Ref<platform::Sound> getSound(const std::string& id);
  // The regions of the virtual-input image (GraphicVirtualInput, cached) named by VirtualInputData:
  // the image's atlas collection, read once; null when the image is missing.
  static pm::Ref<PmAtlasFrames> getVirtualInputFrames();
};
