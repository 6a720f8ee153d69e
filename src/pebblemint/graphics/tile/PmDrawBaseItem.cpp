/*
 * Supplies the defaults a kind of draw item builds on: rendering and adding quads do nothing, and
 * both counts are zero until a subclass overrides them. The registry is a list that grows through
 * track and has no removal, which is what lets items refer to each other by plain pointer.
 */
#include "pebblemint/graphics/tile/PmDrawBaseItem.h"

#include "pebblemint/graphics/PmGraphic.h"
#include "platform/display/Tilesheet.h"

PM_CLASS_DEF(PmDrawBaseItem, pm::Object, "pebblemint.graphics.tile.PmDrawBaseItem")

namespace {
std::vector<pm::Ref<PmDrawBaseItem>>& registry() {
  static auto* items = new std::vector<pm::Ref<PmDrawBaseItem>>();  // lives until the process ends
  return *items;
}
}  // namespace

PmDrawBaseItem::PmDrawBaseItem() = default;
PmDrawBaseItem::~PmDrawBaseItem() = default;

void PmDrawBaseItem::reset() {
  graphics = nullptr;
  antialiasing = false;
  nextTyped = nullptr;
  next = nullptr;
}

// Clears the kind too, which reset leaves alone. The subclasses set it in construct and not in
// reset, so a disposed item cannot simply be reset and used again.
void PmDrawBaseItem::dispose() {
  graphics = nullptr;
  next = nullptr;
  type = std::nullopt;
  nextTyped = nullptr;
}

void PmDrawBaseItem::render(PmCamera*) {}

void PmDrawBaseItem::addQuad(PmFrame*, const PmMatrix&, const platform::ColorTransform*) {}

int32_t PmDrawBaseItem::get_numVertices() { return 0; }

int32_t PmDrawBaseItem::get_numTriangles() { return 0; }

int32_t PmDrawBaseItem::blendToInt(std::optional<platform::BlendMode> blend) {
  if (!blend) return platform::Tilesheet::TILE_BLEND_NORMAL;
  switch (*blend) {
    case platform::BlendMode::MULTIPLY: return platform::Tilesheet::TILE_BLEND_MULTIPLY;
    case platform::BlendMode::SCREEN: return platform::Tilesheet::TILE_BLEND_SCREEN;
    case platform::BlendMode::ADD: return platform::Tilesheet::TILE_BLEND_ADD;
    case platform::BlendMode::SUBTRACT: return platform::Tilesheet::TILE_BLEND_SUBTRACT;
    default: return platform::Tilesheet::TILE_BLEND_NORMAL;
  }
}

void PmDrawBaseItem::track(const pm::Ref<PmDrawBaseItem>& item) { registry().push_back(item); }

size_t PmDrawBaseItem::trackedCount() { return registry().size(); }
