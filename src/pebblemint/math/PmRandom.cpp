/*
 * Advances one number, internalSeed, in generate and scales it into integers, floats, signs,
 * weighted picks and colors. draw divides the state by MODULUS, giving a value strictly between 0
 * and 1, and the ranged draws build on it. Adding, removing or reordering draws therefore changes
 * the later results for a given seed. floatNormal also keeps half of a generated pair for its next
 * call.
 */
#include "pebblemint/math/PmRandom.h"

#include <algorithm>
#include <set>

#include "core/Numbers.h"
#include "platform/system/System.h"

PM_CLASS_DEF(PmRandom, pm::Object, "pebblemint.math.PmRandom")

std::vector<double> PmRandom::_arrayFloatHelper;

int32_t PmRandom::pm_toInt(double v) { return pm::toInt32(v); }

void PmRandom::construct(std::optional<int32_t> seed) {
  if (seed) set_initialSeed(*seed);
  else resetInitialSeed();
}

int32_t PmRandom::resetInitialSeed() {
  // From the system's random source (seeded from the clock, or by the program's --seed option).
  return set_initialSeed(rangeBound(pm::toInt32(platform::System::random() * MODULUS)));
}

int32_t PmRandom::set_initialSeed(int32_t value) {
  initialSeed = rangeBound(value);
  internalSeed = initialSeed;
  return initialSeed;
}

int32_t PmRandom::get_currentSeed() const { return pm::toInt32(internalSeed); }

int32_t PmRandom::set_currentSeed(int32_t value) {
  internalSeed = rangeBound(value);
  return pm::toInt32(internalSeed);
}

// Keeps seeds within 1..MODULUS - 1, since 0 or MODULUS would make generate return 0 from then on.
int32_t PmRandom::rangeBound(int32_t value) {
  if (value < 1) return 1;
  if (value > 2147483646) return 2147483646;
  return value;
}

double PmRandom::generate() {
  // The product stays near 1.04e14 at most, below 2^53, so the double holds it exactly and the
  // sequence has no rounding. Seed 1 steps to 48271.
  internalSeed = std::fmod(internalSeed * MULTIPLIER, static_cast<double>(MODULUS));
  return internalSeed;
}

int32_t PmRandom::int_(int32_t min, int32_t max, const std::vector<int32_t>* excludes) {
  // The default range returns the raw state, 1 to 2147483646, unscaled.
  if (min == 0 && max == PmMath::MAX_VALUE_INT && !excludes) return pm::toInt32(generate());
  // Uses no draw, so the generator does not advance for a one-value range.
  if (min == max) return min;
  if (min > max) std::swap(min, max);
  // Computed in double because the full int range would overflow 32 bits. The 1 makes max
  // reachable: for 1..6 a draw of 0.5 gives floor(1 + 6 * 0.5) = 4.
  double span = static_cast<double>(max) - static_cast<double>(min) + 1;
  if (!excludes) return pm::toInt32(std::floor(min + span * draw()));
  // Every value of the range excluded: no value can be drawn.
  if (static_cast<double>(excludes->size()) >= span) {
    // A set ignores duplicates, so excluding 1, 1, 2 from 1..3 still leaves 3 to be drawn. Without
    // this test, a fully excluded range would loop forever below.
    std::set<int32_t> inRange;
    for (int32_t e : *excludes)
      if (e >= min && e <= max) inRange.insert(e);
    if (static_cast<double>(inRange.size()) == span) return min;
  }
  for (;;) {
    int32_t v = pm::toInt32(std::floor(min + span * draw()));
    // Each rejected value costs one more draw.
    if (std::find(excludes->begin(), excludes->end(), v) == excludes->end()) return v;
  }
}

double PmRandom::float_(double min, double max, const std::vector<double>* excludes) {
  if (min == 0 && max == 1 && !excludes) return draw();
  if (min == max) return min;
  if (min > max) std::swap(min, max);
  if (!excludes) return min + draw() * (max - min);
  for (;;) {
    double v = min + draw() * (max - min);
    if (std::find(excludes->begin(), excludes->end(), v) == excludes->end()) return v;
  }
}

double PmRandom::floatNormal(double mean, double stdDev) {
  // The second value of a pair reuses the stored radius and sine without drawing, but applies the
  // mean and stdDev of this call.
  if (_hasFloatNormalSpare) {
    _hasFloatNormalSpare = false;
    return _floatNormalRand2 * (stdDev * _floatNormalRho) + mean;
  }
  _hasFloatNormalSpare = true;
  double theta = draw() * _twoPI;
  // 1 - draw() stays above 0, so the logarithm is finite.
  double rho = std::sqrt(-2 * std::log(1 - draw()));
  _floatNormalRho = rho;
  _floatNormalRand1 = std::cos(theta);
  _floatNormalRand2 = std::sin(theta);
  return (stdDev * rho) * _floatNormalRand1 + mean;
}

// The chance is a percentage: 0 never succeeds and 100 always does, as the draw lies strictly
// between them.
bool PmRandom::bool_(double chance) { return chance > float_(0, 100); }

int32_t PmRandom::sign(double chance) { return chance > float_(0, 100) ? 1 : -1; }

int32_t PmRandom::weightedPick(const std::vector<double>& weightsArray) {
  double total = 0;
  for (double w : weightsArray) total += w;
  double r = float_(0, total);
  for (size_t i = 0; i < weightsArray.size(); ++i) {
    // Walks the weights, using up r: for weights 1 and 3 with r = 2.5, the first leaves 1.5 and
    // index 1 is picked. The weights need not add up to 1.
    if (weightsArray[i] > r) return static_cast<int32_t>(i);
    r -= weightsArray[i];
  }
  // Reached for an empty list or when all weights are 0.
  return 0;
}

PmColor PmRandom::color(std::optional<PmColor> min, std::optional<PmColor> max, std::optional<int32_t> alpha,
                        bool greyScale) {
  int32_t red, green, blue, a;
  if (!min && !max) {
    red = int_(0, 255);
    green = int_(0, 255);
    blue = int_(0, 255);
    a = alpha ? *alpha : int_(0, 255);
  } else {
    int32_t rMin = min ? min->get_red() : 0, rMax = max ? max->get_red() : 255;
    int32_t gMin = min ? min->get_green() : 0, gMax = max ? max->get_green() : 255;
    int32_t bMin = min ? min->get_blue() : 0, bMax = max ? max->get_blue() : 255;
    int32_t aMin = min ? min->get_alpha() : 0, aMax = max ? max->get_alpha() : 255;
    red = int_(rMin, rMax);
    // Grey reuses red and skips two draws, so the green and blue limits have no effect and the
    // generator advances less.
    green = greyScale ? red : int_(gMin, gMax);
    blue = greyScale ? red : int_(bMin, bMax);
    a = alpha ? *alpha : int_(aMin, aMax);
  }
  return PmColor::fromRGB(red, green, blue, a);
}
