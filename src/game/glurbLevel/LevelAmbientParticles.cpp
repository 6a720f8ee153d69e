/*
 * Fills a rectangle with small sprites and steers them by changing their velocity. parse() reads
 * the element, charges the stage's budget and then builds the particles; update() runs the group's
 * own update first, then nudges each member and advances its flicker. The bounds set in parse()
 * serve both as the area where particles start and as the limit past which they are pulled back.
 */
#include "game/glurbLevel/LevelAmbientParticles.h"

#include <algorithm>

#include "core/Trace.h"
#include "game/glurbLevel/GlurbLevel.h"
#include "game/glurbLevel/LevelUtil.h"
#include "game/glurbLevel/LevelXml.h"
#include "game/glurbLevel/StageLimits.h"
#include "pebblemint/PmG.h"
#include "pebblemint/animation/PmAnimationController.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/util/PmDestroyUtil.h"

PM_CLASS_DEF(LevelAmbientParticles, LevelObjectGroup, "glurbLevel.LevelAmbientParticles")

void LevelAmbientParticles::construct(LevelObjectGroup* parent) {
  LevelObjectGroup::construct(parent);
  _bounds = PmRect::get(0, 0, 0, 0);
}

void LevelAmbientParticles::destroy() {
  _bounds = PmDestroyUtil::put(_bounds);
  LevelObjectGroup::destroy();
}

void LevelAmbientParticles::parse(const platform::XmlNode& e, GlurbLevel& stage) {
  auto integer = [&](const char* n) { return LevelUtil::tryParseInt(LevelXml::att(e, n)); };
  auto dec = [&](const char* n) { return LevelUtil::tryParseFloat(LevelXml::att(e, n)); };
  int32_t count = integer("count");
  std::string sprite = LevelXml::att(e, "sprite");
  int32_t variants = integer("variants");
  const std::string& frameList = LevelXml::att(e, "frames");
  // The entries are only counted here, so the budget is charged before the list is parsed or
  // copied for any particle. With 3 entries and 10 particles the charge is (3 + 1) * 10 = 40, the
  // extra one being the particle's variant.
  const int64_t entries = LevelUtil::countFrames(frameList);
  int32_t spriteWidth = integer("spriteWidth");
  int32_t spriteHeight = integer("spriteHeight");
  int32_t frameRate = std::min(integer("frameRate"), StageLimits::kMaxFrameRate);
  int32_t bx = integer("boundsX");
  int32_t by = integer("boundsY");
  int32_t bw = integer("boundsWidth");
  int32_t bh = integer("boundsHeight");
  _accel = dec("acceleration");
  _maxVel = dec("maxVelocity");
  _fireflyFlicker = e.has("flicker");
  _bounds->set(bx, by, bw, bh);
  if (count > MAX_COUNT) {
    PM_TRACE("Too many ambient particles: " + std::to_string(count) + " in folder: " + stage.folder);
    count = MAX_COUNT;
  }
  // Each particle is an object with its own copy of the frame list and its variant.
  stage.spend(StageBudget::Kind::FrameEntries, (entries + 1) * std::max(count, 0),
              std::to_string(count) + " ambient particles of " + std::to_string(entries + 1) + " frames");
  // A negative count charges nothing and the loop below makes nothing.
  stage.spend(StageBudget::Kind::Objects, std::max(count, 0), std::to_string(count) + " ambient particles");
  std::vector<int32_t> frames = LevelUtil::parseFrames(frameList);
  // A variant is drawn from 0 to variants − 1; fewer than one variant means variant 0.
  int32_t lastVariant = variants < 1 ? 0 : variants - 1;
  for (int32_t i = 0; i < count; ++i) {
    double x = PmG::random->float_(_bounds->x, _bounds->x + _bounds->width);
    double y = PmG::random->float_(_bounds->y, _bounds->y + _bounds->height);
    auto s = pm::make<PmSprite>(x, y);
    stage.loadPicture(s.get(), sprite, true, spriteWidth > 0 ? spriteWidth : 0,
                      spriteHeight > 0 ? spriteHeight : 0);
    int32_t v = PmG::random->int_(0, lastVariant);
    // A fresh copy for each particle: appending to the shared list would pile up the variants of
    // earlier particles. Frames 4 and 5 with variant 2 give 4, 5, 2.
    std::vector<int32_t> list = frames;
    list.push_back(v);
    if (s->animation) {
      s->animation->add("default", list, frameRate, true);
      s->animation->play(std::string("default"));
      // Starts each particle at a frame of its own, so they do not animate in step.
      s->animation->randomFrame();
    }
    s->maxVelocity->set(_maxVel, _maxVel);
    if (_fireflyFlicker) {
      s->health = 1;
      // The first dark phase lasts a random 0 to 6.5 seconds, which keeps the fireflies from
      // lighting up together.
      s->mass = PmG::random->float_(0, FLICKERPAUSE + FLICKERLENGTH);
      s->set_alpha(0);
    }
    stage.spendDrawn(s.get());
    add(s);
  }
}

void LevelAmbientParticles::update(double elapsed) {
  // Keeps this group alive to the end of the call, even if a member's update lets go of it.
  auto guard = pm::self(this);
  LevelObjectGroup::update(elapsed);
  // The group may have been destroyed during the base update.
  if (!group || !_bounds) return;
  auto members = group->members;
  for (size_t i = 0; members && i < members->size(); ++i) {
    auto* p = dynamic_cast<PmSprite*>((*members)[i].get());
    if (!p || !p->velocity) continue;
    // Outside the bounds the velocity is pushed back towards them while the position is left
    // alone, so a particle may drift out some way before it returns. An acceleration of 25 over
    // 0.02 seconds changes the velocity by 0.5. Inside, the push is a random normal draw around
    // zero.
    if (p->x < _bounds->x) p->velocity->set_x(p->velocity->x + _accel * elapsed);
    else if (p->x > _bounds->x + _bounds->width) p->velocity->set_x(p->velocity->x - _accel * elapsed);
    else p->velocity->set_x(p->velocity->x + PmG::random->floatNormal(0, 1) * elapsed * _accel);
    if (p->y < _bounds->y) p->velocity->set_y(p->velocity->y + _accel * elapsed);
    else if (p->y > _bounds->y + _bounds->height) p->velocity->set_y(p->velocity->y - _accel * elapsed);
    else p->velocity->set_y(p->velocity->y + PmG::random->floatNormal(0, 1) * elapsed * _accel);
    if (!_fireflyFlicker) continue;
    p->mass -= elapsed;
    // The phases are separate ifs in this order, so a particle that leaves the dark phase is
    // handled as fading in within the same update; with mass just set to 0.5 its alpha is 1 - 0.5
    // / 0.5 = 0, without a jump.
    if (p->health == 1) {
      p->set_alpha(0);
      if (p->mass <= 0) {
        p->mass = FLICKERLENGTH;
        p->health = 2;
      }
    }
    if (p->health == 2) {
      p->set_alpha(1 - p->mass / FLICKERLENGTH);
      if (p->mass <= 0) {
        p->mass = FLICKERLENGTH;
        p->health = 3;
      }
    }
    if (p->health == 3) {
      // The mirror of fading in: 0.5 seconds left gives alpha 1, 0.25 gives 0.5.
      p->set_alpha(p->mass / FLICKERLENGTH);
      if (p->mass <= 0) {
        p->health = 1;
        // The next pause is 5.7 to 6 seconds, so particles drift out of step over time.
        p->mass = FLICKERPAUSE * PmG::random->float_(0.95, 1);
      }
    }
  }
}
