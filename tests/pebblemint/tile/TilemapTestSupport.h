#pragma once
// Shared pieces of the tile map tests: a map of 8 × 8 tiles loaded without a graphic, fixtures
// written as text (`#` solid, `.` open).
#include <string>
#include <vector>

#include "../core/ErrorOf.h"
#include "pebblemint/tile/PmTilemap.h"

namespace tiletest {

inline constexpr int kTile = 8;

// A map from rows of '#' (solid, value 1) and '.' (open, value 0).
inline pm::Ref<PmTilemap> mapFromPicture(const std::vector<std::string>& rows, double x = 0, double y = 0) {
  std::vector<std::vector<int32_t>> values;
  for (const auto& row : rows) {
    std::vector<int32_t> r;
    for (char c : row) r.push_back(c == '#' ? 1 : 0);
    values.push_back(r);
  }
  auto map = pm::make<PmTilemap>();
  map->loadMapFrom2DArray(values, nullptr, kTile, kTile);
  map->set_x(x);
  map->set_y(y);
  return map;
}

}  // namespace tiletest
