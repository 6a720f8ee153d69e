#pragma once
// PmKeyboard: the engine's keyboard (PmG::keys): one cell per named key of PmKey, the three key
// lists, the native key-code correction, and the record/playback pair of replays.
//
// The correction table is keyed by "charCode_keyCode" ("0_64" -> INSERT). The platform gives
// every key that types something its unshifted character on key-down and key-up, so a letter
// (keyCode 65-90) never arrives with charCode 0 and never meets an entry meant for native codes.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Ref.h"
#include "pebblemint/input/PmKeyManager.h"
#include "pebblemint/input/keyboard/PmKeyList.h"

#include "pebblemint/system/replay/CodeValuePair.h"

class PmKeyboard : public PmKeyManager<PmKeyList> {
  PM_CLASS(PmKeyboard)
 public:
  std::unordered_map<std::string, int32_t> _nativeCorrection;

  void construct();

  void onKeyUp(platform::KeyboardEvent& event) override;
  void onKeyDown(platform::KeyboardEvent& event) override;
  int32_t resolveKeyCode(platform::KeyboardEvent& event) override;
  // The keys held (pressed or just pressed) as (code, status) pairs in cell order; none (not an
  // empty list) when no key is held.
  std::optional<std::vector<CodeValuePair>> record();
  // Writes each pair's status into its key's `current` (`last` is kept); unknown codes are skipped.
  void playback(const std::vector<CodeValuePair>& pairs);

  // The correction applied to a (charCode, keyCode) pair.
  int32_t correct(int32_t charCode, int32_t keyCode) const;
};
