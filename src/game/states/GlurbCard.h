#pragma once
// GlurbCard: the info card of one glurb, opened over the character select with the swap button:
// the glurb's name (fitted between the frame and the picture panel: FittedText), its animated
// sprite (it dances once, then idles and now and then dances again), its attack type and a row of
// stars each for its cooldown and its range. The card stands 50 pixels left of and 45 above the
// point it is opened at, kept inside the screen.
//
// While open it takes the menu input: in cursor mode only the input that opened it drives it (and
// cursor mode is turned back on when it closes); otherwise the current widget is saved and given
// back. Jump, attack or swap closes the card; start does nothing. The card never leaves the screen
// without a way out: when the opener is not known or its input goes (an unplugged pad), every local
// player's input drives it, and ESCAPE closes it too.
#include <cstdint>

#include "core/Ref.h"
#include "game/CharacterData.h"
#include "game/GlurbInteractable.h"
#include "game/glurbUI/GlurbUI9SliceSprite.h"
#include "game/glurbUI/FittedText.h"
#include "game/glurbUI/GlurbWindow.h"
#include "game/glurbUI/LocalizedText.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/PmSubState.h"

class GlurbCard : public PmSubState {
  PM_CLASS(GlurbCard)
 public:
  static constexpr const char* STAR = "assets/ui/Character Select/small_star.png";
  static constexpr const char* PANEL = "assets/ui/Character Select/card_window_9slice.png";
  static constexpr uint32_t TEXT_COLOR = 0xFFFF007F;
  static constexpr int32_t WIDTH = 100;
  static constexpr int32_t HEIGHT = 142;
  // The card's frame: its outline, its yellow band and its inner line (6 pixels), which the texts
  // keep clear of; the rows' labels start a column inside it.
  static constexpr int32_t FRAME_RIM = 6;
  static constexpr int32_t LABEL_X = FRAME_RIM + 1;
  // The name's line (the large face's y: an accented capital's accent on the frame's first free
  // row) and the top of the picture panel under it (lower under a name on two lines).
  static constexpr int32_t NAME_Y = 6;
  static constexpr int32_t PANEL_Y = 24;
  // The screen title's span (x from TITLE_LEFT to TITLE_RIGHT, down to TITLE_BOTTOM) the card keeps
  // clear of.
  static constexpr int32_t TITLE_LEFT = 104;
  static constexpr int32_t TITLE_RIGHT = 216;
  static constexpr int32_t TITLE_BOTTOM = 24;
  // The texts' shadow: dark enough that the pink letters stand out from the cream card.
  static constexpr uint32_t SHADOW_COLOR = 0x66000000;

  pm::Ref<GlurbWindow> cardBack;
  pm::Ref<FittedText> charName;
  pm::Ref<LocalizedText> charAttackType;
  pm::Ref<LocalizedText> charCooldown;
  pm::Ref<LocalizedText> charRange;
  pm::Ref<GlurbUI9SliceSprite> charWindow;
  pm::Ref<PmSprite> characterSprite;
  bool useCursors = false;
  // The widget that takes the menu input while the card is open (jump, attack, swap close it).
  pm::Ref<GlurbInteractable> closer;
  // The card's top-left corner.
  int32_t cardX = 0;
  int32_t cardY = 0;

  void construct(const pm::Ref<CharacterData>& charData = nullptr, double x = 0, double y = 0);
  // In cursor mode without an input to listen to (none opened it, or it went): every local player's.
  static void listenToEveryone();
  void update(double elapsed) override;
  void destroy() override;

  void generateStars(int32_t count, double x, double y);
  // Gives the input back and closes the card.
  void closeCard();
};
