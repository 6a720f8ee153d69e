#include "game/AttackFunctions.h"

#include "core/Error.h"
#include "game/GlurbCharacter.h"
#include "game/GlurbMemory.h"
#include "game/GlurbStats.h"

std::map<std::string, AttackFunctions::Script>& AttackFunctions::scripts() {
  static std::map<std::string, Script> table;
  return table;
}

void AttackFunctions::registerScript(const std::string& name, Script script) { scripts()[name] = std::move(script); }

void AttackFunctions::unregisterScript(const std::string& name) { scripts().erase(name); }

bool AttackFunctions::exists(const std::string& name) { return scripts().count(name) > 0; }

pm::Ref<PmTypedGroup> AttackFunctions::callAttack(const std::string& name, double elapsed,
                                                  const pm::Ref<PmTypedGroup>& group, GlurbCharacter* glurb) {
  if (glurb->justAttacked) glurb->statsOf(glurb->currentChar)->timesAttacked += 1;
  auto it = scripts().find(name);
  if (it == scripts().end()) throw pm::Error("attack function does not exist: " + name);
  return it->second(elapsed, group, glurb);
}

GlurbMemory* AttackFunctions::initializeAttack(const std::string& name, GlurbMemory* memory) {
  memory->resetAll();
  if (name == "glurb_beam" || name == "glurb_shroom") {
    memory->setFloat(0, 0);
  } else if (name == "glurb_beetle" || name == "glurb_spike") {
    memory->setAttack(0, nullptr);
  } else if (name == "glurb_bunnyhop" || name == "glurb_jarcollide") {
    memory->setInt(0, 0);
  } else if (name == "glurb_bouncecharge") {
    memory->setInt(0, 0);
    memory->setFloat(0, 0);
  } else if (name == "glurb_uppercut") {
    memory->setInt(0, 0);
    memory->setFloat(0, 0);
    memory->setFloat(1, 0);
  } else if (name == "glurb_stockpile") {
    memory->setInt(0, 0);
    memory->setInt(1, 0);
    memory->setInt(2, 0);
    memory->setFloat(0, 0);
  }
  return memory;
}
