// Adding to groups of N members: the cost of one add, which should stay flat as N grows. A typed
// group filled by N adds (the counter "per_add" is the time of one); a group of N members whose
// first slot is emptied by a removal without splice and refilled by the next add (removing the
// first member finds it at once: the cost is the refilling add's); and a sprite group (the kind a
// stage's groups are) filled by N adds of sprites.
#include <benchmark/benchmark.h>

#include <vector>

#include "pebblemint/PmBasic.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/group/PmTypedSpriteGroup.h"

namespace {

void BM_TypedGroupFill(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<pm::Ref<PmBasic>> objects;
  for (int i = 0; i < n; ++i) objects.push_back(pm::make<PmBasic>());
  for (auto _ : state) {
    auto g = pm::make<PmTypedGroup>();
    for (auto& o : objects) g->add(o);
    benchmark::DoNotOptimize(g->length);
    g->clear();
  }
  state.counters["per_add"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                              benchmark::Counter::kInvert);
}
BENCHMARK(BM_TypedGroupFill)->RangeMultiplier(8)->Range(64, 262144)->Unit(benchmark::kMillisecond);

void BM_TypedGroupRefill(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto g = pm::make<PmTypedGroup>();
  std::vector<pm::Ref<PmBasic>> objects;
  for (int i = 0; i < n; ++i) objects.push_back(g->add(pm::make<PmBasic>()));
  auto spare = pm::make<PmBasic>();
  pm::Ref<PmBasic> first = objects.front();
  for (auto _ : state) {
    g->remove(first);  // leaves the first slot null
    g->add(spare);     // refills it
    g->remove(spare);
    g->add(first);
  }
  benchmark::DoNotOptimize(g->length);
  g->clear();
}
BENCHMARK(BM_TypedGroupRefill)->RangeMultiplier(8)->Range(64, 262144);

void BM_SpriteGroupFill(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<pm::Ref<PmSprite>> sprites;
  for (int i = 0; i < n; ++i) sprites.push_back(pm::make<PmSprite>(0, 0));
  for (auto _ : state) {
    auto g = pm::make<PmTypedSpriteGroup>();
    for (auto& s : sprites) g->add(s);
    benchmark::DoNotOptimize(g->get_length());
    g->clear();
  }
  state.counters["per_add"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                              benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpriteGroupFill)->RangeMultiplier(8)->Range(64, 32768)->Unit(benchmark::kMillisecond);

}  // namespace
