/*
 * Stateless helpers that turn input sources, game modes, seconds and text into plain values for
 * their callers.
 */
#include "game/GlurbUtil.h"

#include "game/glurbInput/PlayerInputObject.h"

pm::Ref<PlayerInputObject> GlurbUtil::local(const PlayerInputSource& source) {
  return source.isLocal() ? source.input : nullptr;
}

std::vector<pm::Ref<PlayerInputObject>> GlurbUtil::getLocalInputs(const std::vector<PlayerInputSource>& sources) {
  std::vector<pm::Ref<PlayerInputObject>> out;
  for (const auto& s : sources)
    if (s.isLocal()) out.push_back(s.input);
  return out;
}

std::string GlurbUtil::modeName(GameMode mode) {
  switch (mode) {
    case GameMode::Elimination: return "Elimination";
    case GameMode::Shuffle: return "Shuffle";
    case GameMode::Swap: return "Swap";
    case GameMode::MonoBattle: return "Monobattle";
    case GameMode::GlurbRush: return "Glurb Rush";
  }
  // Reached for a value outside the listed modes, which then shows as no text.
  return "";
}

bool GlurbUtil::isPickMode(GameMode mode) { return mode == GameMode::Elimination || mode == GameMode::Swap; }

std::string GlurbUtil::displayTime(int32_t seconds) {
  // Clamped before the division, so the remainder can't come out negative.
  int64_t t = seconds < 0 ? 0 : seconds;
  int64_t minutes = t / 60;
  int64_t rest = t % 60;
  // A remainder of one digit gets a leading zero: 69 s gives "1:09", 70 s gives "1:10".
  return std::to_string(minutes) + (rest <= 9 ? ":0" : ":") + std::to_string(rest);
}

std::string GlurbUtil::replaceAll(std::string text, const std::string& what, const std::string& with) {
  // An empty pattern matches at any position, so the loop below would never end.
  if (what.empty()) return text;
  // The search resumes behind the inserted text, so a replacement that contains the pattern isn't
  // expanded again: "a" to "aa" turns "ba" into "baa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}
