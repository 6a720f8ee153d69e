#include "game/states/CreditsState.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/Error.h"
#include "core/Numbers.h"
#include "core/Trace.h"
#include "game/GameSettings.h"
#include "game/GlurbCharacter.h"
#include "game/GlurbSound.h"
#include "game/JigglySprite.h"
#include "game/JigglyText.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "game/glurbLevel/LevelData.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/glurbUI/LocalizedText.h"
#include "game/states/GameState.h"
#include "game/states/ScreenRoutes.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/sound/PmSoundGroup.h"
#include "pebblemint/system/frontEnds/CameraFrontEnd.h"
#include "pebblemint/system/frontEnds/SoundFrontEnd.h"
#include "pebblemint/text/PmText.h"
#include "pebblemint/util/PmTimer.h"

PM_CLASS_DEF(CreditsState, PmState, "states.CreditsState")

// The studio's team, by role. "m", "o" and "l" stand for the three people who appear under several
// headers.
const char* const CreditsState::NAME_M = "Mossa Quillby";
const char* const CreditsState::NAME_O = "Odalie Fenwright";
const char* const CreditsState::NAME_L = "Lark Tumbleton";

const std::vector<std::string> CreditsState::CREDITS_BLOCK_1 = {
    "h|Original Concept", "m", "-", "h|Game Design", "m", "o", "l",
};
const std::vector<std::string> CreditsState::CREDITS_BLOCK_2 = {
    "h|Art & Character Design", "o", "-", "h|Programming", "m", "l",
};
const std::vector<std::string> CreditsState::CREDITS_BLOCK_3 = {
    "h|Music Production", "c|Pim Harrowgate",  "c|Juno Kestrelle",  "c|Bram Oakhollow",
    "c|Sefa Marlowby",    "c|Tilda Brookfern", "c|Casimir Dunleaf", "c|Nell Appleyard",
};
const std::vector<std::string> CreditsState::CREDITS_BLOCK_4 = {
    "c|Rook Ambersley", "c|Ida Willowmere", "c|Fen Caldicott",        "c|Maple Oxenbury",
    "c|Quin Rushwick",  "c|Essa Thornbury", "c|The Pebble Pond Band",
};
const std::vector<std::string> CreditsState::CREDITS_BLOCK_5 = {
    "h|Sound Mastering", "c|Wim Saltmarsh", "-", "h|Sound Design", "m", "o",
};
const std::vector<std::string> CreditsState::CREDITS_BLOCK_6 = {
    "h|Mac Version",
    "c|Hollis Graybridge",
    "h|Pebble Pond Panic",
    "c|\u00A9 2018 Zandrel",
};
// The thanks, with the fonts and the free software the game is made with, each under the licence its
// package states. The last block scrolls until the screen ends and each block passes in the time
// between two vignette windows on its half: lines added anywhere would run under a window or past
// the end, so the list stays this long.
const std::vector<std::string> CreditsState::CREDITS_BLOCK_7 = {
    "h|Special Thanks",
    "c|The Debian Project",
    "c|All who share free\nsoftware and fonts",
    "-",
    "c|Agnes Thistlewood",
    "c|Otto Fernsby",
    "-",
    "h|Made With",
    "c|DejaVu (Bitstream Vera)",
    "c|WenQuanYi (GPL 2 with",
    "c|font exception)",
    "c|AR PL UMing (Arphic)",
    "c|Droid Sans (Apache 2.0)",
    "c|X fixed (public domain)",
    "c|SDL 2, zlib (zlib)",
    "c|FreeType (FTL)",
    "c|Vorbis, PCRE2 (BSD)",
    "-",
    "c|Our friends and families",
    "-",
    "-",
    "c|And you.",
};

const std::array<CreditsState::Vignette, 11> CreditsState::VIGNETTES = {{
    {{90, 80}, 4, true, Point{8, 0}, {150, 60, 140, 100}, {{14, 215, 90}, {25, 195, 80}, {24, 185, 150}}, 2},
    {{86, 55},
     4,
     false,
     Point{0, -6},
     {150, 20, 149, 100},
     {{29, 89, 100}, {6, 155, 128}, {27, 216, 100}},
     1},
    {{60, 90}, 3, true, Point{-3, -3}, {10, 60, 130, 90}, {{1, 73, 130}, {3, 98, 87}, {4, 13, 110}}, 3},
    {{130, 50}, 3, false, Point{3, -3}, {10, 10, 130, 100}, {{18, 275, 82}, {7, 205, 82}, {9, 205, 42}}, 4},
    {{-10, 60}, 2, true, Point{4, 0}, {180, 40, 85, 110}, {{22, 57, 115}, {26, 36, 98}, {20, 15, 69}}, 9},
    {{52, 104}, 3, false, Point{0, -8}, {150, 20, 140, 65}, {{28, 73, 130}, {11, 59, 135}, {13, 115, 48}}, 6},
    {{89, 68},
     3.5,
     true,
     Point{6, 0},
     {20, 40, 110, 90},
     {{17, 141, 130}, {19, 151, 108}, {10, 165, 130}},
     7},
    {{125, 62}, 2, true, Point{2, -4}, {150, 60, 120, 90}, {{23, 183, 72}, {21, 156, 94}, {2, 198, 105}}, 8},
    {{78, 72},
     3.5,
     false,
     Point{3, 0},
     {170, 10, 100, 100},
     {{8, 100, 84}, {16, 104, 140}, {30, 156, 85}},
     5},
    {{95, 45}, 2.5, true, std::nullopt, {10, 30, 130, 90}, {{5, 130, 70}, {31, 164, 70}}, 10},
    {{80, 90}, 12, true, std::nullopt, {150, 60, 160, 90}, {{0, 155, 10}, {12, 135, -10}, {15, 175, -30}}, 0},
}};

namespace {
// The block each vignette's end adds, by vignette (null: none), and where.
struct StepBlock {
  const std::vector<std::string>* lines;
  double x;
  double y;
};
const std::array<StepBlock, 11> STEP_BLOCKS = {{
    {&CreditsState::CREDITS_BLOCK_2, 150, 240},
    {nullptr, 0, 0},
    {&CreditsState::CREDITS_BLOCK_3, -10, 190},
    {&CreditsState::CREDITS_BLOCK_4, 150, 245},
    {nullptr, 0, 0},
    {&CreditsState::CREDITS_BLOCK_5, -10, 240},
    {nullptr, 0, 0},
    {&CreditsState::CREDITS_BLOCK_6, 150, 200},
    {&CreditsState::CREDITS_BLOCK_7, -10, 220},
    {nullptr, 0, 0},
    {nullptr, 0, 0},
}};

PmSoundGroup* effectsGroup() {
  return PmG::sound ? PmG::sound->defaultSoundGroup.get() : nullptr;
}
}  // namespace

void CreditsState::construct(int32_t maxSize) {
  PmState::construct(maxSize);
}

void CreditsState::create() {
  PmState::create();
  GlurbSound::stopAll();

  for (const auto& stage : LevelDataMap::get_array()) {
    auto name = stage->names.find("English");
    if (name == stage->names.end() || name->second != CREDITS_STAGE) continue;
    _creditsSong = stage->playMusic();
    break;
  }
  if (!_creditsSong)
    PM_TRACE(std::string("The credits play without music: no stage named \"") + CREDITS_STAGE + "\" has any");

  // The vignettes are silent matches: only the music plays while the credits run.
  if (PmSoundGroup* effects = effectsGroup()) effects->set_volume(0);

  _creditsCamera = PmG::camera;
  _vignetteCamera = pm::make<PmCamera>(0, 0, 0, 0, PmCamera::defaultZoom);
  PmG::cameras->add(_vignetteCamera);
  PmCamera::defaultCameras = std::make_shared<std::vector<pm::Ref<PmCamera>>>();
  PmCamera::defaultCameras->push_back(_vignetteCamera);

  runStep(0);
  add(buildCreditsBlock(-10, 180, CREDITS_BLOCK_1));
}

void CreditsState::update(double elapsed) {
  PmState::update(elapsed);
  // Every input is refreshed once a step; a pressed edge of jump, attack or start ends the screen
  // (once, however many inputs press in the same step).
  const auto inputs = GlurbInputManager::inputs;
  for (const auto& input : inputs) {
    input->updateInputs();
    if (input->jumpPressed || input->attackPressed || input->startPressed) onBack();
  }
}

void CreditsState::onBack() {
  if (ended) return;
  ended = true;
  GlurbInputManager::set_activeInputs(nullptr);
  if (_creditsSong) _creditsSong->stop();
  PmG::switchState(ScreenRoutes::title());
}

void CreditsState::destroy() {
  if (vignetteMatch) {
    pm::Ref<GameState> match = vignetteMatch;
    vignetteMatch = nullptr;
    remove(match, true);
    match->destroy();
  }
  if (_finaleTimer) {
    _finaleTimer->cancel();
    _finaleTimer->destroy();
    _finaleTimer = nullptr;
  }
  // The player's effects volume comes back.
  GlurbSound::setVolumes();
  PmState::destroy();
  _creditsCamera = _vignetteCamera = nullptr;
  _creditsSong = nullptr;
}

void CreditsState::runStep(int32_t index) {
  vignetteIndex = index;
  pm::Ref<PmTween> closing = makeVignette(VIGNETTES[static_cast<size_t>(index)]);
  // After the vignette's own tear-down: the block this step adds, then the next step.
  PmTweenCallback tearDown = closing->onComplete;
  closing->onComplete = [this, index, tearDown](PmTween* tween) {
    if (tearDown) tearDown(tween);
    const StepBlock& block = STEP_BLOCKS[static_cast<size_t>(index)];
    if (block.lines) add(buildCreditsBlock(block.x, block.y, *block.lines));
    if (index + 1 < static_cast<int32_t>(VIGNETTES.size())) {
      runStep(index + 1);
    } else {
      finale();
    }
  };
}

void CreditsState::endVignette(int32_t level) {
  // The first stage's vignette stays open to the end, its match running.
  if (level == 0) return;
  _vignetteCamera->set_visible(false);
  if (vignetteMatch) {
    // The match goes at once with its stage, its timers and its statics.
    pm::Ref<GameState> match = vignetteMatch;
    vignetteMatch = nullptr;
    match->kill();
    remove(match, true);
    match->destroy();
  }
}

void CreditsState::finale() {
  finaleStarted = true;
  _vignetteCamera->fade(0xFF000000, 1, false, [this] {
    _finaleTimer = pm::make<PmTimer>();
    _finaleTimer->start(0.5, [this](PmTimer*) {
      if (ended) return;
      ended = true;
      PmG::switchState(ScreenRoutes::title());
    });
  });
}

pm::Ref<PmTypedSpriteGroup> CreditsState::buildCreditsBlock(double x, double y,
                                                            const std::vector<std::string>& lines) {
  auto block = pm::make<PmTypedSpriteGroup>(0, 0, 0);
  Cursor cursor;
  const double centre = x + CREDIT_LINE_WIDTH * 0.5;
  cursor.inward = centre < PmG::width * 0.5 ? 1 : -1;
  cursor.room = std::min<double>({static_cast<double>(CREDIT_LINE_WIDTH), 2 * (centre - HEADER_MARGIN),
                                  2 * (PmG::width - HEADER_MARGIN - centre)});
  for (const std::string& line : lines) {
    const char code = line.empty() ? '\0' : line[0];
    const std::string text = line.size() > 2 ? line.substr(2) : std::string();
    pm::Ref<PmSprite> made;
    switch (code) {
      case '-':
        break;
      case 'c':
        made = makeCreditLine(text, cursor);
        break;
      case 'h':
        made = makeHeaderLine(text, cursor);
        break;
      case 'l':
        made = makeCreditLine(NAME_L, cursor);
        break;
      case 'm':
        made = makeCreditLine(NAME_M, cursor);
        break;
      case 'o':
        made = makeCreditLine(NAME_O, cursor);
        break;
      default:
        throw pm::Error("invalid credit line");
    }
    if (made) block->add(made);
    cursor.y += CREDIT_LINE_HEIGHT;
  }
  block->setPosition(x, y);
  block->velocity->set_y(-BLOCK_SPEED);
  auto cameras = std::make_shared<std::vector<pm::Ref<PmCamera>>>();
  cameras->push_back(_creditsCamera);
  block->set_cameras(cameras);
  return block;
}

pm::Ref<PmBitmapText> CreditsState::makeCreditLine(const std::string& text, Cursor& cursor) {
  auto line = pm::make<PmBitmapText>(GlurbUI::get_latinBitmapFont());
  line->set_y(cursor.y);
  line->set_fieldWidth(CREDIT_LINE_WIDTH);
  line->set_lineSpacing(-4);
  line->set_autoSize(false);
  line->set_text(text);
  line->set_alignment("center");
  // A line wider than the part of its field on the screen moves in, clear of the edge.
  double widest = 0;
  for (size_t from = 0; from <= text.size();) {
    const size_t end = text.find('\n', from);
    const std::string part = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
    widest = std::max(widest, static_cast<double>(line->getStringWidth(part)));
    if (end == std::string::npos) break;
    from = end + 1;
  }
  if (widest > cursor.room) line->set_x(std::ceil((widest - cursor.room) * 0.5) * cursor.inward);
  cursor.clear = cursor.y + line->get_height();
  return line;
}

std::string CreditsState::cutBeforeCopyright(const std::string& text) {
  const size_t sign = text.find("\u00A9");
  if (sign == std::string::npos) return text;
  // Step back over the code point before the sign (its UTF-8 continuation bytes first).
  if (sign == 0) return std::string();
  size_t start = sign - 1;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  return text.substr(0, start);
}

pm::Ref<PmTypedSpriteGroup> CreditsState::makeHeaderLine(const std::string& key, Cursor& cursor) {
  std::string shown;
  const size_t amp = key.find(" & ");
  if (amp != std::string::npos) {
    shown = LocalizationStrings::getTranslation(key.substr(0, amp)) +
            LocalizationStrings::getTranslation(" & ") +
            LocalizationStrings::getTranslation(key.substr(amp + 3));
  } else {
    shown = LocalizationStrings::getTranslation(key);
  }
  const std::string set = LocalizationStrings::characterSet();
  if (set == "Latin") return makeHeaderLine_Latin(shown, cursor);
  if (set == "Chinese") shown = cutBeforeCopyright(shown);

  pm::Ref<LocalizedText> header = GlurbUI::makeLocTextLarge(0, 0, 0, shown, true);
  double w = header->get_textSpriteWidth();
  // Centred in the part of its field on the screen, wrapping there.
  header->set_fieldWidth(pm::toInt32(cursor.room));
  header->set_alignment("center");
  header->set_x((CREDIT_LINE_WIDTH - cursor.room) * 0.5);
  PmSprite* sprite = header->getSprite();
  const double height = sprite ? sprite->get_height() : 0;
  w = std::min(w, cursor.room + 2);

  double underlineY = 19;
  if (set == "Chinese") underlineY += 2;
  if (height > 21) underlineY += 14;
  if (height > 35) underlineY += 12;
  auto underline = pm::make<PmSprite>((cursor.room - w) * 0.5, underlineY);  // in the header, which stands at the room's left
  underline->makeGraphic(pm::toInt32(w), 1, PmColor(0xFFFFFFFFu));
  header->add(underline);
  // The header stands on its line and grows upward, but not into the credit line before it nor
  // right against it: where it would come closer than HEADER_GAP (a header right under a credit
  // line, or one of two lines a blank under it), it moves down, and the lines after it with it.
  const double top = cursor.y + CREDIT_LINE_HEIGHT - height;
  if (top < cursor.clear + HEADER_GAP) cursor.y += cursor.clear + HEADER_GAP - top;
  header->set_y(cursor.y + CREDIT_LINE_HEIGHT - height);
  // The line after a header starts 4 pixels lower, so that the underline clears it (the Cyrillic
  // large font is as tall as the others).
  cursor.y += 4;
  return header;
}

pm::Ref<PmTypedSpriteGroup> CreditsState::makeHeaderLine_Latin(const std::string& text, Cursor& cursor,
                                                               bool mayWrap) {
  auto label = pm::make<PmText>(0, 0, 0, text, 14);
  label->set_font(GlurbUI::latinBigFont);
  const int32_t w = pm::toInt32(label->get_width());
  if (w > cursor.room && mayWrap && text.find(' ') != std::string::npos) {
    label->destroy();
    return makeDoubleHeaderLine_Latin(text, cursor);
  }
  auto underline = pm::make<PmSprite>(pm::toInt32((CREDIT_LINE_WIDTH - w) * 0.5) - 1, 17);
  underline->makeGraphic(w + 2, 1, PmColor(0xFFFFFFFFu), true);
  GlurbUI::gapUnderline(*label, *underline, w, 17, 1);
  label->set_y(0);
  label->set_autoSize(false);
  label->set_fieldWidth(CREDIT_LINE_WIDTH);
  label->set_alignment("center");
  auto group = pm::make<PmTypedSpriteGroup>(0, 0, 0);
  group->set_y(cursor.y);
  group->add(label);
  group->add(underline);
  cursor.y += 3;
  return group;
}

pm::Ref<PmTypedSpriteGroup> CreditsState::makeDoubleHeaderLine_Latin(const std::string& text,
                                                                     Cursor& cursor) {
  std::vector<std::string> words;
  size_t from = 0;
  while (true) {
    const size_t space = text.find(' ', from);
    words.push_back(text.substr(from, space == std::string::npos ? std::string::npos : space - from));
    if (space == std::string::npos) break;
    from = space + 1;
  }
  // The first two words, then the rest; when the rest is still too wide, the first line takes as many
  // words as fit on it.
  auto join = [&words](size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to; ++i) out += (i > from ? " " : "") + words[i];
    return out;
  };
  auto width = [](const std::string& part) {
    auto probe = pm::make<PmText>(0, 0, 0, part, 14);
    probe->set_font(GlurbUI::latinBigFont);
    const double w = probe->get_width();
    probe->destroy();
    return w;
  };
  size_t split = std::min<size_t>(2, words.size());
  // The first two words together already too wide: the first alone.
  if (split == 2 && width(join(0, 2)) > cursor.room) split = 1;
  if (split < words.size() && width(join(split, words.size())) > cursor.room)
    while (split + 1 < words.size() && width(join(0, split + 1)) <= cursor.room) ++split;
  std::string first = join(0, split);
  std::string second = join(split, words.size());
  auto group = pm::make<PmTypedSpriteGroup>(0, 0, 0);
  // One word: one line, shown as it is.
  if (second.empty()) return makeHeaderLine_Latin(text, cursor, false);
  group->add(makeHeaderLine_Latin(first, cursor, false));
  cursor.y += 11;
  group->add(makeHeaderLine_Latin(second, cursor, false));
  return group;
}

pm::Ref<PmTween> CreditsState::makeVignette(const Vignette& vignette) {
  const double z = PmCamera::defaultZoom;
  pm::Ref<PmCamera> camera = _vignetteCamera;
  camera->set_visible(true);
  auto view = std::make_shared<Point>(vignette.worldPos);
  const Rect sp = vignette.screenPos;
  const bool horizontal = vignette.horizontal;
  double edge;
  double centre;
  if (horizontal) {
    edge = z * sp.x;
    centre = z * (sp.x + 0.5 * sp.width);
    camera->set_y(z * sp.y);
    camera->set_height(pm::toInt32(sp.height));
    camera->scroll->set_y(view->y);
  } else {
    edge = z * sp.y;
    centre = z * (sp.y + 0.5 * sp.height);
    camera->set_x(z * sp.x);
    camera->set_width(pm::toInt32(sp.width));
    camera->scroll->set_x(view->x);
  }
  auto window = [camera, view, sp, edge, centre, horizontal](double t) {
    if (horizontal) {
      camera->set_width(pm::toInt32(t * sp.width));
      camera->set_x(centre + (edge - centre) * t);
      camera->scroll->set_x(view->x + 0.5 * sp.width * (1 - t));
      camera->scroll->set_y(view->y);
    } else {
      camera->set_height(pm::toInt32(t * sp.height));
      camera->set_y(centre + (edge - centre) * t);
      camera->scroll->set_y(view->y + 0.5 * sp.height * (1 - t));
      camera->scroll->set_x(view->x);
    }
  };

  if (vignette.velocity) {
    const double total = vignette.duration + 2;
    const Point from = *view;
    const Point velocity = *vignette.velocity;
    PmTween::num(0, total, total, {}, [view, from, velocity](double s) {
      view->x = from.x + s * velocity.x;
      view->y = from.y + s * velocity.y;
    });
  }

  pm::Ref<PmTween> opening = PmTween::num(0, 1, 1, {}, window);
  pm::Callback<void(double)> closingFunction = window;
  if (vignette.level == 0) {
    closingFunction = [this](double volume) {
      if (_creditsSong) _creditsSong->set_volume(volume);
    };
  }
  PmTweenOptions closingOptions;
  closingOptions.startDelay = vignette.duration;
  pm::Ref<PmTween> closing = PmTween::num(1, 0, 1, closingOptions, closingFunction);
  opening->then(closing);
  const int32_t level = vignette.level;
  closing->onComplete = [this, level](PmTween*) { endVignette(level); };

  auto sources = std::make_shared<GlurbInputManager::SourceList>();
  for (size_t i = 0; i < vignette.chars.size(); ++i) {
    sources->push_back(PlayerInputSource::Local(pm::make<PlayerInputObject>()));
  }
  GlurbInputManager::set_activeInputs(sources);

  const auto& stages = LevelDataMap::get_array();
  if (vignette.level >= 0 && static_cast<size_t>(vignette.level) < stages.size()) {
    auto settings = GameSettings::Swap();
    settings->picks.clear();
    for (const auto& entry : vignette.chars) settings->picks.push_back({entry[0]});
    settings->level = stages[static_cast<size_t>(vignette.level)];
    vignetteMatch = pm::make<GameState>(settings);
    vignetteMatch->muted = true;
    // Its timers are its own, so that it goes at once with them when its window closes.
    vignetteMatch->keepTimersToItself();
    vignetteMatch->create();
    if (PmG::cameras) PmG::cameras->set_bgColor(0xFF000000);
    for (size_t i = 0; i < vignette.chars.size() && i < vignetteMatch->charArray.size(); ++i) {
      GlurbCharacter* glurb = vignetteMatch->charArray[i].get();
      glurb->setPosition(vignette.chars[i][1], vignette.chars[i][2]);
      if (glurb->scoreIcon) glurb->scoreIcon->set_visible(false);
      if (glurb->scoreLabel) glurb->scoreLabel->set_visible(false);
      if (glurb->secondaryLabel) glurb->secondaryLabel->set_visible(false);
      if (glurb->textBox) glurb->textBox->set_visible(false);
      if (i == 2) glurb->set_flipX(true);
    }
    add(vignetteMatch);
  } else {
    PM_TRACE("Credits vignette " + std::to_string(vignetteIndex + 1) + ": no stage at index " +
             std::to_string(vignette.level) + ", the window stays empty");
    if (PmG::cameras) PmG::cameras->set_bgColor(0xFF000000);
  }
  return closing;
}
