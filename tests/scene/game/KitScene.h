#pragma once
// The base of the menu-kit scenes: a state in one language that reads the translation table,
// selects the language and puts the shared background behind whatever the scene builds.
// KIT_SCENE(Base, language, Suffix) makes the same scene in another language.
#include <cstdint>

#include "game/glurbUI/GlurbBackground.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "pebblemint/PmState.h"

namespace scenes {

class KitScene : public PmState {
  PM_CLASS(KitScene)
 public:
  virtual int32_t language() const { return 0; }
  virtual void build() {}
  void create() override {
    PmState::create();
    LocalizationStrings::readLanguageData();
    LocalizationStrings::set_language(language());
    add(GlurbUI::getBackground());
    build();
  }
};

}  // namespace scenes

#define KIT_SCENE(Base, Lang, Suffix)                   \
  class Base##Suffix : public Base {                    \
    PM_CLASS(Base##Suffix)                              \
   public:                                              \
    int32_t language() const override { return Lang; }  \
  };                                                    \
  PM_CLASS_DEF(Base##Suffix, Base, "scenes." #Base #Suffix)
