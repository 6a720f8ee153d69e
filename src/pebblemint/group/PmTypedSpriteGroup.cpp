/*
 * Keeps a set of member sprites in step with one parent sprite. A sprite joins through add or
 * insert, which ask accepts whether there is room, fit the sprite in preAdd and then hand it to
 * the inner group that holds the list. Members store absolute positions, so a move of the parent
 * is passed on as a difference, alpha as a ratio, and most other properties as the new value
 * itself. Setters push the change to the members before storing it, because differences and ratios
 * need the old value; writes to offset, origin, scale and scroll factor arrive through callback
 * points instead.
 */
#include "pebblemint/group/PmTypedSpriteGroup.h"

#include <limits>

#include "core/Property.h"
#include "pebblemint/math/PmCallbackPoint.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/util/PmDestroyUtil.h"

PM_CLASS_DEF(PmTypedSpriteGroup, PmSprite, "pebblemint.group.PmTypedSpriteGroup",
             PM_PROP(maxSize, get_maxSize, set_maxSize), PM_PROP_RO(length, get_length))

void PmTypedSpriteGroup::construct(double px, double py, int32_t maxSize) {
  _skipTransformChildren = false;
  // The base is constructed before the inner group is made; a property setter run at this stage
  // changes the sprite alone, because transformChildren returns when there is no group.
  PmSprite::construct(px, py);
  group = pm::make<PmTypedGroup>(maxSize);
  // Shares the pointer instead of copying the list, so members added through the inner group
  // appear at once in the walks over _sprites.
  _sprites = group->members;
}

// Replaces the base version without calling it. The public point fields are plain pointers into
// the four owning references, and the callbacks capture this, so the points must not be used once
// the sprite group is gone.
void PmTypedSpriteGroup::initVars() {
  pebblemintType = 4;
  _offsetPoint = pm::make<PmCallbackPoint>([this](PmPoint* p) { offsetCallback(p); });
  _originPoint = pm::make<PmCallbackPoint>([this](PmPoint* p) { originCallback(p); });
  _scalePoint = pm::make<PmCallbackPoint>([this](PmPoint* p) { scaleCallback(p); });
  _scrollFactorPoint = pm::make<PmCallbackPoint>([this](PmPoint* p) { scrollFactorCallback(p); });
  offset = _offsetPoint.get();
  origin = _originPoint.get();
  scale = _scalePoint.get();
  scrollFactor = _scrollFactorPoint.get();
  // Writing a callback point can run its callback; before the inner group exists that ends in
  // transformChildren without touching a sprite.
  scale->set(1, 1);
  scrollFactor->set(1, 1);
  velocity = PmPoint::get(0, 0);
  acceleration = PmPoint::get(0, 0);
  drag = PmPoint::get(0, 0);
  maxVelocity = PmPoint::get(10000, 10000);
}

// --- Membership ------------------------------------------------------------------------------

bool PmTypedSpriteGroup::accepts(PmSprite* sprite, int32_t position) const {
  if (group->contains(sprite)) return false;  // already a member
  // A null slot at the wanted position can be refilled even when the list has reached maxSize.
  // With maxSize 3, three slots and slot 1 null, position 1 is accepted here, while position 0
  // falls through to the size test and is refused.
  if (position >= 0 && position < group->length && !group->memberAt(position)) return true;
  // A negative position stands for add, which may use a null slot anywhere in the list.
  if (position < 0 && group->getFirstNull() >= 0) return true;
  // A maxSize of 0 means no limit. These answers have to agree with what the inner group does, or
  // a sprite would be fitted without joining, or join unfitted.
  return !(group->maxSize > 0 && group->length >= group->maxSize);
}

pm::Ref<PmBasic> PmTypedSpriteGroup::add(const pm::Ref<PmSprite>& sprite) {
  if (!sprite) return nullptr;
  // The sprite is fitted only when the inner group takes it.
  if (accepts(sprite.get(), -1)) preAdd(sprite.get());
  return group->add(pm::Ref<PmBasic>(sprite));
}

pm::Ref<PmBasic> PmTypedSpriteGroup::insert(int32_t position, const pm::Ref<PmSprite>& sprite) {
  if (!sprite) return nullptr;
  // A negative position is raised to 0 for the test, because accepts would otherwise take it as
  // "any null slot". The inner group still receives the position as given.
  if (accepts(sprite.get(), position < 0 ? 0 : position)) preAdd(sprite.get());
  return group->insert(position, pm::Ref<PmBasic>(sprite));
}

// Turns the sprite's position from relative to absolute and scales its alpha: in a group at x 100
// with alpha 0.5, a sprite at x 10 with alpha 0.5 ends at x 110 with alpha 0.25. Running it twice
// would shift and fade the sprite twice, which is why accepts refuses present members. Angle,
// colour and scale are not touched here.
void PmTypedSpriteGroup::preAdd(PmSprite* sprite) {
  sprite->set_x(sprite->x + x);
  sprite->set_y(sprite->y + y);
  sprite->set_alpha(sprite->alpha * alpha);
  setBoth(sprite->scrollFactor, scrollFactor->x, scrollFactor->y);
  sprite->set_cameras(_cameras);
  // This must follow the move, since it reads the sprite's new position. The group's rectangle is
  // relative to the group and the sprite's is relative to the sprite: with the group at 100, the
  // sprite at 110 and a clip x of 5, the sprite gets 5 - 110 + 100 = -5.
  if (clipRect) {
    sprite->set_clipRect(PmRect::get(clipRect->x - sprite->x + x, clipRect->y - sprite->y + y, clipRect->width,
                                     clipRect->height));
  }
}

// Subtracts the group's position again, so a sprite at 110 in a group at 100 leaves at 10. Its
// alpha, scroll factor and clip rectangle stay as they were in the group.
pm::Ref<PmBasic> PmTypedSpriteGroup::remove(const pm::Ref<PmSprite>& sprite, bool splice) {
  if (!sprite) return group ? group->remove(nullptr, splice) : nullptr;
  sprite->set_x(sprite->x - x);
  sprite->set_y(sprite->y - y);
  sprite->set_cameras(nullptr);
  return group ? group->remove(pm::Ref<PmBasic>(sprite), splice) : nullptr;
}

pm::Ref<PmBasic> PmTypedSpriteGroup::replace(const pm::Ref<PmSprite>& oldSprite, const pm::Ref<PmSprite>& newSprite) {
  return group->replace(pm::Ref<PmBasic>(oldSprite), pm::Ref<PmBasic>(newSprite));
}

pm::Ref<PmBasic> PmTypedSpriteGroup::recycle(const pm::ClassInfo* objectClass,
                                             const PmTypedGroup::Factory& objectFactory, bool force) {
  return group->recycle(objectClass, objectFactory, force);
}

void PmTypedSpriteGroup::clear() { group->clear(); }

void PmTypedSpriteGroup::sort(const PmTypedGroup::Comparator& function, int32_t order) { group->sort(function, order); }

// The iterator holds its own share of the list, so the list outlives the group for as long as the
// iterator does.
PmTypedGroupIterator PmTypedSpriteGroup::iterator(const PmTypedGroupIterator::Filter& filter) {
  return PmTypedGroupIterator(group->members, filter);
}

// The walks and queries from here to getRandom use the inner group without testing for it, so they
// need a constructed sprite group that has not been destroyed.
void PmTypedSpriteGroup::forEach(const PmTypedGroup::Function& function, bool recurse) {
  group->forEach(function, recurse);
}
void PmTypedSpriteGroup::forEachAlive(const PmTypedGroup::Function& function, bool recurse) {
  group->forEachAlive(function, recurse);
}
void PmTypedSpriteGroup::forEachDead(const PmTypedGroup::Function& function, bool recurse) {
  group->forEachDead(function, recurse);
}
void PmTypedSpriteGroup::forEachExists(const PmTypedGroup::Function& function, bool recurse) {
  group->forEachExists(function, recurse);
}
void PmTypedSpriteGroup::forEachOfType(const pm::ClassInfo* objectClass, const PmTypedGroup::Function& function,
                                       bool recurse) {
  group->forEachOfType(objectClass, function, recurse);
}
pm::Ref<PmBasic> PmTypedSpriteGroup::getFirstAvailable(const pm::ClassInfo* objectClass, bool force) {
  return group->getFirstAvailable(objectClass, force);
}
int32_t PmTypedSpriteGroup::getFirstNull() { return group->getFirstNull(); }
pm::Ref<PmBasic> PmTypedSpriteGroup::getFirstExisting() { return group->getFirstExisting(); }
pm::Ref<PmBasic> PmTypedSpriteGroup::getFirstAlive() { return group->getFirstAlive(); }
pm::Ref<PmBasic> PmTypedSpriteGroup::getFirstDead() { return group->getFirstDead(); }
int32_t PmTypedSpriteGroup::countLiving() { return group->countLiving(); }
int32_t PmTypedSpriteGroup::countDead() { return group->countDead(); }
pm::Ref<PmBasic> PmTypedSpriteGroup::getRandom(int32_t startIndex, int32_t len) {
  return group->getRandom(startIndex, len);
}
// Returns the live list, not a copy. Callers may read it, but a direct write would leave the inner
// group's slot index out of date.
PmMemberListPtr PmTypedSpriteGroup::get_members() const { return group ? group->members : nullptr; }
int32_t PmTypedSpriteGroup::get_length() const { return group ? group->length : 0; }
int32_t PmTypedSpriteGroup::get_maxSize() const { return group ? group->maxSize : 0; }
// Without an inner group the size is handed back and stored nowhere.
int32_t PmTypedSpriteGroup::set_maxSize(int32_t size) { return group ? group->set_maxSize(size) : size; }

// --- Life cycle ------------------------------------------------------------------------------

void PmTypedSpriteGroup::destroy() {
  offset = PmDestroyUtil::destroy(offset);
  origin = PmDestroyUtil::destroy(origin);
  scale = PmDestroyUtil::destroy(scale);
  scrollFactor = PmDestroyUtil::destroy(scrollFactor);
  group = PmDestroyUtil::destroy(group);
  // Letting go of the list makes the member loops that test _sprites end at once. The base cleanup
  // comes after this, so setters it may run no longer reach the members.
  _sprites = nullptr;
  PmSprite::destroy();
}

void PmTypedSpriteGroup::kill() {
  PmBasic::kill();
  if (group) group->kill();
}

void PmTypedSpriteGroup::revive() {
  PmBasic::revive();
  if (group) group->revive();
}

// Members update first, so during their step they still see the group where it stood before this
// frame's motion. The base sprite's update is not called.
void PmTypedSpriteGroup::update(double elapsed) {
  if (group) group->update(elapsed);
  if (moves) updateMotion(elapsed);
}

void PmTypedSpriteGroup::draw() {
  if (group) group->draw();
}

void PmTypedSpriteGroup::reset(double px, double py) {
  // Reviving comes first because setPosition passes over members that do not exist.
  revive();
  setPosition(px, py);
  for (size_t i = 0; _sprites && i < _sprites->size(); ++i) {
    pm::Ref<PmBasic> m = (*_sprites)[i];
    // Members are reset to the group's new point itself, not to their former distance from it.
    if (m) static_cast<PmSprite*>(m.get())->reset(px, py);
  }
}

// Copies join through add, so they are fitted to the new group like any other sprite. Null slots
// are not copied: a list of A, null, B becomes copies of A and B in slots 0 and 1.
pm::Ref<PmSprite> PmTypedSpriteGroup::clone() {
  pm::Ref<PmTypedSpriteGroup> newGroup = pm::make<PmTypedSpriteGroup>(x, y, get_maxSize());
  for (size_t i = 0; _sprites && i < _sprites->size(); ++i) {
    pm::Ref<PmBasic> m = (*_sprites)[i];
    if (m) newGroup->add(static_cast<PmSprite*>(m.get())->clone());
  }
  return newGroup;
}

// --- Measurements and queries ----------------------------------------------------------------

double PmTypedSpriteGroup::get_width() {
  // The width spans from the leftmost edge to the rightmost: members at x 10 with width 20 and at
  // x 50 with width 30 give 80 - 10 = 70. Members that are hidden or do not exist count too.
  if (!group || group->length == 0) return 0;
  double minX = std::numeric_limits<double>::infinity();
  double maxX = -std::numeric_limits<double>::infinity();
  // The length also counts null slots, so a non-empty list may hold no sprite. Without this flag
  // the result would then be minus infinity.
  bool any = false;
  for (size_t i = 0; i < _sprites->size(); ++i) {
    pm::Ref<PmBasic> m = (*_sprites)[i];
    if (!m) continue;
    auto* s = static_cast<PmSprite*>(m.get());
    any = true;
    if (s->x < minX) minX = s->x;
    if (s->x + s->get_width() > maxX) maxX = s->x + s->get_width();
  }
  return any ? maxX - minX : 0;
}

// Measured like the width, along y.
double PmTypedSpriteGroup::get_height() {
  if (!group || group->length == 0) return 0;
  double minY = std::numeric_limits<double>::infinity();
  double maxY = -std::numeric_limits<double>::infinity();
  bool any = false;
  for (size_t i = 0; i < _sprites->size(); ++i) {
    pm::Ref<PmBasic> m = (*_sprites)[i];
    if (!m) continue;
    auto* s = static_cast<PmSprite*>(m.get());
    any = true;
    if (s->y < minY) minY = s->y;
    if (s->y + s->get_height() > maxY) maxY = s->y + s->get_height();
  }
  return any ? maxY - minY : 0;
}

// One visible, existing member on screen is enough, and the walk stops there. An empty group is
// never on screen, and the group's own flags are not consulted.
bool PmTypedSpriteGroup::isOnScreen(PmCamera* camera) {
  for (size_t i = 0; _sprites && i < _sprites->size(); ++i) {
    pm::Ref<PmBasic> m = (*_sprites)[i];
    if (m && m->exists && m->visible && static_cast<PmSprite*>(m.get())->isOnScreen(camera)) return true;
  }
  return false;
}

bool PmTypedSpriteGroup::overlapsPoint(PmPoint* point, bool inScreenSpace, PmCamera* camera) {
  for (size_t i = 0; _sprites && i < _sprites->size(); ++i) {
    pm::Ref<PmBasic> m = (*_sprites)[i];
    if (m && m->exists && m->visible &&
        static_cast<PmSprite*>(m.get())->overlapsPoint(point, inScreenSpace, camera))
      return true;
  }
  return false;
}

// Asks the members in list order under the same visible and existing condition as overlapsPoint,
// and stops at the first hit.
bool PmTypedSpriteGroup::pixelsOverlapPoint(PmPoint* point, int32_t mask, PmCamera* camera) {
  for (size_t i = 0; _sprites && i < _sprites->size(); ++i) {
    pm::Ref<PmBasic> m = (*_sprites)[i];
    if (m && m->exists && m->visible && static_cast<PmSprite*>(m.get())->pixelsOverlapPoint(point, mask, camera))
      return true;
  }
  return false;
}

PmPointList PmTypedSpriteGroup::replaceColor(PmColor c, PmColor newColor, bool fetchPositions) {
  // Stays null when positions are not wanted, and null is then the result. Otherwise the members'
  // point pointers are gathered in list order; the points themselves are not copied.
  PmPointList positions = fetchPositions ? std::make_shared<std::vector<PmPoint*>>() : nullptr;
  for (size_t i = 0; _sprites && i < _sprites->size(); ++i) {
    pm::Ref<PmBasic> m = (*_sprites)[i];
    if (!m) continue;
    PmPointList p = static_cast<PmSprite*>(m.get())->replaceColor(c, newColor, fetchPositions);
    if (positions && p) positions->insert(positions->end(), p->begin(), p->end());
  }
  return positions;
}

// --- Propagating setters -----------------------------------------------------------------------

void PmTypedSpriteGroup::multiTransformChildren_Float(
    const std::vector<void (PmTypedSpriteGroup::*)(PmSprite*, double)>& transforms, const std::vector<double>& values) {
  // Transforms and values are paired by index, so too few values cancel the whole call, while
  // surplus ones are ignored.
  if (!group || values.size() < transforms.size()) return;
  for (size_t i = 0; _sprites && i < _sprites->size(); ++i) {
    pm::Ref<PmBasic> m = (*_sprites)[i];
    // Members that do not exist are skipped here, unlike in transformChildren.
    if (!m || !m->exists) continue;
    for (size_t t = 0; t < transforms.size(); ++t) (this->*transforms[t])(static_cast<PmSprite*>(m.get()), values[t]);
  }
}

void PmTypedSpriteGroup::setPosition(double px, double py) {
  // Both differences must be taken before set_x and set_y overwrite the old position.
  double dx = px - x;
  double dy = py - y;
  multiTransformChildren_Float({&PmTypedSpriteGroup::xTransform, &PmTypedSpriteGroup::yTransform}, {dx, dy});
  // The members have already moved, so the flag keeps the two setters from moving them again.
  // Going from x 10 to 25 takes a member from 40 to 55; without the flag it would end at 70.
  _skipTransformChildren = true;
  set_x(px);
  set_y(py);
  _skipTransformChildren = false;
}

double PmTypedSpriteGroup::set_x(double value) {
  // Passes on the difference, which keeps the members' layout. A group that does not exist stores
  // the value and leaves its members where they are.
  if (!_skipTransformChildren && exists && x != value)
    transformChildren(&PmTypedSpriteGroup::xTransform, value - x);
  return x = value;
}

double PmTypedSpriteGroup::set_y(double value) {
  if (!_skipTransformChildren && exists && y != value)
    transformChildren(&PmTypedSpriteGroup::yTransform, value - y);
  return y = value;
}

// Adds the turn to each member's own angle: from 30 to 45, a member at 10 goes to 25. Member
// positions do not change, so the members do not orbit the group.
double PmTypedSpriteGroup::set_angle(double value) {
  if (exists && angle != value) transformChildren(&PmTypedSpriteGroup::angleTransform, value - angle);
  return angle = value;
}

double PmTypedSpriteGroup::set_alpha(double value) {
  // Clamping comes before the ratio, so that the ratio fits the value stored at the end. From 0.5
  // to 0.25 the ratio is 0.5, and a member at 0.4 goes to 0.2. Passing through 0 loses the
  // differences between members: afterwards they all take the same alpha.
  if (value < 0) value = 0;
  if (value > 1) value = 1;
  if (exists && alpha != value) {
    // From alpha 0 the members take the new alpha itself (a ratio would keep them at 0).
    if (alpha > 0) transformChildren(&PmTypedSpriteGroup::alphaTransform, value / alpha);
    else transformChildren(&PmTypedSpriteGroup::alphaSetTransform, value);
  }
  return alpha = value;
}

// Members receive the value itself, and only when the group's own value changes. A member set
// differently by hand therefore keeps its value if the group is given the one it already has. The
// flag, colour and blend setters below work the same way.
int32_t PmTypedSpriteGroup::set_facing(int32_t value) {
  if (exists && facing != value) transformChildren(&PmTypedSpriteGroup::facingTransform, value);
  return facing = value;
}

bool PmTypedSpriteGroup::set_flipX(bool value) {
  if (exists && flipX != value) transformChildren(&PmTypedSpriteGroup::flipXTransform, value);
  return flipX = value;
}

bool PmTypedSpriteGroup::set_flipY(bool value) {
  if (exists && flipY != value) transformChildren(&PmTypedSpriteGroup::flipYTransform, value);
  return flipY = value;
}

PmColor PmTypedSpriteGroup::set_color(PmColor value) {
  if (exists && color != value) transformChildren(&PmTypedSpriteGroup::gColorTransform, value);
  return color = value;
}

PmBlendMode PmTypedSpriteGroup::set_blend(PmBlendMode value) {
  if (exists && blend != value) transformChildren(&PmTypedSpriteGroup::blendTransform, value);
  return blend = value;
}

bool PmTypedSpriteGroup::set_moves(bool value) {
  if (exists && moves != value) transformChildren(&PmTypedSpriteGroup::movesTransform, value);
  return moves = value;
}

bool PmTypedSpriteGroup::set_immovable(bool value) {
  if (exists && immovable != value) transformChildren(&PmTypedSpriteGroup::immovableTransform, value);
  return immovable = value;
}

bool PmTypedSpriteGroup::set_solid(bool value) {
  // Compared through get_solid rather than a field, and stored by the base setter.
  if (exists && get_solid() != value) transformChildren(&PmTypedSpriteGroup::solidTransform, value);
  return PmSprite::set_solid(value);
}

bool PmTypedSpriteGroup::set_pixelPerfectRender(bool value) {
  if (exists && pixelPerfectRender != value) transformChildren(&PmTypedSpriteGroup::pixelPerfectTransform, value);
  return PmSprite::set_pixelPerfectRender(value);
}

bool PmTypedSpriteGroup::set_visible(bool value) {
  if (exists && visible != value) transformChildren(&PmTypedSpriteGroup::visibleTransform, value);
  return PmSprite::set_visible(value);
}

bool PmTypedSpriteGroup::set_active(bool value) {
  if (exists && active != value) transformChildren(&PmTypedSpriteGroup::activeTransform, value);
  return PmSprite::set_active(value);
}

bool PmTypedSpriteGroup::set_exists(bool value) {
  // There is no test of exists as in the other setters: when the group comes back, exists is still
  // false, and such a test would leave the members behind.
  if (exists != value) transformChildren(&PmTypedSpriteGroup::existsTransform, value);
  return PmSprite::set_exists(value);
}

bool PmTypedSpriteGroup::set_alive(bool value) {
  // Also works while the group does not exist, so members follow a change made in that state.
  if (alive != value) transformChildren(&PmTypedSpriteGroup::aliveTransform, value);
  return PmSprite::set_alive(value);
}

PmCameraList PmTypedSpriteGroup::set_cameras(PmCameraList value) {
  if (get_cameras() != value) transformChildren(&PmTypedSpriteGroup::camerasTransform, value);
  return PmSprite::set_cameras(value);
}

PmRect* PmTypedSpriteGroup::set_clipRect(PmRect* rect) {
  // The old and new rectangles are not compared, so a rectangle edited in place and set again
  // still reaches the members.
  if (exists) transformChildren(&PmTypedSpriteGroup::clipRectTransform, rect);
  return PmSprite::set_clipRect(rect);
}

// A member group's point reports each write to the group's own members, and what it reports is
// the whole point: x is written quietly and y reported, so the members hear once (and a tree of
// groups nested d deep is walked once, not 2^d times, to the same values).
void PmTypedSpriteGroup::setBoth(PmPoint* point, double px, double py) {
  // The qualified call bypasses an overriding setter. It has to come first, so that the report
  // made by set_y already carries the new x.
  point->PmPoint::set_x(px);
  point->set_y(py);
}

// --- Transform operations --------------------------------------------------------------------

void PmTypedSpriteGroup::xTransform(PmSprite* sprite, double v) { sprite->set_x(sprite->x + v); }
void PmTypedSpriteGroup::yTransform(PmSprite* sprite, double v) { sprite->set_y(sprite->y + v); }
void PmTypedSpriteGroup::angleTransform(PmSprite* sprite, double v) { sprite->set_angle(sprite->angle + v); }
// When the member is itself a sprite group, its set_alpha clamps the product and passes its own
// ratio further down.
void PmTypedSpriteGroup::alphaTransform(PmSprite* sprite, double v) { sprite->set_alpha(sprite->alpha * v); }
// Used when the group leaves alpha 0, where no ratio can be formed.
void PmTypedSpriteGroup::alphaSetTransform(PmSprite* sprite, double v) { sprite->set_alpha(v); }
void PmTypedSpriteGroup::facingTransform(PmSprite* sprite, int32_t v) { sprite->set_facing(v); }
void PmTypedSpriteGroup::flipXTransform(PmSprite* sprite, bool v) { sprite->set_flipX(v); }
void PmTypedSpriteGroup::flipYTransform(PmSprite* sprite, bool v) { sprite->set_flipY(v); }
void PmTypedSpriteGroup::movesTransform(PmSprite* sprite, bool v) { sprite->set_moves(v); }
void PmTypedSpriteGroup::pixelPerfectTransform(PmSprite* sprite, bool v) { sprite->set_pixelPerfectRender(v); }
void PmTypedSpriteGroup::gColorTransform(PmSprite* sprite, PmColor v) { sprite->set_color(v); }
void PmTypedSpriteGroup::blendTransform(PmSprite* sprite, PmBlendMode v) { sprite->set_blend(v); }
void PmTypedSpriteGroup::immovableTransform(PmSprite* sprite, bool v) { sprite->set_immovable(v); }
void PmTypedSpriteGroup::visibleTransform(PmSprite* sprite, bool v) { sprite->set_visible(v); }
void PmTypedSpriteGroup::activeTransform(PmSprite* sprite, bool v) { sprite->set_active(v); }
void PmTypedSpriteGroup::solidTransform(PmSprite* sprite, bool v) { sprite->set_solid(v); }
void PmTypedSpriteGroup::aliveTransform(PmSprite* sprite, bool v) { sprite->set_alive(v); }
void PmTypedSpriteGroup::existsTransform(PmSprite* sprite, bool v) { sprite->set_exists(v); }
void PmTypedSpriteGroup::camerasTransform(PmSprite* sprite, PmCameraList v) { sprite->set_cameras(v); }

// A destroyed member (which stays a member) has released its points: it is left alone.
void PmTypedSpriteGroup::offsetTransform(PmSprite* sprite, PmPoint* p) {
  if (sprite->offset) setBoth(sprite->offset, p->x, p->y);
  p->putWeak();
}
void PmTypedSpriteGroup::originTransform(PmSprite* sprite, PmPoint* p) {
  if (sprite->origin) setBoth(sprite->origin, p->x, p->y);
  p->putWeak();
}
void PmTypedSpriteGroup::scaleTransform(PmSprite* sprite, PmPoint* p) {
  if (sprite->scale) setBoth(sprite->scale, p->x, p->y);
  p->putWeak();
}
void PmTypedSpriteGroup::scrollFactorTransform(PmSprite* sprite, PmPoint* p) {
  if (sprite->scrollFactor) setBoth(sprite->scrollFactor, p->x, p->y);
  p->putWeak();
}

// Gives each member a rectangle of its own, because the shift depends on where that member stands.
// With the group at x 100, a member at 130 and a clip x of 0, the member gets 0 - 130 + 100 = -30.
// Null removes the member's clipping.
void PmTypedSpriteGroup::clipRectTransform(PmSprite* sprite, PmRect* rect) {
  if (!rect) {
    sprite->set_clipRect(nullptr);
    return;
  }
  sprite->set_clipRect(PmRect::get(rect->x - sprite->x + x, rect->y - sprite->y + y, rect->width, rect->height));
}

// The four callbacks pass on the whole point, whichever coordinate was written. They do not test
// exists, so members follow these changes even while the group does not exist.
void PmTypedSpriteGroup::offsetCallback(PmPoint* p) { transformChildren(&PmTypedSpriteGroup::offsetTransform, p); }
void PmTypedSpriteGroup::originCallback(PmPoint* p) { transformChildren(&PmTypedSpriteGroup::originTransform, p); }
void PmTypedSpriteGroup::scaleCallback(PmPoint* p) { transformChildren(&PmTypedSpriteGroup::scaleTransform, p); }
void PmTypedSpriteGroup::scrollFactorCallback(PmPoint* p) {
  transformChildren(&PmTypedSpriteGroup::scrollFactorTransform, p);
}
