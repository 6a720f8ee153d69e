#pragma once
// GlurbOptions: the match options of one game mode (match type, stock count, time limit, draft,
// glurb subset, gravity, friction and speed factors, final fever, big head mode), the stored record
// of every mode, and the reader and writer of the two options files:
//
// - "assets/options/options.xml": the per-mode options (`ModeOptions` with one child per stored
//   mode, in mode order), then the language (`LocaleOptions`), online (`NetplayOptions`) and audio
//   (`AudioOptions`) elements that their own classes write and read; pretty-printed, one element a
//   line, LF after every line, no declaration, several top-level elements.
// - "assets/options/vidoptions.xml": `<VideoOptions resolution=".." fullscreen=".."/>` on one line
//   without a final line feed: the window's resolution factor (AVOptionPage::Resolution) and the
//   engine's fullscreen flag.
//
// Both live in the player's data folder (platform FileSystem), are written together (options.xml
// first) at quit and when the options screen is left by its back button, and are replaced whole
// (a temporary file renamed over the old one). The files are outside input: the readers never
// raise. A file that does not parse, or a mode element that names no mode or enum value, is traced,
// kept beside the file as "<file>.unreadable" and read as far as it can be (the other modes and the
// language, online and audio settings); values out of range are brought back into it (factors
// 0.5..5, not-a-number 1; stock 0..99; time 30..900; a resolution factor that is unreadable, 0,
// negative or absurd becomes 3). The writers trace their errors and report them by result.
//
// Records are shared by reference: outside online play GetOptions returns the stored record, which
// the gameplay options page edits in place and the match settings keep for the match. Main thread
// only.
#include <cstdint>
#include <map>
#include <string>

#include "core/Object.h"
#include "core/Ref.h"
#include "game/enums/GameMode.h"
#include "game/enums/GlurbSubset.h"
#include "game/enums/MatchType.h"
#include "game/networking/NetworkingSettings.h"

class Networking;
namespace platform {
class XmlNode;
}

class GlurbOptions : public pm::Object {
  PM_CLASS(GlurbOptions)
 public:
  // The player's files in the options folder (FileSystem keeps them in the user's data directory).
  static inline const std::string OPTIONS_PATH = std::string(NetworkingSettings::kOptionsFolder) + "options.xml";
  static inline const std::string VIDEO_PATH = std::string(NetworkingSettings::kOptionsFolder) + "vidoptions.xml";
  // The ranges the gameplay page offers; values read from the file are brought into them.
  static constexpr double MIN_FACTOR = 0.5;
  static constexpr double MAX_FACTOR = 5.0;
  static constexpr int32_t MAX_STOCK = 99;
  static constexpr int32_t MIN_TIME = 30;
  static constexpr int32_t MAX_TIME = 900;
  // The resolution factor of a missing or unusable video options file.
  static constexpr int32_t DEFAULT_RESOLUTION = 3;
  // Factors above the video page's 5 are kept (the page steps them down) up to this one, whose
  // window is still within 16384 pixels; larger ones are taken as unusable.
  static constexpr int32_t MAX_RESOLUTION = 51;

  // A plain record is all zero (Stock, All, 0, false); makeDefaults gives the mode's defaults.
  MatchType Match = MatchType::Stock;
  int32_t Stock = 0;
  int32_t Time = 0;
  bool Draft = false;
  GlurbSubset Subset;
  double Gravity = 0;
  double Friction = 0;
  double Speed = 0;
  int32_t FinalFever = 0;
  bool BigHeadMode = false;

  void construct() {}
  pm::Ref<GlurbOptions> clone() const;
  // A new element of that name with the ten fields as attributes.
  pm::Ref<platform::XmlNode> createXmlNode(const std::string& name) const;
  // Sets the ten fields from the element's attributes, as read (no range checks). A `Match` or
  // `Subset` that is missing or no constructor name of its enum raises pm::Error naming the text;
  // the record is then left unchanged.
  void loadXmlNode(const platform::XmlNode& element);
  // Brings values from outside into the ranges above; true when something changed.
  bool sanitize();

  // The options to use for a mode: during online play a new default record on every call (never
  // stored); otherwise the stored record, made from the defaults on first use.
  static pm::Ref<GlurbOptions> GetOptions(GameMode mode);
  static pm::Ref<GlurbOptions> makeDefaults(GameMode mode);

  // Writes options.xml, then vidoptions.xml. Never raises: an error is traced and gives false
  // (when options.xml fails, vidoptions.xml is not written).
  static bool SaveOptionsFile();
  // Reads options.xml into the stored records and hands the document to the language, online and
  // audio readers; without a file only the language is detected. Never raises.
  static void LoadOptionsFile();
  static bool SaveVideoOptions();
  struct VideoOptions {
    bool fullscreen = false;
    int32_t resolution = DEFAULT_RESOLUTION;
  };
  // Reads vidoptions.xml (before the engine exists): sets AVOptionPage::Resolution when the file
  // gives a usable factor and returns the two values. Never raises.
  static VideoOptions LoadVideoOptions();

  // The text SaveOptionsFile writes, from the present state.
  static std::string optionsText();
  // The fullscreen flag written to vidoptions.xml (the engine's when it runs).
  static bool currentFullscreen();

  // The stored record of every mode, in mode order.
  static inline std::map<GameMode, pm::Ref<GlurbOptions>> _options;
  // The transport asked whether online play runs, and handed the options document; null: the
  // game's own (tests give theirs).
  static inline Networking* network = nullptr;
  // Forgets the stored records (tests).
  static void reset();
};
