#pragma once
// ModeOptionPage: the gameplay options of one game mode: stock or time (with the stock count and
// the time limit), the draft row in the modes where players pick glurbs or the glurb subset in the
// others, and the gravity, friction and speed factors. Every change goes into the mode's stored
// options record at once (the options screen writes the file when it is left). Moving sideways on
// the page's title turns to the previous or next mode's page (the pages form a ring).
//
// Steps: stock wraps within 0..99 (0 reads "Every Glurb"); time moves by 30 s within 30..900;
// factors by 0.5 within 0.5..5 (shown as percentages); the bounds are tested on the present value.
#include <cstdint>
#include <string>

#include "core/Ref.h"
#include "pebblemint/PmCamera.h"
#include "game/enums/GameMode.h"
#include "pebblemint/group/PmTypedSpriteGroup.h"
#include "game/GlurbInteractable.h"
#include "game/GlurbOptions.h"
#include "game/states/optionMenu/OptionRow.h"
#include "game/states/optionMenu/SplitOptionRow.h"


class ModeOptionPage : public PmTypedSpriteGroup {
  PM_CLASS(ModeOptionPage)
 public:
  static constexpr double TURN_TIME = 0.5;
  // The mode plate behind the page's title (the options screen's mode label, 15 rows from 17
  // above the page), in which the title's letters are centred.
  static constexpr int32_t PLATE_TOP = -17;
  static constexpr int32_t PLATE_HEIGHT = 15;

  pm::Ref<GlurbInteractable> header;
  // The neighbouring mode pages (owned by the options screen).
  ModeOptionPage* leftPage = nullptr;
  ModeOptionPage* rightPage = nullptr;
  pm::Ref<SplitOptionRow> _stockTimeRow;
  pm::Ref<OptionRow> _draftSetRow;
  pm::Ref<OptionRow> _gravityRow;
  pm::Ref<OptionRow> _frictionRow;
  pm::Ref<OptionRow> _speedRow;
  pm::Ref<GlurbOptions> _options;
  GameMode _mode = GameMode::Elimination;

  // The options window's inside (its frame's rim of 5 pixels left out), to which a turning page is
  // cut: the page leaving and the page coming in show only there.
  static constexpr int32_t CLIP_X = 12;
  static constexpr int32_t CLIP_Y = 20;
  static constexpr int32_t CLIP_WIDTH = 300;
  static constexpr int32_t CLIP_HEIGHT = 150;
  // Where a page rests (the others rest invisible).
  static constexpr double REST_X = 11;

  void construct(GameMode mode = GameMode::Elimination);
  void update(double elapsed) override;
  void destroy() override;

  // The value texts.
  static std::string stockText(int32_t stock);
  static std::string timeText(int32_t seconds);
  static std::string factorText(double factor);
  static std::string subsetText(const GlurbSubset& subset);
  // The mode's name as a translation key, and whether players pick their glurbs in it.
  static std::string modeName(GameMode mode);
  static bool isPickMode(GameMode mode);

 private:
  // The camera that shows the page while it turns: the window's inside only; made at the page's
  // first turn, hidden while the page rests.
  pm::Ref<PmCamera> _clip;
  void turnTo(ModeOptionPage* page, double outX, double inX);
  void clipToWindow(bool on);
};
