// One overlap query of N against N objects (two groups of N boxes of 4 to 24 px scattered over a
// 320 × 180 world, world bounds and divisions as after an engine reset) through the quad tree,
// against a brute-force test of every pair with the same swept-box rule, in the same run. The
// counter "pairs" is the number of pairs each method reported (the tree may report a pair once per
// node the two share). Also: one collide pass of N movable boxes against N immovable ones.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "pebblemint/PmG.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"

namespace {

struct Scene {
  pm::Ref<PmTypedGroup> a = pm::make<PmTypedGroup>();
  pm::Ref<PmTypedGroup> b = pm::make<PmTypedGroup>();
  std::vector<PmObject*> va, vb;

  explicit Scene(int n, bool moving = false) {
    PmG::worldBounds->set(-10, -10, 340, 200);
    PmG::worldDivisions = 6;
    std::mt19937 rng(static_cast<unsigned>(n) * 7919u);
    std::uniform_real_distribution<double> px(0, 300), py(0, 160), size(4, 24), step(-3, 3);
    for (int i = 0; i < 2 * n; ++i) {
      auto o = pm::make<PmObject>(px(rng), py(rng), size(rng), size(rng));
      if (moving) {
        o->set_x(o->x + step(rng));
        o->set_y(o->y + step(rng));
      }
      (i < n ? a : b)->add(o);
      (i < n ? va : vb).push_back(o.get());
    }
  }
  ~Scene() {
    a->destroy();
    b->destroy();
  }
};

inline bool sweptMeet(PmObject* p, PmObject* q) {
  double px = p->x < p->last->x ? p->x : p->last->x;
  double dx = p->x - p->last->x;
  double pw = p->get_width() + (dx > 0 ? dx : -dx);
  double py = p->y < p->last->y ? p->y : p->last->y;
  double dy = p->y - p->last->y;
  double ph = p->get_height() + (dy > 0 ? dy : -dy);
  double qx = q->x < q->last->x ? q->x : q->last->x;
  dx = q->x - q->last->x;
  double qw = q->get_width() + (dx > 0 ? dx : -dx);
  double qy = q->y < q->last->y ? q->y : q->last->y;
  dy = q->y - q->last->y;
  double qh = q->get_height() + (dy > 0 ? dy : -dy);
  return px + pw > qx && qx + qw > px && py + ph > qy && qy + qh > py;
}

void BM_QuadTreeOverlap(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  int64_t pairs = 0;
  pm::Callback<void(PmObject*, PmObject*)> notify = [&pairs](PmObject*, PmObject*) { ++pairs; };
  for (auto _ : state) {
    pairs = 0;
    benchmark::DoNotOptimize(PmG::overlap(scene.a.get(), scene.b.get(), notify));
  }
  state.counters["pairs"] = static_cast<double>(pairs);
}

void BM_BruteForceOverlap(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  int64_t pairs = 0;
  pm::Callback<void(PmObject*, PmObject*)> notify = [&pairs](PmObject*, PmObject*) { ++pairs; };
  for (auto _ : state) {
    pairs = 0;
    for (PmObject* p : scene.va) {
      if (!p->exists || p->allowCollisions <= 0) continue;
      for (PmObject* q : scene.vb) {
        if (p != q && q->exists && q->allowCollisions > 0 && sweptMeet(p, q)) notify(p, q);
      }
    }
    benchmark::DoNotOptimize(pairs);
  }
  state.counters["pairs"] = static_cast<double>(pairs);
}

void BM_QuadTreeCollide(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), true);
  for (PmObject* o : scene.vb) o->set_immovable(true);
  // Each round starts from the same positions and speeds.
  std::vector<double> xs, ys;
  for (PmObject* o : scene.va) {
    xs.push_back(o->x);
    ys.push_back(o->y);
  }
  for (auto _ : state) {
    state.PauseTiming();
    for (size_t i = 0; i < scene.va.size(); ++i) {
      scene.va[i]->x = xs[i];
      scene.va[i]->y = ys[i];
      scene.va[i]->velocity->set(60, 60);
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(PmG::collide(scene.a.get(), scene.b.get()));
  }
}

}  // namespace

BENCHMARK(BM_QuadTreeOverlap)->Arg(50)->Arg(200)->Arg(1000);
BENCHMARK(BM_BruteForceOverlap)->Arg(50)->Arg(200)->Arg(1000);
BENCHMARK(BM_QuadTreeCollide)->Arg(50)->Arg(200)->Arg(1000);
