/*
 * Stores one rectangle of the atlas tree and turns a packed image into frames. The size methods
 * serve the atlas while it searches and splits, whereas the frame methods go back through the
 * owning atlas to its shared frame collection and look up the node's key there. Once destroyed, a
 * node has no rectangle or atlas, so its sizes read 0 and its frame methods return null.
 */
#include "pebblemint/graphics/atlas/PmNode.h"

#include "core/Numbers.h"
#include "pebblemint/PmG.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/atlas/PmAtlas.h"
#include "pebblemint/graphics/frames/PmAtlasFrames.h"
#include "pebblemint/graphics/frames/PmFrame.h"
#include "pebblemint/graphics/frames/PmImageFrame.h"
#include "pebblemint/graphics/frames/PmTileFrames.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"

PM_CLASS_DEF(PmNode, pm::Object, "pebblemint.graphics.atlas.PmNode")

void PmNode::construct(PmRect* rect, PmAtlas* atlas, bool filled, const std::string& key, bool rotated) {
  pm::Object::construct();
  this->rect = rect;
  this->atlas = atlas;
  this->filled = filled;
  this->key = key;
  this->rotated = rotated;
}

bool PmNode::canPlace(int32_t width, int32_t height) const {
  return get_width() >= width && get_height() >= height;
}

int32_t PmNode::get_x() const { return rect ? pm::toInt32(rect->x) : 0; }
int32_t PmNode::get_y() const { return rect ? pm::toInt32(rect->y) : 0; }
int32_t PmNode::get_width() const { return rect ? pm::toInt32(rect->width) : 0; }
int32_t PmNode::get_height() const { return rect ? pm::toInt32(rect->height) : 0; }

// Changes this rectangle alone and leaves children as they are, so the atlas resizes a root this
// way only while it has none.
int32_t PmNode::set_width(int32_t value) {
  if (rect) rect->width = value;
  return value;
}

int32_t PmNode::set_height(int32_t value) {
  if (rect) rect->height = value;
  return value;
}

PmFrame* PmNode::findFrame() {
  if (!atlas || !atlas->bitmapData) return nullptr;
  PmG::bitmap->add(atlas->bitmapData, false, atlas->name);
  // Asking for the collection also adds frames that are still missing, so a node packed before the
  // collection existed is found too.
  pm::Ref<PmAtlasFrames> frames = atlas->getAtlasFrames();
  if (!frames || !frames->framesHash) return nullptr;
  auto it = frames->framesHash->find(key);
  return it == frames->framesHash->end() ? nullptr : it->second.get();
}

pm::Ref<PmImageFrame> PmNode::getImageFrame() {
  PmFrame* frame = findFrame();
  return frame ? PmImageFrame::fromFrame(frame) : nullptr;
}

pm::Ref<PmTileFrames> PmNode::getTileFrames(PmPoint* tileSize, PmPoint* tileSpacing, PmPoint* border) {
  PmFrame* frame = findFrame();
  if (!frame) return nullptr;
  // The tiles are cut at the full size including the border, and the border is then taken off
  // through addBorder.
  pm::Ref<PmTileFrames> tiles = PmTileFrames::fromFrame(frame, tileSize, tileSpacing);
  if (border && tiles) return pm::Ref<PmTileFrames>(static_cast<PmTileFrames*>(tiles->addBorder(border).get()));
  return tiles;
}

void PmNode::destroy() {
  key.clear();
  left = nullptr;
  right = nullptr;
  rect = nullptr;
  atlas = nullptr;
}
