#include "game/enums/GlurbSubset.h"

#include "core/Error.h"

namespace {
const char* const kNames[] = {"All", "Small", "Big", "Hat", "Wing", "Custom"};
}

std::string GlurbSubset::ctorName() const { return kNames[index()]; }

std::string GlurbSubset::toString() const {
  if (kind != Kind::Custom) return ctorName();
  std::string out = "Custom(" + name + ",[";
  if (list)
    for (size_t i = 0; i < list->size(); ++i) out += (i ? "," : "") + std::to_string((*list)[i]);
  return out + "])";
}

GlurbSubset GlurbSubset::fromName(const std::string& name, const std::vector<pm::Dynamic>& args) {
  for (int i = 0; i < 6; ++i) {
    if (name != kNames[i]) continue;
    Kind k = static_cast<Kind>(i);
    size_t wanted = k == Kind::Custom ? 2 : 0;
    if (args.size() != wanted) break;
    if (k != Kind::Custom) return {k, {}, nullptr};
    auto list = std::make_shared<std::vector<int32_t>>();
    if (auto arr = args[1].asArray())
      for (const auto& v : *arr) list->push_back(v.asInt());
    return Custom(args[0].toString(), list);
  }
  size_t wanted = name == "Custom" ? 2 : 0;
  throw pm::Error("enums.GlurbSubset: no constructor " + name + " taking " + std::to_string(args.size()) +
                  " arguments" + (name == "Custom" || name == "All" || name == "Small" || name == "Big" ||
                                          name == "Hat" || name == "Wing"
                                      ? " (it takes " + std::to_string(wanted) + ")"
                                      : ""));
}
