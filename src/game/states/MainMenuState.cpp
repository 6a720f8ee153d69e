/*
 * Runs the main menu from one screen object: create() builds all three button pages at once, parks
 * two of them below the view, and either starts the intro or jumps straight to its end state. The
 * intro is a chain in which each step starts the next: the first camera tween ends in
 * glurbBubbles(), its timer in finishScroll(), and the second camera tween in landed(), which
 * selects the Start button. Until then the selection rests on _skipWidget. Afterwards the button
 * callbacks either trade pages through slidePages() or ask PmG for another state.
 */
#include "game/states/MainMenuState.h"

#include "game/GlurbInteractable.h"

#include <cmath>
#include <string>

#include "core/Trace.h"
#include "game/CharacterData.h"
#include "game/CharacterDataMap.h"
#include "game/GlurbSound.h"
#include "game/MenuMusic.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbInput/PlayerInputSource.h"
#include "game/states/ScreenRoutes.h"
#include "game/states/TitleState.h"
#include "game/states/optionMenu/OptionState.h"
#include "game/substates/TutorialState.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/input/PmInput.h"
#include "pebblemint/input/keyboard/PmKey.h"
#include "pebblemint/input/keyboard/PmKeyboard.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/tweens/PmEase.h"
#include "pebblemint/tweens/PmTween.h"
#include "pebblemint/tweens/motion/LinearMotion.h"
#include "platform/app/Lib.h"
#include "platform/display/Stage.h"

PM_CLASS_DEF(MainMenuState, PmState, "states.MainMenuState")

namespace {

constexpr double kRadius = 35;
// Cells are 35 / sqrt(2), about 24.75 pixels, wide, so 13 columns span 321.7 pixels and 8 rows
// span 198. A point at x = 320 falls in column 12 and one at y = 180 in row 7, the last of each.
constexpr int32_t kColumns = 13;
constexpr int32_t kRows = 8;

// A plain function, so the camera tweens can take its address as their setter. Without a camera it
// does nothing, and scrollY() then reads 0.
void setScroll(double y) {
  if (PmG::camera) PmG::camera->scroll->y = y;
}
double scrollY() { return PmG::camera ? PmG::camera->scroll->y : 0; }

struct BubbleLook {
  const char* path;
  int32_t frame;
};
// Chooses by the glurb's width: 20 gets the 17 pixel frame, 21 the 23 pixel one, and 36 or more
// the 38 pixel one.
BubbleLook bubbleFor(int32_t spriteWidth) {
  if (spriteWidth < 21) return {"assets/misc/bubble_small.png", 17};
  if (spriteWidth < 36) return {"assets/misc/bubble_medium.png", 23};
  return {"assets/misc/bubble_large.png", 38};
}

}  // namespace

void MainMenuState::construct(std::optional<bool> skipIntro) {
  PmState::construct();
  _skipIntro = skipIntro.value_or(false);
}

double MainMenuState::titleRestY() { return TitleState::logoForLanguage().restY; }

// `y` is both input and output: the button is placed at it, then it moves down by BUTTON_SPACING
// for the next call. Four calls from 598 give 598, 618, 638 and 658.
pm::Ref<MainMenuButton> MainMenuState::makeButton(double& y, const char* key, uint32_t tint,
                                                  GlurbInteractable::Action press, GlurbInteractable::Action back) {
  auto button = pm::make<MainMenuButton>(BUTTON_X, y, BUTTON_WIDTH, std::string(key), tint, press, back);
  y += BUTTON_SPACING;
  add(button);
  return button;
}

void MainMenuState::create() {
  PmState::create();
  // Lets every known input navigate again, since onOnline() narrows navigation to a single player
  // and that setting is shared by all interactables.
  GlurbInteractable::setInputs(GlurbInputManager::inputs);

  _bg = pm::make<PmSprite>(0, 0, pm::Dynamic(std::string(BACKGROUND)));
  add(_bg);
  if (!_skipIntro) {
    _notice = pm::make<PmSprite>(170, 140, pm::Dynamic(std::string(TitleState::NOTICE)));
    add(_notice);
  }

  const TitleState::Logo logo = TitleState::logoForLanguage();
  _title = pm::make<JigglySprite>(logo.x, logo.y);
  TitleState::loadLogo(*_title);
  // At factor 0.75 the logo moves up more slowly than the camera descends: a scroll of 250 shifts
  // it by 187.5 pixels.
  _title->scrollFactor->y = TITLE_SCROLL_FACTOR;
  add(_title);

  double y = FIRST_BUTTON_Y;
  _startButton = makeButton(y, "Start", 0x68B056, pm::bind(this, &MainMenuState::onStart), nullptr);
  _optionsButton = makeButton(y, "Options", 0x6E6D6E, pm::bind(this, &MainMenuState::onOptions), nullptr);
  _extrasButton = makeButton(y, "Bonus", 0xEEE600, pm::bind(this, &MainMenuState::onExtras), nullptr);
  _quitButton = makeButton(y, "Quit", 0xFF3535, pm::bind(this, &MainMenuState::onQuit), nullptr);
  _mainButtons = {_startButton, _optionsButton, _extrasButton, _quitButton};

  // Each page starts again at the same height, so the three pages occupy the same place; the two
  // lower pages must be slid out at once or they would cover the top one.
  y = FIRST_BUTTON_Y;
  const auto startBack = pm::bind(this, &MainMenuState::onStartBack);
  _localStart = makeButton(y, "Local", 0x68B056, pm::bind(this, &MainMenuState::onLocal), startBack);
  _onlineStart = makeButton(y, "Online", 0xAA9BFF, pm::bind(this, &MainMenuState::onOnline), startBack);
  // Placed from the width the button has after fitting its label, so the badge stays at the right
  // end when a translation widens the bar. At the plain width of 95 its x is 90.
  _beta = pm::make<PmSprite>(_onlineStart->_width - 5, -2, pm::Dynamic(std::string(BETA)));
  // The badge drifts 1.25 pixels up and down, a whole cycle every 2 seconds.
  PmSprite* badge = _beta.get();
  PmTween::num(-5, 5, 1, PmTweenOptions(nullptr, nullptr, PmTween::PINGPONG),
               [badge](double v) { badge->velocity->y = v; });
  _onlineStart->add(_beta);
  _backStart = makeButton(y, "Back", 0xFF3535, startBack, startBack);
  _startModeButtons = {_localStart, _onlineStart, _backStart};
  for (auto& b : _startModeButtons) b->slideOut(0);

  y = FIRST_BUTTON_Y;
  const auto extrasBack = pm::bind(this, &MainMenuState::onExtrasBack);
  _creditsExtra = makeButton(y, "Credits", 0x6E6D6E, pm::bind(this, &MainMenuState::onCredits), extrasBack);
  _tutorialExtra = makeButton(y, "Tutorial", 0x68B056, pm::bind(this, &MainMenuState::onTutorial), extrasBack);
  _backExtra = makeButton(y, "Back", 0xFF3535, extrasBack, extrasBack);
  _extraButtons = {_creditsExtra, _tutorialExtra, _backExtra};
  for (auto& b : _extraButtons) b->slideOut(0);

  linkRing(_mainButtons);
  linkRing(_startModeButtons);
  linkRing(_extraButtons);

  if (!_skipIntro) {
    PmTween::num(scrollY(), MIDDLE_SCROLL, DESCENT_TIME,
                 PmTweenOptions(PmEase::quadIn, pm::bind(this, &MainMenuState::glurbBubbles)), &setScroll);
    const auto skip = pm::bind(this, &MainMenuState::skipIntro);
    // The second callback, for attack, is left empty, so attack does not skip the intro.
    _skipWidget = pm::make<GlurbInteractable>(skip, nullptr, skip, skip);
    add(_skipWidget);
    _skipWidget->select();
  } else {
    // Sets by hand what finishScroll() and its tweens would have reached: the logo at rest, no
    // longer tied to the scroll, and the camera at the menu. The shine and wobble timers stay null
    // on this path.
    _title->set_y(titleRestY());
    _title->scrollFactor->y = 0;
    setScroll(MENU_SCROLL);
    _startButton->select();
    if (MenuMusic::active) {
      MenuMusic::stop();
      GlurbSound::playMusic(TitleState::MUSIC, 1, true);
    }
  }
}

// Links neighbours both ways, then joins the ends. The page must not be empty, because front() and
// back() are read without a check; a page of one button would link to itself.
void MainMenuState::linkRing(const std::vector<pm::Ref<MainMenuButton>>& page) {
  for (size_t i = 0; i + 1 < page.size(); ++i) {
    page[i]->down = page[i + 1];
    page[i + 1]->up = page[i];
  }
  page.front()->up = page.back();
  page.back()->down = page.front();
}

void MainMenuState::skipIntro() { PmG::switchState(pm::make<MainMenuState>(true)); }

void MainMenuState::update(double elapsed) {
  TitleState::countMenuTime(elapsed);
  if (PmG::keys && PmG::keys->checkStatus(PmKey::ESCAPE, PmInput::JUST_PRESSED)) PmG::switchState(ScreenRoutes::title());
  PmState::update(elapsed);
}

// Grows the set from a random seed point: the newest active point tries up to 30 darts around
// itself, and one that fits becomes the next active point. It ends because each accepted point
// fills an empty cell, so there are at most 13 * 8 = 104 of them, and each failed round retires
// one.
std::vector<MainMenuState::Point> MainMenuState::scatterPoints(PmRandom& random) {
  const double cell = kRadius / std::sqrt(2.0);
  std::vector<int32_t> grid(kColumns * kRows, -1);
  std::vector<Point> points;
  std::vector<int32_t> active;
  auto cellOf = [cell](const Point& p) {
    return std::pair<int32_t, int32_t>(static_cast<int32_t>(std::floor(p.x / cell)),
                                       static_cast<int32_t>(std::floor(p.y / cell)));
  };
  auto enter = [&](const Point& p) {
    auto [i, j] = cellOf(p);
    points.push_back(p);
    grid[static_cast<size_t>(j * kColumns + i)] = static_cast<int32_t>(points.size() - 1);
    active.push_back(static_cast<int32_t>(points.size() - 1));
  };
  auto near = [&](int32_t i, int32_t j, const Point& q) {
    const int32_t k = grid[static_cast<size_t>(j * kColumns + i)];
    if (k < 0) return false;
    const Point& o = points[static_cast<size_t>(k)];
    return std::hypot(o.x - q.x, o.y - q.y) < kRadius;
  };
  auto fits = [&](const Point& q) {
    auto [i, j] = cellOf(q);
    // A cell's diagonal is 35, the radius itself, so an occupied cell has no room for a second
    // point and no distance needs measuring.
    if (grid[static_cast<size_t>(j * kColumns + i)] >= 0) return false;
    if (i > 0 && near(i - 1, j, q)) return false;
    if (j > 0 && near(i, j - 1, q)) return false;
    if (i < kColumns - 1 && near(i + 1, j, q)) return false;
    if (j < kRows - 1 && near(i, j + 1, q)) return false;
    return true;
  };

  Point seed;
  seed.x = random.int_(0, 320);
  seed.y = random.int_(0, 180);
  enter(seed);
  const std::vector<double> excludeOne{1.0};
  while (!active.empty()) {
    // Copied rather than referenced, because enter() appends to `points` and may move its storage.
    const Point p = points[static_cast<size_t>(active.back())];
    bool found = false;
    for (int attempt = 0; attempt < 30 && !found; ++attempt) {
      const double u = random.float_(0, 1, &excludeOne);
      const double v = random.float_(0, 1, &excludeOne);
      // The distance runs from 35 at u = 0 through 70 at u = 0.25 to just under 105, as the draw
      // leaves out 1.
      const double d = kRadius + 2 * kRadius * std::sqrt(u);
      const double a = 2 * M_PI * v;
      Point q{p.x + d * std::cos(a), p.y + d * std::sin(a)};
      // Keeps the point on the screen and its cell inside the grid: x = 300 gives column 12 and y
      // = 175 row 7. Clamping can pull a dart closer than the radius to its origin, so fits() has
      // to come after it.
      q.x = std::min(std::max(q.x, 5.0), 300.0);
      q.y = std::min(std::max(q.y, 5.0), 175.0);
      if (fits(q)) {
        enter(q);
        found = true;
      }
    }
    // Nothing was entered in a failed round, so the last active index is still that of `p`.
    if (!found) active.pop_back();
  }
  // The points come out in the order of the walk and are handed out in roster order; shuffling
  // keeps roster neighbours from rising side by side as a rule.
  random.shuffle(points);
  return points;
}

// Gives each roster entry one scattered point, taken from the back of the list. When the points
// run out first, the remaining glurbs are left out of the intro.
void MainMenuState::glurbBubbles(PmTween*) {
  // A set seed repeats the scattering only; the rise times in riseGlurb() come from PmG::random.
  auto random = bubbleSeed ? pm::make<PmRandom>(*bubbleSeed) : pm::make<PmRandom>();
  std::vector<Point> points = scatterPoints(*random);
  CharacterDataMap* roster = CharacterDataMap::get_Instance();
  for (const auto& entry : roster->array) {
    if (points.empty()) {
      PM_TRACE("OOP");
      break;
    }
    const Point p = points.back();
    points.pop_back();
    riseGlurb(p, *entry);
  }
  // The wait of 3.25 s is shorter than any rise (3.5 to 4.5 s), so the camera moves on while
  // glurbs are still in view.
  auto timer = pm::make<PmTimer>();
  timer->start(BUBBLES_TIME, pm::bind(this, &MainMenuState::finishScroll), 1);
}

void MainMenuState::riseGlurb(const Point& p, const CharacterData& entry) {
  // Starts 185 pixels below its point, under the 180 pixel screen even for y = 0, and ends 220
  // above it: a point at y = 175 rises from 360 to -45.
  auto glurb = pm::make<PmSprite>(p.x, p.y + 185);
  glurb->loadGraphic(pm::Dynamic(entry.spriteSheetName), true, entry.spriteWidth, entry.spriteHeight);
  // The points are screen positions, so neither sprite may follow the camera, which starts moving
  // again during the rise.
  glurb->scrollFactor->set(0, 0);
  glurb->animation->add("freefall", entry.freefallAnim.value_or(std::vector<int32_t>{0}), entry.freefallAnimSpeed,
                        true);
  glurb->animation->play(std::string("freefall"));
  add(glurb);

  const BubbleLook look = bubbleFor(entry.spriteWidth);
  auto bubble = pm::make<PmSprite>();
  bubble->loadGraphic(pm::Dynamic(std::string(look.path)), true, look.frame, look.frame);
  bubble->scrollFactor->set(0, 0);
  bubble->animation->add("sparkle", {0, 1, 2}, 15, true);
  bubble->animation->play(std::string("sparkle"));
  const double w = entry.spriteWidth, h = entry.spriteHeight, half = look.frame / 2.0;
  PmSprite* g = glurb.get();
  PmSprite* b = bubble.get();
  // Centres the bubble across the glurb and a little below its middle. For a 20 by 21 glurb with
  // the 17 pixel bubble, the offset is 10 - 8.5 = 1.5 across and 12 - 8.5 = 3.5 down.
  auto place = [g, b, w, h, half] { b->setPosition(g->x + w / 2 - half, g->y + h / 1.75 - half); };
  place();
  add(bubble);
  ++_risingGlurbs;

  auto motion = PmTween::linearMotion(g, p.x, p.y + 185, p.x, p.y - 220, PmG::random->float_(3.5, 4.5), true);
  motion->onUpdate = [place](PmTween*) { place(); };
  motion->onComplete = [this, g, b](PmTween*) {
    // Both leave the screen's members: the rise is over.
    pm::Ref<PmSprite> glurbRef(g), bubbleRef(b);
    // The two references taken above keep the sprites alive once the screen has let go of them, so
    // destroy() can still be called on both.
    remove(glurbRef, true);
    remove(bubbleRef, true);
    glurbRef->destroy();
    bubbleRef->destroy();
    --_risingGlurbs;
  };
}

// Moves the logo to its final y while it is out of sight, then lets the falling scroll factor
// bring it in. For a rest y of 10 it starts at 10 - 250 * 0.75 = -177.5 on the screen and ends at
// 10, since a factor of 0 cancels the scroll of 500.
void MainMenuState::finishScroll(PmTimer*) {
  _title->set_y(titleRestY());
  JigglySprite* title = _title.get();
  PmTween::num(TITLE_SCROLL_FACTOR, 0, LANDING_TIME, {}, [title](double v) { title->scrollFactor->y = v; });
  PmTween::num(scrollY(), MENU_SCROLL, LANDING_TIME,
               PmTweenOptions(PmEase::quadInOut, pm::bind(this, &MainMenuState::landed)), &setScroll);
}

void MainMenuState::landed(PmTween*) {
  _shineTimer = pm::make<PmTimer>();
  _shineTimer->start(PmG::random->float_(2, 5), pm::bind(this, &MainMenuState::shine), 1);
  // With the origin at the bottom edge, the jiggle deforms the logo from its base instead of its
  // middle.
  _title->origin->y = _title->get_height();
  _title->jiggleX = 0.01;
  _title->jiggleY = 0.3;
  _title->jiggleFreq = 0.3;
  _title->jiggle(1.2);
  _wobbleTimer = pm::make<PmTimer>();
  _wobbleTimer->start(PmG::random->float_(6, 12), pm::bind(this, &MainMenuState::wobble), 1);
  _startButton->select();
}

// The timer runs one loop at a time, and the reset draws a new pause after each shine; wobble()
// works the same way.
void MainMenuState::shine(PmTimer*) {
  _title->animation->play(std::string("shine"), true);
  _shineTimer->reset(PmG::random->float_(2, 5));
}

void MainMenuState::wobble(PmTimer*) {
  _title->jiggle(0.8);
  _wobbleTimer->reset(PmG::random->float_(6, 12));
}

// Both pages move at the same time. The caller selects a button of the incoming page itself, as
// nothing here touches the selection.
void MainMenuState::slidePages(const std::vector<pm::Ref<MainMenuButton>>& in,
                               const std::vector<pm::Ref<MainMenuButton>>& out) {
  for (auto& b : in) b->slideIn(SLIDE_TIME);
  for (auto& b : out) b->slideOut(SLIDE_TIME);
}

void MainMenuState::onStart() {
  slidePages(_startModeButtons, _mainButtons);
  _localStart->select();
}

void MainMenuState::onStartBack() {
  slidePages(_mainButtons, _startModeButtons);
  _startButton->select();
}

void MainMenuState::onExtras() {
  slidePages(_extraButtons, _mainButtons);
  _creditsExtra->select();
}

// Selects the button that opened the page, so the player returns to where they left the top page.
void MainMenuState::onExtrasBack() {
  slidePages(_mainButtons, _extraButtons);
  _extrasButton->select();
}

void MainMenuState::onLocal() { PmG::switchState(ScreenRoutes::playerJoin()); }

void MainMenuState::onOnline() {
  // Online menus follow only the player who chose online play.
  GlurbInteractable::setInput(GlurbInteractable::ActiveInput);
  PmG::switchState(ScreenRoutes::onlineMenu());
}

void MainMenuState::onCredits() {
  // The menu stays live during the fade; a fade already running is not restarted.
  if (PmG::camera) PmG::camera->fade(0xFF000000, 0.25, false, [] { PmG::switchState(ScreenRoutes::credits()); });
}

void MainMenuState::onOptions() {
  // Hands over a function rather than a screen, so the new menu is built only when the options
  // call for it.
  PmG::switchState(pm::make<OptionState>([] { return ScreenRoutes::mainMenu(true); }));
}

void MainMenuState::onTutorial() {
  // The menu rests at scroll 500, so the scroll changes before the overlay opens, and
  // closeCallback brings it back through backTutorial(). Without that the buttons, from y = 598
  // down, would stay out of view.
  setScroll(0);
  std::vector<PlayerInputSource> sources;
  for (const auto& input : GlurbInputManager::inputs) sources.push_back(PlayerInputSource::Local(input));
  auto tutorial = pm::make<TutorialState>(sources);
  tutorial->closeCallback = pm::bind(this, &MainMenuState::backTutorial);
  openSubState(tutorial);
}

void MainMenuState::backTutorial() { setScroll(MENU_SCROLL); }

void MainMenuState::onQuit() {
  // The game object's quit handler saves the options (and says goodbye online) before the end.
  platform::Stage* stage = platform::Lib::stage();
  if (stage && stage->onQuit) stage->onQuit();
  platform::Lib::close();
}

void MainMenuState::destroy() {
  // Timers go first because their callbacks use _title, which is dropped below. Both are null if
  // the intro was skipped or never landed.
  for (auto* timer : {&_shineTimer, &_wobbleTimer}) {
    if (*timer) {
      (*timer)->cancel();
      (*timer)->destroy();
    }
    *timer = nullptr;
  }
  PmState::destroy();
  _mainButtons.clear();
  _startModeButtons.clear();
  _extraButtons.clear();
  _startButton = _optionsButton = _extrasButton = _quitButton = nullptr;
  _localStart = _onlineStart = _backStart = nullptr;
  _creditsExtra = _tutorialExtra = _backExtra = nullptr;
  _skipWidget = nullptr;
  _bg = _notice = _beta = nullptr;
  _title = nullptr;
}
