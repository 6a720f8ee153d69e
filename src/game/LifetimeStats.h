#pragma once
// LifetimeStats: the statistics kept over the program's life: the achievements reached (in memory)
// and the log of the current match's knock-outs.
//
// Only the glurbs' side is here: reaching an achievement and logging a knock-out. The achievement
// checks that follow a knock-out and the lifetime file belong to the match's statistics.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Ref.h"

class GlurbCharacter;

class LifetimeStats : public pm::Object {
  PM_CLASS(LifetimeStats)
 public:
  struct KO {
    double time = 0;
    int32_t scorerPlayer = 0;
    int32_t scorerChar = 0;
    int32_t victimChar = 0;
  };

  std::set<std::string> reached;
  std::vector<KO> koLog;

  void construct() {}
  static LifetimeStats* get_Instance();

  // Marks the achievement reached; a second call for the same id changes nothing.
  void achievementPop(const std::string& id);
  bool hasAchievement(const std::string& id) const { return reached.count(id) > 0; }
  // Appends a knock-out to the match's log unless the match time is over 90000 s.
  void logKO(GlurbCharacter* scorer, GlurbCharacter* victim, double time);

 private:
  static pm::Ref<LifetimeStats> _instance;
};
