#pragma once
// PlayerInputObject: one local player's input as the rest of the game sees it: the actions left,
// right, up, down, jump, attack, swap and start with their held and edge flags for this step
// (held and pressed for left, right, up, down, attack and start; held, pressed and released for
// jump; pressed only for swap), recomputed by updateInputs from the player's own copies of its
// binding set's mappings. A keyboard player is bound to a "key" set; a pad player to the first
// pad set that names its pad's vendor and product (or to none: it then never acts).
//
// Attract mode: after ATTRACTSTART seconds without movement or combat input a random demo drives
// the flags (the title's demo match, an idle glurb); any held mapping ends the demo.
//
// Whoever reads the flags calls updateInputs once in that step first. Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Ref.h"
#include "game/glurbInput/ActionMapping.h"
#include "game/glurbInput/InputBindDat.h"

class PlayerInputObject : public pm::Object {
  PM_CLASS(PlayerInputObject)
 public:
  using MappingList = std::vector<pm::Ref<ActionMapping>>;
  using BindingList = std::vector<pm::Ref<InputBindDat>>;

  static constexpr double ATTRACTSTART = 10;

  bool left = false;
  bool leftPressed = false;
  bool right = false;
  bool rightPressed = false;
  bool jumpDown = false;
  bool jumpPressed = false;
  bool jumpReleased = false;
  bool downDown = false;
  bool downPressed = false;
  bool upDown = false;
  bool upPressed = false;
  bool attackDown = false;
  bool attackPressed = false;
  bool swapPressed = false;
  bool startDown = false;
  bool startPressed = false;
  MappingList leftBinding;
  MappingList rightBinding;
  MappingList jumpBinding;
  MappingList downBinding;
  MappingList upBinding;
  MappingList attackBinding;
  MappingList swapBinding;
  MappingList startBinding;
  int gamepadID = 0;
  pm::Ref<pm::Object> gamepad;
  // The pad's ids, four lower-case hex digits each ("" for keyboard and demo players).
  std::string productID;
  std::string vendorID;
  pm::Ref<InputBindDat> binding;
  bool mapped = false;
  bool isKeymapped = false;
  bool attractMode = false;
  double attractTimer = 0;

  // Without a pad id or a binding list: an unbound player (bind it with setMappingsID). With both:
  // the pad's player, bound to the first set of the list that names the pad.
  void construct(int padId, const BindingList* bindings);
  void construct() {}

  void setMappingsID(const pm::Ref<InputBindDat>& set, int padId);
  void setMappings(const pm::Ref<InputBindDat>& set, const pm::Ref<pm::Object>& pad);
  void setMappingsGeneric(const pm::Ref<InputBindDat>& set,
                          const std::function<pm::Ref<ActionMapping>(ActionMapping&)>& adapt);
  void updateInputs();
  // The number of the pad's buttons held now.
  int getFidget();
  void enableAttract();
  void activateAttract(double offset = 0);
  void disableAttract();
  bool isAttract() const { return attractMode; }

 private:
  void demoStep();
};
