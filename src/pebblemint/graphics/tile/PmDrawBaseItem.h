#pragma once
// PmDrawBaseItem: one batch of geometry that a camera hands to the platform in a single call.
//
// Items are linked two ways: `next` in a camera's draw order (any kind) and `nextTyped` to the
// next item of the same kind (a camera's per-kind list, newest first, or the free pool of that
// kind). The links are plain pointers: every item ever made is owned by the item registry
// (`track`) for the whole run, and items only move between the cameras' draw stacks and the
// shared pools (see PmCamera); none is freed while the program runs.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/Object.h"
#include "pebblemint/graphics/tile/PmDrawItemType.h"
#include "platform/geom/BlendMode.h"
#include "platform/geom/ColorTransform.h"

class PmCamera;
class PmFrame;
class PmGraphic;
class PmMatrix;

class PmDrawBaseItem : public pm::Object {
  PM_CLASS(PmDrawBaseItem)
 public:
  PmDrawBaseItem* nextTyped = nullptr;
  PmDrawBaseItem* next = nullptr;
  // The graphic every quad of the batch samples (kept alive while the batch holds it).
  pm::Ref<PmGraphic> graphics;
  bool antialiasing = false;
  // The batch carries red, green and blue multipliers with every quad.
  bool colored = false;
  // A batch key only: the quads came with colour offsets (which are not drawn).
  bool hasColorOffsets = false;
  // Platform blend flag of the batch (blendToInt).
  int32_t blending = 0;
  std::optional<PmDrawItemType> type;

  PmDrawBaseItem();
  ~PmDrawBaseItem() override;
  void construct() {}

  // Empties the links and the graphic for reuse; the kind, colouring and blend stay.
  virtual void reset();
  virtual void dispose();
  virtual void render(PmCamera* camera);
  virtual void addQuad(PmFrame* frame, const PmMatrix& matrix, const platform::ColorTransform* transform);
  virtual int32_t get_numVertices();
  virtual int32_t get_numTriangles();

  // The platform tile blend flag of a blend mode (0 for none and for the modes drawn as normal).
  static int32_t blendToInt(std::optional<platform::BlendMode> blend);

  // Keeps an item alive for the rest of the run (every item made by a camera).
  static void track(const pm::Ref<PmDrawBaseItem>& item);
  // Number of items made so far.
  static size_t trackedCount();
};
