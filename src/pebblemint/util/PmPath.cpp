/*
 * Moves an object along a list of points by setting its velocity, leaving the movement itself to
 * the object. start() or restart() picks the first node and direction from the mode; update() then
 * runs each frame, measures the distance, moves on through advancePath() when a node is reached,
 * and aims again. The end of a one-way run goes through onEnd(), which gives the object back its
 * immovable flag.
 */
#include "pebblemint/util/PmPath.h"

#include <cmath>

#include "core/Property.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/util/PmDestroyUtil.h"

PM_CLASS_DEF(PmPath, pm::Object, "pebblemint.util.PmPath", PM_FIELD(speed), PM_FIELD(angle), PM_FIELD(autoCenter),
             PM_FIELD(active), PM_FIELD(nodeIndex), PM_FIELD(finished))

PmPoint* PmPath::_point() {
  // One scratch point shared by all paths, so its contents hold only until the next
  // referencePoint().
  static PmPoint* p = PmPoint::get();
  return p;
}
[[maybe_unused]] static PmPoint* const pathScratchReady = PmPath::_point();

void PmPath::construct(NodeList nodes) {
  // Copies the list but not the points, which stay shared with the caller.
  _nodes = nodes ? std::make_shared<std::vector<PmPoint*>>(*nodes) : std::make_shared<std::vector<PmPoint*>>();
}

PmPoint* PmPath::nodeAt(int32_t i) {
  // A list cleared by destroy() or an index out of range gives null, which update() takes as the
  // signal to stop.
  if (!_nodes || i < 0 || static_cast<size_t>(i) >= _nodes->size()) return nullptr;
  return (*_nodes)[static_cast<size_t>(i)];
}

PmPath* PmPath::start(NodeList nodes, double pathSpeed, int32_t mode, bool autoRotate, bool nodesAsReference) {
  // Null keeps the present list. By reference, later changes to the caller's list steer the path
  // too.
  if (nodes) _nodes = nodesAsReference ? nodes : std::make_shared<std::vector<PmPoint*>>(*nodes);
  // The sign is dropped because direction comes from the node's position and the mode.
  speed = std::fabs(pathSpeed);
  _mode = mode;
  _autoRotate = autoRotate;
  if (!_nodes->empty()) restart();
  return this;
}

PmPath* PmPath::setProperties(double pathSpeed, int32_t mode, bool autoRotate) {
  speed = std::fabs(pathSpeed);
  _mode = mode;
  _autoRotate = autoRotate;
  return this;
}

PmPath* PmPath::restart() {
  finished = false;
  _firstUpdate = true;
  active = !_nodes->empty();
  if (!active) return this;
  if ((_mode & BACKWARD) || (_mode & LOOP_BACKWARD)) {
    nodeIndex = static_cast<int32_t>(_nodes->size()) - 1;
    _inc = -1;
  } else {
    nodeIndex = 0;
    _inc = 1;
  }
  return this;
}

PmPath* PmPath::reset() {
  autoCenter = true;
  return this;
}

PmPath* PmPath::setNode(int32_t index) {
  int32_t last = static_cast<int32_t>(_nodes->size()) - 1;
  // The upper limit goes first, so an empty list, with last = -1, still ends at index 0.
  if (index > last) index = last;
  if (index < 0) index = 0;
  nodeIndex = index;
  advancePath();
  return this;
}

// With autoCenter the path follows the object's middle: an object at (10, 20) of size 16 by 8 is
// measured at (18, 24).
void PmPath::referencePoint() {
  _point()->set(object->x, object->y);
  if (autoCenter) _point()->add(object->get_width() * 0.5, object->get_height() * 0.5);
}

void PmPath::update(double elapsed) {
  if (!object) return;
  auto guard = pm::self(this);
  if (_firstUpdate) {
    _wasObjectImmovable = object->immovable;
    object->set_immovable(true);
    _firstUpdate = false;
  }
  PmPoint* node = nodeAt(nodeIndex);
  if (!node) {
    // A running path whose list lost its nodes stops.
    cancel();
    return;
  }
  referencePoint();
  double dx = node->x - _point()->x;
  double dy = node->y - _point()->y;
  double distance;
  if (_mode & HORIZONTAL_ONLY) distance = std::fabs(dx);
  else if (_mode & VERTICAL_ONLY) distance = std::fabs(dy);
  else distance = std::sqrt(dx * dx + dy * dy);
  // The node counts as reached when this frame's step would pass it: at speed 100 and 0.016
  // seconds the step is 1.6, so 1.5 left is close enough.
  if (distance < speed * elapsed) node = advancePath();

  // Tested again because onComplete, run inside advancePath(), may have called destroy().
  if (object && speed != 0) {
    if (!node) {
      cancel();
      return;
    }
    // Read afresh, since advancing can have moved the object and a callback can have overwritten
    // the shared point.
    referencePoint();
    // Without this case an object standing exactly on its node would be sent left, as
    // calculateVelocity() picks -speed when the x values are equal.
    if (_point()->equals(node)) object->velocity->set(0, 0);
    else calculateVelocity(node, (_mode & HORIZONTAL_ONLY) != 0, (_mode & VERTICAL_ONLY) != 0);
    if (_autoRotate) {
      // Any spin left over would turn the object away from the path's angle.
      object->angularVelocity = 0;
      object->angularAcceleration = 0;
      object->set_angle(angle);
    }
    // advancePath() has already ended the run, but a velocity was set again just above; cancel()
    // brings it back to zero.
    if (finished) cancel();
  }
}

// Angles count from up: 0 up, 90 right, 180 down, -90 left. With one axis only, the velocity on
// the other is left untouched.
void PmPath::calculateVelocity(PmPoint* node, bool horizontalOnly, bool verticalOnly) {
  PmPoint* p = _point();
  PmPoint* velocity = object->velocity;
  if (horizontalOnly || p->y == node->y) {
    velocity->set_x(node->x > p->x ? speed : -speed);
    angle = velocity->x < 0 ? -90 : 90;
    if (!horizontalOnly) velocity->set_y(0);
  } else if (verticalOnly || p->x == node->x) {
    velocity->set_y(node->y > p->y ? speed : -speed);
    angle = velocity->y < 0 ? 0 : 180;
    if (!verticalOnly) velocity->set_x(0);
  } else {
    angle = p->angleBetween(node);
    // Starts from an upward vector because angle 0 points up, then turns it towards the node.
    velocity->set(0, -speed);
    velocity->rotate(PmPoint::weak(0, 0), angle);
  }
}

PmPoint* PmPath::advancePath(bool snap) {
  auto guard = pm::self(this);
  if (snap && object) {
    PmPoint* node = nodeAt(nodeIndex);
    if (node) {
      if (!(_mode & VERTICAL_ONLY)) {
        object->set_x(node->x);
        // Puts the middle on the node: x 100 with width 16 gives 92.
        if (autoCenter) object->set_x(object->x - object->get_width() * 0.5);
      }
      if (!(_mode & HORIZONTAL_ONLY)) {
        object->set_y(node->y);
        if (autoCenter) object->set_y(object->y - object->get_height() * 0.5);
      }
    }
  }
  nodeIndex += _inc;
  int32_t length = static_cast<int32_t>(_nodes->size());
  bool callback = false;
  // The mode bits are tested in this order, so the first match wins if several are set; with none
  // of them the path runs forward once.
  if (_mode & BACKWARD) {
    if (nodeIndex < 0) {
      nodeIndex = 0;
      onEnd();
      callback = true;
    }
  } else if (_mode & LOOP_FORWARD) {
    if (nodeIndex >= length) {
      nodeIndex = 0;
      callback = true;
    }
  } else if (_mode & LOOP_BACKWARD) {
    if (nodeIndex < 0) {
      nodeIndex = length > 0 ? length - 1 : 0;
      callback = true;
    }
  } else if (_mode & YOYO) {
    if (_inc > 0) {
      if (nodeIndex >= length) {
        // Skips the end node just reached: with four nodes, index 4 turns back to 2, and on the
        // way back -1 becomes 1.
        nodeIndex = length - 2 < 0 ? 0 : length - 2;
        _inc = -_inc;
        callback = true;
      }
    } else if (nodeIndex < 0) {
      nodeIndex = length < 2 ? 0 : 1;
      _inc = -_inc;
      callback = true;
    }
  } else if (nodeIndex >= length) {
    nodeIndex = length - 1;
    onEnd();
    callback = true;
  }
  // Runs after index and direction are settled, so the callback may restart the path; the node
  // returned is looked up afterwards and reflects that.
  if (callback && onComplete) onComplete(this);
  return nodeAt(nodeIndex);
}

PmPath* PmPath::cancel() {
  onEnd();
  if (object) object->velocity->set(0, 0);
  return this;
}

PmPath* PmPath::onEnd() {
  finished = true;
  active = false;
  if (_wasObjectImmovable) {
    if (object) object->set_immovable(*_wasObjectImmovable);
    // Cleared so that a second call, as when cancel() follows advancePath(), does not write the
    // flag again.
    _wasObjectImmovable.reset();
  }
  return this;
}

// The points go back to their pool and the list is emptied, including a list or points taken by
// reference, so the caller must not use those afterwards.
void PmPath::destroy() {
  if (_nodes) PmDestroyUtil::putArray(_nodes.get());
  _nodes = nullptr;
  object = nullptr;
  onComplete = nullptr;
}

PmPath* PmPath::add(double x, double y) {
  _nodes->push_back(PmPoint::get(x, y));
  return this;
}

PmPath* PmPath::addAt(double x, double y, int32_t index) {
  // A negative index is ignored, and one past the end appends.
  if (index < 0) return this;
  size_t i = std::min(static_cast<size_t>(index), _nodes->size());
  _nodes->insert(_nodes->begin() + static_cast<std::ptrdiff_t>(i), PmPoint::get(x, y));
  return this;
}

PmPath* PmPath::addPoint(PmPoint* node, bool asReference) {
  _nodes->push_back(asReference ? node : PmPoint::get(node->x, node->y));
  return this;
}

PmPath* PmPath::addPointAt(PmPoint* node, int32_t index, bool asReference) {
  if (index < 0) return this;
  size_t i = std::min(static_cast<size_t>(index), _nodes->size());
  _nodes->insert(_nodes->begin() + static_cast<std::ptrdiff_t>(i), asReference ? node : PmPoint::get(node->x, node->y));
  return this;
}

// Compares by identity, not coordinates. The point passes to the caller, as destroy() no longer
// reaches it.
PmPoint* PmPath::remove(PmPoint* node) {
  for (size_t i = 0; i < _nodes->size(); ++i) {
    if ((*_nodes)[i] == node) {
      _nodes->erase(_nodes->begin() + static_cast<std::ptrdiff_t>(i));
      return node;
    }
  }
  return nullptr;
}

PmPoint* PmPath::removeAt(int32_t index) {
  if (_nodes->empty()) return nullptr;
  int32_t length = static_cast<int32_t>(_nodes->size());
  // Indexes past the end mean the last node and negative ones count from the end: with five nodes,
  // -1 is 4, while -9 becomes -4 and then 0.
  if (index >= length - 1) index = length - 1;
  if (index < 0) {
    index += length;
    if (index < 0) index = 0;
  }
  PmPoint* node = (*_nodes)[static_cast<size_t>(index)];
  _nodes->erase(_nodes->begin() + index);
  return node;
}

PmPoint* PmPath::head() { return _nodes->empty() ? nullptr : _nodes->front(); }
PmPoint* PmPath::tail() { return _nodes->empty() ? nullptr : _nodes->back(); }

// Shares the given list rather than copying it; null is ignored and the present list returned.
PmPath::NodeList PmPath::set_nodes(NodeList nodes) {
  if (nodes) _nodes = nodes;
  return _nodes;
}
