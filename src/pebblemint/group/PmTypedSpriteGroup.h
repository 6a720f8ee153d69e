#pragma once
// PmTypedSpriteGroup: a sprite that owns a typed group of sprites and carries them with it.
//
// It draws nothing of its own. A sprite added to it is moved by the group's position, has its
// alpha multiplied by the group's alpha and takes the group's scroll factor, cameras and clip
// rectangle; later changes of the group's position, angle, alpha, colour, facing, flips, blend
// mode, flags, cameras, clip rectangle, offset, origin, scale and scroll factor reach every
// member through the member's own setters (so nested sprite groups pass them on).
#include <cstdint>
#include <functional>
#include <vector>

#include "pebblemint/PmSprite.h"
#include "pebblemint/group/PmTypedGroup.h"

#include "pebblemint/math/PmCallbackPoint.h"

class PmTypedSpriteGroup : public PmSprite {
  PM_CLASS(PmTypedSpriteGroup)
 public:
  pm::Ref<PmTypedGroup> group;
  bool _skipTransformChildren = false;
  // The very same list as the inner group's members.
  PmMemberListPtr _sprites;

  void construct(double x = 0, double y = 0, int32_t maxSize = 0);

  // Membership (results are the inner group's).
  pm::Ref<PmBasic> add(const pm::Ref<PmSprite>& sprite);
  pm::Ref<PmBasic> insert(int32_t position, const pm::Ref<PmSprite>& sprite);
  void preAdd(PmSprite* sprite);
  pm::Ref<PmBasic> remove(const pm::Ref<PmSprite>& sprite, bool splice = false);
  pm::Ref<PmBasic> replace(const pm::Ref<PmSprite>& oldSprite, const pm::Ref<PmSprite>& newSprite);
  pm::Ref<PmBasic> recycle(const pm::ClassInfo* objectClass = nullptr,
                           const PmTypedGroup::Factory& objectFactory = nullptr, bool force = false);
  void clear();
  void sort(const PmTypedGroup::Comparator& function, int32_t order = PmSort::ASCENDING);
  PmTypedGroupIterator iterator(const PmTypedGroupIterator::Filter& filter = nullptr);
  void forEach(const PmTypedGroup::Function& function, bool recurse = false);
  void forEachAlive(const PmTypedGroup::Function& function, bool recurse = false);
  void forEachDead(const PmTypedGroup::Function& function, bool recurse = false);
  void forEachExists(const PmTypedGroup::Function& function, bool recurse = false);
  void forEachOfType(const pm::ClassInfo* objectClass, const PmTypedGroup::Function& function, bool recurse = false);
  pm::Ref<PmBasic> getFirstAvailable(const pm::ClassInfo* objectClass = nullptr, bool force = false);
  int32_t getFirstNull();
  pm::Ref<PmBasic> getFirstExisting();
  pm::Ref<PmBasic> getFirstAlive();
  pm::Ref<PmBasic> getFirstDead();
  int32_t countLiving();
  int32_t countDead();
  pm::Ref<PmBasic> getRandom(int32_t startIndex = 0, int32_t length = 0);
  PmMemberListPtr get_members() const;
  int32_t get_length() const;
  int32_t get_maxSize() const;
  int32_t set_maxSize(int32_t size);

  template <class T>
  pm::Ref<T> add(const pm::Ref<T>& sprite) {
    return pm::staticRef<T>(add(pm::Ref<PmSprite>(sprite)));
  }

  // Life cycle.
  void destroy() override;
  void kill() override;
  void revive() override;
  void update(double elapsed) override;
  void draw() override;
  void reset(double x, double y) override;
  pm::Ref<PmSprite> clone() override;

  // Flags, cameras and the object's setters, passed on to the members.
  bool set_visible(bool value) override;
  bool set_active(bool value) override;
  bool set_exists(bool value) override;
  bool set_alive(bool value) override;
  PmCameraList set_cameras(PmCameraList value) override;
  void initVars() override;
  bool overlapsPoint(PmPoint* point, bool inScreenSpace = false, PmCamera* camera = nullptr) override;
  bool isOnScreen(PmCamera* camera = nullptr) override;
  void setPosition(double x = 0, double y = 0) override;
  double set_x(double value) override;
  double set_y(double value) override;
  double set_width(double value) override { return value; }
  double set_height(double value) override { return value; }
  double get_width() override;
  double get_height() override;
  bool set_solid(bool value) override;
  double set_angle(double value) override;
  bool set_moves(bool value) override;
  bool set_immovable(bool value) override;
  bool set_pixelPerfectRender(bool value) override;
  // Graphic operations mean nothing for a group: loaders return the group unchanged, the frame and
  // pixel setters return their argument without keeping it, and the pixels read null.
  PmSprite* loadGraphicFromSprite(PmSprite* sprite) override { return this; }
  PmSprite* loadGraphic(const pm::Dynamic& graphic, bool animated = false, int32_t frameWidth = 0,
                        int32_t frameHeight = 0, bool unique = false,
                        std::optional<std::string> key = std::nullopt) override {
    return this;
  }
  PmSprite* loadRotatedGraphic(const pm::Dynamic& graphic, int32_t rotations = 16, int32_t frame = -1,
                               bool antialiasing = false, bool autoBuffer = false,
                               std::optional<std::string> key = std::nullopt) override {
    return this;
  }
  PmSprite* makeGraphic(int32_t width, int32_t height, PmColor color = PmColor(0xFFFFFFFFu), bool unique = false,
                        std::optional<std::string> key = std::nullopt) override {
    return this;
  }
  void stamp(PmSprite* brush, int32_t x = 0, int32_t y = 0) override {}
  pm::Ref<platform::BitmapData> get_pixels() override { return nullptr; }
  pm::Ref<platform::BitmapData> set_pixels(const pm::Ref<platform::BitmapData>& pixels) override { return pixels; }
  pm::Ref<PmFrame> set_frame(const pm::Ref<PmFrame>& value) override { return value; }
  pm::Ref<PmFramesCollection> set_frames(const pm::Ref<PmFramesCollection>& collection) override {
    return collection;
  }
  void resetHelpers() override {}
  PmPointList replaceColor(PmColor color, PmColor newColor, bool fetchPositions = false) override;
  void updateColorTransform() override {}
  bool pixelsOverlapPoint(PmPoint* point, int32_t mask = 0xFF, PmCamera* camera = nullptr) override;
  void calcFrame(bool runOnCpp = false) override {}
  int32_t set_facing(int32_t value) override;
  double set_alpha(double value) override;
  PmColor set_color(PmColor value) override;
  PmBlendMode set_blend(PmBlendMode value) override;
  PmRect* set_clipRect(PmRect* rect) override;
  bool set_flipX(bool value) override;
  bool set_flipY(bool value) override;

  // Child-transform loops.
  template <class V>
  void transformChildren(void (PmTypedSpriteGroup::*transform)(PmSprite*, V), V value) {
    if (!group) return;
    for (size_t i = 0; _sprites && i < _sprites->size(); ++i) {
      pm::Ref<PmBasic> m = (*_sprites)[i];
      if (m) (this->*transform)(static_cast<PmSprite*>(m.get()), value);
    }
  }
  void multiTransformChildren_Float(const std::vector<void (PmTypedSpriteGroup::*)(PmSprite*, double)>& transforms,
                                    const std::vector<double>& values);

  // Transform operations: each changes one member through the member's own setter.
  // Writes x and y of a member's point so that a member group reports it once (see the source).
  static void setBoth(PmPoint* point, double x, double y);
  void xTransform(PmSprite* sprite, double x);
  void yTransform(PmSprite* sprite, double y);
  void angleTransform(PmSprite* sprite, double angle);
  void alphaTransform(PmSprite* sprite, double alpha);
  void alphaSetTransform(PmSprite* sprite, double alpha);
  void facingTransform(PmSprite* sprite, int32_t facing);
  void flipXTransform(PmSprite* sprite, bool flipX);
  void flipYTransform(PmSprite* sprite, bool flipY);
  void movesTransform(PmSprite* sprite, bool moves);
  void pixelPerfectTransform(PmSprite* sprite, bool pixelPerfect);
  void gColorTransform(PmSprite* sprite, PmColor color);
  void blendTransform(PmSprite* sprite, PmBlendMode blend);
  void immovableTransform(PmSprite* sprite, bool immovable);
  void visibleTransform(PmSprite* sprite, bool visible);
  void activeTransform(PmSprite* sprite, bool active);
  void solidTransform(PmSprite* sprite, bool solid);
  void aliveTransform(PmSprite* sprite, bool alive);
  void existsTransform(PmSprite* sprite, bool exists);
  void camerasTransform(PmSprite* sprite, PmCameraList cameras);
  void offsetTransform(PmSprite* sprite, PmPoint* offset);
  void originTransform(PmSprite* sprite, PmPoint* origin);
  void scaleTransform(PmSprite* sprite, PmPoint* scale);
  void scrollFactorTransform(PmSprite* sprite, PmPoint* scrollFactor);
  void clipRectTransform(PmSprite* sprite, PmRect* clipRect);

  void offsetCallback(PmPoint* offset);
  void originCallback(PmPoint* origin);
  void scaleCallback(PmPoint* scale);
  void scrollFactorCallback(PmPoint* scrollFactor);

 private:
  // Owners of the four callback points (offset, origin, scale, scrollFactor point at them).
  pm::Ref<PmCallbackPoint> _offsetPoint, _originPoint, _scalePoint, _scrollFactorPoint;
  bool accepts(PmSprite* sprite, int32_t position) const;
};
