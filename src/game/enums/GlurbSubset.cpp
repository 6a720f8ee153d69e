/*
 * Builds, prints and parses roster subsets, where only the custom kind carries a name and an index
 * list.
 */
#include "game/enums/GlurbSubset.h"

#include "core/Error.h"

GlurbSubset GlurbSubset::Custom(std::string name, std::vector<int> indices) {
  GlurbSubset s(GlurbSubsetKind::Custom);
  s.customName = std::move(name);
  s.customIndices = std::move(indices);
  return s;
}

std::string GlurbSubset::toString() const {
  if (kind != GlurbSubsetKind::Custom) return name();
  std::string list = "[";
  // The comma goes before every index but the first, so an empty list prints as "Custom(Mine,[])".
  for (size_t i = 0; i < customIndices.size(); ++i) list += (i ? "," : "") + std::to_string(customIndices[i]);
  return "Custom(" + customName + "," + list + "])";
}

GlurbSubset GlurbSubset::fromName(const std::string& ctor, int argCount, const std::string& name,
                                  const std::vector<int>& indices) {
  auto k = pm::enumFromName<GlurbSubsetKind>(ctor);
  // The -1 marks an unknown constructor name. "Big" with 0 arguments passes, while "Custom" with 0
  // throws because 2 are expected.
  int expected = !k ? -1 : (*k == GlurbSubsetKind::Custom ? 2 : 0);
  if (!k || expected != argCount)
    throw pm::Error(std::string(kFullName) + "." + ctor + ": constructor with " + std::to_string(argCount) +
                    " arguments, " + (k ? "expects " + std::to_string(expected) : std::string("no such constructor")));
  // For the other kinds, name and indices are ignored.
  if (*k == GlurbSubsetKind::Custom) return Custom(name, indices);
  return GlurbSubset(*k);
}
