/*
 * Lets players join by controller: every known input gets an icon in the cauldron, and the icons
 * that are ready stand in InputIcon::ReadyList, whose order becomes the player order. Each update
 * clears the shared InputIcon flags, lets the icons run, then reads the flags and the list to
 * decide on texts, music, leaving and starting. onStart() passes the ready inputs on to the
 * cursors and the input manager, then slides the screen away before switching. As the list and
 * flags are static, create() resets the list and config mode, and destroy() empties the list
 * again.
 */
#include "game/states/PlayerNumState.h"

#include <memory>

#include "game/GlurbInteractable.h"
#include "game/MenuMusic.h"
#include "game/PlayerCursors.h"
#include "game/UIAssetPaths.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbUI/GlurbBackground.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/networking/Networking.h"
#include "game/states/GameModeState.h"
#include "game/states/ScreenRoutes.h"
#include "pebblemint/PmG.h"
#include "pebblemint/input/keyboard/PmKeyList.h"
#include "pebblemint/input/keyboard/PmKeyboard.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"
#include "pebblemint/text/PmTextBorderStyle.h"
#include "pebblemint/tweens/PmTween.h"
#include "pebblemint/tweens/motion/LinearMotion.h"

PM_CLASS_DEF(PlayerNumState, PmState, "states.PlayerNumState")

namespace {

constexpr uint32_t kOutline = 0xFF4D1B51u;
constexpr uint32_t kPink = 0xFFF79DF8u;
constexpr uint32_t kMagenta = 0xFFD95DEAu;
constexpr double kPlayerNumSlideSpeed = 160;

pm::Ref<LocalizedText> outlinedText(double y, const std::string& key, uint32_t color) {
  auto text = GlurbUI::makeLocTextSmall(0, y, 320, key);
  text->set_alignment("center");
  text->set_textColor(color);
  text->setBorderStyle(PmTextBorderStyle::OUTLINE, kOutline, 1, 1);
  return text;
}

// Takes the key as a pointer to its PmKeyList getter, such as &PmKeyList::get_ENTER, and answers
// false when there is no keyboard.
bool keyJustPressed(bool (PmKeyList::*key)()) { return PmG::keys && (PmG::keys->justPressed.get()->*key)(); }

}  // namespace

void PlayerNumState::construct(int32_t maxSize) { PmState::construct(maxSize); }

void PlayerNumState::create() {
  PmState::create();
  GlurbInputManager::detectDevices = true;
  MenuMusic::start(1);

  add(GlurbUI::getBackground(GlurbBgAnimation::Scroll));
  cauldronBack = pm::make<PmSprite>(0, 100, pm::Dynamic(std::string(CAULDRON_BACK)));
  add(cauldronBack);
  becomeGlurb = pm::make<LocalizedSprite>(160, 88, "become_glurb.png", true, 221, 18);
  // At least one frame is assumed, so the animation's frame list is never empty.
  const int32_t frames = std::max<int32_t>(1, becomeGlurb->animation->get_frames());
  std::vector<int32_t> all;
  for (int32_t i = 0; i < frames; ++i) all.push_back(i);
  becomeGlurb->animation->add("bounce", all, 12, true);
  becomeGlurb->animation->play("bounce");
  add(becomeGlurb);
  // In the banner's place (it is hidden while the message shows), below the icons' names.
  configMessage = outlinedText(CONFIG_MESSAGE_Y, "Press any button on the controller you wish to use", 0xFFFF44CCu);
  configMessage->set_visible(false);
  add(configMessage);

  if (GlurbInputManager::onConnect && GlurbInputManager::onDisconnect) {
    GlurbInputManager::onConnect->add(pm::bind(this, &PlayerNumState::addInputIcon));
    GlurbInputManager::onDisconnect->add(pm::bind(this, &PlayerNumState::removeInputIcon));
    _listening = true;
    // The callback's own reference keeps this screen alive until the next switch, when the
    // listeners are dropped. destroy() drops them too; _listening makes whichever call comes
    // second do nothing.
    if (PmG::signals)
      PmG::signals->stateSwitched->addOnce(pm::Callback<void()>(
          [self = pm::Ref<PlayerNumState>(this)] { self->removeSignalListeners(); }));
  }

  // The order of adding is the drawing order: the icons go between the back and front of the
  // cauldron so they appear inside it, and their names go in a later group so the front does not
  // cover them.
  inputIcons = pm::make<PmTypedGroup>();
  add(inputIcons);
  cauldronFront = pm::make<PmTypedSpriteGroup>();
  cauldronFront->add(pm::make<PmSprite>(0, 0, pm::Dynamic(std::string(CAULDRON_FRONT))));
  cauldronFront->set_y(100);
  add(cauldronFront);
  iconLabels = pm::make<PmTypedGroup>();
  add(iconLabels);
  waitForEnter = outlinedText(130, "Press start when everyone is ready", kPink);
  add(waitForEnter);
  if (PmSprite* sprite = waitForEnter->getSprite())
    PmTween::color(sprite, 0.6, PmColor(kPink), PmColor(kMagenta), PmTweenOptions(nullptr, nullptr, PmTween::PINGPONG));
  // Two pixels clear of the bottom edge also in Japanese (whose text stands 3 pixels lower).
  explainControls = outlinedText(163, "Press BACKSPACE to switch controller presets.", kMagenta);
  add(explainControls);
  escapeIcon = pm::make<PmSprite>(2, 2);
  escapeIcon->loadGraphic(pm::Dynamic(UIAssetPaths::Escape_Key__png), true, 33, 21);
  add(escapeIcon);

  // Walks a copy of the list, so a change to the manager's inputs cannot disturb the loop.
  for (const auto& input : std::vector<pm::Ref<PlayerInputObject>>(GlurbInputManager::inputs)) addInputIcon(input);
  // Set only after the first icons are in, so that addInputIcon() marks just the later arrivals as
  // used.
  _shown = true;
  InputIcon::ReadyList.clear();
  InputIcon::ConfigMode = false;
}

void PlayerNumState::removeSignalListeners() {
  if (!_listening) return;
  _listening = false;
  if (GlurbInputManager::onConnect) GlurbInputManager::onConnect->remove(pm::bind(this, &PlayerNumState::addInputIcon));
  if (GlurbInputManager::onDisconnect)
    GlurbInputManager::onDisconnect->remove(pm::bind(this, &PlayerNumState::removeInputIcon));
}

void PlayerNumState::destroy() {
  // Holds the screen until the call ends, even if the clean-up releases the other references to
  // it.
  auto guard = pm::self(this);
  removeSignalListeners();
  InputIcon::ReadyList.clear();  // the order has been handed on; the icons go with the screen
  _bubbles.clear();
  _next = nullptr;
  PmState::destroy();
}

// Returns a separate list, so callers may remove icons from the group while walking it. Members
// that are not an InputIcon are left out.
std::vector<pm::Ref<InputIcon>> PlayerNumState::icons() const {
  std::vector<pm::Ref<InputIcon>> out;
  if (!inputIcons) return out;
  for (int32_t i = 0; i < inputIcons->length; ++i)
    if (auto icon = pm::dynamicRef<InputIcon>(inputIcons->memberAt(i))) out.push_back(icon);
  return out;
}

void PlayerNumState::addInputIcon(pm::Ref<PlayerInputObject> input) {
  if (!inputIcons || !input) return;
  auto icon = pm::make<InputIcon>(input, inputIcons->length);
  inputIcons->add(icon);
  icon->moveLabelTo(iconLabels.get());
  if (_shown) icon->markUsed();  // a pad plugged in now: its player is looking for its name
}

// Finds the icon by the identity of its input. If it was ready, it must leave the shared list as
// well, which is then regenerated for the players who remain.
void PlayerNumState::removeInputIcon(pm::Ref<PlayerInputObject> input) {
  if (!inputIcons) return;
  for (const auto& icon : icons()) {
    if (icon->getInput().get() != input.get()) continue;
    auto& ready = InputIcon::ReadyList;
    auto it = std::find(ready.begin(), ready.end(), icon);
    if (it != ready.end()) {
      ready.erase(it);
      InputIcon::regenReadyList();
    }
    inputIcons->remove(icon, true);
    // addInputIcon() moved the label into a group of its own, so removing the icon does not take
    // the name with it.
    if (iconLabels) iconLabels->remove(icon->_text, true);
    return;
  }
}

// Up to InputIcon::ROW icons all show their names. Beyond that only the most recently used one
// does, and none while every usedAt() is still 0.
void PlayerNumState::showNames() {
  const auto all = icons();
  const bool crowded = all.size() > static_cast<size_t>(InputIcon::ROW);
  InputIcon* last = nullptr;
  for (const auto& icon : all)
    if (icon->usedAt() > 0 && (!last || icon->usedAt() > last->usedAt())) last = icon.get();
  for (const auto& icon : all) icon->showName(!crowded || icon.get() == last);
}

// The burst animation does not loop, so it finishes, and update() uses that to remove the bubble.
void PlayerNumState::addBubble(const char* sheet, int size, int maxX, double y) {
  auto bubble = pm::make<PmSprite>();
  bubble->loadGraphic(pm::Dynamic(std::string(sheet)), true, size, size);
  bubble->animation->add("burst", {0, 1, 2, 3, 4, 5}, 15, false);
  bubble->animation->play("burst");
  bubble->setPosition(PmG::random->int_(3, maxX), y);
  cauldronFront->add(bubble);  // placed relative to the cauldron
  _bubbles.push_back(bubble);
}

void PlayerNumState::update(double elapsed) {
  auto guard = pm::self(this);
  // Cleared before the icons update and read after it, so both flags describe this frame only.
  InputIcon::AnyActive = false;
  InputIcon::ControllerEnter = false;
  PmState::update(elapsed);
  showNames();

  // Burst bubbles leave the cauldron; new ones rise now and then.
  for (auto it = _bubbles.begin(); it != _bubbles.end();) {
    if ((*it)->animation->get_finished()) {
      cauldronFront->remove(*it, true);
      (*it)->destroy();
      it = _bubbles.erase(it);
    } else {
      ++it;
    }
  }
  // The chance is per update: at 60 updates a second, about 3 small bubbles and 0.6 big ones. The
  // limits leave 3 pixels free at either side (width - 16 + 13 = width - 3), and both sizes reach
  // 4 pixels below the cauldron's top (-9 + 13 and -22 + 26).
  if (PmG::random->float_(0, 100) < 5) addBubble(BUBBLE_SMALL, 13, PmG::width - 16, -9);
  if (PmG::random->float_(0, 100) < 1) addBubble(BUBBLE_BIG, 26, PmG::width - 29, -22);

  const size_t ready = InputIcon::ReadyList.size();
  // The hint shows only while nobody is ready, as BACKSPACE is ignored from the first ready player
  // on.
  explainControls->set_visible(ready == 0);
  // Testing the text's visibility as well makes this act only when the count crosses two, so the
  // music level is not set again on every update.
  if (ready >= 2 && !waitForEnter->visible) {
    waitForEnter->set_visible(true);
    MenuMusic::setLevel(2);
  } else if (ready < 2 && waitForEnter->visible) {
    waitForEnter->set_visible(false);
    MenuMusic::setLevel(1);
  }

  if (ready == 0 && keyJustPressed(&PmKeyList::get_BACKSPACE)) {
    InputIcon::ConfigMode = !InputIcon::ConfigMode;
    configMessage->set_visible(InputIcon::ConfigMode);
    becomeGlurb->set_visible(!InputIcon::ConfigMode);
  }

  // Any activity refills the countdown; IDLE seconds without it lead back to the title, just as
  // ESCAPE does.
  if (InputIcon::AnyActive) {
    quitTimer = IDLE;
  } else {
    quitTimer -= elapsed;
    if (quitTimer <= 0) onBack();
  }

  if (keyJustPressed(&PmKeyList::get_ESCAPE)) {
    escapeIcon->animation->set_frameIndex(1);
    onBack();
  }

  if (ready >= 2 && (InputIcon::ControllerEnter || keyJustPressed(&PmKeyList::get_ENTER))) onStart();
}

void PlayerNumState::onStart() {
  auto guard = pm::self(this);
  for (const auto& icon : icons()) icon->onStart();

  // The three lists are filled in step, so one index means the same player in each. Cursors start
  // where the icons stand.
  GlurbInputManager::SourceList sources;
  PlayerCursors::InputList inputs;
  PlayerCursors::PointList positions;
  for (const auto& icon : InputIcon::ReadyList) {
    sources.push_back(PlayerInputSource::Local(icon->getInput()));
    inputs.push_back(icon->getInput());
    positions.push_back(pm::make<PmPoint>(icon->x, icon->y));
  }

  PlayerCursors::destroyCursors();
  // Local play gives each ready player a cursor; a networked game turns cursor mode off and makes
  // none.
  if (!GameModeState::transport().isNetworked()) {
    GlurbInteractable::setCursorMode(true);
    add(pm::make<PlayerCursors>(&inputs, PlayerCursors::ButtonList{}, nullptr, &positions));
  } else {
    GlurbInteractable::setCursorMode(false);
  }
  GlurbInputManager::set_activeInputs(std::make_shared<GlurbInputManager::SourceList>(sources));

  // Pressed again during the slide, a second screen replaces this one; the first is let go.
  pm::Ref<PmState> next = pm::make<GameModeState>();
  _next = next;

  const double bottom = PmG::height + 5;
  for (PmObject* item : std::initializer_list<PmObject*>{cauldronBack.get(), cauldronFront.get(),
                                                          explainControls.get(), waitForEnter.get()})
    PmTween::linearMotion(item, item->x, item->y, item->x, bottom, kPlayerNumSlideSpeed, false,
                          PmTweenOptions(PmEase::cubeIn));
  // All items move at 160 pixels per second, so the banner, which starts highest, travels longest.
  // On a 180 pixel screen it covers 185 - 88 = 97 pixels in about 0.6 s, against 85 pixels for the
  // cauldron. With its later start as well, it ends last, so the switch waits for everything to be
  // gone.
  PmTweenOptions last(PmEase::cubeIn, [next](PmTween*) { PmG::switchState(next); });
  last.startDelay = 0.05;
  PmTween::linearMotion(becomeGlurb.get(), becomeGlurb->x, becomeGlurb->y, becomeGlurb->x, bottom,
                        kPlayerNumSlideSpeed, false, last);
}

void PlayerNumState::onBack() { ScreenRoutes::goToTitle(); }
