#pragma once
// AttackFunctions: the attack scripts of the glurbs, chosen by name. `callAttack` runs the script
// a glurb's roster entry names, once per frame of its movement update, after counting a started
// attack; `initializeAttack` gives a script its fresh memory.
//
// Every script follows one frame: the press (the frame the glurb starts an attack) arms the
// wind-up, the wind-up counts down while the glurb attacks and ends in the strike, then the attack
// phase counts `attackTimer` down. Scripts spawn attacks from the definitions their roster
// arguments name (recycled from the glurb's attack group), play the roster's attack sounds by key,
// and some steer the glurb or keep state in its `GlurbMemory`. The 22 scripts:
// - spawning: glurb_punch, glurb_dash, glurb_directional, glurb_rainbow, glurb_explosion,
//   glurb_blockexpire, glurb_puddle;
// - moving the glurb: glurb_stone, king_stomp, glurb_tornado, glurb_loop, glurb_uppercut,
//   glurb_beetle, glurb_tele, glurb_shroom, glurb_beam;
// - with stages and markers: glurb_spike, glurb_jarcollide, glurb_stockpile, glurb_bouncecharge,
//   glurb_bunnyhop, glurb_lightning.
//
// Scripts are looked up in a registry of name -> script that starts with these 22 (tests may add
// their own). A name in no entry raises "attack function does not exist: " followed by the name.
// `checkCharacter` / `checkRoster` refuse, when the roster and the attack file load, what a script
// would otherwise only meet in a match: an unknown script, a missing or wrong-typed argument, an
// attack definition that does not exist.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Ref.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/math/PmPoint.h"

class Attack;
class AttackData;
class AttackDataMap;
class CharacterData;
class CharacterDataMap;
class GlurbCharacter;
class GlurbMemory;

class AttackFunctions {
 public:
  // One frame of a script: elapsed seconds, the glurb's attack group and the glurb; answers the group.
  using Script = std::function<pm::Ref<PmTypedGroup>(double, const pm::Ref<PmTypedGroup>&, GlurbCharacter*)>;

  static pm::Ref<PmTypedGroup> callAttack(const std::string& name, double elapsed,
                                          const pm::Ref<PmTypedGroup>& group, GlurbCharacter* glurb);
  // Resets the memory and fills the slots the named script starts from; any name is accepted.
  static GlurbMemory* initializeAttack(const std::string& name, GlurbMemory* memory);

  static void registerScript(const std::string& name, Script script);
  static void unregisterScript(const std::string& name);
  static bool exists(const std::string& name);

  // A point (new, the caller's) of the magnitude in a uniformly random direction.
  static pm::Ref<PmPoint> randomDirection(double magnitude);
  // (magnitude·sin a, magnitude·cos a): angle 0 points down, π/2 right, π up.
  static pm::Ref<PmPoint> radToPmPoint(double angle, double magnitude);
  static void killAttack(Attack* attack);
  // One step of a colour (0xRRGGBB) along the edges of the RGB cube.
  static int32_t rotateColor(int32_t color, int32_t amount);

  // One argument a script reads: its key and the kind ("string" names an attack definition).
  struct Key {
    std::string key;
    std::string type;
  };
  // The arguments the named script reads (empty for a name that is no built-in script).
  static const std::vector<Key>& keysOf(const std::string& name);
  // Raises pm::Error for an entry whose script does not exist, that lacks an argument its script
  // reads or gives it as another kind, or (with a table) names a definition the table lacks.
  static void checkCharacter(const CharacterData& data, const AttackDataMap* attacks);
  static void checkRoster(const CharacterDataMap& roster, const AttackDataMap& attacks);

 private:
  static std::map<std::string, Script>& scripts();
};
