/*
 * Each query resolves the key name to a code and asks PmG::keys whether that one key has the
 * wanted status; without a keyboard object the answer is false.
 */
#include "game/glurbInput/KeyMapping.h"

#include <vector>

#include "pebblemint/PmG.h"
#include "pebblemint/input/PmInput.h"
#include "pebblemint/input/keyboard/PmKey.h"
#include "pebblemint/input/keyboard/PmKeyboard.h"

PM_CLASS_DEF(KeyMapping, ActionMapping, "glurbInput.KeyMapping")

void KeyMapping::construct(const std::string& k) { key = k; }

bool KeyMapping::check(int status) {
  if (!PmG::keys) return false;
  int32_t code = PmKey::fromString(key);
  if (code == PmKey::ANY) code = PmKey::NONE;  // no key of the keyboard is behind "ANY"
  const std::vector<int32_t> keys{code};
  return PmG::keys->checkKeyArrayState(&keys, status);
}

bool KeyMapping::justPressed() { return check(PmInput::JUST_PRESSED); }
bool KeyMapping::pressed() { return check(PmInput::PRESSED); }
bool KeyMapping::justReleased() { return check(PmInput::JUST_RELEASED); }

pm::Ref<ActionMapping> KeyMapping::clone() { return pm::make<KeyMapping>(key); }

// The names are compared as written, so "z" and "Z" are unequal here although both name the same
// key. A null or another mapping type gives false.
bool KeyMapping::equal(ActionMapping* other) {
  auto* o = dynamic_cast<KeyMapping*>(other);
  return o && o->key == key;
}
