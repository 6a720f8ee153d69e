/*
 * Runs the characters' attacks frame by frame: callAttack finds a script by name and hands it the
 * elapsed time, the attack group and the glurb. The common pattern is to arm a wind-up on the
 * frame of the press, strike once when it runs out, then stay in an attack phase until attackTimer
 * or the script ends it. Scripts hold no state of their own; it lives in the glurb's timers and
 * flags, in attackMem and in the spawned attacks. Parameters come from attackArguments, and
 * checkCharacter compares a character's arguments with the key lists of the built-in table, so
 * that a missing one can be found before a script reads it.
 */
#include "game/AttackFunctions.h"

#include <cmath>

#include "core/Error.h"
#include "game/Attack.h"
#include "game/AttackDataMap.h"
#include "game/CharacterDataMap.h"
#include "game/GlurbCharacter.h"
#include "game/GlurbMemory.h"
#include "game/GlurbSound.h"
#include "game/GlurbStats.h"
#include "game/LifetimeStats.h"
#include "game/glurbLevel/GlurbLevel.h"
#include "game/states/GameState.h"
#include "pebblemint/PmG.h"
#include "pebblemint/animation/PmAnimation.h"
#include "pebblemint/animation/PmAnimationController.h"
#include "pebblemint/math/PmRandom.h"

namespace {

using Group = pm::Ref<PmTypedGroup>;
using G = GlurbCharacter;

// ---- arguments, definitions, sounds ------------------------------------------------------------

GlurbArg* argOf(G* g, const std::string& key) {
  // A missing key raises instead of falling back to zero, because a default speed or count would
  // hide the mistake in the character's data.
  if (g->attackArguments) {
    auto it = g->attackArguments->find(key);
    if (it != g->attackArguments->end()) return it->second.get();
  }
  throw pm::Error("missing attack arg with key: " + key + " (the " + g->attackFunction + " attack reads it)");
}

bool hasArg(G* g, const std::string& key) { return g->attackArguments && g->attackArguments->count(key) > 0; }

std::string str(G* g, const std::string& key) {
  GlurbArg* a = argOf(g, key);
  // An argument that exists but carries no string reads as empty; only a missing key raises.
  return a->string ? *a->string : std::string();
}
double flt(G* g, const std::string& key) { return argOf(g, key)->float_; }
int32_t num(G* g, const std::string& key) { return argOf(g, key)->int_; }

AttackData* definition(const std::string& name) {
  AttackData* d = AttackDataMap::get_Instance()->get(name);
  if (!d) throw pm::Error("attack definition does not exist: " + name);
  return d;
}

// Spawns the definition named by the argument `key`, from `parent` (the glurb when null).
Attack* spawn(G* g, const Group& group, const std::string& key, PmSprite* parent = nullptr) {
  // The parent only sets where the attack starts from; the owner passed on is the glurb in both
  // cases.
  return Attack::spawn(group.get(), parent ? parent : g, g, definition(str(g, key)));
}

// A recycled attack readied with the glurb, not yet set.
Attack* readied(G* g, const Group& group) {
  auto a = group->recycleAs<Attack>();
  a->ready(g, g);
  return a.get();
}

void sound(G* g, const std::string& key) {
  // Sounds are optional, unlike arguments: a key without an entry is silent.
  auto it = g->attackSounds.find(key);
  if (it != g->attackSounds.end()) GlurbSound::play(it->second);
}

double forward(G* g) { return g->flipX ? -1.0 : 1.0; }

// Null when the slot holds nothing or something other than an Attack, so callers test the result
// before using it.
Attack* attackIn(GlurbMemory* m, size_t slot) { return dynamic_cast<Attack*>(m->getAttack(slot).get()); }

// The cast is unchecked, so the group must hold nothing but Attack objects.
Attack* firstAlive(const Group& group) { return static_cast<Attack*>(group->getFirstAlive().get()); }

// Every attack of the group, in member order (a snapshot: kills and spawns may follow).
std::vector<pm::Ref<Attack>> members(const Group& group) {
  std::vector<pm::Ref<Attack>> out;
  group->forEach([&](PmBasic* m) {
    if (auto* a = dynamic_cast<Attack*>(m)) out.emplace_back(a);
  });
  return out;
}

void killEveryMember(const Group& group) {
  for (auto& a : members(group)) a->kill();
}

// The comparisons are strict, so boxes that merely touch do not overlap: one from x 0 with width
// 10 and one starting at x 10 give false.
bool boxesOverlap(const PmObject* a, const PmObject* b) {
  return a->x < b->x + b->width && b->x < a->x + a->width && a->y < b->y + b->height && b->y < a->y + a->height;
}

// ---- the common frame ----------------------------------------------------------------------

// Press: arms the wind-up (and plays the press sound, if any).
void press(G* g, const char* soundKey = nullptr) {
  // Does nothing outside the frame of the press, so scripts can call it unconditionally. It does
  // not set attacking, which must already be true for advance to count the wind-up.
  if (!g->justAttacked) return;
  g->preAttacking = true;
  g->preAttackTimer = g->preAttackDuration;
  // Filled here although it is not counted during the wind-up: the attack phase gets its whole
  // duration however long the wind-up took.
  g->attackTimer = g->attackDuration;
  if (soundKey) sound(g, soundKey);
}

// Which of the wind-up and attack steps ran this frame.
enum class Phase { Idle, WindUp, Strike, Attack };

// Counts `attackTimer` down; at most 0 the attack ends.
void timerAsCommon(G* g, double elapsed) {
  // Clears attacking on the frame the time runs out, but advance still returns Attack for that
  // frame, so a script's attack step runs one last time with attackTimer at exactly 0.
  g->attackTimer -= elapsed;
  if (g->attackTimer <= 0) {
    g->attackTimer = 0;
    g->attacking = false;
  }
}

// The wind-up, or (without one) the attack phase; `count` false leaves the attack timer to the
// script.
Phase advance(G* g, double elapsed, bool count = true) {
  if (g->preAttacking) {
    if (!g->attacking) return Phase::Idle;  // the wind-up waits while the glurb does not attack
    g->preAttackTimer -= elapsed;
    if (g->preAttackTimer <= 0) {
      g->preAttackTimer = 0;
      g->preAttacking = false;
      // Returned on a single frame per wind-up, which is why scripts spawn here. The attack timer
      // is not touched on this frame, and time beyond the end of the wind-up is dropped. With a
      // wind-up of 0 the strike falls on the frame of the press.
      return Phase::Strike;
    }
    return Phase::WindUp;
  }
  if (!g->attacking) return Phase::Idle;
  // Scripts that pass false must lower attackTimer and clear attacking themselves, or the attack
  // phase would not end.
  if (count) timerAsCommon(g, elapsed);
  return Phase::Attack;
}

// ---- spawning scripts ----------------------------------------------------------------------

Group glurbPunch(double e, const Group& group, G* g) {
  // The plainest use of the common frame: press arms, advance counts, and the strike spawns one
  // attack. The other spawning scripts vary this pattern.
  press(g, "attack");
  if (advance(g, e) == Phase::Strike) spawn(g, group, "attack");
  return group;
}

// Gives the glurb a single push at the strike; later frames leave its velocity alone. Each axis
// either replaces the speed or adds to it, depending on its add mode.
Group glurbDash(double e, const Group& group, G* g) {
  press(g);
  if (advance(g, e) == Phase::Strike) {
    sound(g, "attack");
    double xBoost = flt(g, "xBoost");
    double yBoost = flt(g, "yBoost");
    int32_t xAddMode = num(g, "xAddMode");
    double vx = g->velocity->x;
    // The boost is mirrored with the facing. Facing backwards with xBoost 200 and a current speed
    // of 50, add mode gives 50 - 200 = -150, and replace mode gives -200.
    if (!g->flipX) g->velocity->set_x(xAddMode != 0 ? vx + xBoost : xBoost);
    else g->velocity->set_x(xAddMode != 0 ? vx - xBoost : -xBoost);
    double vy = g->velocity->y;
    g->velocity->set_y(num(g, "yAddMode") != 0 ? vy + yBoost : yBoost);
    spawn(g, group, "attack");
  }
  return group;
}

// Picks one of three definitions from the glurb's motion at the moment of the strike, not at the
// press, so a turn during the wind-up still counts.
Group glurbDirectional(double e, const Group& group, G* g) {
  press(g, "attack");
  if (advance(g, e) == Phase::Strike) {
    double vx = g->velocity->x;
    double vy = g->velocity->y;
    const char* key;
    // Nearly level motion, standing still included, counts as forward. Beyond that horizBias
    // weighs the axes: with a bias of 1, a velocity of (50, 40) goes forward and (30, -40) goes
    // up, since y grows downwards.
    if (std::fabs(vy) < 10) key = "forwardAttack";
    else if (flt(g, "horizBias") * std::fabs(vx) > std::fabs(vy)) key = "forwardAttack";
    else if (vy > 0) key = "downAttack";
    else key = "upAttack";
    AttackData* d = definition(str(g, key));
    readied(g, group)->set(d);
  }
  return group;
}

Group glurbRainbow(double e, const Group& group, G* g) {
  press(g);
  if (advance(g, e) == Phase::Strike) {
    sound(g, "attack");
    spawn(g, group, "attack");
    // The sparks come on top of the main attack, so a sparkamount of 0 leaves just that one.
    int32_t n = num(g, "sparkamount");
    for (int32_t d = 0; d < n; ++d) {
      Attack* s = spawn(g, group, "invisiblespark");
      // The sparks fan over a half circle from right to left; a single spark flies right.
      double angle = n > 1 ? M_PI / 2 + d * M_PI / (n - 1) : M_PI / 2;
      // The speed is taken from the spark's own definition, without its sign, so the fan does not
      // depend on the facing. With five sparks the angles run from 90 to 270 degrees in steps of
      // 45, and the middle one flies straight up.
      pm::Ref<PmPoint> v = AttackFunctions::radToPmPoint(angle, std::fabs(s->velocity->x));
      s->velocity->set(v->x, v->y);
      s->set_visible(false);
    }
  }
  return group;
}

Group glurbExplosion(double e, const Group& group, G* g) {
  press(g, "fuse");
  // The script counts attackTimer itself, after it has updated the knockback of the attacks in the
  // group.
  Phase phase = advance(g, e, false);
  if (phase == Phase::Strike) {
    sound(g, "boom");
    spawn(g, group, "explosion");
    int32_t amount = num(g, "amount");
    double factor = flt(g, "knockbackfactor");
    for (int32_t i = 0; i < amount; ++i) {
      Attack* s = spawn(g, group, "smoke");
      // The horizontal speed the definition gave the smoke serves as the magnitude; its direction
      // is replaced by a random one.
      pm::Ref<PmPoint> p = AttackFunctions::randomDirection(s->velocity->x);
      s->velocity->set(p->x, p->y);
      s->knockBackX = s->velocity->x * factor;
      s->knockBackY = s->velocity->y * factor;
      s->set_flipX(PmG::random->float_(0, 100) < 50);
      s->set_flipY(PmG::random->float_(0, 100) < 50);
      if (PmAnimation* anim = s->animation->get_curAnim())
        anim->set_curFrame(PmG::random->int_(0, anim->get_numFrames() - 1));
    }
  } else if (phase == Phase::Attack) {
    g->attackTimer -= e;
    double factor = flt(g, "knockbackfactor");
    double sign = g->flipX ? -1 : 1;
    // Knockback is recomputed on each attack frame, so it follows the attacks' velocity as that
    // changes, and it covers the whole group rather than just this explosion's smoke.
    for (auto& a : members(group)) {
      if (!a->exists) continue;
      a->knockBackX = sign * a->velocity->x * factor;
      a->knockBackY = sign * a->velocity->y * factor;
    }
    if (g->attackTimer <= 0) {
      g->attackTimer = 0;
      g->attacking = false;
    }
  }
  return group;
}

Group glurbBlockExpire(double e, const Group& group, G* g) {
  press(g, "attack");
  if (advance(g, e) == Phase::Strike) {
    // The attacks alive before the strike are collected first, so anything that expireKill adds to
    // the group is not examined in the same pass.
    std::vector<pm::Ref<Attack>> living;
    for (auto& a : members(group))
      if (a->exists && a->alive) living.push_back(a);
    for (auto& a : living)
      if (a->velocity->x == 0 && a->velocity->y == 0) a->expireKill();
    // Spawned after the old ones have expired; the other way round, a new block that starts at
    // rest would be expired at once.
    spawn(g, group, "attack");
  }
  return group;
}

// The check on the first living attack runs on every call, pressed or not. While that attack is of
// another definition than "attack", both timers are held at 0.1, so the stun outlasts it only
// briefly.
Group glurbPuddle(double e, const Group& group, G* g) {
  Attack* f = firstAlive(group);
  if (f && f->name != str(g, "attack")) {
    g->utilityTimer = 0.1;
    g->stunTimer = 0.1;
  } else {
    g->utilityTimer = 0;
  }
  press(g);
  if (advance(g, e) == Phase::Strike) {
    sound(g, "attack");
    spawn(g, group, "attack");
  }
  return group;
}

// ---- scripts that move the glurb --------------------------------------------------------------

Group glurbStone(double e, const Group& group, G* g) {
  // A dive that lasts until the glurb lands. Struck on the ground, it spawns no drop attack, and
  // the next attack frame goes straight to the landing step.
  press(g);
  Phase phase = advance(g, e);
  if (phase == Phase::Strike) {
    if (!g->footIsOnFloor) {
      sound(g, "attack");
      spawn(g, group, "attackdrop");
    }
  } else if (phase == Phase::Attack) {
    if (g->footIsOnFloor) {
      sound(g, "ground");
      // The drop attack must go before the dust is spawned, or the dust would be killed along with
      // it.
      killEveryMember(group);
      spawn(g, group, "attackdust");
      g->attackTimer = 0;
      g->attacking = false;
      g->stunTimer = 0;
      g->turnStunTimer = 0;
      // The cooldown restarts at the landing, so the time spent falling does not count towards it.
      g->cooldownTimer = g->cooldownDuration;
    } else {
      g->velocity->set_y(flt(g, "yspeed"));
      g->velocity->set_x(forward(g) * flt(g, "xspeed"));
    }
  }
  return group;
}

// Rises during the wind-up and falls during the attack phase. If attackTimer runs out before the
// floor is reached, the stomp ends in the air without its balls.
Group kingStomp(double e, const Group& group, G* g) {
  press(g, "goup");
  Phase phase = advance(g, e);
  if (phase == Phase::Strike || phase == Phase::WindUp) {
    if (phase == Phase::Strike) {
      sound(g, "godown");
      spawn(g, group, "attackdrop");
    }
    // Set on the strike frame too; the fall begins one frame later, with the first attack frame.
    g->velocity->set_y(flt(g, "risespeed"));
  } else if (phase == Phase::Attack) {
    if (g->footIsOnFloor) {
      sound(g, "land");
      killEveryMember(group);
      AttackData* d = definition(str(g, "attackball"));
      // One ball each way: the first readied while the glurb faces backwards.
      g->set_flipX(!g->flipX);
      Attack::spawn(group.get(), g, g, d);
      // The second flip restores the facing the glurb had before, so the two have to stay paired.
      g->set_flipX(!g->flipX);
      Attack::spawn(group.get(), g, g, d);
      g->attacking = false;
    } else {
      g->velocity->set_y(flt(g, "fallspeed"));
    }
  }
  return group;
}

Group glurbTornado(double e, const Group& group, G* g) {
  press(g, "attack");
  Phase phase = advance(g, e);
  if (phase == Phase::Strike) {
    spawn(g, group, "attack");
  } else if (phase == Phase::Attack) {
    // Grows from 0 to xSpeedMax over the attack, so that argument is an addition and not a
    // ceiling: with xSpeed 100 and xSpeedMax 50 the glurb moves at 125 halfway through and at 150
    // at the end.
    double k = (1 - g->attackTimer / g->attackDuration) * flt(g, "xSpeedMax");
    g->velocity->set_x(forward(g) * (flt(g, "xSpeed") + k));
    g->velocity->set_y(flt(g, "ySpeed"));
  }
  return group;
}

// Flies the glurb once around a circle. It counts both phases itself instead of using advance,
// because the wind-up moves the glurb as well, forward and level at startspeed.
Group glurbLoop(double e, const Group& group, G* g) {
  press(g, "attack");
  if (g->preAttacking) {
    if (g->attacking) {
      g->preAttackTimer -= e;
      g->velocity->set_x(forward(g) * flt(g, "startspeed"));
      g->velocity->set_y(0);
      if (g->preAttackTimer <= 0 && g->preAttacking) {
        g->preAttackTimer = 0;
        g->preAttacking = false;
        spawn(g, group, "attack");
      }
    }
  } else if (g->attacking) {
    double a = g->attackTimer - e;
    if (a <= 0) {
      g->attackTimer = 0;
      g->attacking = false;
      // Clamped so that the last frame gives exactly a full turn and the glurb leaves the loop
      // flying straight forward.
      a = 0;
    } else {
      g->attackTimer = a;
    }
    // Runs from 0 to a full turn. A quarter of the way through, the velocity is (0, -speed),
    // straight up; halfway it points backwards, and at three quarters straight down.
    double theta = (1 - a / g->attackDuration) * 2 * M_PI;
    double speed = flt(g, "speed");
    g->velocity->set_y(-speed * std::sin(theta));
    g->velocity->set_x(forward(g) * speed * std::cos(theta));
  }
  return group;
}

// Launches the glurb at a velocity fixed at the strike. Floats 0 and 1 of the memory hold it, and
// the attack frames set it again, so other changes to the velocity do not last.
Group glurbUppercut(double e, const Group& group, G* g) {
  if (g->justAttacked) AttackFunctions::initializeAttack("glurb_uppercut", g->attackMem.get());
  press(g, "attack");
  Phase phase = advance(g, e, false);
  if (phase == Phase::Strike) {
    spawn(g, group, "attack1");
    double sx = flt(g, "xSpeed");
    if (g->flipX) sx = -sx;
    double sy = flt(g, "ySpeed");
    // Additive mode takes in the glurb's speed once, at the strike. Adding it on each frame
    // instead would make the speed build up.
    if (num(g, "xAdditive") != 0) sx += g->velocity->x;
    else g->velocity->set_x(sx);
    if (num(g, "yAdditive") != 0) sy += g->velocity->y;
    else g->velocity->set_y(sy);
    g->attackMem->setFloat(0, sx);
    g->attackMem->setFloat(1, sy);
  } else if (phase == Phase::Attack) {
    double a = g->attackTimer - e;
    g->attackTimer = a;
    if (a <= 0) {
      g->attackTimer = 0;
      g->attacking = false;
    } else {
      g->velocity->set(g->attackMem->getFloat(0), g->attackMem->getFloat(1));
    }
  }
  return group;
}

// Carries the glurb along only while its ram attack lives; once the ram is gone, the rest of the
// attack phase leaves the velocity alone.
Group glurbBeetle(double e, const Group& group, G* g) {
  if (g->justAttacked) AttackFunctions::initializeAttack("glurb_beetle", g->attackMem.get());
  press(g);
  Phase phase = advance(g, e);
  if (phase == Phase::Strike) {
    sound(g, "attack");
    g->attackMem->setAttack(0, pm::Ref<pm::Object>(spawn(g, group, "attack")));
  } else if (phase == Phase::Attack) {
    Attack* ram = attackIn(g->attackMem.get(), 0);
    // Attacks are recycled, so the remembered object may by now carry another definition; the name
    // check keeps the glurb from following it.
    if (ram && ram->alive && ram->name == str(g, "attack")) {
      g->velocity->set_y(flt(g, "yspeed"));
      g->velocity->set_x(forward(g) * flt(g, "xspeed"));
    }
  }
  return group;
}

// Whether the glurb overlaps a solid box of the match's stage.
bool inStageBox(G* g) {
  // Without a match, a level or boxes there is nothing to collide with, so the answer is false.
  GameState* state = g->gameState;
  if (!state || !state->level || !state->level->boxes) return false;
  bool hit = false;
  state->level->boxes->forEach([&](PmBasic* m) {
    auto* box = dynamic_cast<PmObject*>(m);
    if (box && box->exists && boxesOverlap(g, box)) hit = true;
  });
  return hit;
}

Group glurbTele(double e, const Group& group, G* g) {
  press(g, "effect");
  // Read before advance, which clears attacking on the final frame; otherwise that frame would not
  // hold the glurb still.
  bool held = g->attacking;
  Phase phase = advance(g, e);
  if (phase == Phase::Strike) {
    sound(g, "attack");
    double dir = g->flipX ? -1 : 1;
    // One ghost marks the place of departure. The next is spawned after the move and before the
    // wall test, so an undone teleport still shows both.
    spawn(g, group, "ghost");
    double m = dir * num(g, "distance");
    g->set_x(g->x + m);
    spawn(g, group, "ghost");
    if (inStageBox(g)) {
      g->set_x(g->x - m);  // a teleport into a wall is undone
    } else {
      int32_t count = num(g, "beamcount");
      int32_t segment = num(g, "segmentwidth");
      // Starts at 1, so beamcount 4 makes three beams. With segmentwidth 10 and the glurb facing
      // right, they lie 10, 20 and 30 behind the arrival point, back along the path.
      for (int32_t i = 1; i < count; ++i) {
        Attack* b = spawn(g, group, "beam");
        b->set_x(g->x + (dir == -1 ? -2 : 0) - i * segment * dir);
        b->set_y(g->y + 1);
      }
    }
  }
  if (held && phase != Phase::Idle) g->velocity->set(0, 0);
  return group;
}

Group glurbShroom(double e, const Group& group, G* g) {
  // Restarts the emission clock, so time left from an earlier press cannot bring the first repeat
  // forward.
  if (g->justAttacked) g->attackMem->setFloat(0, 0);
  press(g, "attack");
  Phase phase = advance(g, e);
  if (phase == Phase::Strike) {
    spawn(g, group, "attack");
  } else if (phase == Phase::Attack) {
    g->velocity->set_y(flt(g, "ySpeed"));
    double t = g->attackMem->getFloat(0) + e;
    // Here emitRate is an interval in the unit of the elapsed time, while glurbBeam reads the same
    // key as a number of attacks per unit of time.
    double rate = flt(g, "emitRate");
    if (t >= rate) {
      // The surplus is kept so the rhythm does not drift: with an interval of 0.25 and a clock at
      // 0.26, one attack is spawned and 0.01 carried over. At most one is emitted per frame.
      t -= rate;
      g->attackMem->setFloat(0, t);
      spawn(g, group, "attack");
    } else {
      g->attackMem->setFloat(0, t);
    }
  }
  return group;
}

Group glurbBeam(double e, const Group& group, G* g) {
  press(g, "charge");
  Phase phase = advance(g, e);
  if (phase == Phase::Strike) {
    sound(g, "fire");
  } else if (phase == Phase::Attack) {
    if (num(g, "freeze") == 1) g->velocity->set(0, 0);
    // Collects fractions of an attack between frames, so the rate holds at any frame length. The
    // script does not clear the rest on a press; initializeAttack does.
    double acc = g->attackMem->getFloat(0) + e * flt(g, "emitRate");
    double n = std::floor(acc);
    double t = 0;
    // With 2.5 collected, two attacks are spawned, the first at its starting point and the second
    // moved on by half a frame of travel, and 0.5 is kept. Below 1 the loop is skipped, so the
    // division by n never meets a zero.
    while (acc >= 1) {
      Attack* a = spawn(g, group, "attack");
      // The attacks of one frame spread along their paths as if emitted at even steps.
      a->set_x(a->x + (t / n) * a->velocity->x);
      a->set_y(a->y + (t / n) * a->velocity->y);
      acc -= 1;
      t += e;
    }
    g->attackMem->setFloat(0, acc);
  }
  return group;
}

// ---- scripts with stages and markers ---------------------------------------------------------

Group glurbSpike(double e, const Group& group, G* g) {
  // Finds the ground with an unseen falling attack, then raises the spike where that one came to
  // rest.
  press(g);
  if (advance(g, e) == Phase::Strike) {
    Attack* bit = readied(g, group);
    bit->set(definition("glurbbit"));
    // The fall also arms the test below: a vertical speed of 0 is what counts as landed, so the
    // bit must start with some.
    bit->velocity->set_y(200);
    bit->lifeTime = 1;
    bit->set_y(bit->y - 3);
    bit->set_flipX(true);
    bit->set_visible(false);
    g->attackMem->setAttack(0, pm::Ref<pm::Object>(bit));
  }
  // Looked at outside the phases, so the bit can still land and raise its spike after the attack
  // itself has ended.
  Attack* bit = attackIn(g->attackMem.get(), 0);
  if (bit && bit->alive && bit->velocity->y == 0) {
    sound(g, "summon");
    spawn(g, group, "attack", bit);
    // Once killed, the bit fails the alive test on later frames, which keeps the spike to one per
    // bit.
    bit->kill();
  }
  return group;
}

// Throws a shot picked at random, then on every call lets living shots break the jars they touch
// and counts the jars that remain.
Group glurbJarCollide(double e, const Group& group, G* g) {
  press(g, "attack");
  if (advance(g, e) == Phase::Strike) {
    int32_t variants = 0;
    while (hasArg(g, "attack" + std::to_string(variants + 1))) ++variants;
    // Index 0 stands for the plain "attack". With attack1 and attack2 given, variants is 2 and the
    // draw is among three shots; numbering must not have gaps, as counting stops at the first
    // missing one.
    int32_t c = variants > 0 ? PmG::random->int_(0, variants) : 0;
    std::string key = c == 0 ? "attack" : "attack" + std::to_string(c);
    AttackData* d = definition(str(g, key));
    readied(g, group)->set(d);
  }
  std::string shotName = str(g, "attack");
  std::string jarName = str(g, "jar");
  std::vector<pm::Ref<Attack>> shots, jars;
  for (auto& m : members(group)) {
    // Matches by the start of the name, so numbered variants count as shots if their definitions'
    // names begin with that of "attack". A name that fits both prefixes is taken as a shot.
    if (m->name.rfind(shotName, 0) == 0) shots.push_back(m);
    else if (m->name.rfind(jarName, 0) == 0) jars.push_back(m);
  }
  for (auto& jar : jars)
    for (auto& shot : shots) {
      // Tested again for each pair, because the pairs before may have killed either one: a shot
      // breaks one jar, and a jar uses up one shot.
      if (!(jar->exists && jar->alive && shot->exists && shot->alive) || !boxesOverlap(jar.get(), shot.get())) continue;
      jar->expireKill();
      shot->kill();
    }
  // Sets apart a group without any jar (-1) from one whose jars are all dead (0).
  int32_t living = jars.empty() ? -1 : 0;
  for (auto& jar : jars)
    if (jar->exists && jar->alive) ++living;
  g->attackMem->setInt(0, living);
  // Pops the achievement for any glurb of the match that plays the same character and has ten or
  // more jars stored in its int 0. The empty test comes first so that the index is valid.
  if (g->gameState)
    for (auto& other : g->gameState->charArray)
      if (other->currentChar == g->currentChar && other->attackMem && !other->attackMem->integers.empty() &&
          other->attackMem->integers[0] > 9)
        LifetimeStats::get_Instance()->achievementPop("1_11");
  return group;
}

// Gathers stock while idle and spends it in a burst of coins. In the memory, int 0 is the stock,
// int 1 the coins fired in this burst, int 2 whether the burst has begun, float 0 the gathering
// time and attack 0 the bag.
Group glurbStockpile(double e, const Group& group, G* g) {
  GlurbMemory* mem = g->attackMem.get();
  int32_t stockmax = num(g, "stockmax");
  auto bySize = [&](const char* small, const char* medium, const char* large) {
    int32_t stock = mem->getInt(0);
    // With a stockmax of 10, a stock of 0 to 4 shows the small bag, 5 to 9 the medium one and 10
    // the large one.
    if (stock < stockmax * 0.5) return small;
    if (stock == stockmax) return large;
    return medium;
  };
  // 1-3. The bag shows the stock's size, and its striking form from the press on.
  Attack* bag = attackIn(mem, 0);
  if (!bag || !bag->alive) bag = spawn(g, group, "smallbag");
  if (g->preAttacking || g->attacking) {
    // Int 2 is still 0 on the first press, since it is set further down. A press during a running
    // burst finds it at 1 and does not restart the bag's striking form.
    if (g->justAttacked && mem->getInt(2) == 0) {
      bag->ready(g, g);
      bag->set(definition(str(g, bySize("smallbag_atk", "medbag_atk", "largebag_atk"))));
    }
  } else {
    bag->set(definition(str(g, bySize("smallbag", "medbag", "largebag"))));
  }
  mem->setAttack(0, pm::Ref<pm::Object>(bag));
  // 4. Press.
  if (g->justAttacked) {
    g->preAttacking = true;
    g->preAttackTimer = g->preAttackDuration;
    g->attackTimer = g->attackDuration;
    mem->setInt(1, 0);
    mem->setInt(2, 1);
  }
  // 5. The burst: one coin per wind-up, the wind-up re-armed while stock lasts.
  if (g->attacking) {
    if (g->preAttacking) {
      g->preAttackTimer -= e;
      if (g->preAttackTimer <= 0) {
        g->preAttackTimer = 0;
        g->preAttacking = false;
        Attack* coin = spawn(g, group, "attack");
        double vx = coin->velocity->x;
        double vy = coin->velocity->y;
        // Each coin of the burst is turned one step of "radians" further than the one before,
        // mirrored with the facing; the first has angle 0.
        double a = mem->getInt(1) * flt(g, "radians");
        if (g->flipX) a = -a;
        coin->velocity->set(vx * std::cos(a) + vy * std::sin(a), vx * std::sin(a) + vy * std::cos(a));
        int32_t stock = mem->getInt(0);
        // A stock of 3 fires three coins: the first two lower it to 2 and then 1 and re-arm the
        // wind-up, and the third lets the attack phase begin. A stock of 0 still fires one.
        if (stock > 1) {
          mem->setInt(0, stock - 1);
          double repeat = flt(g, "repeattime");
          g->preAttackTimer = repeat;
          g->preAttacking = true;
          g->stunTimer = repeat;
        }
        mem->setInt(1, mem->getInt(1) + 1);
        sound(g, "attack");
      }
    } else {
      timerAsCommon(g, e);
      if (!g->attacking) {
        // Gathering time also piles up while the stock is full. If it were kept, the frames after
        // the burst would each turn a piece of it into stock.
        mem->setFloat(0, 0);
        mem->setInt(0, 0);
      }
    }
    // Leaves before the gathering step, so no stock builds up while the glurb attacks.
    return group;
  }
  // 6. Gathering stock while idle.
  mem->setFloat(0, mem->getFloat(0) + e);
  double stocktime = flt(g, "stocktime");
  if (mem->getFloat(0) > stocktime && mem->getInt(0) < stockmax) {
    mem->setInt(0, mem->getInt(0) + 1);
    spawn(g, group, "stockattack");
    mem->setFloat(0, mem->getFloat(0) - stocktime);
    sound(g, "stock");
  }
  // Clears the burst mark on idle frames, so the next press can give the bag its striking form
  // again.
  mem->setInt(2, 0);
  return group;
}

// Runs in stages held in int 0: 1 charges forward, 2 drops, 3 bounces up from the floor, 4 recoils
// backwards. A charge that runs out leads to the drop, and one that stops being lethal leads to
// the recoil.
Group glurbBounceCharge(double e, const Group& group, G* g) {
  GlurbMemory* mem = g->attackMem.get();
  // Refills the timers for a moment on each frame, so the attack lasts as long as its stage does
  // and not for a fixed duration. If no stage refills them, they run out shortly.
  auto keep = [g] {
    g->attacking = true;
    g->attackTimer = 0.1;
    g->stunTimer = 0.1;
    g->turnStunTimer = 0.1;
  };
  auto end = [g, mem] {
    g->attackTimer = 0;
    g->attacking = false;
    g->stunTimer = 0;
    g->turnStunTimer = 0;
    mem->setInt(0, 0);
  };
  // An attack whose lifeTime would not outlast this frame counts as over already, so the stage
  // changes before it is gone.
  auto livesOn = [&](Attack* f) { return f && f->lifeTime > e; };
  if (g->justAttacked) {
    press(g, "attack");
    mem->setInt(0, 0);
  }
  Phase phase = advance(g, e, false);
  if (phase == Phase::Strike) {
    spawn(g, group, "attack");
    mem->setInt(0, 1);
  } else if (phase == Phase::Attack) {
    if (!mem->integers.empty()) {
      Attack* f = firstAlive(group);
      switch (mem->getInt(0)) {
        case 1:
          if (livesOn(f)) {
            if (f->isLethal) {
              g->velocity->set(forward(g) * flt(g, "xSpeed"), flt(g, "ySpeed"));
              keep();
            } else {
              mem->setInt(0, 4);
            }
          } else {
            mem->setInt(0, 2);
            spawn(g, group, "downAttack");
          }
          break;
        case 2:
          if (g->footIsOnFloor) {
            // Clears the drop attack first, so that the first living attack found in stage 3 is
            // the bounce attack.
            killEveryMember(group);
            mem->setInt(0, 3);
            spawn(g, group, "bounceAttack");
          } else if (f) {
            keep();
          } else {
            end();
          }
          break;
        case 3:
          if (livesOn(f)) {
            keep();
            g->velocity->set_y(flt(g, "bounceSpeed"));
          } else {
            end();
          }
          break;
        case 4:
          if (livesOn(f)) {
            keep();
            g->velocity->set_x(-forward(g) * flt(g, "xSpeed"));
          } else {
            end();
          }
          break;
        default: break;
      }
    }
    // Comes after the stages, so it takes this frame's time off the value just refilled; after end
    // it simply leaves the timer at 0.
    timerAsCommon(g, e);
  }
  return group;
}

// A chain of hops in which each new living attack of the group pushes the glurb once more. An
// interrupted, dead or respawning glurb loses its attacks straight away.
Group glurbBouncy(double e, const Group& group, G* g) {
  bool out = !g->alive || g->isRespawning || g->interruptTimer > 0;
  if (out)
    for (auto& a : members(group))
      if (a->exists && a->alive) AttackFunctions::killAttack(a.get());
  if (g->justAttacked) AttackFunctions::initializeAttack("glurb_bunnyhop", g->attackMem.get());
  press(g);
  Phase phase = advance(g, e, false);
  if (phase == Phase::Strike) {
    sound(g, "attack");
    // Health serves as a mark here: any value but 77 means the hop has not pushed the glurb yet.
    spawn(g, group, "attack")->health = 1;
  } else if (phase == Phase::Attack) {
    g->attackTimer -= e;
    Attack* a = firstAlive(group);
    if (a) {
      // Holds a reference for the rest of the step, because expireKill may take the hop out of
      // play while its fields are still read.
      pm::Ref<Attack> hop(a);
      if (!g->alive || g->isRespawning || g->interruptTimer > 0) hop->expireKill();
      // Refilled while a hop lives, so the cooldown in effect starts after the last one.
      g->cooldownTimer = g->cooldownDuration;
      // The hop's own lifeTime replaces the count, so attackDuration does not limit how long the
      // chain goes on.
      g->attackTimer = hop->lifeTime;
      if (hop->health != 77) {
        // Each hop attack pushes the glurb once, when the script first sees it.
        hop->health = 77;
        int32_t c = g->attackMem->getInt(0) + 1;
        // With maxBounces 3, the hop that raises the count to 4 is expired on sight.
        if (num(g, "maxBounces") < c) hop->expireKill();
        g->attackMem->setInt(0, c);
        if (c > 1) sound(g, "bounce");
        double sx = flt(g, "xSpeed");
        if (g->flipX) sx = -sx;
        g->velocity->set_x(num(g, "xAdditive") != 0 ? sx + g->velocity->x : sx);
        double sy = flt(g, "ySpeed");
        g->velocity->set_y(num(g, "yAdditive") != 0 ? sy + g->velocity->y : sy);
      }
      if (g->attackTimer > 0) return group;
    }
    // Reached when no hop is alive or the current one has no time left; the chain ends here.
    g->attackTimer = 0;
    g->cooldownTimer = g->cooldownDuration;
    g->attacking = false;
    if (Attack* f = firstAlive(group)) f->expireKill();
  }
  return group;
}

// Restarts the attack's animation on a random frame.
void randomStart(Attack* a) {
  PmAnimation* anim = a->animation->getByName("attack");
  // Without an "attack" animation the count is taken as 1, which keeps the random range valid at
  // frame 0.
  int32_t frames = anim ? anim->get_numFrames() : 1;
  a->animation->play(std::string("attack"), true, false, PmG::random->int_(0, frames - 1));
}

// Drops a bolt of three stacked segments and, once one of them stops falling, replaces the fall
// with an explosion and sparkles. The health of the segments is used as a tag: 123 for the lowest,
// 69 for those above it, 7 for a bolt that has struck.
Group glurbLightning(double e, const Group& group, G* g) {
  press(g);
  if (advance(g, e) == Phase::Strike) {
    sound(g, "summon");
    for (int32_t k = 0; k < 3; ++k) {
      Attack* s = spawn(g, group, "lightning");
      // Starts the segments 248, 310 and 372 above their spawn point, so they stack in steps of
      // 62.
      s->set_y(s->y - (248 + 62 * k));
      randomStart(s);
      s->health = k == 0 ? 123 : 69;
    }
  }
  bool hit = false;
  double px = -99999, py = -99999;
  std::string lightning = str(g, "lightning");
  double hitwait = flt(g, "hitwait");
  for (auto& m : members(group)) {
    if (!m->alive) continue;
    if (m->health == 10) continue;
    // Only the lowest segment is switched to sliding, and only once its lifeTime has fallen below
    // hitwait.
    if (m->health == 123 && hitwait > m->lifeTime) m->slides = true;
    if (m->health == 7) continue;
    if (m->name == lightning && m->velocity->y == 0) {
      // Stops and tags the whole group at the first landing. The tag makes the checks above skip
      // these members from then on, so one bolt strikes once.
      for (auto& other : members(group)) {
        other->velocity->set_y(0);
        other->health = 7;
      }
      if (px == -99999 && py == -99999) {
        // The explosion is placed relative to the segment that landed first in member order.
        px = m->x - 1;
        py = m->y + 52;
      }
      hit = true;
    }
  }
  if (hit) {
    Attack* boom = spawn(g, group, "explosion");
    boom->setPosition(px, py);
    // Bolt and explosion get the same remaining time. The sparkles are spawned after this and so
    // keep their own.
    for (auto& m : members(group)) m->lifeTime = boom->lifeTime;
    sound(g, "strike");
    AttackData* sparkle = definition(str(g, "sparkle"));
    for (int32_t n = 2; n >= -2; --n) {
      Attack* p = Attack::spawn(group.get(), boom, g, sparkle);
      // The factors are 1, 0.5, 0, -0.5 and -1, which spreads the five sparkles evenly to both
      // sides with the middle one at rest horizontally.
      p->velocity->set_x(n * 0.5 * p->velocity->x);
      p->knockBackX = p->velocity->x;
      p->set_flipX(false);
      randomStart(p);
    }
  }
  (void)e;
  return group;
}

// ---- the table ---------------------------------------------------------------------------------

struct Entry {
  // The keys name the arguments a script cannot do without, each with the argType checkCharacter
  // demands. A key that a script reads but that is not listed here is noticed only when argOf
  // raises.
  AttackFunctions::Script script;
  std::vector<AttackFunctions::Key> keys;
};

const std::map<std::string, Entry>& builtIns() {
  // Kept apart from the table of scripts(), which can change: this one stays as it is, so
  // unregisterScript can restore a built-in and keysOf can look up its keys.
  static const std::map<std::string, Entry> table = {
      {"glurb_punch", {glurbPunch, {{"attack", "string"}}}},
      {"glurb_dash",
       {glurbDash,
        {{"attack", "string"}, {"xBoost", "float"}, {"yBoost", "float"}, {"xAddMode", "int"}, {"yAddMode", "int"}}}},
      {"glurb_directional",
       {glurbDirectional,
        {{"forwardAttack", "string"}, {"upAttack", "string"}, {"downAttack", "string"}, {"horizBias", "float"}}}},
      {"glurb_rainbow", {glurbRainbow, {{"attack", "string"}, {"invisiblespark", "string"}, {"sparkamount", "int"}}}},
      {"glurb_explosion",
       {glurbExplosion,
        {{"explosion", "string"}, {"smoke", "string"}, {"amount", "int"}, {"knockbackfactor", "float"}}}},
      {"glurb_blockexpire", {glurbBlockExpire, {{"attack", "string"}}}},
      {"glurb_puddle", {glurbPuddle, {{"attack", "string"}}}},
      {"glurb_stone",
       {glurbStone, {{"attackdrop", "string"}, {"attackdust", "string"}, {"yspeed", "float"}, {"xspeed", "float"}}}},
      {"king_stomp",
       {kingStomp,
        {{"attackdrop", "string"}, {"attackball", "string"}, {"risespeed", "float"}, {"fallspeed", "float"}}}},
      {"glurb_tornado",
       {glurbTornado, {{"attack", "string"}, {"xSpeed", "float"}, {"ySpeed", "float"}, {"xSpeedMax", "float"}}}},
      {"glurb_loop", {glurbLoop, {{"attack", "string"}, {"speed", "float"}, {"startspeed", "float"}}}},
      {"glurb_uppercut",
       {glurbUppercut,
        {{"attack1", "string"}, {"xSpeed", "float"}, {"ySpeed", "float"}, {"xAdditive", "int"}, {"yAdditive", "int"}}}},
      {"glurb_beetle", {glurbBeetle, {{"attack", "string"}, {"xspeed", "float"}, {"yspeed", "float"}}}},
      {"glurb_tele",
       {glurbTele,
        {{"ghost", "string"},
         {"beam", "string"},
         {"distance", "int"},
         {"beamcount", "int"},
         {"segmentwidth", "int"}}}},
      {"glurb_shroom", {glurbShroom, {{"attack", "string"}, {"ySpeed", "float"}, {"emitRate", "float"}}}},
      {"glurb_beam", {glurbBeam, {{"attack", "string"}, {"emitRate", "float"}, {"freeze", "int"}}}},
      {"glurb_spike", {glurbSpike, {{"attack", "string"}}}},
      {"glurb_jarcollide", {glurbJarCollide, {{"attack", "string"}, {"jar", "string"}}}},
      {"glurb_stockpile",
       {glurbStockpile,
        {{"attack", "string"},
         {"stockattack", "string"},
         {"smallbag", "string"},
         {"smallbag_atk", "string"},
         {"medbag", "string"},
         {"medbag_atk", "string"},
         {"largebag", "string"},
         {"largebag_atk", "string"},
         {"stocktime", "float"},
         {"repeattime", "float"},
         {"radians", "float"},
         {"stockmax", "int"}}}},
      {"glurb_bouncecharge",
       {glurbBounceCharge,
        {{"attack", "string"},
         {"downAttack", "string"},
         {"bounceAttack", "string"},
         {"xSpeed", "float"},
         {"ySpeed", "float"},
         {"bounceSpeed", "float"}}}},
      {"glurb_bunnyhop",
       {glurbBouncy,
        {{"attack", "string"},
         {"xSpeed", "float"},
         {"ySpeed", "float"},
         {"xAdditive", "int"},
         {"yAdditive", "int"},
         {"maxBounces", "int"}}}},
      {"glurb_lightning",
       {glurbLightning, {{"lightning", "string"}, {"explosion", "string"}, {"sparkle", "string"}, {"hitwait", "float"}}}},
  };
  return table;
}

}  // namespace

// A changeable copy of the built-in scripts, filled on first use. Lookups go through it, so a
// registered script takes the place of a built-in of the same name.
std::map<std::string, AttackFunctions::Script>& AttackFunctions::scripts() {
  static std::map<std::string, Script> table = [] {
    std::map<std::string, Script> t;
    for (const auto& [name, entry] : builtIns()) t[name] = entry.script;
    return t;
  }();
  return table;
}

void AttackFunctions::registerScript(const std::string& name, Script script) { scripts()[name] = std::move(script); }

void AttackFunctions::unregisterScript(const std::string& name) {
  auto it = builtIns().find(name);
  if (it != builtIns().end()) scripts()[name] = it->second.script;  // a built-in comes back
  else scripts().erase(name);
}

bool AttackFunctions::exists(const std::string& name) { return scripts().count(name) > 0; }

pm::Ref<PmTypedGroup> AttackFunctions::callAttack(const std::string& name, double elapsed,
                                                  const pm::Ref<PmTypedGroup>& group, GlurbCharacter* glurb) {
  // Counted before the lookup, on the frame of the press only, so a held attack adds one.
  if (glurb->justAttacked) glurb->statsOf(glurb->currentChar)->timesAttacked += 1;
  auto it = scripts().find(name);
  if (it == scripts().end()) throw pm::Error("attack function does not exist: " + name);
  return it->second(elapsed, group, glurb);
}

// Empties the memory, then sets the slots the named script works with to their starting values. A
// name without a branch is left with the memory just reset. The pointer returned is the one passed
// in.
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

pm::Ref<PmPoint> AttackFunctions::randomDirection(double magnitude) {
  double a = 2 * M_PI * PmG::random->float_();
  return pm::make<PmPoint>(magnitude * std::sin(a), magnitude * std::cos(a));
}

// Sine gives x and cosine gives y, so angle 0 points down, a quarter turn points right and a half
// turn points up.
pm::Ref<PmPoint> AttackFunctions::radToPmPoint(double angle, double magnitude) {
  return pm::make<PmPoint>(magnitude * std::sin(angle), magnitude * std::cos(angle));
}

void AttackFunctions::killAttack(Attack* attack) { attack->kill(); }

// Moves a colour one step around the hue circle: red, yellow, green, cyan, blue, magenta and back
// to red. Expects plain RGB without alpha bits. A colour with no channel at 255 comes back
// unchanged.
int32_t AttackFunctions::rotateColor(int32_t color, int32_t amount) {
  int32_t b = color % 256;
  int32_t g = ((color - b) / 256) % 256;
  int32_t r = (color - b - 256 * g) / 65536;
  // From pure red with amount 10, green rises to 10. From yellow (255, 255, 0), this step takes
  // blue to -10 and the next one red to 245; the clamp then brings blue back to 0, giving (245,
  // 255, 0).
  if (r > 254) {
    if (b > 0 || g == 255) b -= amount;
    else g += amount;
  }
  if (g > 254) {
    if (r > 0 || b > 254) r -= amount;
    else b += amount;
  }
  if (b > 254) {
    if (g > 0 || r > 254) g -= amount;
    else r += amount;
  }
  auto clamp = [](int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
  return clamp(r) * 65536 + clamp(g) * 256 + clamp(b);
}

const std::vector<AttackFunctions::Key>& AttackFunctions::keysOf(const std::string& name) {
  // A shared empty list, so the reference returned for an unknown name stays valid.
  static const std::vector<Key> none;
  auto it = builtIns().find(name);
  return it == builtIns().end() ? none : it->second.keys;
}

// Raises at the first problem found. A registered script under a new name has no key list, so for
// it only the script's existence is checked; one that replaces a built-in is held to the
// built-in's keys.
void AttackFunctions::checkCharacter(const CharacterData& data, const AttackDataMap* attacks) {
  const std::string& script = data.attackFunction;
  if (!exists(script)) throw pm::Error("attack function does not exist: " + script + " (character " + data.name + ")");
  auto argument = [&](const std::string& key) -> const GlurbArg* {
    if (!data.attackArgs) return nullptr;
    auto it = data.attackArgs->find(key);
    return it == data.attackArgs->end() ? nullptr : it->second.get();
  };
  std::vector<std::string> definitions;
  for (const Key& k : keysOf(script)) {
    const GlurbArg* arg = argument(k.key);
    if (!arg)
      throw pm::Error("missing attack arg in character: " + data.name + ", with key: " + k.key + " (the " + script +
                      " attack reads it)");
    if (arg->argType != k.type)
      throw pm::Error("attack arg of the wrong type in character: " + data.name + ", with key: " + k.key +
                      " (needs " + k.type + ")");
    // In the built-in table each string argument names an attack definition, so they can all be
    // collected here and looked up together at the end.
    if (k.type == "string") definitions.push_back(*arg->string);
  }
  if (script == "glurb_jarcollide") {
    // The numbered shots it may pick: "attack1", "attack2", ... while they last.
    for (int32_t i = 1;; ++i) {
      const GlurbArg* arg = argument("attack" + std::to_string(i));
      // Stops at the first gap, just as glurbJarCollide does when it counts its variants: with
      // attack1 and attack3 given, only attack1 is checked.
      if (!arg) break;
      if (arg->argType != "string")
        throw pm::Error("attack arg of the wrong type in character: " + data.name + ", with key: attack" +
                        std::to_string(i) + " (needs string)");
      definitions.push_back(*arg->string);
    }
  }
  // The spike script asks for this definition by a fixed name, so no argument would bring it into
  // the list.
  if (script == "glurb_spike") definitions.push_back("glurbbit");
  // Without a table of definitions the check ends here, with the script and its arguments tested.
  if (!attacks) return;
  for (const std::string& d : definitions)
    if (!attacks->get(d))
      throw pm::Error("attack definition does not exist: " + d + " (character " + data.name + ")");
}

void AttackFunctions::checkRoster(const CharacterDataMap& roster, const AttackDataMap& attacks) {
  // The first faulty character raises, so the ones after it are not looked at.
  for (const auto& data : roster.array) checkCharacter(*data, &attacks);
}
