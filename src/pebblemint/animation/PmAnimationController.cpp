/*
 * Keeps a sprite's named animations and decides which frame the sprite shows. The add and append
 * methods turn names, prefixes or numbers into indices of the sprite's frames; play makes one
 * animation current and update steps it, or turns the prerotated animation when none is current.
 * Frames reach the sprite through set_frameIndex, which then fires the frame callback. Listeners
 * may replace animations or drop the controller while they run, so methods that can reach one hold
 * references to themselves and to the animation they work on.
 */
#include "pebblemint/animation/PmAnimationController.h"

#include "core/Numbers.h"
#include "core/Property.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/animation/PmAnimation.h"
#include "pebblemint/animation/PmPrerotatedAnimation.h"
#include "pebblemint/graphics/frames/PmFrame.h"
#include "pebblemint/graphics/frames/PmFramesCollection.h"
#include "pebblemint/math/PmRandom.h"

PM_CLASS_DEF(PmAnimationController, pm::Object, "pebblemint.animation.PmAnimationController",
             PM_PROP(frameIndex, get_frameIndex, set_frameIndex), PM_PROP_RO(frames, get_frames),
             PM_PROP(paused, get_paused, set_paused), PM_PROP(finished, get_finished, set_finished))

namespace {
bool startsWith(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}
bool endsWith(const std::string& s, const std::string& postfix) {
  // The size test comes first because the unsigned subtraction would wrap for a name shorter than
  // the postfix.
  return s.size() >= postfix.size() && s.compare(s.size() - postfix.size(), postfix.size(), postfix) == 0;
}
}  // namespace

// A null map marks a destroyed controller, and store, remove and getByName test for it; an empty
// map is the normal starting state.
PmAnimationController::PmAnimationController() : _animations(std::make_shared<AnimationMap>()) {}

PmAnimationController::~PmAnimationController() = default;

void PmAnimationController::construct(PmSprite* sprite) {
  _sprite = sprite;
  // -1 means no frame has been chosen; set_frameIndex leaves it there while the sprite has no
  // frames.
  frameIndex = -1;
  _animations = std::make_shared<AnimationMap>();
}

PmFramesCollection* PmAnimationController::spriteFrames() const {
  // Null stands for a missing sprite as well as missing frames, so callers need one test for both.
  if (!_sprite) return nullptr;
  return static_cast<PmFramesCollection*>(_sprite->frames);
}

int32_t PmAnimationController::get_frames() const {
  return _sprite ? _sprite->numFrames : 0;
}

void PmAnimationController::update(double elapsed) {
  auto guard = pm::self(this);  // a callback may drop the sprite, and with it this controller
  if (_curAnim) {
    // The local reference keeps the animation alive through its own update if a callback clears or
    // replaces _curAnim.
    pm::Ref<PmAnimation> anim = _curAnim;
    anim->update(elapsed);
  } else if (_prerotated) {
    pm::Ref<PmPrerotatedAnimation> pre = _prerotated;
    pre->set_angle(_sprite ? _sprite->angle : 0);
  }
}

// Defining animations

void PmAnimationController::store(const std::string& name, const FrameList& frames, int32_t frameRate,
                                  bool looped, bool flipX, bool flipY) {
  if (!_animations) return;
  (*_animations)[name] = pm::make<PmAnimation>(this, name, frames, frameRate, looped, flipX, flipY);
}

void PmAnimationController::add(const std::string& name, const FrameList& frames, int32_t frameRate,
                                bool looped, bool flipX, bool flipY) {
  if (!frames) return;
  const int32_t count = get_frames();
  // Copied on the first drop only, so the caller's list stays as it was. With 4 sprite frames, {0,
  // 5, 2, 9} loses 9, then 5, and {0, 2} is stored; a list that loses nothing is shared with the
  // caller.
  FrameList list = frames;
  // Walking backwards keeps i valid in both lists, since an erase shifts only entries already
  // checked. Testing before the decrement also handles an empty list with an unsigned counter.
  for (size_t i = frames->size(); i-- > 0;) {
    if ((*frames)[i] >= count) {
      if (list == frames) list = std::make_shared<std::vector<int32_t>>(*frames);
      list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  // Nothing is stored for an empty result, so an earlier animation of this name stays in place.
  if (list->empty()) return;
  store(name, list, frameRate, looped, flipX, flipY);
}

void PmAnimationController::add(const std::string& name, std::initializer_list<int32_t> frames,
                                int32_t frameRate, bool looped, bool flipX, bool flipY) {
  add(name, std::make_shared<std::vector<int32_t>>(frames), frameRate, looped, flipX, flipY);
}

void PmAnimationController::add(const std::string& name, const std::vector<int32_t>& frames,
                                int32_t frameRate, bool looped, bool flipX, bool flipY) {
  add(name, std::make_shared<std::vector<int32_t>>(frames), frameRate, looped, flipX, flipY);
}

void PmAnimationController::addByNames(const std::string& name, const std::vector<std::string>& frameNames,
                                       int32_t frameRate, bool looped, bool flipX, bool flipY) {
  if (!spriteFrames()) return;
  auto list = std::make_shared<std::vector<int32_t>>();
  // Names the collection doesn't know are skipped, so the animation can be shorter than the list
  // of names.
  byNamesHelper(*list, frameNames);
  if (!list->empty()) store(name, list, frameRate, looped, flipX, flipY);
}

void PmAnimationController::addByStringIndices(const std::string& name, const std::string& prefix,
                                               const std::vector<std::string>& indices,
                                               const std::string& postfix, int32_t frameRate, bool looped,
                                               bool flipX, bool flipY) {
  if (!spriteFrames()) return;
  auto list = std::make_shared<std::vector<int32_t>>();
  byStringIndicesHelper(*list, prefix, indices, postfix);
  if (!list->empty()) store(name, list, frameRate, looped, flipX, flipY);
}

void PmAnimationController::addByIndices(const std::string& name, const std::string& prefix,
                                         const std::vector<int32_t>& indices, const std::string& postfix,
                                         int32_t frameRate, bool looped, bool flipX, bool flipY) {
  if (!spriteFrames()) return;
  auto list = std::make_shared<std::vector<int32_t>>();
  // The indices are compared as numbers with the part of the name between prefix and postfix,
  // whereas addByStringIndices builds exact names from text.
  byIndicesHelper(*list, prefix, indices, postfix);
  if (!list->empty()) store(name, list, frameRate, looped, flipX, flipY);
}

void PmAnimationController::addByPrefix(const std::string& name, const std::string& prefix, int32_t frameRate,
                                        bool looped, bool flipX, bool flipY) {
  if (!spriteFrames()) return;
  std::vector<pm::Ref<PmFrame>> found;
  // The matching frames are gathered first because byPrefixHelper needs them together to put them
  // in order.
  findByPrefix(found, prefix);
  if (found.empty()) return;
  auto list = std::make_shared<std::vector<int32_t>>();
  byPrefixHelper(*list, found, prefix);
  if (!list->empty()) store(name, list, frameRate, looped, flipX, flipY);
}

void PmAnimationController::append(const std::string& name, const std::vector<int32_t>& frames) {
  PmAnimation* anim = getByName(name);
  if (!anim || !anim->frames) return;
  const int32_t count = get_frames();
  // Indices go straight into the animation's own list, and the length is read from that list at
  // each step, so an animation that is playing picks up the new frames. Indices at or above the
  // sprite's frame count are dropped.
  for (int32_t f : frames)
    if (f < count) anim->frames->push_back(f);
}

void PmAnimationController::appendByNames(const std::string& name,
                                          const std::vector<std::string>& frameNames) {
  PmAnimation* anim = getByName(name);
  if (!anim || !anim->frames || !spriteFrames()) return;
  // The helper adds to the end of the animation's list, after the frames it already has.
  byNamesHelper(*anim->frames, frameNames);
}

void PmAnimationController::appendByStringIndices(const std::string& name, const std::string& prefix,
                                                  const std::vector<std::string>& indices,
                                                  const std::string& postfix) {
  PmAnimation* anim = getByName(name);
  if (!anim || !anim->frames || !spriteFrames()) return;
  byStringIndicesHelper(*anim->frames, prefix, indices, postfix);
}

void PmAnimationController::appendByIndices(const std::string& name, const std::string& prefix,
                                            const std::vector<int32_t>& indices, const std::string& postfix) {
  PmAnimation* anim = getByName(name);
  if (!anim || !anim->frames || !spriteFrames()) return;
  byIndicesHelper(*anim->frames, prefix, indices, postfix);
}

void PmAnimationController::appendByPrefix(const std::string& name, const std::string& prefix) {
  PmAnimation* anim = getByName(name);
  if (!anim || !anim->frames || !spriteFrames()) return;
  std::vector<pm::Ref<PmFrame>> found;
  findByPrefix(found, prefix);
  if (found.empty()) return;
  byPrefixHelper(*anim->frames, found, prefix);
}

void PmAnimationController::remove(const std::string& name) {
  if (!_animations) return;
  auto it = _animations->find(name);
  if (it == _animations->end()) return;
  // This reference keeps the animation alive once its map entry is erased; it leaves the map
  // before destroy(), so a lookup can't return it half torn down.
  pm::Ref<PmAnimation> anim = it->second;
  _animations->erase(it);
  // A destroyed animation must not be stepped again.
  if (_curAnim == anim) _curAnim = nullptr;
  anim->destroy();
}

PmAnimation* PmAnimationController::getByName(const std::string& name) const {
  if (!_animations) return nullptr;
  auto it = _animations->find(name);
  // The pointer is borrowed from the map. A caller that may run a callback takes its own
  // reference, as play does.
  return it == _animations->end() ? nullptr : it->second.get();
}

PmAnimationController* PmAnimationController::copyFrom(PmAnimationController* other) {
  if (!other) return this;
  auto guard = pm::self(this);
  // Holds the source for the whole copy, since destroying this controller's animations or starting
  // one may release other references to it.
  pm::Ref<PmAnimationController> keepOther = other;
  destroyAnimations();
  if (other->_animations) {
    // A copy of the list of entries: adding here never changes the other map, but the other
    // controller may be this one.
    std::vector<pm::Ref<PmAnimation>> source;
    for (auto& entry : *other->_animations) source.push_back(entry.second);
    for (auto& anim : source)
      if (anim->name) add(*anim->name, anim->frames, anim->frameRate, anim->looped, anim->flipX, anim->flipY);
  }
  if (other->_prerotated) createPrerotated();
  if (Name otherName = other->get_name()) set_name(otherName);
  // Done last, because set_name starts the animation at its first position; the sprite should end
  // on the source's frame.
  set_frameIndex(other->frameIndex);
  return this;
}

void PmAnimationController::createPrerotated(PmAnimationController* controller) {
  auto guard = pm::self(this);
  // Named animations go first: update turns the prerotated one only while no animation is current.
  destroyAnimations();
  PmAnimationController* owner = controller ? controller : this;
  // The baked angle comes from the owner's sprite, while the angle applied below comes from this
  // controller's sprite. The two differ when another controller is passed in.
  const double baked = owner->_sprite ? owner->_sprite->bakedRotationAngle : 0;
  pm::Ref<PmPrerotatedAnimation> pre = pm::make<PmPrerotatedAnimation>(owner, baked);
  _prerotated = pre;
  // Applied now so the sprite doesn't wait for the next update to match its angle.
  pre->set_angle(_sprite ? _sprite->angle : 0);
}

void PmAnimationController::clearPrerotated() {
  if (!_prerotated) return;
  // Taken out of the member before destroy(), so the controller no longer points at it while it is
  // torn down.
  pm::Ref<PmPrerotatedAnimation> pre = std::move(_prerotated);
  _prerotated = nullptr;
  pre->destroy();
}

void PmAnimationController::clearAnimations() {
  // The old map is set aside and a new one installed before anything is destroyed. Code that
  // reaches the controller during the loop finds an empty map and no current animation.
  std::shared_ptr<AnimationMap> old = std::move(_animations);
  _animations = std::make_shared<AnimationMap>();
  _curAnim = nullptr;
  if (old)
    for (auto& entry : *old) entry.second->destroy();
}

void PmAnimationController::destroyAnimations() {
  clearAnimations();
  clearPrerotated();
}

void PmAnimationController::destroy() {
  // Must come before the map is set to null, because clearAnimations installs a new empty map.
  destroyAnimations();
  _animations = nullptr;
  callback = nullptr;
  // The finish callback goes too: a bound listener would otherwise keep its object (often the
  // sprite's owner) alive through the sprite.
  finishCallback = nullptr;
  _sprite = nullptr;
}

// Playing

void PmAnimationController::play(const Name& name, bool force, bool reversed, int32_t frame) {
  auto guard = pm::self(this);
  // An absent name stops playback and leaves no current animation, whereas an unknown name returns
  // below with the current one untouched.
  if (!name) {
    if (_curAnim) _curAnim->stop();
    _curAnim = nullptr;
    return;
  }
  pm::Ref<PmAnimation> anim = getByName(*name);
  if (!anim) return;
  bool oldFlipX = false;
  bool oldFlipY = false;
  // An animation of the same name is not stopped: stop() would set finished, and an unforced play
  // would then restart it instead of letting it run on.
  if (_curAnim && _curAnim->name != name) {
    oldFlipX = _curAnim->flipX;
    oldFlipY = _curAnim->flipY;
    _curAnim->stop();
  }
  // Current first, so the frame it starts on reaches the sprite at once.
  _curAnim = anim;
  anim->play(force, reversed, frame);
  // The old flips count as false when nothing was playing. Going from a flipX animation to an
  // unflipped one gives true against false, so the sprite is marked dirty.
  if ((oldFlipX != anim->flipX || oldFlipY != anim->flipY) && _sprite) _sprite->dirty = true;
}

void PmAnimationController::randomFrame() {
  auto guard = pm::self(this);
  // Without a current animation, update has nothing to step and the random frame stays.
  if (_curAnim) _curAnim->stop();
  _curAnim = nullptr;
  set_frameIndex(PmG::random->int_(0, get_frames() - 1));
}

void PmAnimationController::reset() {
  // Resetting reports a finish, and that callback may replace _curAnim, so a local reference holds
  // the animation.
  if (pm::Ref<PmAnimation> anim = _curAnim) anim->reset();
}

void PmAnimationController::finish() {
  if (pm::Ref<PmAnimation> anim = _curAnim) anim->finish();
}

void PmAnimationController::stop() {
  // stop() just sets two flags and fires no callback, so the member can be used directly.
  if (_curAnim) _curAnim->stop();
}

void PmAnimationController::pause() {
  if (_curAnim) _curAnim->pause();
}

void PmAnimationController::resume() {
  // A stopped animation stays still, because finished is still set; play is needed to start it
  // again.
  if (_curAnim) _curAnim->paused = false;
}

void PmAnimationController::reverse() {
  if (pm::Ref<PmAnimation> anim = _curAnim) anim->reverse();
}

// Properties

int32_t PmAnimationController::set_frameIndex(int32_t index) {
  PmFramesCollection* collection = spriteFrames();
  const int32_t count = get_frames();
  if (!collection || count <= 0) return frameIndex;
  auto guard = pm::self(this);
  // With 5 frames, 7 becomes 2; -7 becomes -2, which selects no frame, so the sprite is given
  // null.
  index %= count;  // the remainder takes the sign of the index
  PmFrame* frame = nullptr;
  // The count comes from the sprite and the list from the collection, so the list's own size is
  // checked too.
  if (index >= 0 && collection->frames && static_cast<size_t>(index) < collection->frames->size())
    frame = (*collection->frames)[static_cast<size_t>(index)].get();
  _sprite->set_frame(frame);
  // Stored before the callback, which receives it. The callback may set another frame, so the
  // member is what gets returned.
  frameIndex = index;
  fireCallback();
  return frameIndex;
}

PmAnimation* PmAnimationController::set_curAnim(PmAnimation* animation) {
  auto guard = pm::self(this);
  pm::Ref<PmAnimation> anim = animation;
  // Assigning the animation that is already current neither stops nor restarts it.
  if (anim != _curAnim) {
    if (_curAnim) _curAnim->stop();
    // Started before it becomes current: its first frame shows at its first step.
    if (anim) anim->play();
  }
  _curAnim = anim;
  return animation;
}

PmAnimationController::Name PmAnimationController::get_name() const {
  return _curAnim ? _curAnim->name : std::nullopt;
}

PmAnimationController::Name PmAnimationController::set_name(const Name& value) {
  // The argument may be the current animation's own name, which goes away if a callback destroys
  // that animation.
  Name copy = value;
  play(copy);
  return copy;
}

bool PmAnimationController::get_paused() const {
  // Without a current animation the controller counts as not paused, yet as finished in
  // get_finished.
  return _curAnim ? _curAnim->paused : false;
}

bool PmAnimationController::set_paused(bool value) {
  if (_curAnim) {
    if (value)
      _curAnim->pause();
    else
      _curAnim->paused = false;
  }
  return value;
}

bool PmAnimationController::get_finished() const {
  return _curAnim ? _curAnim->finished : true;
}

bool PmAnimationController::set_finished(bool value) {
  // Setting false does nothing: a finished animation is started again through play.
  if (value) finish();
  return value;
}

PmAnimationController::Name PmAnimationController::get_frameName() const {
  if (!_sprite) return std::nullopt;
  PmFrame* frame = static_cast<PmFrame*>(_sprite->frame);
  return frame ? frame->name : std::nullopt;
}

PmAnimationController::Name PmAnimationController::set_frameName(const Name& value) {
  Name copy = value;
  PmFramesCollection* collection = spriteFrames();
  if (!collection || !copy || !collection->framesHash) return copy;
  auto it = collection->framesHash->find(*copy);
  if (it == collection->framesHash->end()) return copy;
  auto guard = pm::self(this);
  // An unknown name has returned by now with playback unchanged. A known one replaces the
  // animation, which is stopped so that update can't step away from the chosen frame.
  pm::Ref<PmFrame> frame = it->second;
  if (_curAnim) _curAnim->stop();
  _curAnim = nullptr;
  set_frameIndex(getFrameIndex(frame.get()));
  return copy;
}

// Lookups

int32_t PmAnimationController::findSpriteFrame(const std::string& prefix, int32_t index,
                                               const std::string& postfix) const {
  PmFramesCollection* collection = spriteFrames();
  if (!collection || !collection->frames) return -1;
  const auto& list = *collection->frames;
  const int32_t count = get_frames();
  for (int32_t i = 0; i < count && static_cast<size_t>(i) < list.size(); ++i) {
    const auto& name = list[static_cast<size_t>(i)]->name;
    // Keeps prefix and postfix from overlapping. The name "ab" starts with "ab" and ends with "b",
    // but 2 is less than 3, so it is skipped and the length passed to substr can't wrap.
    if (!name || name->size() < prefix.size() + postfix.size()) continue;
    if (!startsWith(*name, prefix) || !endsWith(*name, postfix)) continue;
    // With prefix "run" and postfix ".png", "run12.png" leaves 9 - 3 - 4 = 2 characters, "12", to
    // compare with the index. The first match in list order wins.
    std::optional<int32_t> n = pm::parseInt(
        std::string_view(*name).substr(prefix.size(), name->size() - prefix.size() - postfix.size()));
    if (n && *n == index) return i;
  }
  return -1;
}

int32_t PmAnimationController::getFrameIndex(PmFrame* frame) const {
  PmFramesCollection* collection = spriteFrames();
  return collection ? collection->getFrameIndex(frame) : -1;
}

void PmAnimationController::findByPrefix(std::vector<pm::Ref<PmFrame>>& into,
                                         const std::string& prefix) const {
  PmFramesCollection* collection = spriteFrames();
  if (!collection || !collection->frames) return;
  for (const auto& frame : *collection->frames)
    if (frame->name && startsWith(*frame->name, prefix)) into.push_back(frame);
}

void PmAnimationController::byNamesHelper(std::vector<int32_t>& into,
                                          const std::vector<std::string>& frameNames) const {
  PmFramesCollection* collection = spriteFrames();
  if (!collection || !collection->framesHash) return;
  for (const auto& name : frameNames) {
    auto it = collection->framesHash->find(name);
    // The hash gives the frame, but animations store positions, so the frame is looked up again by
    // getFrameIndex.
    if (it != collection->framesHash->end()) into.push_back(getFrameIndex(it->second.get()));
  }
}

void PmAnimationController::byStringIndicesHelper(std::vector<int32_t>& into, const std::string& prefix,
                                                  const std::vector<std::string>& indices,
                                                  const std::string& postfix) const {
  std::vector<std::string> names;
  names.reserve(indices.size());
  // Joining text keeps leading zeros: "run", "01" and ".png" ask for "run01.png", not "run1.png".
  for (const auto& s : indices) names.push_back(prefix + s + postfix);
  byNamesHelper(into, names);
}

void PmAnimationController::byIndicesHelper(std::vector<int32_t>& into, const std::string& prefix,
                                            const std::vector<int32_t>& indices,
                                            const std::string& postfix) const {
  for (int32_t n : indices) {
    // Searches the sprite's frames again for each number, and leaves out numbers without a match.
    const int32_t i = findSpriteFrame(prefix, n, postfix);
    if (i != -1) into.push_back(i);
  }
}

void PmAnimationController::byPrefixHelper(std::vector<int32_t>& into, std::vector<pm::Ref<PmFrame>>& frames,
                                           const std::string& prefix) const {
  if (frames.empty()) return;
  const std::string name = frames[0]->name.value_or("");
  // The postfix length is measured on the first frame and used for the whole group: "run01.png"
  // with prefix "run" has its dot at 5, giving 9 - 5 = 4. The search starts after the prefix, so a
  // dot inside the prefix doesn't count; with no dot the length is 0.
  const size_t dot = name.find('.', prefix.size());
  const size_t postfixLength = dot == std::string::npos ? 0 : name.size() - dot;
  PmFrame::sort(frames, static_cast<int32_t>(prefix.size()), static_cast<int32_t>(postfixLength));
  for (const auto& frame : frames) into.push_back(getFrameIndex(frame.get()));
}

// Callbacks

void PmAnimationController::fireCallback() {
  if (!callback) return;
  auto guard = pm::self(this);
  // Copies: the callback may clear or replace itself, or destroy the animation, while it runs.
  FrameCallback cb = callback;
  Name name = _curAnim ? _curAnim->name : std::nullopt;
  // The middle argument is the position within the animation; with none current it repeats the
  // sprite's frame index.
  const int32_t frameNumber = _curAnim ? _curAnim->curFrame : frameIndex;
  cb(name, frameNumber, frameIndex);
}

void PmAnimationController::fireFinishCallback(const Name& name) {
  if (!finishCallback) return;
  auto guard = pm::self(this);
  FinishCallback cb = finishCallback;
  // PmAnimation passes its own name by reference, and the listener may destroy that animation, so
  // the name is copied before the call.
  Name copy = name;
  cb(copy);
}
