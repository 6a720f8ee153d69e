#pragma once
// AttackFunctions: the attack scripts of the glurbs, chosen by name. `callAttack` runs the script
// a glurb's roster entry names, once per frame of its movement update, after counting a started
// attack; `initializeAttack` gives a script its fresh memory.
//
// Scripts are looked up in a registry of name -> script: each script registers itself under its
// data name. A name that is in no entry of the registry raises "attack function does not exist: "
// followed by the name.
#include <functional>
#include <map>
#include <string>

#include "core/Ref.h"
#include "pebblemint/group/PmTypedGroup.h"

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

 private:
  static std::map<std::string, Script>& scripts();
};
