#include "game/states/GlurbCard.h"

#include <algorithm>
#include <cmath>

#include "core/Numbers.h"
#include "game/GlurbInteractable.h"
#include "game/GlurbUtil.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbUI/FittedText.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "pebblemint/PmG.h"
#include "pebblemint/input/PmInput.h"
#include "pebblemint/input/keyboard/PmKey.h"
#include "pebblemint/input/keyboard/PmKeyboard.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/system/PmBGSprite.h"

PM_CLASS_DEF(GlurbCard, PmSubState, "states.GlurbCard")

namespace {

void styleRow(LocalizedText& text) {
  text.set_color(PmColor(GlurbCard::TEXT_COLOR));
  text.setBorderStyle(PmTextBorderStyle::SHADOW, GlurbCard::SHADOW_COLOR, 1, 1);
}

}  // namespace

void GlurbCard::construct(const pm::Ref<CharacterData>& charData, double x, double y) {
  useCursors = false;
  PmSubState::construct();
  if (GlurbInteractable::CursorMode) {
    useCursors = true;
    GlurbInteractable::setCursorMode(false);
    GlurbInteractable::setInput(GlurbInteractable::ActiveInput);
    if (!GlurbInteractable::ActiveInput) listenToEveryone();
  } else {
    GlurbInteractable::push();
  }
  GlurbInteractable::Action close = [this] { closeCard(); };  // the card outlives its widget
  closer = pm::make<GlurbInteractable>(close, close, close, nullptr);
  add(closer);
  closer->select();

  cardX = pm::toInt32(std::max(0.0, std::min(x - 50, static_cast<double>(PmG::width - WIDTH))));
  cardY = pm::toInt32(std::max(0.0, std::min(y - 45, static_cast<double>(PmG::height - HEIGHT))));
  // The select screens' title stands centred at the top: a card that would cover it goes down
  // below it (over the player panels' top, which it hides only while it is open).
  if (cardX < TITLE_RIGHT && cardX + WIDTH > TITLE_LEFT) cardY = std::max(cardY, TITLE_BOTTOM);
  const double cx = cardX, cy = cardY;
  cardBack = pm::make<GlurbWindow>(cardX, cardY, WIDTH, HEIGHT, GlurbWindowStyle::YellowFlat);
  add(cardBack);
  if (!charData) return;

  // The name inside the frame and above the picture panel: in the large face where it fits, else
  // in the small one, on two lines where one is too short (the panel then starts lower).
  charName = pm::make<FittedText>(cx + FRAME_RIM, cy + NAME_Y, WIDTH - 2 * FRAME_RIM, FRAME_RIM - NAME_Y,
                                  PANEL_Y - FRAME_RIM, LocalizationStrings::getTranslation(charData->name));
  charName->setStyle(TEXT_COLOR, PmTextBorderStyle::SHADOW, SHADOW_COLOR);
  add(charName);

  // The picture panel ends above the attack row; it starts under the name (lower, and shorter,
  // under a name on two lines).
  const int32_t panelTop = std::max(PANEL_Y, NAME_Y + charName->bottom());
  charWindow = pm::make<GlurbUI9SliceSprite>(cx + 5, cy + panelTop, PANEL,
                                             platform::Rectangle(0, 0, 90, PANEL_Y + 40 - panelTop),
                                             std::vector<int32_t>{3, 3, 4, 14});
  add(charWindow);

  characterSprite = pm::make<PmSprite>();
  characterSprite->loadGraphic(pm::Dynamic(charData->spriteSheetName), true, charData->spriteWidth,
                               charData->spriteHeight);
  characterSprite->animation->add("idle", charData->standAnim.value_or(std::vector<int32_t>{}),
                                  charData->standAnimSpeed, true);
  characterSprite->animation->add("dance", charData->danceAnim.value_or(std::vector<int32_t>{}),
                                  charData->danceAnimSpeed, false);
  PmSprite* sprite = characterSprite.get();
  characterSprite->animation->finishCallback = [sprite](const PmAnimationController::Name&) {
    sprite->animation->play(std::string("idle"));
  };
  characterSprite->animation->play(std::string("dance"));
  characterSprite->setPosition(cx + 50 - charData->spriteWidth / 2.0, cy + 44 - charData->spriteHeight / 2.0);
  add(characterSprite);

  const std::string sep = LocalizationStrings::getTranslation("COLON_SPACE");
  charAttackType =
      GlurbUI::makeLocTextSmall(cx + LABEL_X, cy + 64, 0, LocalizationStrings::getTranslation("Attack") + sep, true);
  styleRow(*charAttackType);
  add(charAttackType);
  // One pixel lower than the row's place: an accented capital (Área) clears the label's descenders;
  // the rows under it a pixel lower again, so that the tall Japanese rows keep a row between them
  // ("とびどうぐ" over "クールダウン：").
  auto attackType = GlurbUI::makeLocTextSmall(cx + LABEL_X + 5, cy + 77, 0, charData->attackType);
  styleRow(*attackType);
  add(attackType);
  charCooldown =
      GlurbUI::makeLocTextSmall(cx + LABEL_X, cy + 90, 0, LocalizationStrings::getTranslation("Cooldown") + sep, true);
  styleRow(*charCooldown);
  add(charCooldown);
  generateStars(charData->cooldown, cx + 5, cy + 105);
  charRange = GlurbUI::makeLocTextSmall(cx + LABEL_X, cy + 111, 0, LocalizationStrings::getTranslation("Range") + sep, true);
  styleRow(*charRange);
  add(charRange);
  generateStars(charData->range, cx + 5, cy + 126);
}

void GlurbCard::generateStars(int32_t count, double x, double y) {
  for (int32_t i = 0; i < count; ++i) {
    auto star = pm::make<PmSprite>(x + 4 + 8 * i, y, pm::Dynamic(std::string(STAR)));
    star->set_color(PmColor(TEXT_COLOR));
    add(star);
  }
}

void GlurbCard::listenToEveryone() {
  GlurbInteractable::InputList everyone;
  if (auto sources = GlurbInputManager::get_activeInputs()) everyone = GlurbUtil::getLocalInputs(*sources);
  if (everyone.empty()) everyone = GlurbInputManager::inputs;
  GlurbInteractable::setInputs(everyone);
}

void GlurbCard::update(double elapsed) {
  auto guard = pm::self(this);
  if (PmG::keys && PmG::keys->checkStatus(PmKey::ESCAPE, PmInput::JUST_PRESSED)) {
    closeCard();
    return;
  }
  // The opener's input went (its pad was unplugged): the others can close the card.
  if (useCursors && (!GlurbInteractable::_inputs || GlurbInteractable::_inputs->empty())) listenToEveryone();
  // The card is opened from the screen's cursor pass, which goes on in that step over the other
  // cursors (selecting and deselecting buttons) after cursor mode is off: while the card is open,
  // its closer is the current widget.
  if (closer && GlurbInteractable::_selected != closer) closer->select();
  PmSubState::update(elapsed);
  if (!characterSprite || !characterSprite->animation) return;
  auto name = characterSprite->animation->get_name();
  if (name && *name == "idle" && PmG::random->float_() < 0.01)
    characterSprite->animation->play(std::string("dance"));
}

void GlurbCard::closeCard() {
  auto guard = pm::self(this);
  if (useCursors) {
    GlurbInteractable::setInput(nullptr);
    GlurbInteractable::setCursorMode(true);
  } else {
    GlurbInteractable::pop();
  }
  close();
}

void GlurbCard::destroy() {
  if (characterSprite && characterSprite->animation) characterSprite->animation->finishCallback = nullptr;
  cardBack = nullptr;
  charName = nullptr;
  charAttackType = charCooldown = charRange = nullptr;
  charWindow = nullptr;
  characterSprite = nullptr;
  closer = nullptr;
  PmSubState::destroy();
}
