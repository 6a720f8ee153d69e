/*
 * Keeps a log of the match's knock-outs and derives achievements and a lifetime counter from it.
 * Making the object loads the counter; `logKO` then appends to the four lists and tests the
 * achievements at once, and `endMatch` adds the match's share to the counter and saves it. The
 * lists share one index, so they must grow and be emptied together. `newMatch` has to run between
 * matches: `endMatch` leaves the log in place, and old entries would be counted again.
 */
#include "game/LifetimeStats.h"

#include <cerrno>
#include <cstdlib>
#include <set>

#include "core/Error.h"
#include "core/Trace.h"
#include "game/CharacterDataMap.h"
#include "game/GlurbCharacter.h"
#include "game/glurbLevel/GlurbLevel.h"
#include "game/states/GameState.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/UserData.h"

PM_CLASS_DEF(LifetimeStats, pm::Object, "LifetimeStats")

pm::Ref<LifetimeStats> LifetimeStats::instance;
const std::string LifetimeStats::STATS_FILE = std::string(OPTIONS_FOLDER) + "stats.txt";

void LifetimeStats::construct() {
  loadStats();
  instance = pm::Ref<LifetimeStats>(this);
}

LifetimeStats* LifetimeStats::get_Instance() {
  // The returned reference can be dropped, because `construct` stores the new object in
  // `instance`.
  if (!instance) pm::make<LifetimeStats>();
  return instance.get();
}

void LifetimeStats::loadStats() {
  achievements.clear();
  // This table decides which ids exist: one that isn't entered here can't be reached later.
  for (int i = 2; i <= 28; ++i) achievements["1_" + std::to_string(i)] = false;
  // Set before the file is touched, so each early way out leaves the counter at 0.
  yourNamePoints = 0;
  try {
    if (!platform::FileSystem::exists(STATS_FILE)) return;
    std::string text = platform::FileSystem::readAllText(STATS_FILE);
    // The whole text must be one decimal integer (surrounding blanks allowed).
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but doesn't clear it on success, so an older error has to be
    // wiped first.
    errno = 0;
    long long v = std::strtoll(begin, &end, 10);
    while (end && (*end == ' ' || *end == '\n' || *end == '\r' || *end == '\t')) ++end;
    // "42" with a line break gives 42. "42x" stops at the x, an empty text moves `end` nowhere,
    // and 3000000000 exceeds 32 bits; these leave 0.
    if (end != begin && end && *end == '\0' && errno == 0 && v >= INT32_MIN && v <= INT32_MAX)
      yourNamePoints = static_cast<int32_t>(v);
  } catch (const pm::Error& e) {
    PM_TRACE("Cannot read " + platform::UserData::userPath(STATS_FILE) + ": " + e.what());
  }
}

void LifetimeStats::writeStats() {
  try {
    platform::FileSystem::writeAllText(STATS_FILE, std::to_string(yourNamePoints));
  } catch (const pm::Error& e) {
    PM_TRACE("Cannot write " + platform::UserData::userPath(STATS_FILE) + ": " + e.what());
  }
}

void LifetimeStats::newMatch() {
  KOtimestamps.clear();
  KOids.clear();
  KOattackers.clear();
  KOvictims.clear();
}

void LifetimeStats::logKO(double time, GlurbCharacter* attacker, GlurbCharacter* victim) {
  // Such a knock-out isn't logged at all, so it doesn't reach the lifetime counter either.
  if (time > 90000) return;
  KOtimestamps.push_back(time);
  KOids.push_back(attacker->ID);
  KOattackers.push_back(attacker->currentChar);
  KOvictims.push_back(victim->currentChar);
  // Runs after the lists have grown, so the counts below include this knock-out.
  checkAchievements(time, attacker, victim);
}

// Player and roster glurb must both match, so knock-outs made before a change of glurb don't
// count. The limit is strict: at time 10 with a window of 1, an entry at 9.5 counts and one at 9
// doesn't.
int32_t LifetimeStats::recentOwn(double time, GlurbCharacter* attacker, double window) const {
  int32_t n = 0;
  for (size_t j = 0; j < KOtimestamps.size(); ++j)
    if (KOids[j] == attacker->ID && KOattackers[j] == attacker->currentChar && time - KOtimestamps[j] < window) ++n;
  return n;
}

void LifetimeStats::checkAchievements(double time, GlurbCharacter* attacker, GlurbCharacter* victim) {
  auto* roster = CharacterDataMap::get_Instance();
  auto nameOf = [&](int32_t index) {
    CharacterData* d = roster->at(index);
    // An index without roster data gives an empty name, which matches none of the tests below.
    return d ? d->name : std::string();
  };
  const std::string A = nameOf(attacker->currentChar);
  const std::string V = nameOf(victim->currentChar);
  std::string S;
  GameState* match = attacker->gameState;
  if (match && match->level) {
    // Reduces the folder to its bare name: "assets/levels/clock/" becomes "clock". Without a match
    // or level, S stays empty and the tests tied to a level fail.
    S = match->level->folder;
    const std::string prefix = "assets/levels/";
    if (S.rfind(prefix, 0) == 0) S = S.substr(prefix.size());
    if (!S.empty() && S.back() == '/') S.pop_back();
  }
  // Whether some knock-out of the last 0.05 s was scored by the victim (the two knocked each
  // other out).
  auto mutual = [&] {
    // When two players knock each other out together, the first report finds no counterpart yet;
    // the second finds the first in the log and passes.
    for (size_t j = 0; j < KOtimestamps.size(); ++j)
      if (time - KOtimestamps[j] < 0.05 && KOids[j] == victim->ID) return true;
    return false;
  };

  if (A == "Punch") {
    // A set, because repeated victims count once; its size must reach the roster's full count.
    std::set<int32_t> victims;
    for (size_t j = 0; j < KOids.size(); ++j)
      if (KOids[j] == attacker->ID && KOattackers[j] == attacker->currentChar) victims.insert(KOvictims[j]);
    if (static_cast<int32_t>(victims.size()) == CharacterDataMap::get_Count()) achievementPop("1_2");
  }
  // Above 4 means five knock-outs within a second, this one included.
  if (A == "Beam" && S == "clock" && recentOwn(time, attacker, 1.0) > 4) achievementPop("1_3");
  if (A == "Stone" && attacker->attackTimer < 0.1) achievementPop("1_4");
  if (S == "jungle" && attacker->y > 140 && victim->y < 90) achievementPop("1_5");
  if (A == "Kick" && V == "Kick" && mutual()) achievementPop("1_6");
  if (A == "Teleport" && V == "Teleport" && mutual()) achievementPop("1_7");
  if (A == "Teleport" && V == "Rainbow" && victim->cooldownTimer > 1.5) achievementPop("1_8");
  if (A == "Beetle" && recentOwn(time, attacker, 1.0) > 2) achievementPop("1_9");
  if (A == "Tornado" && recentOwn(time, attacker, 1.0) > 2) achievementPop("1_10");
  if (A == "Dash" && V == "Wave" && victim->cooldownTimer > 0.5) achievementPop("1_24");
}

void LifetimeStats::endMatch() {
  // Stays at -1, standing for no glurb, if the roster has no "Stone".
  int32_t stone = -1;
  auto* roster = CharacterDataMap::get_Instance();
  auto it = roster->map.find("Stone");
  if (it != roster->map.end()) stone = it->second->index;
  // Counts the log entries of all players, whoever played the glurb.
  for (int32_t a : KOattackers)
    if (a == stone) ++yourNamePoints;
  // Tested after the addition, so 4990 plus 10 in this match is enough.
  if (yourNamePoints > 4999) achievementPop("1_26");
  writeStats();
}

void LifetimeStats::achievementPop(const std::string& id) {
  auto it = achievements.find(id);
  if (it != achievements.end() && !it->second) it->second = true;
}

bool LifetimeStats::hasAchievement(const std::string& id) const {
  auto it = achievements.find(id);
  return it != achievements.end() && it->second;
}
