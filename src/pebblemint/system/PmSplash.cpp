/*
 * Draws a five-part logo on timers and then hands over to the next state. create() saves and
 * changes engine settings, puts the sprite and caption on the stage and starts the timers. Each
 * timer runs timerCallback(), where _curPart picks the drawing function and colour; the fifth call
 * starts the fades, and the end of the logo's fade runs onComplete(). _times, _colors and
 * _functions must keep equal lengths and matching order, and the 5 tested in timerCallback() must
 * agree with them.
 */
#include "pebblemint/system/PmSplash.h"

#include <initializer_list>
#include <utility>

#include "pebblemint/PmG.h"
#include "pebblemint/PmGame.h"
#include "pebblemint/input/keyboard/PmKeyboard.h"
#include "pebblemint/sound/PmSound.h"
#include "pebblemint/system/frontEnds/CameraFrontEnd.h"
#include "pebblemint/system/frontEnds/SoundFrontEnd.h"
#include "pebblemint/tweens/PmEase.h"
#include "pebblemint/tweens/PmTween.h"
#include "pebblemint/tweens/PmTweenManager.h"
#include "pebblemint/util/PmTimer.h"
#include "pebblemint/util/PmTimerManager.h"
#include "platform/assets/Assets.h"
#include "platform/display/Stage.h"
#include "platform/sound/Sound.h"
#include "platform/text/Font.h"
#include "platform/text/TextFormat.h"

PM_CLASS_DEF(PmSplash, PmState, "pebblemint.system.PmSplash")

const pm::ClassInfo* PmSplash::nextState = nullptr;

namespace {

// Adds a filled shape without clearing earlier ones, so the logo builds up. The first point moves
// the pen and the rest draw lines; callers repeat the first point last to close the outline.
void polygon(platform::Graphics* g, uint32_t color, std::initializer_list<std::pair<double, double>> points) {
  if (!g) return;
  g->beginFill(color, 1.0);
  bool first = true;
  for (auto& p : points) {
    if (first)
      g->moveTo(p.first, p.second);
    else
      g->lineTo(p.first, p.second);
    first = false;
  }
  g->endFill();
}

}  // namespace

void PmSplash::create() {
  // Each setting is read before it is overwritten, since onComplete() writes these saved values
  // back.
  _cachedBgColor = PmG::cameras->get_bgColor();
  PmG::cameras->set_bgColor(0xFF000000);
  _cachedTimestep = PmG::fixedTimestep;
  PmG::fixedTimestep = false;
  _cachedAutoPause = PmG::autoPause;
  PmG::autoPause = false;
  if (PmG::keys) PmG::keys->enabled = false;
  _times = {0.041, 0.184, 0.334, 0.495, 0.636};
  _colors = {0x00B922, 0xFFC132, 0xF5274E, 0x3641FF, 0x04CDFB};
  _functions = {pm::bind(this, &PmSplash::drawGreen), pm::bind(this, &PmSplash::drawYellow),
                pm::bind(this, &PmSplash::drawRed), pm::bind(this, &PmSplash::drawBlue),
                pm::bind(this, &PmSplash::drawLightBlue)};
  // All the timers start now, so the times count from create(), not from one another.
  for (double t : _times) pm::make<PmTimer>()->start(t, pm::bind(this, &PmSplash::timerCallback));

  platform::Stage* stage = PmG::get_stage();
  int32_t stageWidth = stage ? stage->stageWidth() : 0;
  int32_t stageHeight = stage ? stage->stageHeight() : 0;
  _sprite = pm::make<platform::Sprite>();
  if (stage) stage->addChild(*_sprite);
  // Points into the sprite, so it is valid only as long as the sprite lives.
  _gfx = &_sprite->graphics;
  platform::Assets::getFont(FONT_ASSET);
  _text = pm::make<platform::TextField>();
  _text->selectable = false;
  _text->setEmbedFonts(true);
  _text->setDefaultTextFormat(*pm::make<platform::TextFormat>(
      std::string(FONT_DEFAULT), 16.0, 0xFFFFFFu, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
      std::nullopt, std::string(platform::TextFormatAlign::CENTER)));
  _text->setText("Pebblemint");
  if (stage) stage->addChild(*_text);
  onResize(stageWidth, stageHeight);
  if (PmG::sound) {
    // Kept encoded and decoded as it plays (the same samples as a whole decode): the first frame
    // waits for reading the file, not for decoding it. A file that cannot be read so loads by its id.
    const std::string id = std::string(JINGLE_ID) + ".ogg";
    pm::Ref<platform::Sound> streamed = platform::Assets::getMusic(id);
    pm::Ref<PmSound> jingle = PmG::sound->load(streamed ? PmSoundSource(streamed) : PmSoundSource(id));
    if (jingle) jingle->play();
  }
}

void PmSplash::timerCallback(PmTimer*) {
  auto guard = pm::self(this);
  // destroy() empties _functions, so a call after it returns here, before _text, by then null, is
  // used.
  if (_curPart < 0 || _curPart >= static_cast<int32_t>(_functions.size())) return;
  _functions[_curPart]();
  _text->setTextColor(_colors[_curPart]);
  _text->setText("Pebblemint");
  ++_curPart;
  if (_curPart == 5) {
    // The lambdas hold their own references, so the fades do not depend on _sprite and _text
    // staying set. Only the logo's tween gets onComplete(), so the hand-over is requested once.
    pm::Ref<platform::Sprite> sprite = _sprite;
    pm::Ref<platform::TextField> text = _text;
    PmTweenOptions logo{&PmEase::quadOut, pm::bind(this, &PmSplash::onComplete)};
    PmTween::num(sprite->alpha, 0, 3.0, logo, [sprite](double a) { sprite->alpha = a; });
    PmTween::num(text->alpha, 0, 3.0, PmTweenOptions{&PmEase::quadOut, nullptr},
                 [text](double a) { text->alpha = a; });
  }
}

void PmSplash::drawGreen() {
  // The centre piece. Its four long slanted sides are also the inner sides of the corner pieces,
  // for example 0, -37 to -37, 0 with the yellow one, so these points must change together or gaps
  // appear.
  polygon(_gfx, 0x00B922,
          {{0, -37}, {1, -37}, {37, 0}, {37, 1}, {1, 37}, {0, 37}, {-37, 1}, {-37, 0}, {0, -37}});
}
void PmSplash::drawYellow() {
  polygon(_gfx, 0xFFC132, {{-50, -50}, {-25, -50}, {0, -37}, {-37, 0}, {-50, -25}, {-50, -50}});
}
void PmSplash::drawRed() {
  polygon(_gfx, 0xF5274E, {{50, -50}, {25, -50}, {1, -37}, {37, 0}, {50, -25}, {50, -50}});
}
void PmSplash::drawBlue() {
  polygon(_gfx, 0x3641FF, {{-50, 50}, {-25, 50}, {0, 37}, {-37, 1}, {-50, 25}, {-50, 50}});
}
void PmSplash::drawLightBlue() {
  polygon(_gfx, 0x04CDFB, {{50, 50}, {25, 50}, {1, 37}, {37, 1}, {50, 25}, {50, 50}});
}

void PmSplash::onResize(int32_t width, int32_t height) {
  PmState::onResize(width, height);
  if (!_sprite || !_text) return;
  double sx = PmG::game ? PmG::game->scaleX : 1, sy = PmG::game ? PmG::game->scaleY : 1;
  _sprite->x = width / 2.0;
  // At height 720 and scale 1 the logo's origin is at 340 and the caption at 420. The logo reaches
  // 50 units below its origin, which leaves 30 between them.
  _sprite->y = height / 2.0 - 20 * sy;
  // Divided by the scale that is applied below: at width 1280 and scale 2 the field is 640 wide
  // and covers 1280 on the stage, which keeps the centred text in the middle.
  _text->setWidth(width / sx);
  _text->x = 0;
  _text->y = _sprite->y + 80 * sy;
  _text->scaleX = sx;
  _sprite->scaleX = sx;
  _text->scaleY = sy;
  _sprite->scaleY = sy;
}

void PmSplash::onComplete(PmTween*) {
  auto guard = pm::self(this);
  PmG::cameras->set_bgColor(_cachedBgColor);
  PmG::fixedTimestep = _cachedTimestep;
  PmG::autoPause = _cachedAutoPause;
  if (PmG::keys) PmG::keys->enabled = true;
  if (_sprite && _sprite->parent()) _sprite->parent()->removeChild(*_sprite);
  if (_text && _text->parent()) _text->parent()->removeChild(*_text);
  if (nextState) {
    // The new instance is taken over within this one statement, before the temporary from
    // createInstance() ends. A class that is not a PmState gives null, and no switch is made.
    pm::Ref<PmState> next(dynamic_cast<PmState*>(nextState->createInstance().get()));
    if (next) PmG::switchState(next);
  }
  if (PmG::game) PmG::game->_gameJustStarted = true;
}

void PmSplash::destroy() {
  _sprite = nullptr;
  _gfx = nullptr;
  _text = nullptr;
  _times.clear();
  _colors.clear();
  _functions.clear();
  PmState::destroy();
}
