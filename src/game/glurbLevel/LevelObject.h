#pragma once
// LevelObject: a single stage sprite (scenery, box, platform, spawn area; the base of hazards,
// triggers and repeaters). It keeps its place relative to its parent group, moves by its motions,
// runs its effects, holds named events and motions, hands prefab spawns up to the stage, and
// starts or stops its motions and effects when it is enabled or disabled.
//
// Drawing: a render offset n defers the object's drawing by n stage-sprite draw turns through the
// render queue shared by all stage objects; every LevelObject draw first draws the objects whose
// turn has come (the head slot of the queue). The queue holds its objects alive; the stage empties
// it when it is built and when it is torn down. An object waits at most into the next frame: what
// is still waiting when the stage's draw of the frame after begins (no sprite drew to move the
// queue on, or too few) is drawn then, first, so the queue never holds more than one frame pushed.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/glurbLevel/ILevelObject.h"
#include "game/glurbLevel/LevelObjectGroup.h"
#include "game/glurbLevel/LevelObjectParts.h"
#include "pebblemint/PmSprite.h"

class LevelObject : public PmSprite, public ILevelObject {
  PM_CLASS(LevelObject)
 public:
  // An object waiting in the render queue and the frame (RenderFrame) it was queued in.
  struct RenderEntry {
    pm::Ref<ILevelObject> object;
    uint64_t frame = 0;
  };
  // One slot of the render queue: none (a placeholder) or the objects waiting for that turn, the
  // next to draw at the front.
  using RenderSlot = std::optional<std::deque<RenderEntry>>;
  static std::deque<RenderSlot> RenderQueue;
  // The frame the stage's draws are in (counted by BeginRenderFrame).
  static uint64_t RenderFrame;

  // The group that holds the object (null once that is freed: see LevelObjectGroup::Link).
  LevelObjectGroup::Link _parent;
  LevelObjectParts _parts;

  void construct(LevelObjectGroup* parent = nullptr, double x = 0, double y = 0);

  static void PushToRenderQueue(const pm::Ref<ILevelObject>& object, int32_t n);
  // Takes the head slot off the queue and draws its objects.
  static void DrawRenderQueueHead();
  static void ClearRenderQueue();
  // A new frame of the stage's draws (the stage's draw runs it first): the objects queued before
  // the previous frame and still waiting are drawn now, in queue order, and leave the queue. Not
  // `drawing` (a stage that no longer draws: destroyed by its own event, its foreground groups
  // still drawn by the match): they leave the queue undrawn.
  static void BeginRenderFrame(bool drawing = true);
  // The objects waiting in the queue.
  static size_t RenderQueueEntries();

  void update(double elapsed) override;
  void destroy() override;
  void draw() override;
  bool set_exists(bool value) override;

  LevelObjectParts& parts() override { return _parts; }
  PmSprite* getSprite() override { return this; }
  void drawImmediate() override { PmSprite::draw(); }
  void triggerEvent(const std::string& id) override;
  pm::Ref<PmSprite> spawnPrefab(const std::string& prefabId, LevelObjectGroup* group, std::optional<double> x,
                                std::optional<double> y, const std::optional<std::string>& nameId) override;
};
