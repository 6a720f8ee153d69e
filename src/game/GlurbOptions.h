#pragma once
// GlurbOptions: the match options of one game mode (match type, stock count, time limit, draft,
// roster subset, gravity, friction and speed factors, final fever, big head mode), and the stored
// record of every mode. Records are shared by reference: the record `GetOptions` hands out outside
// online play is the stored one, which the options pages edit in place and match settings keep.
//
// Only the records and their store are here; reading and writing the options files belongs to the
// options menu.
#include <cstdint>
#include <map>

#include "core/Object.h"
#include "core/Ref.h"
#include "game/enums/GameMode.h"
#include "game/enums/GlurbSubset.h"
#include "game/enums/MatchType.h"

class GlurbOptions : public pm::Object {
  PM_CLASS(GlurbOptions)
 public:
  MatchType Match = MatchType::Stock;
  int32_t Stock = 0;
  int32_t Time = 0;
  bool Draft = false;
  GlurbSubset Subset;
  double Gravity = 0;
  double Friction = 0;
  double Speed = 0;
  int32_t FinalFever = 0;
  bool BigHeadMode = false;

  void construct() {}

  // The options to use for a mode: while online play runs a new record of the mode's defaults on
  // every call (never stored); otherwise the stored record, made from the defaults on first use.
  static pm::Ref<GlurbOptions> GetOptions(GameMode mode);
  // A new record with the defaults of the mode: a stock match of 6 (Elimination), 12 (Swap) or
  // every glurb of the list (the others), 90 s, draft on, the whole roster, every factor 1.
  static pm::Ref<GlurbOptions> makeDefaults(GameMode mode);
  // A new record with the same ten values.
  pm::Ref<GlurbOptions> clone() const;

  // The stored records by mode (in mode order).
  static std::map<GameMode, pm::Ref<GlurbOptions>> _options;
};
