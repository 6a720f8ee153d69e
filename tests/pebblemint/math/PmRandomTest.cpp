/*
 * Tests the seeded generator by its exact number sequence and by how many numbers each call draws.
 * The draw count matters because one extra draw would shift every later result for the same seed.
 * Several tests therefore run a second generator with the same seed, advance it by hand and
 * compare the current seeds. The remaining loops check ranges over many draws.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "pebblemint/math/PmRandom.h"

namespace {
pm::Ref<PmRandom> seeded(int32_t seed) { return pm::make<PmRandom>(seed); }
}  // namespace

TEST(PmRandom, LehmerSequence) {
  auto r = seeded(1);
  double state = 1;
  for (int i = 0; i < 1000; ++i) {
    // The product stays below 2^47, well within the 53 bits a double holds exactly, so fmod gives
    // the true remainder.
    state = std::fmod(state * 48271.0, 2147483647.0);
    ASSERT_EQ(r->int_(), static_cast<int32_t>(state)) << i;
  }
  EXPECT_EQ(seeded(1)->int_(0, 9), 0);
  EXPECT_EQ(seeded(1)->generate(), 48271);
}

TEST(PmRandom, SeedsAreBounded) {
  // Zero must be avoided, since multiplying it would give zero for ever. The modulus 2147483647
  // has the same effect and is lowered by one.
  for (int32_t s : {0, -5}) EXPECT_EQ(seeded(s)->initialSeed, 1);
  EXPECT_EQ(seeded(2147483647)->initialSeed, 2147483646);
  auto r = seeded(1);
  // The setter returns the bounded value, and initialSeed keeps the seed from construction.
  EXPECT_EQ(r->set_currentSeed(0), 1);
  EXPECT_EQ(r->initialSeed, 1);
  r->set_currentSeed(12345);
  EXPECT_EQ(r->get_currentSeed(), 12345);
  EXPECT_EQ(r->initialSeed, 1);
}

TEST(PmRandom, SameSeedSameSequence) {
  auto a = seeded(777), b = seeded(777);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(a->int_(3, 90), b->int_(3, 90));
    EXPECT_EQ(a->float_(-1, 1), b->float_(-1, 1));
    // Included because it keeps a second value for the next call, state that the seed alone does
    // not show.
    EXPECT_EQ(a->floatNormal(), b->floatNormal());
    EXPECT_EQ(a->color().value, b->color().value);
  }
}

TEST(PmRandom, IntRanges) {
  auto r = seeded(99);
  int32_t before = r->get_currentSeed();
  EXPECT_EQ(r->int_(3, 3), 3);
  // Equal bounds leave nothing to choose, so no number is drawn.
  EXPECT_EQ(r->get_currentSeed(), before);
  std::set<int32_t> seen;
  for (int i = 0; i < 2000; ++i) {
    // Bounds given the wrong way round are swapped, and both ends can occur.
    int32_t v = r->int_(10, 1);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 10);
    seen.insert(v);
    int32_t d = r->int_();
    ASSERT_GT(d, 0);
    ASSERT_LT(d, 2147483647);
  }
  EXPECT_EQ(seen.size(), 10u);
  std::vector<int32_t> ex{0, 1};
  for (int i = 0; i < 100; ++i) ASSERT_EQ(r->int_(0, 2, &ex), 2);
  std::vector<int32_t> five{5};
  // With equal bounds the value is returned even though it is on the excluded list.
  EXPECT_EQ(r->int_(5, 5, &five), 5);
  // Every value excluded: min comes back at once instead of drawing without end.
  std::vector<int32_t> all{0, 1, 2};
  before = r->get_currentSeed();
  EXPECT_EQ(r->int_(0, 2, &all), 0);
  EXPECT_EQ(r->get_currentSeed(), before);
  // The widest bounds are computed without wrap-around.
  int32_t w = r->int_(INT32_MIN, INT32_MAX - 1);
  (void)w;
}

TEST(PmRandom, FloatRanges) {
  auto r = seeded(5);
  int32_t before = r->get_currentSeed();
  EXPECT_EQ(r->float_(2, 2), 2);
  EXPECT_EQ(r->get_currentSeed(), before);
  for (int i = 0; i < 2000; ++i) {
    double u = r->float_();
    // The state is never 0 nor the modulus, so both ends stay out of reach.
    ASSERT_GT(u, 0);
    ASSERT_LT(u, 1);
    double v = r->float_(5, 1);
    ASSERT_GT(v, 1);
    ASSERT_LT(v, 5);
  }
}

TEST(PmRandom, ChancesAndSigns) {
  auto r = seeded(11);
  for (int i = 0; i < 500; ++i) {
    ASSERT_FALSE(r->bool_(0));
    ASSERT_TRUE(r->bool_(100));
    // Not-a-number acts as no chance at all.
    ASSERT_FALSE(r->bool_(NAN));
    int32_t s = r->sign();
    ASSERT_TRUE(s == 1 || s == -1);
  }
}

TEST(PmRandom, WeightedPick) {
  auto r = seeded(3);
  EXPECT_EQ(r->weightedPick({}), 0);
  int32_t before = r->get_currentSeed();
  // A total weight of zero gives index 0 without drawing.
  EXPECT_EQ(r->weightedPick({0, 0}), 0);
  EXPECT_EQ(r->get_currentSeed(), before);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(r->weightedPick({0, 1}), 1);
}

TEST(PmRandom, GetObject) {
  auto r = seeded(42);
  std::vector<int> none;
  // An empty list yields the type's default value.
  EXPECT_EQ(r->getObject(none), 0);
  std::vector<int> a{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::set<int> seen;
  std::vector<double> w{0, 0, 1};
  for (int i = 0; i < 500; ++i) {
    ASSERT_EQ(r->getObject(a, nullptr, 2, 2), 2);
    // Start and end may be swapped; further down, limits outside the list are pulled back to its
    // first and last index.
    int v = r->getObject(a, nullptr, 5, 1);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 5);
    seen.insert(v);
    int clamped = r->getObject(a, nullptr, -3, 20);
    ASSERT_GE(clamped, 0);
    ASSERT_LE(clamped, 9);
    // Three weights for ten entries: index 2 alone has weight, so the entries without one are not
    // picked.
    ASSERT_EQ(r->getObject(a, &w), 2);
  }
  EXPECT_EQ(seen.size(), 5u);
}

TEST(PmRandom, ShuffleDrawCounts) {
  auto r = seeded(8);
  std::vector<int> one{1};
  int32_t before = r->get_currentSeed();
  r->shuffle(one);
  EXPECT_EQ(r->get_currentSeed(), before);
  std::vector<int> two{1, 2};
  auto probe = seeded(8);
  // Shuffling two entries takes exactly one draw, while the single entry above takes none.
  probe->generate();
  r->shuffle(two);
  EXPECT_EQ(r->get_currentSeed(), probe->get_currentSeed());
  std::vector<int> many{1, 2, 3, 4, 5, 6};
  r->shuffle(many);
  // Comparing as multisets ignores order but catches a lost or doubled entry.
  std::multiset<int> s(many.begin(), many.end());
  EXPECT_EQ(s, (std::multiset<int>{1, 2, 3, 4, 5, 6}));
}

TEST(PmRandom, FloatNormalComesInPairs) {
  auto r = seeded(1234);
  auto probe = seeded(1234);
  double u1 = probe->generate() / 2147483647.0;
  double u2 = probe->generate() / 2147483647.0;
  double theta = u1 * 2 * M_PI;
  double rho = std::sqrt(-2 * std::log(1 - u2));
  // Two uniform draws give an angle and a radius. The first call returns the cosine part and the
  // second returns the stored sine part without drawing, so the seeds still agree at the end.
  EXPECT_EQ(r->floatNormal(), rho * std::cos(theta));
  EXPECT_EQ(r->floatNormal(), std::sin(theta) * rho);
  EXPECT_EQ(r->get_currentSeed(), probe->get_currentSeed());
}

TEST(PmRandom, ColorDrawCounts) {
  // Counts draws by advancing a twin generator until the seeds match. The limit of 10 ends the
  // loop if they do not.
  auto countDraws = [](auto&& fn) {
    auto r = seeded(77);
    auto probe = seeded(77);
    fn(r);
    int n = 0;
    while (probe->get_currentSeed() != r->get_currentSeed() && n < 10) {
      probe->generate();
      ++n;
    }
    return n;
  };
  EXPECT_EQ(countDraws([](auto& r) { r->color(std::nullopt, std::nullopt, std::nullopt, true); }), 4);
  // A grey colour shares one draw among red, green and blue; alpha takes the second.
  EXPECT_EQ(countDraws([](auto& r) {
              PmColor c = r->color(std::nullopt, PmColor(0x80FF8040u), std::nullopt, true);
              EXPECT_EQ(c.get_red(), c.get_green());
              EXPECT_EQ(c.get_red(), c.get_blue());
            }),
            2);
  // A fixed alpha costs no draw and is limited to 255.
  EXPECT_EQ(countDraws([](auto& r) { EXPECT_EQ(r->color(std::nullopt, std::nullopt, 300).get_alpha(), 255); }), 3);
  auto r = seeded(5);
  for (int i = 0; i < 100; ++i) {
    // Bounds apply to each channel separately, with alpha in the top byte: red lies between 0x20
    // and 0x30, alpha between 0x10 and 0x20.
    PmColor c = r->color(PmColor(0x10203040u), PmColor(0x20304050u));
    ASSERT_GE(c.get_red(), 0x20);
    ASSERT_LE(c.get_red(), 0x30);
    ASSERT_GE(c.get_alpha(), 0x10);
    ASSERT_LE(c.get_alpha(), 0x20);
  }
}

TEST(PmRandom, UnseededGeneratorsStartInRange) {
  auto r = pm::make<PmRandom>();
  EXPECT_GE(r->initialSeed, 1);
  EXPECT_LE(r->initialSeed, 2147483646);
  // Unlike set_currentSeed, this replaces the initial seed as well and sets the current one to
  // match.
  int32_t s = r->resetInitialSeed();
  EXPECT_EQ(s, r->initialSeed);
  EXPECT_EQ(r->get_currentSeed(), s);
}
