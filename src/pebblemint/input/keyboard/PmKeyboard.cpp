/*
 * Builds one cell per named key, maps platform key codes to PmKey codes and converts held cells to
 * replay pairs and back. The key handlers pass events straight to the base; resolveKeyCode is the
 * override that supplies the corrected code for an event, through correct and its table. construct
 * fills both the cells and that table. record and playback bypass events and work on the cells'
 * current status directly.
 */
#include "pebblemint/input/keyboard/PmKeyboard.h"

#include "pebblemint/input/keyboard/PmKey.h"
#include "pebblemint/system/replay/CodeValuePair.h"
#include "platform/events/Event.h"

PM_CLASS_DEF(PmKeyboard, PmKeyManagerBase, "pebblemint.input.keyboard.PmKeyboard")

void PmKeyboard::construct() {
  PmKeyManager<PmKeyList>::construct();
  for (const auto& [name, code] : PmKey::namedKeys()) addKey(code);
  // Both halves of the key matter because native codes overlap: "0_64" is INSERT but "48_64" is
  // NUMPADZERO, and "0_73" is PAGEUP but "57_73" is NUMPADNINE. The key code alone could not tell
  // these apart.
  _nativeCorrection = {
      {"0_64", PmKey::INSERT},        {"0_65", PmKey::END},           {"0_67", PmKey::PAGEDOWN},
      {"0_69", PmKey::NONE},          {"0_73", PmKey::PAGEUP},        {"0_266", PmKey::DELETE},
      {"123_222", PmKey::LBRACKET},   {"125_187", PmKey::RBRACKET},   {"126_233", PmKey::GRAVEACCENT},
      {"0_80", PmKey::F1},            {"0_81", PmKey::F2},            {"0_82", PmKey::F3},
      {"0_83", PmKey::F4},            {"0_84", PmKey::F5},            {"0_85", PmKey::F6},
      {"0_86", PmKey::F7},            {"0_87", PmKey::F8},            {"0_88", PmKey::F9},
      {"0_89", PmKey::F10},           {"0_90", PmKey::F11},           {"48_224", PmKey::ZERO},
      {"49_38", PmKey::ONE},          {"50_233", PmKey::TWO},         {"51_34", PmKey::THREE},
      {"52_222", PmKey::FOUR},        {"53_40", PmKey::FIVE},         {"54_189", PmKey::SIX},
      {"55_232", PmKey::SEVEN},       {"56_95", PmKey::EIGHT},        {"57_231", PmKey::NINE},
      {"48_64", PmKey::NUMPADZERO},   {"49_65", PmKey::NUMPADONE},    {"50_66", PmKey::NUMPADTWO},
      {"51_67", PmKey::NUMPADTHREE},  {"52_68", PmKey::NUMPADFOUR},   {"53_69", PmKey::NUMPADFIVE},
      {"54_70", PmKey::NUMPADSIX},    {"55_71", PmKey::NUMPADSEVEN},  {"56_72", PmKey::NUMPADEIGHT},
      {"57_73", PmKey::NUMPADNINE},   {"43_75", PmKey::NUMPADPLUS},   {"45_77", PmKey::NUMPADMINUS},
      {"47_79", PmKey::SLASH},        {"46_78", PmKey::NUMPADPERIOD}, {"42_74", PmKey::NUMPADMULTIPLY},
  };
}

void PmKeyboard::onKeyUp(platform::KeyboardEvent& event) { PmKeyManager<PmKeyList>::onKeyUp(event); }
void PmKeyboard::onKeyDown(platform::KeyboardEvent& event) { PmKeyManager<PmKeyList>::onKeyDown(event); }

int32_t PmKeyboard::correct(int32_t charCode, int32_t keyCode) const {
  // The underscore keeps pairs distinct: (1, 23) gives "1_23" and (12, 3) gives "12_3". A pair
  // with no entry, such as (97, 65), falls through with its key code 65 unchanged.
  auto it = _nativeCorrection.find(std::to_string(charCode) + "_" + std::to_string(keyCode));
  return it == _nativeCorrection.end() ? keyCode : it->second;
}

int32_t PmKeyboard::resolveKeyCode(platform::KeyboardEvent& event) { return correct(event.charCode, event.keyCode); }

std::optional<std::vector<CodeValuePair>> PmKeyboard::record() {
  std::optional<std::vector<CodeValuePair>> data;
  for (const auto& cell : _keyListArray) {
    if (!cell || cell->current == PmInput::RELEASED || cell->current == PmInput::JUST_RELEASED) continue;
    // The list is created at the first held key, so a result that has a value holds at least one
    // pair.
    if (!data) data.emplace();
    data->emplace_back(cell->ID, cell->current);
  }
  return data;
}

void PmKeyboard::playback(const std::vector<CodeValuePair>& pairs) {
  // Pairs are applied in order, so if a code occurs twice the later status stays.
  for (const auto& pair : pairs)
    if (PmInput* cell = getKey(pair.code)) cell->current = pair.value;
}
