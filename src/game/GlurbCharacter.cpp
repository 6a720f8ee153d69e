/*
 * Runs the shared part of a player's glurb: its look and physics values, timers, score box,
 * knock-out effects, respawn and change of character. `construct` builds the helper sprites and
 * the score box and then calls `SetCharacter`, which copies a roster entry into the fields;
 * respawning and switching go through the same method. `update` counts the timers down first, then
 * settles respawn and floor contact, and then calls the movement and animation steps, which a
 * subclass must supply. Tag, bubble, stun effect and foot box are separate objects that `update`
 * moves along with the body.
 */
#include "game/GlurbCharacter.h"

#include <cmath>

#include "core/Error.h"
#include "core/Numbers.h"
#include "core/Trace.h"
#include "game/Attack.h"
#include "game/AttackFunctions.h"
#include "game/CharacterDataMap.h"
#include "game/GlurbMemory.h"
#include "game/GlurbParticle.h"
#include "game/GlurbSound.h"
#include "game/GlurbStats.h"
#include "game/Hitbox.h"
#include "game/JigglySprite.h"
#include "game/JigglyText.h"
#include "game/LifetimeStats.h"
#include "game/states/GameState.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/graphics/frames/PmTileFrames.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "pebblemint/text/PmText.h"
#include "pebblemint/util/PmColorTransformUtil.h"
#include "pebblemint/util/PmSignal.h"

PM_CLASS_DEF(GlurbCharacter, PmSprite, "GlurbCharacter")

namespace {

// A timer counted down by one step, held at 0.
void countDown(double& timer, double elapsed) {
  timer -= elapsed;
  // The stop at exactly 0 matters: `skid` tests its timer with `== 0`.
  if (timer < 0) timer = 0;
}

double rnd(double a, double b) { return PmG::random->float_(a, b); }

const std::string kFontCaps = "assets/dc_regular_caps.ttf";

void outline(PmText* text, PmColor color) {
  text->set_borderStyle(PmTextBorderStyle::OUTLINE);
  text->set_borderColor(color);
  text->set_borderSize(1);
  text->set_borderQuality(1);
}

}  // namespace

// The colours repeat after eleven players: 0 is red, 10 takes the colour after the table, 11 is
// red again. A negative n has a remainder of 0 or below in C++, so it gets a table colour only for
// 0 and otherwise the last one.
int32_t GlurbCharacter::choosePlayerColor(int32_t n) {
  static const uint32_t colors[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFE1FF7A, 0xFFDE5CDC,
                                    0xFF00FFFF, 0xFFD1A000, 0xFF00D17D, 0xFF5C009D, 0xFF547427};
  int32_t r = n % 11;
  if (r >= 0 && r <= 9) return static_cast<int32_t>(colors[r]);
  return static_cast<int32_t>(0xFF4C7680u);
}

namespace {

// Turns each sRGB channel into linear light and weights the three by the eye's sensitivity, giving
// 0 for black and 1 for white. Alpha bits are ignored.
double relativeLuminance(uint32_t rgb) {
  auto channel = [](uint32_t v) {
    double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) + 0.0722 * channel(rgb & 0xFF);
}

// Whether black stands out more from the colour than white.
bool darkOutlineReads(uint32_t color) {
  const double l = relativeLuminance(color);
  // Compares the contrast ratio against black with the one against white. Pure red has luminance
  // 0.2126, so 5.25 against 4.0 picks black; pure blue has 0.0722, so about 2.4 against 8.6 picks
  // white.
  return (l + 0.05) / 0.05 >= 1.05 / (l + 0.05);
}

}  // namespace

uint32_t GlurbCharacter::outlineForPlayerColor(uint32_t color) {
  return darkOutlineReads(color) ? 0xFF000000u : 0xFFFFFFFFu;
}

// Keeps the hue of the player's colour in the border: each channel drops to a fifth, or moves four
// fifths of the way to 255. Red FF0000 gives 330000, blue 0000FF gives CCCCFF.
uint32_t GlurbCharacter::tagBorderForPlayerColor(uint32_t c) {
  const bool dark = darkOutlineReads(c);
  auto shade = [&](int shift) {
    const double v = (c >> shift) & 0xFF;
    return static_cast<uint32_t>(dark ? v * 0.2 : v + (255 - v) * 0.8) << shift;
  };
  return 0xFF000000u | shade(16) | shade(8) | shade(0);
}

// IDs count from 0 and tags from 1, so ID 0 reads "P1".
std::string GlurbCharacter::tag() const { return "P" + std::to_string(static_cast<int64_t>(ID) + 1); }

// The record stays owned by `stats`, and the returned pointer is borrowed. An index outside the
// list throws instead of reading past its end.
GlurbStats* GlurbCharacter::statsOf(int32_t rosterIndex) const {
  if (rosterIndex < 0 || static_cast<size_t>(rosterIndex) >= stats.size())
    throw pm::Error("no statistics record for roster index " + std::to_string(rosterIndex));
  return stats[static_cast<size_t>(rosterIndex)].get();
}

// The order of steps counts: `SetCharacter` at the end uses the tag, the bubble and the score
// icon, and the score box prints the health, so these must be set before.
void GlurbCharacter::construct(double px, double py, int32_t playerIndex, const pm::Ref<GameSettings>& gameSettings,
                               GameState* state) {
  PmSprite::construct(px, py);
  ID = playerIndex;
  charMap = CharacterDataMap::get_Instance();
  settings = gameSettings;
  gameMode = settings->gameMode;
  switchFunction = settings->swapFunction;
  gameState = state;
  playedSounds.clear();
  fallThru = false;
  fallThruTimer = 0;

  int32_t count = static_cast<int32_t>(charMap->array.size());
  stats.clear();
  // One record per roster entry, stored at that entry's index, since a player can use several
  // glurbs in one match.
  for (int32_t i = 0; i < count; ++i) stats.push_back(pm::make<GlurbStats>(i));

  // The size is provisional; `update` gives the box the glurb's width and puts it under the feet.
  footBox = pm::make<Hitbox>(px, py, 1, 2);

  textBox = pm::make<PmText>(px, py, 20, std::string("P"), 8);
  PmColor tagColor(getPlayerColor());
  textBox->set_color(tagColor);
  textBox->set_antialiasing(false);
  textBox->set_moves(true);
  textBox->set_font(kFontCaps);
  textBox->set_borderStyle(PmTextBorderStyle::OUTLINE);
  textBox->set_borderSize(1);
  textBox->set_borderQuality(1);
  textBox->set_text(tag());
  textBox->set_borderColor(PmColor(tagBorderForPlayerColor(tagColor.u32())));

  invincibilityBubble = pm::make<PmSprite>(px, py);

  stunEffect = pm::make<PmSprite>(px, py);
  stunEffect->loadGraphic(pm::Dynamic("assets/characters/stunEffect.png"), true, 14, 14);
  stunEffect->animation->add("stun", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 15, true);
  stunEffect->animation->play(std::string("stun"));

  ghostL = pm::make<PmSprite>(0, 0);
  ghostL->loadGraphic(pm::Dynamic("assets/characters/ghost_neutral.png"), true, 12, 12);
  // The halves are separate sprites on the same sheet, each with its own frames: 3 to 5 for the
  // left one, 6 to 8 for the right.
  ghostR = ghostL->clone();
  ghostL->animation->add("ghost", {3, 4, 5, 4}, 10, true);
  ghostR->animation->add("ghost", {6, 7, 8, 7}, 10, true);

  attackGroup = pm::make<PmTypedGroup>();
  particles = pm::make<PmTypedGroup>(40);

  // A player without a pick list plays roster entry 0.
  const std::vector<int32_t>* picks = nullptr;
  if (ID >= 0 && static_cast<size_t>(ID) < settings->picks.size()) picks = &settings->picks[static_cast<size_t>(ID)];

  health = settings->get_charHealth();
  initScoreBox();

  int32_t first = picks && !picks->empty() ? picks->front() : 0;
  CharacterData* data = charMap->at(first);
  if (!data) throw pm::Error("no roster entry " + std::to_string(first));
  SetCharacter(data);
}

void GlurbCharacter::SetCharacter(CharacterData* data) {
  // Removes any tint left on the sprite from before.
  set_color(PmColor(0xFFFFFF));
  currentChar = data->index;
  icon = data->icon;
  // The icon exists in the big score box only, so it is tested first.
  if (scoreIcon && scoreIcon->animation) scoreIcon->animation->set_frameIndex(icon);
  particleColor = data->particleColor;

  loadGraphic(pm::Dynamic(data->spriteSheetName), true, data->spriteWidth, data->spriteHeight);
  set_width(data->width);
  set_height(data->height);
  offset->set(data->offsetX, data->offsetY);
  sprOffsetX = data->offsetX;
  sprOffsetY = data->offsetY;
  ghostPng = data->ghostPng;
  ghostWidth = data->ghostWidth;

  textBox->set_x(x);
  // `y - offset->y` is the top of the drawn picture, which can lie above the collision box; the
  // tag sits 10 pixels over it.
  textBox->set_y(y - offset->y - 10);

  // The match options scale gravity here and ground friction below, and both results are turned
  // into whole numbers. A change to these options takes effect at the next call.
  gravity = pm::toInt32(data->gravity * settings->options->Gravity);
  walkAccel = data->walkAccel;
  airControlMultiplier = data->airControlMultiplier;
  walkSpeed = data->walkSpeed;
  airFriction = data->airFriction;
  groundFriction = pm::toInt32(data->groundFriction * settings->options->Friction);
  bounceVelocity = data->bounceVelocity;
  bounciness = data->bounciness;
  attackDuration = data->attackDuration;
  preAttackDuration = data->preDuration;
  stunAttackDuration = data->stunAttackDuration;
  turnStunAttackDuration = data->turnStunAttackDuration;
  cooldownDuration = data->cooldownDuration;
  attackFunction = data->attackFunction;
  jumpFunction = data->jumpFunction;
  freefallVelocity = data->freefallVelocity;

  // `frames` refers into the roster entry, so this table must not outlive the call.
  struct Anim {
    const char* name;
    const CharacterData::FrameList& frames;
    int32_t speed;
    bool looped;
  } anims[] = {
      {"stand", data->standAnim, data->standAnimSpeed, true},
      {"dance", data->danceAnim, data->danceAnimSpeed, false},
      {"walk", data->walkAnim, data->walkAnimSpeed, true},
      {"skid", data->skidAnim, data->skidAnimSpeed, true},
      {"leap", data->leapAnim, data->leapAnimSpeed, true},
      {"freefall", data->freefallAnim, data->freefallAnimSpeed, true},
      {"rise", data->riseAnim, data->riseAnimSpeed, true},
      {"fall", data->fallAnim, data->fallAnimSpeed, true},
      {"land", data->landAnim, data->landAnimSpeed, false},
      {"attack", data->attackAnim, data->attackAnimSpeed, false},
      {"utility", data->utilityAnim, data->utilityAnimSpeed, false},
      {"hurt", data->hurtAnim, data->hurtAnimSpeed, false},
      {"squish", data->squishAnim, data->squishAnimSpeed, false},
      {"ledge", data->ledgeAnim, data->ledgeAnimSpeed, false},
  };
  for (const Anim& a : anims) {
    // An entry without one of the animations shows its first frame for it.
    std::vector<int32_t> frames = a.frames ? *a.frames : std::vector<int32_t>{0};
    animation->add(a.name, frames, a.speed, a.looped);
  }
  size_t danceFrames = data->danceAnim ? data->danceAnim->size() : 1;
  // The time for one pass: 4 frames at 10 per second give 0.4 seconds. A speed of 0 gives 0 and
  // avoids the division, and the glurb then never enters its dance.
  danceLength = data->danceAnimSpeed > 0 ? (1.0 / data->danceAnimSpeed) * static_cast<double>(danceFrames) : 0;

  jumpSound = data->jumpSound;
  jumpSecondSound = data->jumpSecondSound;
  landSound = data->landSound;
  skidSound = data->skidSound;
  attackSounds = data->attackSounds;
  attackArguments = data->attackArgs;
  jumpArguments = data->jumpArgs;

  // A new memory for each loaded character keeps the previous glurb's script state from reaching
  // the new script.
  attackMem = pm::make<GlurbMemory>();
  AttackFunctions::initializeAttack(attackFunction, attackMem.get());

  if (data->family == "king size")
    invincibilityBubble->loadGraphic(pm::Dynamic("assets/misc/bubble_large.png"), true, 38, 38);
  else if (data->family == "winged")
    invincibilityBubble->loadGraphic(pm::Dynamic("assets/misc/bubble_medium.png"), true, 23, 23);
  else
    invincibilityBubble->loadGraphic(pm::Dynamic("assets/misc/bubble_small.png"), true, 17, 17);
  invincibilityBubble->animation->add("sparkle", {0, 1, 2}, 15, true);
  invincibilityBubble->animation->play(std::string("sparkle"));
}

// ---------------------------------------------------------------------------------------------
// Score box

void GlurbCharacter::initScoreBox() {
  bool timed = settings->get_displayTime();
  size_t n = settings->picks.size();
  // A timed match fits fewer players per size because its layouts leave a gap in the row: 48 small
  // labels plus 3 skipped places fill the same 51 places, three rows of 17.
  if (n <= (timed ? 8u : 10u)) labelSize = LabelSize::Big;
  else if (n <= (timed ? 48u : 51u)) labelSize = LabelSize::Small;
  else labelSize = LabelSize::Tiny;

  PmColor color(getPlayerColor());
  PmColor edge(outlineForPlayerColor(color.u32()));
  int32_t id = ID;
  switch (labelSize) {
    case LabelSize::Big: {
      // Players are 30 pixels apart. In a timed match ID 3 stands at 97 and ID 4 at 204, where it
      // would otherwise be at 127.
      double b = timed && id >= 4 ? id * 30.0 + 84 : id * 30.0 + 7;
      scoreLabel = pm::make<JigglyText>(b + 8, 17, 50, tag(), 14);
      scoreLabel->set_font(std::string("assets/Gelatinous.ttf"));
      secondaryLabel = pm::make<JigglyText>(b, 34, 50, std::string("  x99"), 8);
      secondaryLabel->set_font(kFontCaps);
      secondaryLabel->set_color(color);
      secondaryLabel->scrollFactor->set(0, 0);
      secondaryLabel->set_antialiasing(false);
      outline(secondaryLabel.get(), edge);
      scoreIcon = pm::make<JigglySprite>(b, 26);
      scoreIcon->scrollFactor->set(0, 0);
      switch (settings->get_scoreMode()) {
        case ScoreDisplay::Score:
          scoreIcon->loadGraphic(pm::Dynamic("assets/ui/Character Select/trophy.png"));
          scoreIcon->set_color(color);
          scoreLabel->set_y(LIFTED_LABEL_Y);
          break;
        case ScoreDisplay::Deaths:
          scoreIcon->loadGraphic(pm::Dynamic("assets/ui/Character Select/ghost.png"));
          scoreIcon->set_color(color);
          scoreLabel->set_y(LIFTED_LABEL_Y);
          break;
        case ScoreDisplay::Stock:
          scoreIcon->loadGraphic(pm::Dynamic("assets/ui/Character Select/characters_small.png"), true, 19, 19);
          break;
      }
      break;
    }
    case LabelSize::Small: {
      // `k` is the place after the gap: in a timed match ID 7 takes place 10, at x = 194. Place 17
      // starts the second row, at x = 14, y = 36.
      int32_t k = id + (timed && id >= 7 ? 3 : 0);
      scoreLabel = pm::make<JigglyText>((k % 17) * 18 + 14, (k / 17) * 22 + 14, 24, tag(), 8);
      scoreLabel->set_font(kFontCaps);
      break;
    }
    case LabelSize::Tiny: {
      // Places 0 to 99 run 24 to a row, 13 pixels apart, so place 99 lands at x = 50, y = 59. The
      // rest of that row continues from there in steps of 17, which leaves room for three-digit
      // tags: place 100 is at x = 67. From place 115 on, rows hold 18 labels and start at y = 71.
      int32_t k = id + (timed && id >= 10 ? 4 : 0);
      double lx, ly;
      if (k <= 99) {
        lx = (k % 24) * 13 + 11;
        ly = (k / 24) * 12 + 11;
      } else if (k <= 114) {
        lx = (k - 99) * 17 + 50;
        ly = 59;
      } else {
        lx = ((k - 115) % 18) * 17 + 11;
        ly = ((k - 115) / 18) * 12 + 71;
      }
      scoreLabel = pm::make<JigglyText>(lx, ly, 20, tag(), 4);
      scoreLabel->set_font(std::string("assets/3-pixel.ttf"));
      break;
    }
  }
  scoreLabel->set_color(color);
  scoreLabel->scrollFactor->set(0, 0);
  scoreLabel->set_antialiasing(false);
  outline(scoreLabel.get(), edge);
  // Needs `health` to be set already. The other two displays start at 0.
  setScoreLabel(settings->get_scoreMode() == ScoreDisplay::Stock ? pm::toInt32(health) : 0);
}

void GlurbCharacter::setScoreLabel(int32_t value, bool jiggle) {
  std::string t = tag();
  // The big box keeps just the tag here and shows its number in the second label; the smaller
  // sizes overwrite this text with tag and number together.
  scoreLabel->set_text(t + "\n");
  switch (labelSize) {
    case LabelSize::Big:
      secondaryLabel->set_text("   " + std::to_string(value));
      // A value of 0 is written without a jiggle.
      if (jiggle && value != 0) secondaryLabel->jiggle(1.5);
      return;
    case LabelSize::Small: scoreLabel->set_text(t + "\n" + std::to_string(value)); break;
    case LabelSize::Tiny: scoreLabel->set_text(t + "\n\n" + std::to_string(value)); break;
  }
  if (jiggle && value != 0) scoreLabel->jiggle(1.5);
}

int32_t GlurbCharacter::set_score(int32_t value) {
  // Setting the same score again returns early, so the label does not jiggle for nothing.
  if (value == score) return score;
  score = value;
  if (settings->get_scoreMode() == ScoreDisplay::Score) setScoreLabel(value, true);
  return score;
}

// ---------------------------------------------------------------------------------------------
// Step and animation

GlurbParticle* GlurbCharacter::particle(double lifetime, int32_t color, int32_t size, double px, double py,
                                        double vx, double vy, double g) {
  // The particle belongs to the group and may be reused for a later effect, so callers should
  // finish with the returned pointer at once.
  auto p = particles->recycleAs<GlurbParticle>();
  p->set(lifetime, color, size, px, py, vx, vy, g);
  return p.get();
}

void GlurbCharacter::update(double elapsed) {
  countDown(stunTimer, elapsed);
  countDown(turnStunTimer, elapsed);
  countDown(cooldownTimer, elapsed);
  countDown(knockbackInvulnTimer, elapsed);
  countDown(invincibilityTimer, elapsed);
  countDown(skidding, elapsed);
  countDown(fallThruTimer, elapsed);
  countDown(landTimer, elapsed);

  // While this timer runs, the glurb stays stunned at least as long as the timer lasts, and
  // `interrupt` is repeated in each step, so an attack begun meanwhile is cut off again.
  interruptTimer -= elapsed;
  if (interruptTimer < 0) {
    interruptTimer = 0;
  } else {
    if (interruptTimer > stunTimer) stunTimer = interruptTimer;
    if (interruptTimer > 0) interrupt();
  }

  // Time spent as a ghost does not count as time alive.
  if (!isRespawning) statsOf(currentChar)->timeAlive += elapsed;

  respawnUpdate(elapsed);

  PmObject* standingOn = footBox->lastCollision.get();
  // Uses the contact recorded for the foot box before it is moved below. Touching something is not
  // enough while rising or falling: the glurb must have no vertical speed, or the thing underneath
  // must itself be moving up or down, as a lift does.
  footIsOnFloor = footBox->isColliding &&
                  (velocity->y == 0 || (standingOn && standingOn->exists && standingOn->velocity->y != 0));

  footBox->set_x(x);
  footBox->set_width(width);
  footBox->set_y(y + height);

  bool justLanded = false;
  if (!footIsOnFloor) {
    landTimer = 0;
    isLanded = false;
    statsOf(currentChar)->timeInAir += elapsed;
  } else {
    // `isLanded` remembers the contact across steps, so `justLanded` holds in the first step on
    // the floor and dust and sound come once per landing.
    if (!isLanded) {
      justLanded = true;
      isLanded = true;
      landTimer = landDuration;
    }
    // Standing on an attack carries the glurb along by that attack's vertical movement in this
    // step.
    if (auto* ridden = dynamic_cast<Attack*>(standingOn)) set_y(y + elapsed * ridden->velocity->y);
  }

  if (!isBeingGrabbed && !isGrabbing) set_flipY(false);

  if (justLanded && !isRespawning) {
    GlurbSound::play(landSound);
    // One dust particle per two pixels of width: a glurb 12 wide raises 6.
    int32_t n = pm::toInt32(width * 0.5);
    for (int32_t i = 0; i < n; ++i) {
      // The random values are drawn into locals first because C++ does not fix the order in which
      // arguments are evaluated; this keeps the sequence of draws the same everywhere.
      double life = rnd(0, 1);
      double px = x + rnd(1, width - 1);
      double vx = rnd(-10, 10);
      particle(life, particleColor, 1, px, y + height - 1, vx, -20, 100);
    }
  }

  // Runs after the timers and the floor test, so movement code sees this step's values.
  movementUpdate(elapsed);

  textBox->set_x(x);
  textBox->set_y(y - offset->y - 10);
  textBox->velocity->copyFrom(velocity);

  invincibilityBubble->set_visible(invincibilityTimer > 0);
  // Lines up the centres, since bubble and glurb differ in size.
  invincibilityBubble->set_x(x + width * 0.5 - invincibilityBubble->width * 0.5);
  invincibilityBubble->set_y(y + height * 0.5 - invincibilityBubble->height * 0.5);

  if (stunTimer <= 0) stunEffect->set_visible(false);
  stunEffect->set_x(x + width * 0.5 - stunEffect->width * 0.5);
  stunEffect->set_y(y - 10);

  animationUpdate(elapsed);
  if (switchUpdate) {
    auto step = switchUpdate;  // the step may end the switch and clear the field
    step(elapsed);
  }
  CheckOffscreen();
  // The tag moves with the glurb's velocity of this step (also after a rescue stopped it).
  textBox->velocity->copyFrom(velocity);
  PmSprite::update(elapsed);
}

// A subclass has to override this and `animationUpdate`; otherwise the first `update` ends in this
// error.
void GlurbCharacter::movementUpdate(double) { throw pm::Error("Not Implemented"); }

void GlurbCharacter::animationUpdate(double) { throw pm::Error("Not Implemented"); }

// Picks one animation by rank: utility, attack, hurt, then the air poses, landing, and last
// walking or standing. A state higher up hides those below it, and left wins if both directions
// are passed.
void GlurbCharacter::realAnimationUpdate(double elapsed, bool left, bool right, bool jump) {
  // Restored in each step because the ledge pose below shifts the offset.
  offset->set(sprOffsetX, sprOffsetY);
  auto play = [this](const char* name) { animation->play(std::string(name)); };
  if (utilityTimer > 0) {
    play("utility");
  } else if (attacking) {
    play("attack");
  } else if (stunTimer > 0) {
    play("hurt");
  } else {
    double vy = velocity->y;
    // Speeds between -f and f count as floating. With f = 20, -30 shows "rise" (or "leap" with
    // jump), 30 shows "fall", and 10 shows "freefall" in the air, while on the floor the ground
    // poses follow.
    double f = freefallVelocity;
    if (vy < 0 && jump) {
      play(jumpFunction == "flutter" || vy < -f ? "leap" : "rise");
    } else if (vy < -f) {
      play("rise");
    } else if (vy > f) {
      play("fall");
    } else if (!footIsOnFloor) {
      play("freefall");
    } else if (landTimer > 0) {
      play("land");
    } else if (left) {
      // Pushing against the direction of travel is a skid. `squishedLeft` is the time since the
      // last contact with a wall on the left, so the squish pose stays for a tenth of a second
      // after it.
      if (velocity->x > 0) skid(elapsed, true);
      else if (squishedLeft < 0.1) play("squish");
      else walk(elapsed, true);
    } else if (right) {
      if (velocity->x < 0) skid(elapsed, false);
      else if (squishedRight < 0.1) play("squish");
      else walk(elapsed, false);
    } else {
      PmObject* on = footBox->lastCollision.get();
      double centre = x + width * 0.5;
      // On the edge means that the glurb's middle has passed the end it faces. Facing right on a
      // platform ending at 100, a glurb 12 wide at x = 95 has its middle at 101 and teeters.
      if (on && on->alive && ((!flipX && centre > on->x + on->width) || (flipX && centre < on->x))) {
        play("ledge");
        offset->set_y(offset->y - 2);
      } else {
        if (dancing > 0) {
          play("dance");
          dancing -= elapsed;
        } else {
          // A chance of 1 in 200 per step: at 60 steps a second, a dance starts after a little
          // over three seconds of standing on average.
          if (PmG::random->float_() < 0.005) dancing = danceLength;
          play("stand");
        }
        statsOf(currentChar)->timeStanding += elapsed;
      }
    }
  }
  // Counts up until `checkSquish` sets the matching side back to 0.
  squishedLeft += elapsed;
  squishedRight += elapsed;
}

void GlurbCharacter::skid(double elapsed, bool towardsRight) {
  animation->play(std::string("skid"));
  // The timer spaces out the sound: a long skid repeats it about every 0.3 seconds, not in each
  // step.
  if (skidding == 0) {
    skidding = 0.3;
    GlurbSound::play(skidSound);
  }
  // The buffer collects fractions of a particle across steps, so the rate per second holds
  // whatever the step length. At 0.4 per step, the third step reaches 1.2, emits one and keeps
  // 0.2. Wider glurbs emit more.
  skidParticleBuffer += (width / 10) * elapsed * SKIDPARTICLERATE;
  while (skidParticleBuffer >= 1) {
    double life = 2 * rnd(0, 1);
    double px = x + rnd(1, width - 1);
    // Dust flies the way the glurb is sliding, not the way it is pushing.
    double vx = towardsRight ? rnd(10, 30) : rnd(-30, -10);
    double vy = rnd(-40, -20);
    particle(life, particleColor, 1, px, y + height - 1, vx, vy, 100);
    skidParticleBuffer -= 1;
  }
}

void GlurbCharacter::walk(double elapsed, bool left) {
  animation->play(std::string("walk"));
  // Works like the buffer in `skid`, with its own remainder, so changing between the two loses no
  // fraction.
  runParticleBuffer += (width / 10) * elapsed * RUNPARTICLERATE;
  while (runParticleBuffer >= 1) {
    double life = rnd(0, 1);
    double px = x + rnd(1, width - 1);
    double vx = rnd(-5, 5);
    double vy = left ? rnd(-20, 0) : rnd(-30, 0);
    particle(life, particleColor, 1, px, y + height - 1, vx, vy, 100);
    runParticleBuffer -= 1;
  }
}

void GlurbCharacter::checkSquish(PmObject* obj) {
  // The two must overlap in height; an object exactly at foot or head level is a floor or ceiling,
  // not a wall.
  if (!(y < obj->y + obj->height && obj->y < y + height)) return;
  // Touching edges count as beside. An object that overlaps sideways sets neither side.
  if (obj->x + obj->width <= x) squishedLeft = 0;
  else if (x + width <= obj->x) squishedRight = 0;
}

void GlurbCharacter::CheckOffscreen() {
  // The margin of 100 pixels lets a glurb leave the view briefly before it is brought back.
  if (x >= -100 && x <= PmG::width + 100 && y >= -100 && y <= PmG::height + 100) return;
  // Drops it in near the top, at least 40 pixels from either side: between 40 and 280 on a screen
  // 320 wide. Health and falls are unchanged, so this is no knock-out.
  set_x(40 + PmG::random->float_() * (PmG::width - 80));
  set_y(30);
  velocity->set(0, 0);
  LifetimeStats::get_Instance()->achievementPop("1_19");
}

void GlurbCharacter::draw() {
  // A player waiting to respawn shows neither body nor ghost.
  if (waitToRespawn) return;
  if (isRespawning) {
    // The halves are advanced here, in the drawing pass, so they animate only while the ghost is
    // shown.
    if (ghostL->animation) ghostL->animation->update(PmG::elapsed);
    if (ghostR->animation) ghostR->animation->update(PmG::elapsed);
    ghostL->draw();
    ghostR->draw();
    return;
  }
  // Drawn first, so the incoming glurb appears behind the outgoing one.
  if (switchSprite) switchSprite->draw();
  PmSprite::draw();
}

void GlurbCharacter::kill() {
  // Clears the stock, so anyone needing the old value must read it before, as `leaveMatch` does.
  health = 0;
  footBox->kill();
  textBox->kill();
  scoreLabel->kill();
  if (scoreIcon) scoreIcon->kill();
  invincibilityBubble->kill();
  stunEffect->kill();
  if (secondaryLabel) secondaryLabel->kill();
  attackGroup->forEach([](PmBasic* a) { a->kill(); });
  PmSprite::kill();
}

void GlurbCharacter::leaveMatch() {
  // A second call keeps the stock saved by the first, which by then would read as 0.
  if (!leftMatch) {
    leftMatch = true;
    stockAtLeave = health;
    PM_TRACE("Match: " + tag() + " left the match with stock " + std::to_string(pm::toInt32(health)));
  }
  kill();
}

void GlurbCharacter::destroy() {
  // The pending switch step captures `this` and must not stay callable once the sprite is
  // destroyed.
  switchUpdate = nullptr;
  PmSprite::destroy();
}

// ---------------------------------------------------------------------------------------------
// Knock-outs and respawn

bool GlurbCharacter::hit(int32_t attacker) { return hitEffects(attacker, currentChar); }

// The struck glurb is passed separately from `currentChar`, so the fall can be charged to the
// right roster entry even if the player has changed glurbs.
bool GlurbCharacter::hitEffects(int32_t attacker, int32_t struckChar) {
  int32_t n = pm::toInt32(2 * width);
  for (int32_t i = 0; i < n; ++i) {
    double life = 4 * rnd(0, 1);
    int32_t size = PmG::random->int_(1, 4);
    double px = rnd(x, x + width);
    double py = rnd(y, y - height);
    double vx = rnd(-50, 50) + velocity->x;
    double vy = rnd(-50, 0) + velocity->y;
    particle(life, particleColor, size, px, py, vx, vy, 100);
  }
  if (GameState::MAINSTATE) GameState::MAINSTATE->TimePunch(0.1, 0.05);
  if (auto camera = get_camera()) camera->shake(0.01, 0.03);
  statsOf(struckChar)->falls += 1;
  // Listeners run before the label is written, so a health change they make already shows in it.
  if (GameState::MAINSTATE) GameState::MAINSTATE->glurbKilled->dispatch(this);
  switch (settings->get_scoreMode()) {
    case ScoreDisplay::Stock: setScoreLabel(pm::toInt32(health)); break;
    // Health starts at 0 in a timed match and stands below 0 after losses: -3 is shown as 3.
    case ScoreDisplay::Deaths: setScoreLabel(pm::toInt32(-health)); break;
    case ScoreDisplay::Score: break;
  }
  return true;
}

void GlurbCharacter::scoreKill(GlurbCharacter* victim) {
  // Credited to the glurb being played at this moment, not to the player as a whole.
  statsOf(currentChar)->KOs += 1;
  LifetimeStats::get_Instance()->logKO(gameState ? gameState->gameTimer : 0, this, victim);
}

void GlurbCharacter::startRespawn() {
  deathX = x;
  deathY = y;
  // Without a spawn chooser the middle of the screen is used. The point comes from a pool, so its
  // coordinates are copied before `put` gives it back.
  PmPoint* spawnPoint = gameState->getRandomSpawn ? gameState->getRandomSpawn() : PmPoint::get(PmG::width / 2.0, PmG::height / 2.0);
  respawnX = spawnPoint->x - width;
  respawnY = spawnPoint->y;
  spawnPoint->put();
  // A countdown already running is left alone, so a second call does not lengthen the wait.
  if (respawnTimer <= 0) {
    respawnTimer = respawnDuration;
    stunTimer = respawnDuration;
  }
  attacking = false;
  attackTimer = 0;
  utilityTimer = 0;
  preAttackTimer = 0;
  isRespawning = true;
  isBeingGrabbed = false;
  isGrabbing = false;

  pm::Ref<PmGraphic> ghost = PmG::bitmap->add("assets/characters/" + ghostPng);
  // If the picture cannot be had, the halves keep the frames they had before.
  if (ghost) {
    pm::Ref<PmFramesCollection> frames = PmTileFrames::fromGraphic(ghost.get(), PmPoint::weak(ghostWidth, ghostWidth));
    ghostL->setFrames(frames, true);
    ghostR->setFrames(frames, true);
  }
  for (PmSprite* ghostHalf : {ghostL.get(), ghostR.get()}) {
    ghostHalf->animation->play(std::string("ghost"), true);
    ghostHalf->setPosition(x, y);
  }
}

void GlurbCharacter::respawnUpdate(double elapsed) {
  // The end of the countdown brings the glurb back once, because `spawn` clears `isRespawning`.
  if (respawnTimer <= 0) {
    if (isRespawning) {
      respawnTimer = 0;
      spawn();
    }
    return;
  }
  // A waiting player's countdown stands still until the flag is cleared.
  if (!isRespawning || waitToRespawn) return;
  textBox->set_visible(true);
  respawnTimer -= elapsed;
  // `t` falls from 1 to 0. The halves stay together for the first quarter and then sway in
  // opposite directions by up to a quarter of the width. At 0.75 the sine is 0, so the sway starts
  // without a jump; at 0.625 it is 1, the widest point.
  double t = respawnTimer / respawnDuration;
  if (t > 0.75) {
    ghostL->set_x(x);
    ghostR->set_x(x);
  } else {
    double s = std::sin(4 * M_PI * t);
    ghostL->set_x(x + width * s * 0.25);
    ghostR->set_x(x - width * s * 0.25);
  }
  ghostL->set_y(y - height);
  ghostR->set_y(y - height);
}

void GlurbCharacter::spawn() {
  isRespawning = false;
  // Must come before `SetCharacter`, which places the tag from the glurb's position.
  setPosition(respawnX, respawnY);
  velocity->set(0, 0);
  // Two seconds of protection, shown by the bubble.
  invincibilityTimer = 2;
  set_color(PmColor(0xFFFFFF));
  attackGroup->kill();
  // The group itself is switched on again right after its attacks are removed, so it can take new
  // ones.
  attackGroup->exists = true;
  attackGroup->alive = true;
  justJumpPressed = false;
  justJumped = false;
  jumpReleases = 99999;
  jumpHoldingTime = 99999;
  CharacterData* data = charMap->at(currentChar);
  if (data) SetCharacter(data);
}

// Follows the parents up to this glurb, and each link must be attached. An attack fixed to a
// flying, unattached attack does not count, nor does one whose parent is dead.
bool GlurbCharacter::hangsOnThis(Attack* attack) const {
  PmSprite* parent = attack->parent;
  if (!parent || !parent->alive) return false;
  if (parent == this) return attack->isAttachedToParent;
  if (auto* parentAttack = dynamic_cast<Attack*>(parent)) return hangsOnThis(parentAttack) && attack->isAttachedToParent;
  return false;
}

bool GlurbCharacter::recursiveAttackKill(Attack* attack) {
  if (!hangsOnThis(attack)) return false;
  attack->kill();
  return true;
}

void GlurbCharacter::interrupt() {
  // Every attack on an unbroken attached chain is found first and then killed, so the order of
  // the group's slots does not decide which children die with their parents.
  std::vector<pm::Ref<Attack>> doomed;
  // The references keep the attacks alive until the loop below has finished with them.
  attackGroup->forEach([&](PmBasic* member) {
    auto* a = dynamic_cast<Attack*>(member);
    if (a && hangsOnThis(a)) doomed.emplace_back(a);
  });
  for (auto& a : doomed) a->kill();
  attacking = false;
  preAttacking = false;
  // During a running interruption the stun was set by `update` and has to stay; a single call from
  // elsewhere ends the stun instead.
  if (interruptTimer == 0) {
    stunTimer = 0;
    turnStunTimer = 0;
  }
  attackTimer = 0;
  utilityTimer = 0;
  preAttackTimer = 0;
  AttackFunctions::initializeAttack(attackFunction, attackMem.get());
  isGrabbing = false;
}

// ---------------------------------------------------------------------------------------------
// Switching glurbs

void GlurbCharacter::SwitchCharacter(int32_t index) {
  CharacterData* data = charMap->at(index);
  if (!data) return;
  // Keeps the middle and the feet in place. Going from 12 by 14 to 16 by 20 gives dx = -2 and dy =
  // -6, so the bottom stays at y + 14.
  double dx = (width - data->width) * 0.5;
  double dy = height - data->height;
  // A new switch during a running one replaces it: the old preview goes, and its character is
  // never loaded.
  if (switchSprite) switchSprite->destroy();
  switchSprite = pm::make<PmSprite>(x + dx, y + dy);
  switchSprite->loadGraphic(pm::Dynamic(data->spriteSheetName), true, data->spriteWidth, data->spriteHeight);
  switchSprite->offset->set(data->offsetX, data->offsetY);
  switchSprite->set_flipX(flipX);
  PmColorTransformUtil::setOffsets(switchSprite->colorTransform, 255, 255, 255, -355);
  switchSprite->useColorTransform = true;
  // Holds the cooldown for at least the length of the switch, without shortening a longer one.
  cooldownTimer = std::max(cooldownTimer, switchDuration);

  pm::Ref<CharacterData> incoming(data);
  // The counter is shared because `update` runs a copy of this function; a counter stored by value
  // would be reduced in the copy and never run out.
  auto countdown = std::make_shared<double>(switchDuration);
  switchUpdate = [this, incoming, countdown, dx, dy](double elapsed) {
    *countdown -= elapsed;
    if (*countdown < 0) {
      // The shift must use the old character's position, and `SetCharacter` then places the tag
      // from the new one.
      setPosition(x + dx, y + dy);
      SetCharacter(incoming.get());
      set_alpha(1);
      if (switchSprite) switchSprite->destroy();
      switchSprite = nullptr;
      switchUpdate = nullptr;
      return;
    }
    double p = switchDuration - *countdown;
    // Goes from 0 to 1 as the new glurb fades in. With a duration of 0.5 and 0.125 left, q is 0.75
    // and the old glurb is drawn at a quarter of its opacity.
    double q = p / switchDuration;
    switchSprite->setPosition(x + dx, y + dy);
    switchSprite->set_flipX(flipX);
    switchSprite->set_alpha(q);
    set_alpha(1 - q);
    textBox->set_x(x + dx * q);
    // Slides the tag so that at q = 1 it stands where `SetCharacter` will put it, without a jump
    // at the end.
    textBox->set_y((y - offset->y - 10) + q * (dy - incoming->offsetY + offset->y));
  };
}

void GlurbCharacter::RushSwap(int32_t index) {
  // One particle for every second pixel of width, side by side, not scattered as in a knock-out.
  int32_t n = pm::toInt32(width * 0.5);
  for (int32_t k = 0; k < n; ++k) {
    double life = 4 * rnd(0, 1);
    int32_t size = PmG::random->int_(1, 4);
    double py = rnd(y, y - height * 0.5);
    GlurbParticle* p = particle(life, particleColor, size, x + 2 * k, py, 0, -10, 0);
    p->loadGraphic(pm::Dynamic("assets/misc/rush_particle.png"));
  }
  if (settings->get_scoreMode() == ScoreDisplay::Stock) setScoreLabel(pm::toInt32(health));
  scoreLabel->jiggle(2);
  SwitchCharacter(index);
  // An ordinary switch leaves the attacks in play; this one removes them all.
  attackGroup->kill();
  attackGroup->exists = true;
  attackGroup->alive = true;
}
