/*
 * Builds one game mode's settings page: a title header and five rows whose callbacks write
 * straight into that mode's options object. Header and rows are linked by hand into one column for
 * up and down, while the header's side neighbours start a turn to the adjacent page. During a turn
 * both pages slide, and update() gives a moving page a clipping camera, then takes it away once
 * the page has settled or faded. The neighbour page must be set before a sideways step is taken.
 */
#include "game/states/optionMenu/ModeOptionPage.h"

#include "core/Numbers.h"
#include "game/GlurbInteractable.h"
#include "game/GlurbOptions.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/glurbUI/LocalizedText.h"
#include "game/states/optionMenu/IOptionRow.h"
#include "game/states/optionMenu/OptionRow.h"
#include "game/states/optionMenu/OptionSelectBackground.h"
#include "game/states/optionMenu/OptionState.h"
#include "game/states/optionMenu/SplitOptionRow.h"
#include "pebblemint/PmG.h"
#include "pebblemint/system/frontEnds/CameraFrontEnd.h"
#include "pebblemint/tweens/PmTween.h"
#include "pebblemint/tweens/misc/VarTween.h"

PM_CLASS_DEF(ModeOptionPage, PmTypedSpriteGroup, "ModeOptionPage")

std::string ModeOptionPage::modeName(GameMode mode) {
  // Indexed by the enum's position, so the order must follow GameMode and a new mode needs an
  // entry here.
  static const char* const names[] = {"Elimination", "Shuffle", "Swap", "Monobattle", "Glurb Rush"};
  return names[pm::enumIndex(mode)];
}

bool ModeOptionPage::isPickMode(GameMode mode) { return mode == GameMode::Elimination || mode == GameMode::Swap; }

std::string ModeOptionPage::stockText(int32_t stock) {
  return stock == 0 ? LocalizationStrings::getTranslation("Every Glurb") : std::to_string(stock);
}

std::string ModeOptionPage::timeText(int32_t seconds) {
  // 90 seconds gives 1 and 30, shown as "1:30"; a rest below ten gets a leading zero, so 65
  // becomes "1:05".
  const int32_t minutes = pm::div32(seconds, 60), rest = seconds - minutes * 60;
  return std::to_string(minutes) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

std::string ModeOptionPage::factorText(double factor) { return pm::formatFloat(factor * 100) + "%"; }

std::string ModeOptionPage::subsetText(const GlurbSubset& subset) {
  switch (subset.kind) {
    case GlurbSubsetKind::Small: return LocalizationStrings::getTranslation("Normal");
    case GlurbSubsetKind::Big: return LocalizationStrings::getTranslation("King-size");
    case GlurbSubsetKind::Hat: return LocalizationStrings::getTranslation("Hat");
    case GlurbSubsetKind::Wing: return LocalizationStrings::getTranslation("Winged");
    default: return LocalizationStrings::getTranslation("Every Glurb");
  }
}

namespace {

// The factor rows' step: by 0.5 within 0.5..5, tested on the present value.
std::string stepFactor(double& factor, bool right) {
  // Halves are exact in binary, so repeated steps gather no rounding error and a value on the half
  // grid meets the limits exactly.
  if (right && factor < GlurbOptions::MAX_FACTOR) factor += 0.5;
  if (!right && factor > GlurbOptions::MIN_FACTOR) factor -= 0.5;
  return ModeOptionPage::factorText(factor);
}

// The subset ring All, Small, Big, Hat, Wing (a custom list steps to All).
GlurbSubsetKind stepSubset(GlurbSubsetKind kind, bool right) {
  if (kind == GlurbSubsetKind::Custom) return GlurbSubsetKind::All;
  const int i = static_cast<int>(kind);
  // Adding 4 modulo 5 is one step back without a negative number: from 0 it gives 4. This needs
  // the five ring kinds to hold the values 0 to 4 in ring order.
  return static_cast<GlurbSubsetKind>(right ? (i + 1) % 5 : (i + 4) % 5);
}

}  // namespace

void ModeOptionPage::construct(GameMode mode) {
  PmTypedSpriteGroup::construct(0, 0);
  _mode = mode;
  _options = GlurbOptions::GetOptions(mode);
  // The row callbacks capture this raw pointer; the reference in _options keeps the object alive
  // for them.
  GlurbOptions* o = _options.get();

  header = pm::make<GlurbInteractable>();
  auto title = GlurbUI::makeLocTextLarge(100, GlurbUI::largeTextYIn(PLATE_TOP, PLATE_HEIGHT), 180, modeName(mode));
  title->setBorderStyle(PmTextBorderStyle::SHADOW, 0x44000000, 1, 1);
  title->set_alignment("center");
  header->add(title);
  header->set_onSelect([] {
    if (auto& highlight = OptionState::SelectionBackground) highlight->select(9, 46, 302);
  });
  // The page link is read when the step happens, not now, so it may be set after construction. A
  // left step sends this page out to the right and brings the other in from the left.
  header->left = OptionRow::makeStepTarget([this] { turnTo(leftPage, 331, -309); });
  header->right = OptionRow::makeStepTarget([this] { turnTo(rightPage, -309, 331); });
  add(header);

  _stockTimeRow = pm::make<SplitOptionRow>(
      0, 0, 300, "Stock", "Time", 0xD03339, 0x4D5A77, stockText(o->Stock), timeText(o->Time),
      [o](bool right) {
        // Adding 100 first keeps the dividend from going negative: 0 stepped left gives 99, and 99
        // stepped right gives 0, which stockText() shows as "Every Glurb".
        o->Stock = pm::mod32(o->Stock + 100 + (right ? 1 : -1), 100);
        return stockText(o->Stock);
      },
      [o](bool right) {
        if (right && o->Time < GlurbOptions::MAX_TIME) o->Time += 30;
        if (!right && o->Time > GlurbOptions::MIN_TIME) o->Time -= 30;
        return timeText(o->Time);
      },
      o->Match == MatchType::Stock, [o](bool stock) { o->Match = stock ? MatchType::Stock : MatchType::Time; }, true);
  header->down = _stockTimeRow;
  _stockTimeRow->up = header;
  add(_stockTimeRow);

  if (isPickMode(mode)) {
    _draftSetRow = pm::make<OptionRow>(
        0, 17, 300, "Glurb Select", 0x66B055, o->Draft ? "Draft Pick" : "Free-for-all",
        [o](bool) {
          o->Draft = !o->Draft;
          return LocalizationStrings::getTranslation(o->Draft ? "Draft Pick" : "Free-for-all");
        });
  } else {
    _draftSetRow = pm::make<OptionRow>(
        0, 17, 300, "Subset", 0x66B055, subsetText(o->Subset),
        [o](bool right) {
          // The whole subset is replaced, so stepping away from a custom list discards that list.
          o->Subset = GlurbSubset(stepSubset(o->Subset.kind, right));
          return subsetText(o->Subset);
        },
        true);
  }
  _stockTimeRow->down = _draftSetRow;
  _draftSetRow->up = _stockTimeRow;
  add(_draftSetRow);

  _gravityRow = pm::make<OptionRow>(0, 34, 300, "Gravity", 0x5D7EA8, factorText(o->Gravity),
                                    [o](bool right) { return stepFactor(o->Gravity, right); }, true);
  _frictionRow = pm::make<OptionRow>(0, 51, 300, "Friction", 0xD58C21, factorText(o->Friction),
                                     [o](bool right) { return stepFactor(o->Friction, right); }, true);
  _speedRow = pm::make<OptionRow>(0, 68, 300, "Speed", 0x59A5AC, factorText(o->Speed),
                                  [o](bool right) { return stepFactor(o->Speed, right); }, true);
  // Continues the vertical chain: each row is linked to the one before it, starting from the draft
  // or subset row.
  GlurbInteractable* above = _draftSetRow.get();
  for (const auto& row : {_gravityRow, _frictionRow, _speedRow}) {
    above->down = row;
    row->up = above;
    add(row);
    above = row.get();
  }

  // Runs once all five rows exist, because the widest label sets the width for all.
  IOptionRow::fitLabels({_stockTimeRow.get(), _draftSetRow.get(), _gravityRow.get(), _frictionRow.get(),
                         _speedRow.get()});
  setPosition(11, 64);
}

// Both slides run together, but the selection moves to the other page's header at once, without
// waiting for them to end.
void ModeOptionPage::turnTo(ModeOptionPage* page, double outX, double inX) {
  PmTween::tween(this, VarTween::values({{"x", outX}, {"alpha", 0.01}}), TURN_TIME);
  page->setPosition(inX, 66);
  PmTween::tween(page, VarTween::values({{"x", REST_X}, {"alpha", 1}}), TURN_TIME);
  page->header->select();
}

// A page turned away ends at alpha 0.01, below the 0.02 limit, so it gives up the clip although
// its x is not REST_X; the arriving page gives it up on reaching REST_X exactly.
void ModeOptionPage::update(double elapsed) {
  PmTypedSpriteGroup::update(elapsed);
  // Turning: neither resting in the window nor gone (a page turned away keeps 1 % of its opacity).
  clipToWindow(visible && x != REST_X && alpha > 0.02);
}

void ModeOptionPage::clipToWindow(bool on) {
  const PmCameraList own = get_cameras();
  // The state is read from the camera list itself rather than a flag, so repeated calls with the
  // same wish return early. Past that return, switching off implies that _clip is set.
  const bool clipped = _clip && own && own->size() == 1 && (*own)[0] == _clip;
  if (on == clipped || !PmG::cameras) return;
  if (!on) {
    set_cameras(nullptr);
    // The camera is hidden but kept, so the next turn can reuse it.
    _clip->set_visible(false);
    return;
  }
  if (!_clip || !_clip->exists) {
    // The window's inside, seen as the screen sees it; the screen's own things keep to the
    // cameras they drew into.
    const double z = PmCamera::defaultZoom;
    _clip = pm::make<PmCamera>(z * CLIP_X, z * CLIP_Y, CLIP_WIDTH, CLIP_HEIGHT, z);
    _clip->bgColor = 0;
    // Scrolling to the camera's own corner keeps the page's coordinates unchanged, so it does not
    // jump when it switches cameras.
    _clip->scroll->set(CLIP_X, CLIP_Y);
    // The default list is copied before the new camera is added and put back afterwards, so the
    // clip camera cannot stay among the defaults and draw other objects. Copying the elements
    // protects against a change made to the list in place.
    const PmCameraList before = PmCamera::defaultCameras;
    auto defaults = std::make_shared<std::vector<pm::Ref<PmCamera>>>();
    if (before)
      for (const auto& camera : *before) defaults->push_back(camera);
    PmG::cameras->add(_clip);
    PmCamera::defaultCameras = defaults;
  }
  _clip->set_visible(true);
  set_cameras(std::make_shared<std::vector<pm::Ref<PmCamera>>>(1, _clip));
}

void ModeOptionPage::destroy() {
  // The camera belongs to this page, so it is removed here unless it is already gone.
  if (_clip && _clip->exists && PmG::cameras) PmG::cameras->remove(_clip);
  _clip = nullptr;
  if (header) {
    if (header->left) header->left->destroy();
    if (header->right) header->right->destroy();
  }
  // Neighbour pages are only let go, not destroyed; this also breaks the reference to them.
  leftPage = rightPage = nullptr;
  PmTypedSpriteGroup::destroy();
  header = nullptr;
  _stockTimeRow = nullptr;
  _draftSetRow = _gravityRow = _frictionRow = _speedRow = nullptr;
  // Released after the rows have been torn down, since their callbacks point into it.
  _options = nullptr;
}
