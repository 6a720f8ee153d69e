#pragma once
// PmRandom: the engine's seeded generator, the multiplicative congruential generator with
// multiplier 48271 modulo 2147483647. A run of draws is fully determined by the seed and the
// order of the draws. `int_`, `float_` and `bool_` are the draws named int, float and bool.
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/Object.h"
#include "pebblemint/math/PmMath.h"
#include "pebblemint/util/PmColor.h"

class PmRandom : public pm::Object {
  PM_CLASS(PmRandom)
 public:
  static constexpr double MULTIPLIER = 48271.0;
  static constexpr int32_t MODULUS = PmMath::MAX_VALUE_INT;
  // Scratch list of the weights of the index range the last getObject picked from.
  static std::vector<double> _arrayFloatHelper;

  int32_t initialSeed = 1;
  bool _hasFloatNormalSpare = false;
  double _floatNormalRand1 = 0;
  double _floatNormalRand2 = 0;
  double _twoPI = M_PI * 2;
  double _floatNormalRho = 0;
  double internalSeed = 1;

  // With a seed the generator starts there; without one it takes a seed from the system's
  // general random source.
  void construct(std::optional<int32_t> initialSeed = std::nullopt);

  int32_t resetInitialSeed();
  int32_t set_initialSeed(int32_t value);
  int32_t get_initialSeed() const { return initialSeed; }
  int32_t get_currentSeed() const;
  int32_t set_currentSeed(int32_t value);
  static int32_t rangeBound(int32_t value);
  double generate();

  int32_t int_(int32_t min = 0, int32_t max = PmMath::MAX_VALUE_INT, const std::vector<int32_t>* excludes = nullptr);
  double float_(double min = 0, double max = 1, const std::vector<double>* excludes = nullptr);
  double floatNormal(double mean = 0, double stdDev = 1);
  bool bool_(double chance = 50);
  int32_t sign(double chance = 50);
  int32_t weightedPick(const std::vector<double>& weightsArray);

  // An element of `objects` picked over the index range (uniformly without weights); T{} (null)
  // for an empty array.
  template <class T>
  T getObject(const std::vector<T>& objects, const std::vector<double>* weightsArray = nullptr,
              int32_t startIndex = 0, std::optional<int32_t> endIndex = std::nullopt) {
    if (objects.empty()) return T{};
    std::vector<double> ones;
    if (!weightsArray) {
      ones.assign(objects.size(), 1.0);
      weightsArray = &ones;
    }
    double last = static_cast<double>(objects.size()) - 1;
    int32_t end = endIndex ? *endIndex : static_cast<int32_t>(objects.size()) - 1;
    int32_t start = pm_toInt(PmMath::bound(startIndex, 0.0, last));
    end = pm_toInt(PmMath::bound(end, 0.0, last));
    if (end < start) std::swap(start, end);
    int32_t lastWeight = static_cast<int32_t>(weightsArray->size()) - 1;
    if (end > lastWeight) end = lastWeight;
    _arrayFloatHelper.clear();
    for (int32_t i = start; i <= end; ++i)
      _arrayFloatHelper.push_back(i < static_cast<int32_t>(weightsArray->size()) ? (*weightsArray)[static_cast<size_t>(i)] : 0.0);
    return objects[static_cast<size_t>(start + weightedPick(_arrayFloatHelper))];
  }

  // Forward Fisher-Yates shuffle in place: n - 1 draws for n >= 2 elements.
  template <class T>
  void shuffle(std::vector<T>& objects) {
    if (objects.size() < 2) return;
    int32_t last = static_cast<int32_t>(objects.size()) - 1;
    for (int32_t i = 0; i < last; ++i) {
      int32_t j = int_(i, last);
      std::swap(objects[static_cast<size_t>(i)], objects[static_cast<size_t>(j)]);
    }
  }

  PmColor color(std::optional<PmColor> min = std::nullopt, std::optional<PmColor> max = std::nullopt,
                std::optional<int32_t> alpha = std::nullopt, bool greyScale = false);

 private:
  static int32_t pm_toInt(double v);
  double draw() { return generate() / MODULUS; }
};
