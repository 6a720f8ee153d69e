#pragma once
// PmAnimationController: the frame animations of one sprite. It owns the sprite's named
// animations (PmAnimation), knows which one is current, and is the one place that picks, by
// index, the frame of the sprite's frame collection that the sprite shows.
//
// The sprite drives it: `update(elapsed)` once per step, `update(0)` when the angle changes,
// `destroyAnimations` and `frameIndex = 0` on a new frame collection, `copyFrom` when it takes
// over another sprite's graphic, `createPrerotated` for a graphic with baked rotations.
//
// Callbacks: `callback` runs after every frame shown through `set_frameIndex`; `finishCallback`
// runs whenever an animation sets its position while it is finished (so on every reset, finish
// or position write of a finished animation, and twice when a zero-rate animation starts).
// Either callback may replace or clear itself, play, stop or remove animations, or drop the
// sprite while it runs.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Callback.h"
#include "core/Object.h"
#include "core/WeakLink.h"
#include "pebblemint/util/IPmDestroyable.h"

class PmAnimation;
class PmPrerotatedAnimation;
class PmFrame;
class PmFramesCollection;
class PmSprite;

class PmAnimationController : public pm::Object, public IPmDestroyable {
  PM_CLASS(PmAnimationController)
 public:
  // A back-reference to a controller that reads null once the controller is freed.
  using Weak = pm::WeakLink<PmAnimationController>;

  using Name = std::optional<std::string>;
  // (animation name or null, position in the animation, frame index)
  using FrameCallback = pm::Callback<void(const Name& name, int32_t frameNumber, int32_t frameIndex)>;
  using FinishCallback = pm::Callback<void(const Name& name)>;
  // Frame index lists are shared: an animation keeps the list it was given.
  using FrameList = std::shared_ptr<std::vector<int32_t>>;
  using AnimationMap = std::map<std::string, pm::Ref<PmAnimation>>;

  // Index, in the sprite's frame collection, of the frame last shown through the controller.
  int32_t frameIndex = -1;
  FrameCallback callback;
  FinishCallback finishCallback;
  // The sprite whose frame is set; the sprite owns the controller (plain back-reference, null
  // after destroy).
  PmSprite* _sprite = nullptr;
  pm::Ref<PmAnimation> _curAnim;
  // The named animations. The sprite sets this to null for a frame-collection swap that keeps
  // the animations, and puts it back afterwards. A new empty map from construction on.
  std::shared_ptr<AnimationMap> _animations;
  pm::Ref<PmPrerotatedAnimation> _prerotated;

  // Out of line, where the animation classes are complete.
  PmAnimationController();
  ~PmAnimationController() override;
  void construct(PmSprite* sprite = nullptr);

  void update(double elapsed);

  // Defining animations. Indices not below the sprite's frame count are dropped (in a copy: the
  // caller's list is never changed; when nothing is dropped the animation keeps that very list).
  void add(const std::string& name, const FrameList& frames, int32_t frameRate = 30, bool looped = true,
           bool flipX = false, bool flipY = false);
  void add(const std::string& name, std::initializer_list<int32_t> frames, int32_t frameRate = 30,
           bool looped = true, bool flipX = false, bool flipY = false);
  void add(const std::string& name, const std::vector<int32_t>& frames, int32_t frameRate = 30,
           bool looped = true, bool flipX = false, bool flipY = false);
  void addByNames(const std::string& name, const std::vector<std::string>& frameNames, int32_t frameRate = 30,
                  bool looped = true, bool flipX = false, bool flipY = false);
  void addByStringIndices(const std::string& name, const std::string& prefix,
                          const std::vector<std::string>& indices, const std::string& postfix,
                          int32_t frameRate = 30, bool looped = true, bool flipX = false, bool flipY = false);
  void addByIndices(const std::string& name, const std::string& prefix, const std::vector<int32_t>& indices,
                    const std::string& postfix, int32_t frameRate = 30, bool looped = true,
                    bool flipX = false, bool flipY = false);
  void addByPrefix(const std::string& name, const std::string& prefix, int32_t frameRate = 30,
                   bool looped = true, bool flipX = false, bool flipY = false);
  void append(const std::string& name, const std::vector<int32_t>& frames);
  void appendByNames(const std::string& name, const std::vector<std::string>& frameNames);
  void appendByStringIndices(const std::string& name, const std::string& prefix,
                             const std::vector<std::string>& indices, const std::string& postfix);
  void appendByIndices(const std::string& name, const std::string& prefix,
                       const std::vector<int32_t>& indices, const std::string& postfix);
  void appendByPrefix(const std::string& name, const std::string& prefix);

  // Takes the animation out and destroys it; removing the current one leaves none current.
  void remove(const std::string& name);
  // The animation stored under the name (owned by the controller), or null.
  PmAnimation* getByName(const std::string& name) const;
  PmAnimationController* copyFrom(PmAnimationController* other);
  void createPrerotated(PmAnimationController* controller = nullptr);
  void clearPrerotated();
  void clearAnimations();
  void destroyAnimations();
  void destroy() override;

  // Playing. A null name stops and clears the current animation; an unknown name does nothing.
  void play(const Name& name, bool force = false, bool reversed = false, int32_t frame = 0);
  void randomFrame();
  // Forwarded to the current animation; nothing without one.
  void reset();
  void finish();
  void stop();
  void pause();
  void resume();
  void reverse();

  // Properties.
  int32_t get_frameIndex() const { return frameIndex; }
  int32_t set_frameIndex(int32_t index);
  int32_t get_frames() const;
  PmAnimation* get_curAnim() const { return _curAnim.get(); }
  PmAnimation* set_curAnim(PmAnimation* animation);
  Name get_name() const;
  Name set_name(const Name& value);
  bool get_paused() const;
  bool set_paused(bool value);
  bool get_finished() const;
  bool set_finished(bool value);
  // The name of the frame the sprite shows; null without a frame.
  Name get_frameName() const;
  Name set_frameName(const Name& value);

  // Lookups over the sprite's frame collection (-1 when nothing matches or there is none).
  int32_t findSpriteFrame(const std::string& prefix, int32_t index, const std::string& postfix) const;
  int32_t getFrameIndex(PmFrame* frame) const;
  void findByPrefix(std::vector<pm::Ref<PmFrame>>& into, const std::string& prefix) const;
  void byNamesHelper(std::vector<int32_t>& into, const std::vector<std::string>& frameNames) const;
  void byStringIndicesHelper(std::vector<int32_t>& into, const std::string& prefix,
                             const std::vector<std::string>& indices, const std::string& postfix) const;
  void byIndicesHelper(std::vector<int32_t>& into, const std::string& prefix,
                       const std::vector<int32_t>& indices, const std::string& postfix) const;
  void byPrefixHelper(std::vector<int32_t>& into, std::vector<pm::Ref<PmFrame>>& frames,
                      const std::string& prefix) const;

  void fireCallback();
  void fireFinishCallback(const Name& name);

  // Target of the Weak links handed out; cleared when the controller is freed.
  friend Weak;
  Weak::Target _link{this};

 private:
  PmFramesCollection* spriteFrames() const;
  void store(const std::string& name, const FrameList& frames, int32_t frameRate, bool looped, bool flipX,
             bool flipY);
};
