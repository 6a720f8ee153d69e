#include "game/GlurbOptions.h"

#include "game/networking/Networking.h"

PM_CLASS_DEF(GlurbOptions, pm::Object, "GlurbOptions")

std::map<GameMode, pm::Ref<GlurbOptions>> GlurbOptions::_options;

pm::Ref<GlurbOptions> GlurbOptions::GetOptions(GameMode mode) {
  if (Networking::get().isNetworked()) return makeDefaults(mode);
  auto& stored = _options[mode];
  if (!stored) stored = makeDefaults(mode);
  return stored;
}

pm::Ref<GlurbOptions> GlurbOptions::makeDefaults(GameMode mode) {
  auto o = pm::make<GlurbOptions>();
  o->Match = MatchType::Stock;
  o->Stock = mode == GameMode::Elimination ? 6 : mode == GameMode::Swap ? 12 : 0;
  o->Time = 90;
  o->Draft = true;
  o->Subset = GlurbSubset(GlurbSubsetKind::All);
  o->Gravity = 1.0;
  o->Friction = 1.0;
  o->Speed = 1.0;
  o->FinalFever = 0;
  o->BigHeadMode = false;
  return o;
}

pm::Ref<GlurbOptions> GlurbOptions::clone() const {
  auto o = pm::make<GlurbOptions>();
  o->Match = Match;
  o->Stock = Stock;
  o->Time = Time;
  o->Draft = Draft;
  o->Subset = Subset;
  o->Gravity = Gravity;
  o->Friction = Friction;
  o->Speed = Speed;
  o->FinalFever = FinalFever;
  o->BigHeadMode = BigHeadMode;
  return o;
}
