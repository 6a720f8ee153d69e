/*
 * Holds the frames of one graphic in index order, with a name index that shares the same frame
 * objects. Named and sheet frames go through pushFrame, which rejects repeated names and prepares
 * the matrices, while empty frames are appended directly. Rectangles are first clamped to the
 * parent's size. After destroy the lookups answer null or -1 instead of failing.
 */
#include "pebblemint/graphics/frames/PmFramesCollection.h"

#include <algorithm>
#include <cmath>

#include "core/Error.h"
#include "pebblemint/graphics/frames/PmFrame.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/util/LabelValuePair.h"
#include "pebblemint/util/PmDestroyUtil.h"
#include "pebblemint/util/PmStringUtil.h"

PM_CLASS_DEF(PmFramesCollection, pm::Object, "pebblemint.graphics.frames.PmFramesCollection")

void PmFramesCollection::construct(PmGraphic* parent, std::optional<PmFrameCollectionType> type,
                                   PmPoint* border) {
  pm::Object::construct();
  this->parent = parent;
  this->type = std::move(type);
  this->border = border ? border : PmPoint::get(0, 0);
  frames = std::make_shared<FrameList>();
  framesHash = std::make_shared<FrameMap>();
  // Filing comes last, so the graphic receives a collection whose type, border and containers are
  // already set.
  if (parent) parent->addFrameCollection(this);
}

PmFrame* PmFramesCollection::getByName(const std::string& name) const {
  if (!framesHash) return nullptr;
  auto it = framesHash->find(name);
  return it == framesHash->end() ? nullptr : it->second.get();
}

PmFrame* PmFramesCollection::getByIndex(int32_t index) const {
  if (index < 0 || index >= get_numFrames()) return nullptr;
  return (*frames)[static_cast<size_t>(index)].get();
}

int32_t PmFramesCollection::getIndexByName(const std::optional<std::string>& name) const {
  if (!frames) return -1;
  for (size_t i = 0; i < frames->size(); ++i)
    if ((*frames)[i] && (*frames)[i]->name == name) return static_cast<int32_t>(i);
  return -1;
}

int32_t PmFramesCollection::getFrameIndex(PmFrame* frame) const {
  if (!frames) return -1;
  for (size_t i = 0; i < frames->size(); ++i)
    if ((*frames)[i].get() == frame) return static_cast<int32_t>(i);
  return -1;
}

// Only the width and height are copied, so the caller keeps the size object. The bitmap rectangle
// is zero by zero, and the frame gets no entry in the name index.
PmFrame* PmFramesCollection::addEmptyFrame(PmRect* size) {
  auto frame = pm::make<PmFrame>(parent.get());
  frame->type = PmFrame::EMPTY;
  frame->set_frame(PmRect::get(0, 0, 0, 0));
  frame->sourceSize->set(size->width, size->height);
  if (!frames) frames = std::make_shared<FrameList>();
  frames->push_back(frame);
  return frame.get();
}

PmFrame* PmFramesCollection::addSpriteSheetFrame(PmRect* region) {
  auto frame = pm::make<PmFrame>(parent.get());
  // Clamping must precede the sourceSize copy below. In a bitmap 100 wide, a region at x 90 with
  // width 20 becomes 10 wide, and the frame then reports a source width of 10.
  checkFrame(region);
  frame->set_frame(region);
  frame->sourceSize->set(region->width, region->height);
  frame->offset->set(0, 0);
  return pushFrame(frame);
}

PmFrame* PmFramesCollection::addAtlasFrame(PmRect* frameRect, PmPoint* sourceSize, PmPoint* offset,
                                           std::optional<std::string> name, int32_t angle, bool flipX,
                                           bool flipY) {
  // On a name hit the rectangle and both points still belong to the caller; on the path below they
  // are consumed.
  if (name && framesHash && framesHash->count(*name)) return (*framesHash)[*name].get();
  auto frame = pm::make<PmFrame>(parent.get(), angle, flipX, flipY);
  frame->name = name;
  frame->sourceSize->set(sourceSize->x, sourceSize->y);
  frame->offset->set(offset->x, offset->y);
  frame->set_frame(checkFrame(frameRect, name));
  PmDestroyUtil::put(sourceSize);
  PmDestroyUtil::put(offset);
  return pushFrame(frame);
}

namespace {
// v clamped to [0, bound]; below 0 or not a number gives 0.
double bound(double v, double max) {
  if (!(v > 0)) return 0;
  return v > max ? max : v;
}
}  // namespace

PmRect* PmFramesCollection::checkFrame(PmRect* frame, const std::optional<std::string>&) {
  PmGraphic* g = parent.get();
  double w = g ? g->width : 0, h = g ? g->height : 0;
  // Both edges are clamped and the extent is taken from them, so the visible part stays in place.
  // With width 100, x -5 and width 20 give x 0 and width 15; x 120 and width 10 give x 100 and
  // width 0. Without a parent everything collapses to zero.
  double x = bound(frame->x, w), y = bound(frame->y, h);
  double r = bound(frame->x + frame->width, w), b = bound(frame->y + frame->height, h);
  frame->set(x, y, r - x, b - y);
  return frame;
}

PmFrame* PmFramesCollection::pushFrame(const pm::Ref<PmFrame>& frame) {
  if (!frames) frames = std::make_shared<FrameList>();
  if (!framesHash) framesHash = std::make_shared<FrameMap>();
  // The first frame under a name wins: a later one is dropped and the existing frame returned, so
  // the list does not grow.
  if (frame->name) {
    auto it = framesHash->find(*frame->name);
    if (it != framesHash->end()) return it->second.get();
  }
  frames->push_back(frame);
  // The matrices are derived from the frame's geometry, so rectangle, source size and offset must
  // be set before the push.
  frame->cacheFrameMatrix();
  if (frame->name) (*framesHash)[*frame->name] = frame;
  return frame.get();
}

pm::Ref<PmFramesCollection> PmFramesCollection::addBorder(PmPoint*) {
  throw pm::Error("To be overriden in subclasses");
}

void PmFramesCollection::destroy() {
  auto guard = pm::self(this);
  // The list is released through destroyArray because it also holds the unnamed frames; the name
  // index only repeats references and can simply be dropped.
  frames = PmDestroyUtil::destroyArray(frames);
  border = PmDestroyUtil::put(border);
  framesHash = nullptr;
  parent = nullptr;
  type.reset();
}

std::string PmFramesCollection::toString() {
  std::string list = "[";
  if (frames) {
    for (size_t i = 0; i < frames->size(); ++i) {
      if (i) list += ",";
      list += (*frames)[i] ? (*frames)[i]->toString() : "null";
    }
  }
  list += "]";
  // A destroyed collection prints null for its frames, while a live one without frames prints [].
  return PmStringUtil::getDebugString({LabelValuePair::weak("frames", frames ? list : std::string("null")),
                                       LabelValuePair::weak("type", type ? type->toString() : "null")});
}
