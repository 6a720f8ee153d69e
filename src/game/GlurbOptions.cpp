/*
 * Turns per-mode match options into XML attributes and back, and keeps damaged files from stopping
 * the program. Loading passes each mode element through loadXmlNode and then sanitize before it
 * enters _options, so a half-read record is never stored from a file. Saving goes the other way:
 * optionsText walks _options, then the language, online and audio classes add their own elements.
 * The video settings take a separate path and share their state with AVOptionPage through its
 * static fields.
 */
#include "game/GlurbOptions.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/Error.h"
#include "core/Numbers.h"
#include "core/Trace.h"
#include "game/GlurbSound.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/networking/Networking.h"
#include "game/states/optionMenu/AVOptionPage.h"
#include "pebblemint/PmG.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/UserData.h"
#include "platform/xml/Xml.h"
#include "platform/xml/XmlNode.h"

PM_CLASS_DEF(GlurbOptions, pm::Object, "GlurbOptions")

namespace {

// Chosen anew on each call, so a transport assigned to `network` takes effect at once.
Networking& net() { return GlurbOptions::network ? *GlurbOptions::network : Networking::get(); }

std::string flag(bool b) { return b ? "true" : "false"; }

std::string attribute(const platform::XmlNode& e, const char* name) { return e.get(name).value_or(""); }

// A missing attribute is read as empty text, and text without a parsed value gives 0. For Time,
// sanitize later turns that 0 into 30.
int32_t readInt(const platform::XmlNode& e, const char* name) {
  return pm::parseInt(attribute(e, name)).value_or(0);
}

double readFloat(const platform::XmlNode& e, const char* name) { return pm::parseFloat(attribute(e, name)); }

// Only the exact text "true" counts; a missing attribute, "True" or "1" reads as false.
bool readBool(const platform::XmlNode& e, const char* name) { return e.get(name) == std::optional<std::string>("true"); }

// Unlike the number readers, this one has no fallback value. Its error makes LoadOptionsFile skip
// the whole mode element.
template <class E>
E readEnum(const platform::XmlNode& e, const char* name, const char* enumName) {
  const std::optional<std::string> text = e.get(name);
  if (text) {
    if (auto v = pm::enumFromName<E>(*text)) return *v;
  }
  throw pm::Error(std::string("No constructor ") + (text ? "\"" + *text + "\"" : "(missing " + std::string(name) + ")") +
                  " in enum " + enumName);
}

// The file as the player finds it: the player's files live in the user's data folder.
std::string shown(const std::string& path) {
  return platform::UserData::userPath(path);
}

// Reads a file of the player's folder; nullopt (traced) when it is there but cannot be read.
std::optional<std::string> readText(const std::string& path) {
  try {
    return platform::FileSystem::readAllText(path);
  } catch (const std::exception& e) {
    // No text was obtained, so there is nothing for keepAside to copy; the callers go on with
    // their defaults.
    PM_TRACE(shown(path) + " could not be read: " + e.what());
    return std::nullopt;
  }
}

// Keeps the text of a file that could not be used beside it, so the next save loses nothing.
void keepAside(const std::string& path, const std::string& text) {
  // Keeping the copy can fail too. The error ends here, so loading carries on with what it has.
  try {
    PM_TRACE(shown(path) + " kept as " + shown(platform::FileSystem::keepUnreadable(path, text)));
  } catch (const std::exception& e) {
    PM_TRACE(shown(path) + " could not be kept: " + e.what());
  }
}

}  // namespace

// Copies field by field into a new record, so edits to the copy do not reach the stored record
// that GetOptions shares. A new option has to be added here as well as in createXmlNode and
// loadXmlNode, or it is lost on that path.
pm::Ref<GlurbOptions> GlurbOptions::clone() const {
  auto o = pm::make<GlurbOptions>();
  o->Match = Match;
  o->Stock = Stock;
  o->Time = Time;
  o->Draft = Draft;
  o->Subset = Subset;
  o->Gravity = Gravity;
  o->Friction = Friction;
  o->Speed = Speed;
  o->FinalFever = FinalFever;
  o->BigHeadMode = BigHeadMode;
  return o;
}

// The attribute names and the "true"/"false" spelling must match what loadXmlNode reads.
pm::Ref<platform::XmlNode> GlurbOptions::createXmlNode(const std::string& name) const {
  auto e = platform::Xml::createElement(name);
  e->set("Match", pm::enumName(Match));
  e->set("Stock", std::to_string(Stock));
  e->set("Time", std::to_string(Time));
  e->set("Draft", flag(Draft));
  // A custom list is never kept in the options: it is written as the whole roster.
  e->set("Subset", Subset.kind == GlurbSubsetKind::Custom ? std::string("All") : Subset.name());
  e->set("Gravity", pm::formatFloat(Gravity));
  e->set("Friction", pm::formatFloat(Friction));
  e->set("Speed", pm::formatFloat(Speed));
  e->set("FinalFever", std::to_string(FinalFever));
  e->set("BigHeadMode", flag(BigHeadMode));
  return e;
}

void GlurbOptions::loadXmlNode(const platform::XmlNode& e) {
  // Both enums first, so that a record is changed whole or not at all.
  const MatchType match = readEnum<MatchType>(e, "Match", "MatchType");
  GlurbSubsetKind subset = readEnum<GlurbSubsetKind>(e, "Subset", "GlurbSubset");
  // "Custom" is a valid constructor name, so readEnum accepts it and it must be refused
  // separately. createXmlNode writes "All" in its place.
  if (subset == GlurbSubsetKind::Custom) throw pm::Error("GlurbSubset \"Custom\" cannot be stored in the options");
  Match = match;
  Stock = readInt(e, "Stock");
  Time = readInt(e, "Time");
  Draft = readBool(e, "Draft");
  Subset = GlurbSubset(subset);
  Gravity = readFloat(e, "Gravity");
  Friction = readFloat(e, "Friction");
  Speed = readFloat(e, "Speed");
  FinalFever = readInt(e, "FinalFever");
  BigHeadMode = readBool(e, "BigHeadMode");
}

bool GlurbOptions::sanitize() {
  bool changed = false;
  auto factor = [&](double& v) {
    // Not-a-number is tested first because std::clamp only compares, and would hand it back
    // unchanged. A factor of 7.2 becomes 5 and 0 becomes 0.5.
    const double fixed = std::isnan(v) ? 1.0 : std::clamp(v, MIN_FACTOR, MAX_FACTOR);
    if (fixed != v || std::isnan(v)) changed = true;
    v = fixed;
  };
  factor(Gravity);
  factor(Friction);
  factor(Speed);
  // Clamped into locals first, so the old values are still there for the comparison below. Stock
  // 120 becomes 99 and Time 0 becomes 30.
  const int32_t stock = std::clamp(Stock, 0, MAX_STOCK);
  const int32_t time = std::clamp(Time, MIN_TIME, MAX_TIME);
  changed = changed || stock != Stock || time != Time;
  Stock = stock;
  Time = time;
  return changed;
}

pm::Ref<GlurbOptions> GlurbOptions::GetOptions(GameMode mode) {
  // This record stays outside _options, so online play neither uses nor alters the player's own
  // settings, and edits to it are gone at the next call.
  if (net().isNetworked()) return makeDefaults(mode);
  auto it = _options.find(mode);
  // The map and the caller hold the same record, so edits made through the returned reference are
  // what the next save writes.
  if (it == _options.end()) it = _options.emplace(mode, makeDefaults(mode)).first;
  return it->second;
}

pm::Ref<GlurbOptions> GlurbOptions::makeDefaults(GameMode mode) {
  auto o = pm::make<GlurbOptions>();
  o->Match = MatchType::Stock;
  o->Stock = mode == GameMode::Elimination ? 6 : mode == GameMode::Swap ? 12 : 0;
  o->Time = 90;
  o->Draft = true;
  o->Subset = GlurbSubset(GlurbSubsetKind::All);
  // A plain record holds 0 here, which is below MIN_FACTOR, so the neutral factor has to be set
  // explicitly.
  o->Gravity = o->Friction = o->Speed = 1.0;
  o->FinalFever = 0;
  o->BigHeadMode = false;
  return o;
}

std::string GlurbOptions::optionsText() {
  auto modes = platform::Xml::createElement("ModeOptions");
  // Only modes with a stored record are written; any other gets its defaults when GetOptions first
  // asks for it.
  for (const auto& [mode, record] : _options) modes->addChild(record->createXmlNode(pm::enumName(mode)));
  auto document = platform::Xml::createDocument();
  document->addChild(modes);
  LocalizationStrings::SaveLocaleOptions(document);
  net().saveNetplayOptions(*document);
  GlurbSound::SaveAudioOptions(*document);
  return platform::Xml::printPretty(*document);
}

bool GlurbOptions::SaveOptionsFile() {
  try {
    // The text is built inside the try and before the write starts, so an error while building it
    // is reported like a failed write and leaves the old file alone.
    platform::FileSystem::writeAllText(OPTIONS_PATH, optionsText());
  } catch (const std::exception& e) {
    PM_TRACE(std::string("The options could not be saved: ") + e.what());
    return false;
  }
  // A false result can also mean that only the video file failed, after options.xml was already
  // written.
  return SaveVideoOptions();
}

void GlurbOptions::LoadOptionsFile() {
  if (!platform::FileSystem::exists(OPTIONS_PATH)) {
    LocalizationStrings::autoDetectLanguage();
    return;
  }
  const std::optional<std::string> text = readText(OPTIONS_PATH);
  pm::Ref<platform::XmlNode> document;
  if (text) {
    try {
      document = platform::Xml::parse(*text);
    } catch (const std::exception& e) {
      PM_TRACE(shown(OPTIONS_PATH) + " is not valid XML (" + e.what() + "); using the default options");
      keepAside(OPTIONS_PATH, *text);
    }
  }
  // Reached both when the file could not be read and when it did not parse. _options is unchanged,
  // so GetOptions makes defaults on demand.
  if (!document) {
    LocalizationStrings::autoDetectLanguage();
    return;
  }
  bool damaged = false;
  if (auto modes = document->firstElement("ModeOptions")) {
    for (const auto& child : modes->elements()) {
      // The try covers one child at a time, so a bad mode element leaves its siblings loaded.
      try {
        const std::optional<GameMode> mode = pm::enumFromName<GameMode>(child->name());
        if (!mode) throw pm::Error("No constructor \"" + child->name() + "\" in enum GameMode");
        auto record = pm::make<GlurbOptions>();
        record->loadXmlNode(*child);
        if (record->sanitize()) PM_TRACE("Options of " + child->name() + " brought into range");
        // Stored last, so an element that fails leaves an existing record of that mode in place.
        // If a mode appears twice, the later good element wins.
        _options[*mode] = record;
      } catch (const std::exception& e) {
        PM_TRACE(shown(OPTIONS_PATH) + ": skipped " + child->name() + " (" + e.what() + ")");
        damaged = true;
      }
    }
  }
  // Done once after the loop, however many elements failed. The text is present here, because the
  // document can only have come from it.
  if (damaged) keepAside(OPTIONS_PATH, *text);
  LocalizationStrings::LoadLocaleOptions(document);
  net().loadNetplayOptions(*document);
  GlurbSound::LoadAudioOptions(*document);
}

// With no game object there is no flag to ask, so false is reported and saved.
bool GlurbOptions::currentFullscreen() { return PmG::game ? PmG::get_fullscreen() : false; }

bool GlurbOptions::SaveVideoOptions() {
  auto e = platform::Xml::createElement("VideoOptions");
  const int32_t stored = AVOptionPage::StoredResolution;
  // A StoredResolution above 0 takes precedence over the factor in use: stored 4 with Resolution 2
  // writes 4, stored 0 writes 2.
  e->set("resolution", std::to_string(stored > 0 ? stored : AVOptionPage::Resolution));
  e->set("fullscreen", flag(currentFullscreen()));
  auto document = platform::Xml::createDocument();
  document->addChild(e);
  try {
    platform::FileSystem::writeAllText(VIDEO_PATH, platform::Xml::printCompact(*document));
  } catch (const std::exception& e) {
    PM_TRACE(std::string("The video options could not be saved: ") + e.what());
    return false;
  }
  return true;
}

GlurbOptions::VideoOptions GlurbOptions::LoadVideoOptions() {
  VideoOptions out;
  // The early returns hand back the struct's defaults and leave AVOptionPage's fields as they
  // were.
  if (!platform::FileSystem::exists(VIDEO_PATH)) return out;
  const std::optional<std::string> text = readText(VIDEO_PATH);
  if (!text) return out;
  pm::Ref<platform::XmlNode> element;
  try {
    element = platform::Xml::parse(*text)->firstElement("VideoOptions");
    if (!element)
      PM_TRACE(shown(VIDEO_PATH) + " has no VideoOptions element; using the default video options");
  } catch (const std::exception& e) {
    PM_TRACE(shown(VIDEO_PATH) + " is not valid XML (" + e.what() + "); using the default video options");
  }
  // Joins two cases already traced above: text that did not parse and a document without the
  // element. Either way the text is kept before a later save replaces the file.
  if (!element) {
    keepAside(VIDEO_PATH, *text);
    return out;
  }
  int32_t resolution = readInt(*element, "resolution");
  // A missing or non-numeric attribute arrives as 0 and is caught here too. 0, -2 and 52 all
  // become 3, while 51 is kept.
  if (resolution < 1 || resolution > MAX_RESOLUTION) {
    PM_TRACE(shown(VIDEO_PATH) + ": resolution \"" + attribute(*element, "resolution") +
             "\" is unusable; using " + std::to_string(DEFAULT_RESOLUTION));
    resolution = DEFAULT_RESOLUTION;
  }
  AVOptionPage::Resolution = resolution;
  // With 0 here, SaveVideoOptions writes Resolution itself and not an earlier stored factor.
  AVOptionPage::StoredResolution = 0;
  out.resolution = resolution;
  out.fullscreen = readBool(*element, "fullscreen");
  return out;
}

// Records already handed out live on with their holders, but GetOptions will no longer return
// them.
void GlurbOptions::reset() { _options.clear(); }
