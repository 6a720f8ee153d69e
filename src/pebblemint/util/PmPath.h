#pragma once
// PmPath: steers one engine object along a list of points at a constant speed, forward,
// backward, looping or back and forth, on both axes or one. The object's `path` property links
// the two; the object steps the path while it is active.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/Callback.h"
#include "core/Object.h"
#include "pebblemint/util/IPmDestroyable.h"

class PmObject;
class PmPoint;

class PmPath : public pm::Object, public IPmDestroyable {
  PM_CLASS(PmPath)
 public:
  using NodeList = std::shared_ptr<std::vector<PmPoint*>>;

  static constexpr int32_t FORWARD = 0x000000;
  static constexpr int32_t BACKWARD = 0x000001;
  static constexpr int32_t LOOP_FORWARD = 0x000010;
  static constexpr int32_t LOOP_BACKWARD = 0x000100;
  static constexpr int32_t YOYO = 0x001000;
  static constexpr int32_t HORIZONTAL_ONLY = 0x010000;
  static constexpr int32_t VERTICAL_ONLY = 0x100000;
  // Scratch point shared by all paths.
  static PmPoint* _point();

  NodeList _nodes;
  double speed = 0;
  double angle = 0;
  bool autoCenter = true;
  bool active = false;
  pm::Callback<void(PmPath*)> onComplete;
  int32_t nodeIndex = 0;
  bool finished = false;
  int32_t _mode = FORWARD;
  int32_t _inc = 1;
  bool _autoRotate = false;
  std::optional<bool> _wasObjectImmovable;
  bool _firstUpdate = false;
  // The object that follows the path; set and cleared only by the object's `path` property.
  // Plain pointer: the object holds the path, not the reverse.
  PmObject* object = nullptr;

  void construct(NodeList nodes = nullptr);

  PmPath* start(NodeList nodes = nullptr, double speed = 100, int32_t mode = FORWARD, bool autoRotate = false,
                bool nodesAsReference = false);
  PmPath* setProperties(double speed = 100, int32_t mode = FORWARD, bool autoRotate = false);
  PmPath* restart();
  PmPath* reset();
  PmPath* setNode(int32_t nodeIndex);
  void update(double elapsed);
  void calculateVelocity(PmPoint* node, bool horizontalOnly, bool verticalOnly);
  PmPoint* advancePath(bool snap = true);
  PmPath* cancel();
  PmPath* onEnd();
  void destroy() override;
  PmPath* add(double x, double y);
  PmPath* addAt(double x, double y, int32_t index);
  PmPath* addPoint(PmPoint* node, bool asReference = false);
  PmPath* addPointAt(PmPoint* node, int32_t index, bool asReference = false);
  PmPoint* remove(PmPoint* node);
  PmPoint* removeAt(int32_t index);
  PmPoint* head();
  PmPoint* tail();
  NodeList get_nodes() { return _nodes; }
  NodeList set_nodes(NodeList nodes);

 private:
  PmPoint* nodeAt(int32_t i);
  void referencePoint();
};
