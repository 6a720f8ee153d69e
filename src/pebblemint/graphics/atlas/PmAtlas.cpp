/*
 * Packs images into one growing bitmap by cutting a tree of rectangles. An image passes from
 * addNode to one of three routes: the first one sizes the root, later ones look for the tightest
 * free region, and when none fits the root grows to the right or downwards. All three end in
 * divideNode, which splits a region, draws the pixels and records the node under its key. Growth
 * keeps the old tree at the origin, so positions already handed out stay valid. The cached graphic
 * and its frames are made on demand and then kept in step with the bitmap.
 */
#include "pebblemint/graphics/atlas/PmAtlas.h"

#include <algorithm>
#include <vector>

#include "core/Callback.h"
#include "core/Numbers.h"
#include "pebblemint/PmG.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/atlas/PmNode.h"
#include "pebblemint/graphics/frames/PmAtlasFrames.h"
#include "pebblemint/graphics/frames/PmTileFrames.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"
#include "pebblemint/util/PmBitmapDataUtil.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

PM_CLASS_DEF(PmAtlas, pm::Object, "pebblemint.graphics.atlas.PmAtlas")

PmPoint* PmAtlas::defaultMinSize = PmPoint::create(128, 128);
PmPoint* PmAtlas::defaultMaxSize = PmPoint::create(1024, 1024);

void PmAtlas::construct(const std::string& name, bool powerOfTwo, int32_t border, bool rotate, PmPoint* minSize,
                        PmPoint* maxSize) {
  // The flag and the sizes must be in place before initRoot, which reads them. While root is still
  // null, the setters below store their values without growing a tree.
  pm::Object::construct();
  this->name = name;
  set_powerOfTwo(powerOfTwo);
  this->border = border;
  PmPoint* mn = minSize ? minSize : defaultMinSize;
  PmPoint* mx = maxSize ? maxSize : defaultMaxSize;
  set_minWidth(pm::toInt32(mn->x));
  set_minHeight(pm::toInt32(mn->y));
  // A maximum that does not exceed the minimum is replaced by the minimum: with a minimum of 256
  // and a maximum of 100, maxWidth becomes 256.
  set_maxWidth(mx->x > mn->x ? pm::toInt32(mx->x) : minWidth);
  set_maxHeight(mx->y > mn->y ? pm::toInt32(mx->y) : minHeight);
  allowRotation = rotate;
  initRoot();
  PmG::signals->preStateCreate->add(pm::bind(this, &PmAtlas::onClear));
}

// ---- content ----

pm::Ref<PmNode> PmAtlas::addNode(const PmGraphicSource& graphic, const std::optional<std::string>& key) {
  if (!root) return nullptr;
  std::optional<std::string> k = PmAssets::resolveKey(graphic, key);
  if (!k) return nullptr;
  // A known key returns its node before any pixels are resolved, so packing different pixels under
  // a used key changes nothing.
  if (auto it = nodes.find(*k); it != nodes.end()) return it->second;
  pm::Ref<platform::BitmapData> data = PmAssets::resolveBitmapData(graphic);
  if (!data) return nullptr;
  // A root without children means nothing is packed yet, so it can still be resized to suit the
  // first image.
  if (!root->left) return insertFirstNodeInRoot(data, *k);
  pm::Ref<PmNode> wrapped;
  if (root->right) {
    if (pm::Ref<PmNode> node = tryInsert(data, *k)) return node;
    // expand needs a root whose right child is null, because the growth strip goes there. Wrapping
    // provides one, and the old root is remembered in case the growth is refused.
    wrapped = root;
    wrapRoot();
  }
  pm::Ref<PmNode> node = expand(data, *k);
  // A growth that failed at the maximum takes its wrap back, so that later images still search
  // the free space the atlas has left.
  if (!node && wrapped) {
    root->left = nullptr;
    root->destroy();
    root = wrapped;
  }
  return node;
}

pm::Ref<PmTileFrames> PmAtlas::addNodeWithSpacesAndBorders(const PmGraphicSource& graphic,
                                                           const std::optional<std::string>& key, PmPoint* tileSize,
                                                           PmPoint* tileSpacing, PmPoint* tileBorder, PmRect* region) {
  if (!root || !tileSize) return nullptr;
  std::optional<std::string> k = PmAssets::resolveKey(graphic, key);
  if (!k) return nullptr;
  // The key is built before tileSize can be changed below. The same sheet with another tile size,
  // spacing, border or region should get an entry of its own.
  const std::string spacedKey = BitmapFrontEnd::getKeyWithSpacesAndBorders(*k, tileSize, tileSpacing, tileBorder, region);
  const double bx = tileBorder ? pm::toInt32(tileBorder->x) : 0, by = tileBorder ? pm::toInt32(tileBorder->y) : 0;
  // The grid collections keep the points they are given: they get copies.
  auto tilesOf = [&](PmNode* node, double w, double h) {
    return node->getTileFrames(PmPoint::get(w, h), tileSpacing ? PmPoint::get(tileSpacing->x, tileSpacing->y) : nullptr,
                               tileBorder);
  };
  if (auto it = nodes.find(spacedKey); it != nodes.end())
    return tilesOf(it->second.get(), tileSize->x + 2 * bx, tileSize->y + 2 * by);
  pm::Ref<platform::BitmapData> data = PmAssets::resolveBitmapData(graphic);
  if (!data) return nullptr;
  pm::Ref<platform::BitmapData> spaced = PmBitmapDataUtil::addSpacesAndBorders(data, tileSize, tileSpacing, tileBorder, region);
  if (!spaced) return nullptr;
  pm::Ref<PmNode> node = addNode(PmGraphicSource(spaced), spacedKey);
  if (!node) return nullptr;
  // The caller's point is enlarged only once the sheet has been packed, so a failure leaves it
  // alone. Tiles of 16 by 16 with a border of 2 become 20 by 20, which is the size then cut out of
  // the sheet.
  if (tileBorder) tileSize->set(tileSize->x + 2 * bx, tileSize->y + 2 * by);
  return tilesOf(node.get(), tileSize->x, tileSize->y);
}

PmAtlas* PmAtlas::addNodes(const std::vector<pm::Ref<platform::BitmapData>>& bitmaps,
                           const std::vector<std::string>& keys) {
  // Checked before anything is queued or packed, so mismatched lists leave the atlas untouched.
  if (bitmaps.size() != keys.size()) return nullptr;
  std::vector<PmAtlasQueueEntry> batch;
  batch.reserve(bitmaps.size());
  for (size_t i = 0; i < bitmaps.size(); ++i) batch.push_back({bitmaps[i], keys[i]});
  addFromAtlasObjects(batch);
  return this;
}

PmAtlas* PmAtlas::createQueue() {
  // Replaces a queue that already exists, so its entries are dropped and collecting starts from
  // empty.
  _tempStorage.emplace();
  return this;
}

PmAtlas* PmAtlas::addToQueue(const pm::Ref<platform::BitmapData>& data, const std::string& key) {
  if (!_tempStorage) _tempStorage.emplace();
  _tempStorage->push_back({data, key});
  return this;
}

PmAtlas* PmAtlas::generateFromQueue() {
  if (_tempStorage) {
    // The entries move to a local list because addFromAtlasObjects resets _tempStorage when it
    // ends, and the list being packed must not live there.
    std::vector<PmAtlasQueueEntry> batch = std::move(*_tempStorage);
    addFromAtlasObjects(batch);
  }
  return this;
}

void PmAtlas::addFromAtlasObjects(std::vector<PmAtlasQueueEntry>& objects) {
  // Holds a reference to the atlas for the whole batch, in case the last outside one goes away
  // while images are being packed.
  auto guard = pm::self(this);
  std::stable_sort(objects.begin(), objects.end(),
                   [this](const PmAtlasQueueEntry& a, const PmAtlasQueueEntry& b) { return bitmapSorter(a, b) < 0; });
  const size_t count = objects.size();
  // The result of addNode is ignored, so an image that does not fit is skipped and smaller ones
  // after it still get their chance. The loop stops once root is null, as it is after destroy.
  for (size_t i = 0; i < count && root; ++i) addNode(PmGraphicSource(objects[i].bmd), objects[i].keyStr);
  _tempStorage.reset();
}

// The difference is b minus a, so the larger entry comes out negative and sorts first; a missing
// bitmap counts as 0 by 0 and goes towards the end. Take a as 64 by 32 and b as 100 by 10: with
// rotation the areas give 1000 - 2048 = -1048 and a goes first, without it the widths give 100 -
// 64 = 36 and b goes first.
int32_t PmAtlas::bitmapSorter(const PmAtlasQueueEntry& a, const PmAtlasQueueEntry& b) const {
  auto w = [](const PmAtlasQueueEntry& e) { return e.bmd ? e.bmd->width() : 0; };
  auto h = [](const PmAtlasQueueEntry& e) { return e.bmd ? e.bmd->height() : 0; };
  if (allowRotation) return pm::sub32(pm::mul32(w(b), h(b)), pm::mul32(w(a), h(a)));
  if (w(a) != w(b)) return w(b) - w(a);
  return h(b) - h(a);
}

std::string PmAtlas::getLibGdxData() const {
  std::string text = "\n" + name + "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
  for (const auto& [key, node] : nodes) {
    // A turned node stores its sides swapped, so they are swapped back to describe the upright
    // image. A 30 by 10 image with a border of 1 occupies 11 by 31 and is written as 31, 11.
    const int32_t w = node->rotated ? node->get_height() : node->get_width();
    const int32_t h = node->rotated ? node->get_width() : node->get_height();
    const std::string size = std::to_string(w) + ", " + std::to_string(h);
    text += node->key + "\n";
    text += std::string("  rotate: ") + (node->rotated ? "true" : "false") + "\n";
    text += "  xy: " + std::to_string(node->get_x()) + ", " + std::to_string(node->get_y()) + "\n";
    text += "size: " + size + "\n";
    text += "orig: " + size + "\n";
    text += "  offset: 0, 0\n";
    text += "  index: -1\n";
  }
  return text;
}

pm::Ref<PmNode> PmAtlas::getNode(const std::string& key) const {
  auto it = nodes.find(key);
  return it == nodes.end() ? nullptr : it->second;
}

// ---- graphic and frames ----

pm::Ref<PmGraphic> PmAtlas::get_graphic() {
  // The graphic is registered under the atlas name on first request and takes over the current
  // persist flag; later changes reach it through set_persist and set_bitmapData.
  if (!_graphic && bitmapData) {
    _graphic = PmG::bitmap->add(bitmapData, false, name);
    if (_graphic) _graphic->persist = persist;
  }
  return _graphic;
}

pm::Ref<PmAtlasFrames> PmAtlas::getAtlasFrames() {
  pm::Ref<PmGraphic> g = get_graphic();
  if (!g) return nullptr;
  pm::Ref<PmAtlasFrames> frames(g->get_atlasFrames());
  if (!frames) frames = pm::make<PmAtlasFrames>(g.get());
  // Fills in frames for images packed before the collection existed, since addNodeToAtlasFrames
  // does nothing until then. Images that already have a frame are skipped there, so repeated calls
  // add no duplicates.
  for (auto& [k, node] : nodes) addNodeToAtlasFrames(node.get());
  return frames;
}

void PmAtlas::addNodeToAtlasFrames(PmNode* node) {
  if (!_graphic || !node || !node->filled) return;
  PmAtlasFrames* frames = _graphic->get_atlasFrames();
  if (!frames || !frames->framesHash || frames->framesHash->count(node->key)) return;
  // The frame leaves out the gutter: a region of 33 by 17 with a border of 1 shows 32 by 16
  // pixels. For a turned node the rectangle keeps the stored shape while the source size is
  // swapped back to upright, and the angle of -90 goes with the clockwise turn made in drawImage.
  int32_t w = node->get_width() - border;
  int32_t h = node->get_height() - border;
  PmRect* rect = PmRect::get(node->get_x(), node->get_y(), w, h);
  PmPoint* sourceSize = node->rotated ? PmPoint::get(h, w) : PmPoint::get(w, h);
  frames->addAtlasFrame(rect, sourceSize, PmPoint::get(0, 0), node->key, node->rotated ? -90 : 0);
}

void PmAtlas::set_bitmapData(const pm::Ref<platform::BitmapData>& value) {
  // An existing graphic is given the new bitmap instead of being replaced, so holders of that
  // graphic follow the atlas as it grows.
  if (value && _graphic) _graphic->set_bitmap(value);
  bitmapData = value;
}

bool PmAtlas::set_persist(bool value) {
  if (_graphic) _graphic->persist = value;
  persist = value;
  return value;
}

// ---- sizes ----

int32_t PmAtlas::getNextPowerOfTwo(double number) {
  int32_t n = pm::toInt32(number);
  if (n <= 0) return 1;
  if ((n & (n - 1)) == 0) return n;
  int64_t v = 1;
  while (v < n) v *= 2;
  return static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX));
}

int32_t PmAtlas::get_width() const { return root ? root->get_width() : 0; }
int32_t PmAtlas::get_height() const { return root ? root->get_height() : 0; }

int32_t PmAtlas::set_width(int32_t value) {
  if (value > get_width()) {
    // Rounding comes before the limit check, so the rounded size must fit: with a maximum of 1000,
    // a request for 600 becomes 1024 and the tree stays as it is.
    if (powerOfTwo) value = getNextPowerOfTwo(value);
    if (value <= maxWidth && root && value > root->get_width())
      expandRoot(value, root->get_height(),
                 needToDivideHorizontally(root.get(), root->get_width(), root->get_height()));
  }
  return value;
}

int32_t PmAtlas::set_height(int32_t value) {
  if (value > get_height()) {
    if (powerOfTwo) value = getNextPowerOfTwo(value);
    if (value <= maxHeight && root && value > root->get_height())
      expandRoot(root->get_width(), value,
                 needToDivideHorizontally(root.get(), root->get_width(), root->get_height()));
  }
  return value;
}

// A value above the maximum is refused and the old minimum is returned, so callers can compare the
// result. An accepted value also grows a root that is smaller.
int32_t PmAtlas::set_minWidth(int32_t value) {
  if (value <= maxWidth) {
    minWidth = value;
    if (get_width() < value) set_width(value);
  }
  return minWidth;
}

int32_t PmAtlas::set_minHeight(int32_t value) {
  if (value <= maxHeight) {
    minHeight = value;
    if (get_height() < value) set_height(value);
  }
  return minHeight;
}

int32_t PmAtlas::set_maxWidth(int32_t value) {
  // Refuses a limit below the minimum or below what the tree already spans, since the root cannot
  // shrink around packed images.
  if (value >= minWidth && (!root || value >= root->get_width())) maxWidth = value;
  return maxWidth;
}

int32_t PmAtlas::set_maxHeight(int32_t value) {
  if (value >= minHeight && (!root || value >= root->get_height())) maxHeight = value;
  return maxHeight;
}

bool PmAtlas::set_powerOfTwo(bool value) {
  if (value != powerOfTwo && value && root) {
    int32_t w = root->get_width(), h = root->get_height();
    int32_t nw = getNextPowerOfTwo(w), nh = getNextPowerOfTwo(h);
    if (nw != w || nh != h) {
      // Tested before the tree is touched, so a refusal leaves both the root and the flag
      // unchanged.
      if ((maxWidth > 0 && nw > maxWidth) || (maxHeight > 0 && nh > maxHeight)) return false;
      pm::Ref<PmNode> old = root;
      root = newNode(0, 0, nw, nh);
      // An empty root is simply replaced by the larger one. Otherwise the old tree takes the place
      // of the blank region divideNode made at the origin. A root of 300 by 200 becomes 512 by
      // 256: 212 spare columns exceed 56 spare rows, so the left part is 300 by 256 with the old
      // tree on top, and the right part is a free 212 by 256.
      if (old->left) {
        divideNode(root.get(), w, h, needToDivideHorizontally(root.get(), w, h));
        root->left->left = old;
      }
    }
  }
  powerOfTwo = value;
  return value;
}

// ---- tree ----

pm::Ref<PmNode> PmAtlas::newNode(double x, double y, double w, double h, bool filled, const std::string& key,
                                 bool rotated) {
  return pm::make<PmNode>(PmRect::get(x, y, w, h), this, filled, key, rotated);
}

void PmAtlas::initRoot() {
  int32_t w = minWidth, h = minHeight;
  if (powerOfTwo) {
    w = getNextPowerOfTwo(w);
    h = getNextPowerOfTwo(h);
  }
  root = newNode(0, 0, w, h);
}

// The new root covers the same rectangle, holds the old one on its left and has no right child,
// which is the shape expand requires.
void PmAtlas::wrapRoot() {
  pm::Ref<PmNode> old = root;
  root = newNode(0, 0, old->get_width(), old->get_height());
  root->left = old;
}

// True when more width than height would be left over, so that the larger remainder stays in one
// piece; a tie gives false. The subtraction is done in 64 bits to avoid overflow.
bool PmAtlas::needToDivideHorizontally(PmNode* node, int32_t w, int32_t h) const {
  return static_cast<int64_t>(node->get_width()) - w > static_cast<int64_t>(node->get_height()) - h;
}

// Cuts the node twice so that a region of exactly w by h ends up at left->left, where expandRoot
// and set_powerOfTwo later hang the old tree. A 33 by 17 image in a free 128 by 128 node, cut by
// rows, gives a 128 by 17 strip on the left and 128 by 111 on the right; the strip splits into the
// 33 by 17 image and a free 95 by 17. Leftovers without area get no node. Without a key the cut
// region stays blank and nothing is drawn.
pm::Ref<PmNode> PmAtlas::divideNode(PmNode* node, int32_t w, int32_t h, bool horizontally,
                                    const pm::Ref<platform::BitmapData>& data,
                                    const std::optional<std::string>& key, bool rotated) {
  if (!node) return nullptr;
  int32_t nx = node->get_x(), ny = node->get_y(), nw = node->get_width(), nh = node->get_height();
  pm::Ref<PmNode> first, second, grand, grand2;
  const std::string k = key.value_or(std::string());
  if (horizontally) {
    first = newNode(nx, ny, w, nh);
    if (nw - w >= 1) second = newNode(nx + w, ny, nw - w, nh);
    grand = newNode(nx, ny, w, h, key.has_value(), k, rotated);
    if (nh - h >= 1) grand2 = newNode(nx, ny + h, w, nh - h);
  } else {
    first = newNode(nx, ny, nw, h);
    if (nh - h >= 1) second = newNode(nx, ny + h, nw, nh - h);
    grand = newNode(nx, ny, w, h, key.has_value(), k, rotated);
    if (nw - w >= 1) grand2 = newNode(nx + w, ny, nw - w, h);
  }
  first->left = grand;
  first->right = grand2;
  node->left = first;
  node->right = second;
  if (key && data) {
    // The bitmap must exist and reach over the new region before drawImage writes to it, because
    // the tree may have grown since the last image.
    expandBitmapData();
    drawImage(*data, grand.get(), rotated);
    addNodeToAtlasFrames(grand.get());
    nodes[*key] = grand;
  }
  return grand;
}

// Finds the smallest free region that holds w by h. A child too small for the image is skipped
// with its whole subtree, as its descendants lie inside it. When both children qualify, the right
// one waits on the stack while the left is searched.
pm::Ref<PmNode> PmAtlas::findNodeToInsert(int32_t w, int32_t h) {
  // Without a positive maximum on both axes the search has no upper bound.
  int64_t bestArea = (maxWidth > 0 && maxHeight > 0) ? static_cast<int64_t>(maxWidth) * maxHeight + 1 : INT64_MAX;
  PmNode* best = nullptr;
  std::vector<PmNode*> stack;
  PmNode* current = root.get();
  while (current) {
    if (current->get_isEmpty() && current->canPlace(w, h)) {
      int64_t area = static_cast<int64_t>(current->get_width()) * current->get_height();
      // The strict comparison keeps the first region found among equals, which favours the left
      // side. The starting bound is one above the largest allowed area, so a free region of full
      // size still qualifies.
      if (area < bestArea) {
        best = current;
        bestArea = area;
      }
    }
    bool canLeft = current->left && current->left->canPlace(w, h);
    bool canRight = current->right && current->right->canPlace(w, h);
    if (canLeft && canRight) {
      stack.push_back(current->right.get());
      current = current->left.get();
    } else if (canLeft) {
      current = current->left.get();
    } else if (canRight) {
      current = current->right.get();
    } else if (!stack.empty()) {
      current = stack.back();
      stack.pop_back();
    } else {
      current = nullptr;
    }
  }
  return pm::Ref<PmNode>(best);
}

namespace {
int64_t areaOf(PmNode* n) { return static_cast<int64_t>(n->get_width()) * n->get_height(); }
}  // namespace

pm::Ref<PmNode> PmAtlas::tryInsert(const pm::Ref<platform::BitmapData>& data, const std::string& key) {
  int32_t w = data->width() + border, h = data->height() + border;
  pm::Ref<PmNode> node = findNodeToInsert(w, h);
  bool turned = false;
  if (allowRotation) {
    pm::Ref<PmNode> nodeT = findNodeToInsert(h, w);
    // Turning must win a strictly smaller region; on a tie the image stays upright. The sides are
    // then swapped so that divideNode cuts the stored shape.
    if (nodeT && (!node || areaOf(nodeT.get()) < areaOf(node.get()))) {
      node = nodeT;
      std::swap(w, h);
      turned = true;
    }
  }
  if (!node) return nullptr;
  return divideNode(node.get(), w, h, needToDivideHorizontally(node.get(), w, h), data, key, turned);
}

pm::Ref<PmNode> PmAtlas::insertFirstNodeInRoot(const pm::Ref<platform::BitmapData>& data, const std::string& key) {
  if (root->left) return nullptr;
  int32_t w = data->width() + border, h = data->height() + border;
  int32_t rw = w, rh = h;
  if (powerOfTwo) {
    rw = getNextPowerOfTwo(rw);
    rh = getNextPowerOfTwo(rh);
  }
  rw = std::max(rw, minWidth);
  rh = std::max(rh, minHeight);
  // Rounded a second time because the minimum may not be a power of two: a padded width of 101
  // becomes 128, a minimum of 200 raises it to 200, and this makes it 256.
  if (powerOfTwo) {
    rw = getNextPowerOfTwo(rw);
    rh = getNextPowerOfTwo(rh);
  }
  if ((maxWidth > 0 && rw > maxWidth) || (maxHeight > 0 && rh > maxHeight)) return nullptr;
  // The root is resized in place, which works because it has no children yet. The limits were
  // checked first, so a refusal does not alter it.
  root->set_width(rw);
  root->set_height(rh);
  return divideNode(root.get(), w, h, needToDivideHorizontally(root.get(), w, h), data, key);
}

// Puts a larger root around the old one, which stays at the origin; the added space becomes free
// nodes. Nothing happens if neither side grows.
void PmAtlas::expandRoot(double newWidth, double newHeight, bool divideHorizontally, bool decideHowToDivide) {
  int32_t ow = root->get_width(), oh = root->get_height();
  if (newWidth <= ow && newHeight <= oh) return;
  pm::Ref<PmNode> old = root;
  root = newNode(0, 0, newWidth, newHeight);
  if (decideHowToDivide) divideHorizontally = needToDivideHorizontally(root.get(), ow, oh);
  divideNode(root.get(), ow, oh, divideHorizontally);
  // Replaces the blank node divideNode made for the same rectangle with the real tree.
  root->left->left = old;
}

// Weighs growing to the right against growing downwards, each upright or turned, and takes the
// smallest resulting area within the limits. For a 128 by 128 root and a padded 41 by 61 image,
// right gives 169 by 128 = 21632 and down gives 128 by 189 = 24192. Turned, right gives 24192 and
// down 21632. Right stays upright, down uses the turn, and the tie at 21632 goes to the right.
pm::Ref<PmNode> PmAtlas::expand(const pm::Ref<platform::BitmapData>& data, const std::string& key) {
  if (root->right) return nullptr;
  const int64_t W = data->width() + border, H = data->height() + border;
  const int64_t rootW = root->get_width(), rootH = root->get_height();
  int64_t RW = rootW + W, RH = std::max(rootH, H);
  int64_t BW = std::max(rootW, W), BH = rootH + H;
  int64_t RWt = rootW + H, RHt = std::max(rootH, W);
  int64_t BWt = std::max(rootW, H), BHt = rootH + W;
  if (powerOfTwo) {
    for (int64_t* v : {&RW, &RH, &BW, &BH, &RWt, &RHt, &BWt, &BHt})
      *v = getNextPowerOfTwo(static_cast<double>(*v));
  }
  auto fits = [this](int64_t w, int64_t h) {
    // A maximum of zero or less means no limit on that axis.
    return (maxWidth <= 0 || w <= maxWidth) && (maxHeight <= 0 || h <= maxHeight);
  };
  bool canRight = fits(RW, RH), canBottom = fits(BW, BH);
  bool canRightT = allowRotation && fits(RWt, RHt), canBottomT = allowRotation && fits(BWt, BHt);
  // Leaves before any change to the tree, so addNode merely has to undo its own wrap.
  if (!canRight && !canBottom && !canRightT && !canBottomT) return nullptr;
  int64_t aR = RW * RH, aB = BW * BH, aRt = RWt * RHt, aBt = BWt * BHt;

  bool turnRight = false, rightPossible = canRight;
  if ((canRight && canRightT && aRt < aR) || (!canRight && canRightT)) {
    RW = RWt;
    RH = RHt;
    aR = aRt;
    turnRight = true;
    rightPossible = true;
  }
  bool turnBottom = false, bottomPossible = canBottom;
  if ((canBottom && canBottomT && aBt < aB) || (!canBottom && canBottomT)) {
    BW = BWt;
    BH = BHt;
    aB = aBt;
    turnBottom = true;
    bottomPossible = true;
  }
  bool growRight;
  if (!rightPossible) growRight = false;
  else if (!bottomPossible) growRight = true;
  else growRight = aR <= aB;

  if (growRight) {
    int32_t pw = static_cast<int32_t>(turnRight ? H : W), ph = static_cast<int32_t>(turnRight ? W : H);
    // Grows by exactly the image's size first, so that root->right is the strip beside the old
    // tree where the image goes.
    expandRoot(static_cast<double>(rootW + pw), static_cast<double>(std::max<int64_t>(rootH, ph)), true);
    pm::Ref<PmNode> node = divideNode(root->right.get(), pw, ph, true, data, key, turnRight);
    // Adds the padding up to the power of two as free space around the finished tree. Without
    // rounding the root already has this size and the call returns at once.
    expandRoot(static_cast<double>(RW), static_cast<double>(RH), false, true);
    return node;
  }
  int32_t pw = static_cast<int32_t>(turnBottom ? H : W), ph = static_cast<int32_t>(turnBottom ? W : H);
  expandRoot(static_cast<double>(std::max<int64_t>(rootW, pw)), static_cast<double>(rootH + ph), false);
  pm::Ref<PmNode> node = divideNode(root->right.get(), pw, ph, true, data, key, turnBottom);
  expandRoot(static_cast<double>(BW), static_cast<double>(BH), false, true);
  return node;
}

void PmAtlas::expandBitmapData() {
  int32_t w = get_width(), h = get_height();
  if (bitmapData && bitmapData->width() == w && bitmapData->height() == h) return;
  pm::Ref<platform::BitmapData> grown = platform::BitmapData::create(w, h, true, 0x00000000u);
  pm::Ref<platform::BitmapData> old = bitmapData;
  if (old) grown->copyPixels(*old, old->rect(), platform::Point(0, 0));
  // The graphic must be switched to the new bitmap before the old one is disposed, or it would be
  // left holding a disposed bitmap.
  set_bitmapData(grown);
  if (old) old->dispose();
}

void PmAtlas::drawImage(const platform::BitmapData& data, PmNode* node, bool rotated) {
  int32_t gx = node->get_x(), gy = node->get_y();
  if (!rotated) {
    bitmapData->copyPixels(data, data.rect(), platform::Point(gx, gy));
    return;
  }
  // A quarter turn clockwise: source (x, y) lands at (gx + height - 1 - y, gy + x).
  const int32_t dw = data.width(), dh = data.height();
  for (int32_t y = 0; y < dh; ++y)
    for (int32_t x = 0; x < dw; ++x) {
      // For a source 3 wide and 2 high, pixel (0, 0) lands at (gx + 1, gy) and pixel (2, 1) at
      // (gx, gy + 2), filling a region 2 wide and 3 high.
      int32_t tx = gx + dh - 1 - y, ty = gy + x;
      if (tx >= 0 && ty >= 0 && tx < bitmapData->width() && ty < bitmapData->height())
        bitmapData->setPixel32(tx, ty, data.getPixel32(x, y));
    }
}

// ---- lifecycle ----

void PmAtlas::deleteSubtree(PmNode* node) {
  if (!node) return;
  // Keeps the node alive through the recursion and its own destroy. Children go first because
  // destroy drops the links to them.
  pm::Ref<PmNode> keep(node);
  deleteSubtree(node->left.get());
  deleteSubtree(node->right.get());
  node->destroy();
}

// Nodes handed out earlier are destroyed and report a size of 0 from then on. The listener, the
// size limits and a pending queue are kept.
void PmAtlas::clear() {
  auto guard = pm::self(this);
  deleteSubtree(root.get());
  initRoot();
  PmG::bitmap->removeByKey(name);
  bitmapData = nullptr;
  nodes.clear();
  _graphic = nullptr;
}

void PmAtlas::destroy() {
  auto guard = pm::self(this);
  _tempStorage.reset();
  deleteSubtree(root.get());
  root = nullptr;
  PmG::bitmap->removeByKey(name);
  bitmapData = nullptr;
  nodes.clear();
  _graphic = nullptr;
  // The listener may hold the last reference to the atlas, so it is removed at the end, under the
  // guard.
  PmG::signals->preStateCreate->remove(pm::bind(this, &PmAtlas::onClear));
}

void PmAtlas::onClear(PmState*) {
  // A persistent atlas whose graphic was not requested yet also survives, since there is no use
  // count to read.
  if (!persist || (_graphic && _graphic->get_useCount() <= 0)) destroy();
}
