#pragma once
// LifetimeStats: the program's one statistics object. It logs every knock-out of the current match
// (four parallel lists: match time, scorer's player, scorer's and victim's roster glurbs), checks
// the knock-out achievements against that log, holds the table of the 27 achievements ("1_2" to
// "1_28") reached in this run (in memory only: nothing shows or stores them), and keeps the one
// lifetime counter that outlives the run: the knock-outs scored by the roster glurb "Stone", in
// the file "assets/options/stats.txt" (its decimal text alone), read when the object is made and
// rewritten (atomically) after every match the win rules decide.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Ref.h"

class GlurbCharacter;

class LifetimeStats : public pm::Object {
  PM_CLASS(LifetimeStats)
 public:
  // The user's options folder (see platform/fs/UserData.h) and the counter file in it.
  static constexpr const char* OPTIONS_FOLDER = "assets/options/";
  static const std::string STATS_FILE;

  // The one object; empty until made (the title screen makes it, `get_Instance` on first use).
  static pm::Ref<LifetimeStats> instance;

  std::map<std::string, bool> achievements;
  int32_t yourNamePoints = 0;
  std::vector<double> KOtimestamps;
  std::vector<int32_t> KOids;
  std::vector<int32_t> KOattackers;
  std::vector<int32_t> KOvictims;

  // Reads the counter and becomes `instance`.
  void construct();
  // The one object, made on first use.
  static LifetimeStats* get_Instance();

  // Fills the achievement table (all false) and reads the counter (0 when the file is missing or
  // not a decimal integer).
  void loadStats();
  // Writes the counter; a failed write is traced and the counter kept.
  void writeStats();
  // Empties the knock-out log.
  void newMatch();
  // Logs one knock-out at match time `time` and checks the knock-out achievements; nothing at all
  // above 90000 s.
  void logKO(double time, GlurbCharacter* attacker, GlurbCharacter* victim);
  void checkAchievements(double time, GlurbCharacter* attacker, GlurbCharacter* victim);
  // Adds Stone's knock-outs of the match to the counter, reports "1_26" above 4999, writes the file.
  void endMatch();
  // Marks a known achievement reached; an unknown id or a second report changes nothing.
  void achievementPop(const std::string& id);
  bool hasAchievement(const std::string& id) const;

  static void storeInit() {}
  static void storeExit() {}

 private:
  // The number of the attacker's own logged knock-outs with a match time less than `window`
  // seconds before `time`.
  int32_t recentOwn(double time, GlurbCharacter* attacker, double window) const;
};
