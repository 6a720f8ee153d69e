#pragma once
// KeyMapping: one keyboard key, named as the engine's key-name table names it ("SPACE", "Z",
// "PERIOD"; any letter case). The name is resolved at every query; a name the table lacks (and
// "ANY") never fires.
#include "game/glurbInput/ActionMapping.h"

class KeyMapping : public ActionMapping {
  PM_CLASS(KeyMapping)
 public:
  std::string key;

  void construct(const std::string& key = "");
  bool justPressed() override;
  bool pressed() override;
  bool justReleased() override;
  void setPad(const pm::Ref<pm::Object>&) override {}
  void setPadID(int) override {}
  pm::Ref<ActionMapping> clone() override;
  std::string getType() override { return "key"; }
  std::string toString() override { return key; }
  bool equal(ActionMapping* other) override;

 private:
  bool check(int status);
};
