#pragma once
// CharacterData: one entry of the glurb roster, as read from one `character` element of the
// roster file by CharacterDataMap: name and ratings, sprite sheet and hit box, movement constants,
// attack timing, the names of the attack and jump scripts with their typed arguments, sounds and
// the fourteen animations (frame list and speed each). Its position in the roster file is its
// `index`, by which settings, menus and statistics name the glurb.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Object.h"
#include "game/GlurbArg.h"

#include "game/GlurbMemory.h"

class CharacterData : public pm::Object {
  PM_CLASS(CharacterData)
 public:
  using FrameList = std::optional<std::vector<int32_t>>;

  std::string name;
  int32_t icon = 0;
  int32_t index = 0;
  int32_t particleColor = 0xDDDDDD;
  std::string family = "???";
  std::string attackType = "???";
  int32_t range = 1;
  int32_t cooldown = 1;
  std::string nature = "???";
  int32_t spriteWidth = 14;
  int32_t spriteHeight = 14;
  std::string spriteSheetName;
  int32_t width = 10;
  int32_t height = 10;
  int32_t offsetX = 2;
  int32_t offsetY = 2;
  std::string ghostPng = "ghost_neutral.png";
  int32_t ghostWidth = 12;
  int32_t gravity = 300;
  int32_t walkAccel = 300;
  int32_t walkSpeed = 70;
  int32_t walkBrakes = 0;
  int32_t jumpPower = 100;
  double airControlMultiplier = 0.5;
  int32_t jumpBoostPower = 300;
  double jumpBoostTime = 0.3;
  int32_t airFriction = 400;
  int32_t groundFriction = 700;
  int32_t maxSpeed = 700;
  double bounceVelocity = 200;
  double bounciness = 0.5;
  int32_t freefallVelocity = 30;
  double preDuration = 0.3;
  double attackDuration = 0.3;
  double stunAttackDuration = 0.6;
  double turnStunAttackDuration = 0.6;
  double cooldownDuration = 1.0;
  std::string attackFunction = "glurb_punch";
  std::string jumpFunction = "glurb";
  // Unset (null) when the element has no atkArg / jumpArg child.
  std::shared_ptr<GlurbArgMap> attackArgs;
  std::shared_ptr<GlurbArgMap> jumpArgs;
  std::map<std::string, std::string> attackSounds;
  std::shared_ptr<std::map<std::string, std::string>> jumpSounds;
  std::string jumpSound = "assets/Sound/wav/normal_jump.wav";
  std::string jumpSecondSound = "assets/Sound/wav/flutter.wav";
  std::string landSound = "assets/Sound/wav/normal_land.wav";
  std::string skidSound = "assets/Sound/wav/normal_scooch.wav";
  pm::Ref<GlurbMemory> attackMemory;

  FrameList standAnim;
  int32_t standAnimSpeed = 0;
  FrameList danceAnim;
  int32_t danceAnimSpeed = 0;
  FrameList walkAnim;
  int32_t walkAnimSpeed = 0;
  FrameList skidAnim;
  int32_t skidAnimSpeed = 0;
  FrameList leapAnim;
  int32_t leapAnimSpeed = 0;
  FrameList freefallAnim;
  int32_t freefallAnimSpeed = 0;
  FrameList riseAnim;
  int32_t riseAnimSpeed = 0;
  FrameList fallAnim;
  int32_t fallAnimSpeed = 0;
  FrameList landAnim;
  int32_t landAnimSpeed = 0;
  FrameList attackAnim;
  int32_t attackAnimSpeed = 0;
  FrameList hurtAnim;
  int32_t hurtAnimSpeed = 0;
  FrameList squishAnim;
  int32_t squishAnimSpeed = 0;
  FrameList ledgeAnim;
  int32_t ledgeAnimSpeed = 0;
  FrameList utilityAnim;
  int32_t utilityAnimSpeed = 0;

  void construct() {}

  // The frame list and speed of the animation named `id` (one of the fourteen words: "stand",
  // "dance", ... "utility"); null for any other word.
  std::pair<FrameList*, int32_t*> animationPair(const std::string& id);
  // The fourteen animation words in declaration order.
  static const std::vector<std::string>& animationNames();
};
