#pragma once
// PmTimerManager: advances all of its timers once per update step, then calls their completion
// functions in list order. It empties itself at every state switch.
#include <functional>
#include <vector>

#include "pebblemint/PmBasic.h"

class PmTimer;

class PmTimerManager : public PmBasic {
  PM_CLASS(PmTimerManager)
 public:
  std::vector<pm::Ref<PmTimer>> _timers;

  void construct();

  void destroy() override;
  void update(double elapsed) override;
  void add(PmTimer* timer);
  void remove(PmTimer* timer);
  void completeAll();
  void clear();
  void forEach(const std::function<void(PmTimer*)>& function);

 private:
  bool _destroyed = false;
};
