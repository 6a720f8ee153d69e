#pragma once
// One entry of the engine's debug text: a label and any value. Pairs come from their shared pool
// (weak) and go back to it in PmStringUtil::getDebugString.
#include <string>

#include "core/Dynamic.h"
#include "core/Object.h"
#include "pebblemint/util/IPmDestroyable.h"
#include "pebblemint/util/PmPool.h"

class LabelValuePair : public pm::Object, public IPmDestroyable {
  PM_CLASS(LabelValuePair)
 public:
  // Empty label stands for the null label.
  std::string label;
  pm::Dynamic value;

  static PmPool<LabelValuePair>& _pool();
  static LabelValuePair* weak(const std::string& label, const pm::Dynamic& value);

  LabelValuePair* create(const std::string& label, const pm::Dynamic& value);
  void put();
  void destroy() override;
};
