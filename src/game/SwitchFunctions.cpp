/*
 * The policies work on the glurb's own charList and pass the chosen entry to SwitchCharacter;
 * freeSwitch reorders that list, while nextOnly just reads it.
 */
#include "game/SwitchFunctions.h"

#include "game/GlurbCharacter.h"

void SwitchFunctions::noSwitch(GlurbCharacter*) {}

void SwitchFunctions::freeSwitch(GlurbCharacter* glurb) {
  if (!glurb->charList || glurb->charList->size() < 2) return;
  auto& list = *glurb->charList;
  int32_t first = list.front();
  // A list of 3, 5, 7 becomes 5, 7, 3, so the front entry is the one switched to.
  list.erase(list.begin());
  list.push_back(first);
  glurb->currentChar = list.front();
  glurb->SwitchCharacter(glurb->currentChar);
}

void SwitchFunctions::nextOnly(GlurbCharacter* glurb) {
  if (!glurb->charList || glurb->charList->empty()) {
    glurb->SwitchCharacter(0);
    return;
  }
  auto& list = *glurb->charList;
  if (list.size() == 1) {
    glurb->SwitchCharacter(list[0]);
  } else if (list[0] == glurb->currentChar) {
    glurb->SwitchCharacter(list[1]);
  }
}
