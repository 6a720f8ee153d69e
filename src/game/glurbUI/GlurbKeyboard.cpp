/*
 * Runs an on-screen keyboard that edits a copy of a target's text and stores it when the keyboard
 * closes. Letters arrive from the visible key grid or, after Alt is pressed, from the physical
 * keyboard; both paths end in pressLetter and backspace, which change _value and redraw it through
 * showValue. Selecting a set key in the side column swaps grids through displayKeyGrid. Each push
 * of the selection must be matched by a pop: one for the keyboard itself and one more while
 * physical typing is on.
 */
#include "game/glurbUI/GlurbKeyboard.h"

#include "core/Trace.h"
#include "core/Utf8.h"
#include "game/GlurbInteractable.h"
#include "game/glurbUI/GlurbFancyButton.h"
#include "game/glurbUI/GlurbKey.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/GlurbWindow.h"
#include "game/glurbUI/GlurbPopover.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/glurbUI/LocalizedText.h"
#include "pebblemint/PmG.h"
#include "pebblemint/input/PmInput.h"
#include "pebblemint/input/keyboard/PmKeyboard.h"
#include "pebblemint/system/frontEnds/SoundFrontEnd.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"

PM_CLASS_DEF(GlurbKeyboard, PmSubState, "glurbUI.GlurbKeyboard")

namespace {
// The second set is the first without © and ®; the Japanese layout uses it.
const std::string kSymbolsA = "!¡?¿@$¢£¥©®%()_\\~:;'\",.+-*/=";
const std::string kSymbolsB = "!¡?¿@$¢£¥%()_\\~:;'\",.+-*/=";

// Counts code points, not bytes: "Ж1" is three bytes but two characters. The length limit and the
// masking stars both depend on this.
int32_t charCount(const std::string& s) { return int32_t(pm::utf8Decode(s).size()); }
}  // namespace

// One unwanted character rejects the whole text: control codes, the line and paragraph separators
// and the byte order mark. A space passes; empty text does not.
bool GlurbKeyboard::isPrintable(const std::string& text) {
  for (char32_t c : pm::utf8Decode(text)) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0xFEFF) return false;
  }
  return !text.empty();
}

void GlurbKeyboard::construct(int32_t maxLength, const pm::Ref<pm::Object>& target, bool secret) {
  PmSubState::construct(0x44000000);
  GlurbPopover::clearSelectionStackOnStateSwitch();
  _target = target;
  _secret = secret;
  const bool japanese = LocalizationStrings::characterSet() == "Japanese";
  const bool cyrillic = LocalizationStrings::characterSet() == "Cyrillic";
  // Wide enough for the column of set keys and the grid inside the window's frame (the Cyrillic
  // grid's keys are wider: its broad capitals Ж, Ш, Щ keep clear of their keys' edges).
  _window = pm::make<GlurbWindow>(0, 2, japanese ? 310 : cyrillic ? 264 : 230, 176, GlurbWindowStyle::YellowFlat);
  _window->screenCenter(PmAxes::X);
  add(_window);
  // Counted in characters and tested only when a letter is added, so an existing text that is
  // already longer is kept and can be shortened.
  _fieldLength = maxLength;
  _textBg = GlurbUI::makeOblong(170, 20, 0x55000000);
  _textBg->set_y(10);
  _textBg->screenCenter(PmAxes::X);
  add(_textBg);
  if (target) {
    pm::Dynamic current = target->getProperty("text");
    _value = current.isNull() ? "" : current.toString();
  }
  _textField = GlurbUI::makeLocTextLarge(0, 8, 170, "", true);
  // The field is created empty and filled here, so a secret value reaches it only as stars.
  showValue();
  _textField->set_textColor(0xFFFFFFFF);
  _textField->setBorderStyle(PmTextBorderStyle::SHADOW, GlurbKey::LABEL_SHADOW, 1, 1);
  _textField->set_alignment("center");
  _textField->screenCenter(PmAxes::X);
  _textField->pixelPerfectPosition = true;
  add(_textField);
  // Comes before any key exists, because finishSet selects the first key while the grids are being
  // built. writeBack does the matching pop.
  GlurbInteractable::push();
  if (auto* stage = PmG::get_stage()) {
    GlurbKeyboard* self = this;
    // The listener holds a plain pointer to this keyboard, so it has to be removed before the
    // object goes; writeBack and destroy both see to that.
    _keyListener = stage->addEventListener(platform::KeyboardEvent::KEY_DOWN,
                                           [self](platform::Event& e) { self->onKeyDown(e); });
  }
  GlurbKeyboard* self = this;
  _confirmButton = pm::make<GlurbFancyButton>(pm::Dynamic(std::string("assets/ui/Netplay/create_game_bg.png")), 0, 144,
                                              std::string("Confirm"), [self] { self->close(); });
  _confirmButton->screenCenter(PmAxes::X);
  // Confirm and Enter only call close; storing the text and restoring the selection are left to
  // this callback.
  closeCallback = [self] { self->writeBack(); };
  add(_confirmButton);

  _keyGrids.clear();
  const std::string set = LocalizationStrings::characterSet();
  // The builders fill _keyGrids and return the set keys' labels in the same order: label i must
  // belong to grid i, since the index is all that displayKeyGrid receives.
  std::vector<std::string> labels =
      set == "Cyrillic" ? buildCyrillicKeyGrid() : (set == "Japanese" ? buildKanaKeyGrid() : buildLatinKeyGrid());
  for (auto& grid : _keyGrids) {
    grid->setPosition(japanese ? 48 : cyrillic ? 76 : 92, 34);
    add(grid);
  }
  _swapKeys.clear();
  const double gx = _keyGrids.empty() ? 0 : _keyGrids[0]->x, gy = _keyGrids.empty() ? 0 : _keyGrids[0]->y;
  for (size_t i = 0; i < labels.size(); ++i) {
    // A set key has no jump action: merely selecting it shows its grid. Attack erases a character,
    // as it does on the letter keys.
    auto key = pm::make<GlurbKey>(labels[i], nullptr, [self] { self->backspace(); }, 35);
    const int32_t index = int32_t(i);
    // A plain pointer, because a counted reference kept in the key's own callback would keep the
    // key alive for good.
    GlurbKey* raw = key.get();
    key->set_onSelect([self, index, raw] { self->displayKeyGrid(index, pm::Ref<GlurbKey>(raw)); });
    key->setPosition(gx - 37, gy + 22 * double(i));
    if (!_swapKeys.empty()) {
      key->up = _swapKeys.back();
      _swapKeys.back()->down = key;
    }
    _swapKeys.push_back(key);
    add(key);
  }
  if (!_keyGrids.empty() && !_swapKeys.empty()) {
    // The first grid is linked by hand, since displayKeyGrid returns early for the grid that is
    // already current.
    _keyGrids[size_t(currentGrid)]->linkHorizontal(_swapKeys.front());
    _keyGrids[size_t(currentGrid)]->linkVertical(_confirmButton);
    _swapKeys.front()->text->setBorderStyle(PmTextBorderStyle::OUTLINE, 0xFF000000);
    // With six keys the last stands at 34 + 5 * 22 = 144, level with Confirm, so the column wraps
    // round on itself. With four it ends above the button: down leads to Confirm, and leaving the
    // last key makes down from Confirm return to the first.
    if (_swapKeys.size() > 4) {
      _swapKeys.back()->down = _swapKeys.front();
      _swapKeys.front()->up = _swapKeys.back();
    } else {
      _swapKeys.back()->down = _confirmButton;
      pm::Ref<GlurbFancyButton> confirm = _confirmButton;
      pm::Ref<GlurbKey> first = _swapKeys.front();
      _swapKeys.back()->set_onDeselect([confirm, first] { confirm->down = first; });
    }
  }
  _altKey = pm::make<PmSprite>(japanese ? 239 : 194, 147);
  _altKey->loadGraphic(pm::Dynamic(std::string("assets/ui/shared/Keys/Alt_Key.png")), true, 21, 21);
  add(_altKey);
  _inputMethodBg = GlurbUI::makeOblong(35, 20);
  _inputMethodBg->setPosition(japanese ? 262 : 217, 148);
  add(_inputMethodBg);
  _inputMethod = pm::make<PmSprite>(japanese ? 264 : 219, 151);
  _inputMethod->loadGraphic(pm::Dynamic(std::string("assets/ui/keyboard_gamepad.png")), true, 15, 31);
  _inputMethod->animation->set_frameIndex(0);
  add(_inputMethod);
}

// Call it after all grids are stored: it shows only the first and selects that grid's first key.
// The labels pass through unchanged so that a builder can return them directly.
std::vector<std::string> GlurbKeyboard::finishSet(const std::vector<std::string>& labels) {
  currentGrid = 0;
  for (size_t i = 0; i < _keyGrids.size(); ++i) _keyGrids[i]->set_visible(i == 0);
  if (!_keyGrids.empty() && !_keyGrids[0]->grid.empty() && !_keyGrids[0]->grid[0].empty())
    _keyGrids[0]->grid[0][0]->select();
  return labels;
}

std::vector<std::string> GlurbKeyboard::buildLatinKeyGrid() {
  auto add = [this] {
    _keyGrids.push_back(pm::make<KeyGrid>());
    return _keyGrids.back();
  };
  add()->buildGridFromCodeRange(8, 4, 65, 90, this);
  add()->buildGridFromCodeRange(8, 4, 97, 122, this);
  // The ranges skip 215 and 247, the multiplication and division signs that lie among the accented
  // letters.
  add()->buildGridFromRanges(8, 4, {{192, 214}, {216, 222}}, this);
  add()->buildGridFromRanges(8, 4, {{223, 246}, {248, 255}}, this);
  add()->buildGridFromString(8, 4, kSymbolsA, this);
  add()->buildGridFromString(3, 4, "7894561230", this);
  return finishSet({"ABC", "abc", "ÃÞÇ", "ãßç", "%?$", "123"});
}

std::vector<std::string> GlurbKeyboard::buildCyrillicKeyGrid() {
  // Keys four pixels wider than the Latin ones: the broad capitals (Ж, Ш, Щ with its tail) and their
  // shadow keep a column clear of each side of their key.
  auto add = [this] {
    _keyGrids.push_back(pm::make<KeyGrid>());
    // The sizes are set before the grid is handed back, so they are in place when the build call
    // lays out its keys.
    _keyGrids.back()->keyWidth = 24;
    _keyGrids.back()->pitchX = 26;
    return _keyGrids.back();
  };
  add()->buildGridFromCodeRange(8, 4, 1040, 1071, this);
  add()->buildGridFromCodeRange(8, 4, 1072, 1103, this);
  add()->buildGridFromString(8, 4, kSymbolsA, this);
  add()->buildGridFromString(3, 4, "7894561230", this);
  return finishSet({"АБВ", "абв", "%?$", "123"});
}

std::vector<std::string> GlurbKeyboard::buildKanaKeyGrid() {
  // Each string is read as five rows of ten, two blocks of five columns side by side. The spaces
  // hold empty places; dropping one would move every later character out of its column.
  const std::vector<std::string> kana = {
      "あいうえおはひふへほかきくけこまみむめもさしすせそや ゆ よたちつてとらりるれろなにぬねのわゐ ゑを",
      "がぎぐげごぁぃぅぇぉざじずぜぞゃゅょっ だぢづでど     ばびぶべぼ     ぱぴぷぺぽ",
      "アイウエオハヒフヘホカキクケコマミムメモサシスセソヤ ユ ヨタチツテトラリルレロナニヌネノワヰ ヱヲ",
      "ガギグゲゴァィゥェォザジズゼゾャュョッ ダヂヅデドヴ・ーヽヾバビブベボ     パピプペポ"};
  GlurbKeyboard* self = this;
  for (size_t g = 0; g < 4; ++g) {
    auto grid = pm::make<KeyGrid>();
    grid->buildGridFromString(10, 5, kana[g], this);
    // The fifty places are taken, so this letter becomes an eleventh key of the last row. It is
    // joined between the row's last and first keys, which keeps left and right going round.
    if (g == 0 || g == 2) {
      const std::string n = g == 0 ? "ん" : "ン";
      auto& row = grid->grid.back();
      auto key = pm::make<GlurbKey>(n, [self, n] { self->pressLetter(n); }, [self] { self->backspace(); });
      pm::Ref<GlurbInteractable> last = row.back(), first = row.front();
      key->setPosition(last->x + 22, last->y);
      grid->add(pm::Ref<PmSprite>(key));
      last->right = key;
      key->left = last;
      key->right = first;
      first->left = key;
      row.push_back(key);
    }
    // Moves the right-hand block 4 pixels away from the left one. It runs after the extra key has
    // joined its row, so that key moves along with its neighbours.
    for (auto& row : grid->grid)
      for (size_t c = 5; c < row.size(); ++c) row[c]->set_x(row[c]->x + 4);
    _keyGrids.push_back(grid);
  }
  auto symbols = pm::make<KeyGrid>();
  symbols->buildGridFromString(10, 5, kSymbolsB, this);
  _keyGrids.push_back(symbols);
  auto latin = pm::make<KeyGrid>();
  latin->buildGridFromString(10, 4, "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ", this);
  _keyGrids.push_back(latin);
  return finishSet({"あ", "が", "ア", "ガ", "%?$", "12AB"});
}

void GlurbKeyboard::showValue() {
  if (!_textField) return;
  if (!_secret) {
    _textField->set_text(_value);
    return;
  }
  // One star per character, so an accented letter of two bytes does not show as two.
  _textField->set_text(std::string(size_t(charCount(_value)), '*'));
}

void GlurbKeyboard::refused() {
  if (PmG::sound) PmG::sound->play(std::string(REFUSED_SOUND));
}

void GlurbKeyboard::pressLetter(const std::string& letter) {
  // Input that cannot be shown is dropped silently; only a full field gives the refusal sound.
  if (!isPrintable(letter)) return;
  if (charCount(_value) < _fieldLength) {
    _value += letter;
    showValue();
  } else {
    refused();
  }
}

void GlurbKeyboard::backspace() {
  // Removing a decoded character takes all its bytes: "aЖ" becomes "a", where cutting one byte
  // would leave broken UTF-8.
  std::u32string chars = pm::utf8Decode(_value);
  if (!chars.empty()) {
    chars.pop_back();
    _value = pm::utf8Encode(chars);
    showValue();
  } else {
    refused();
  }
}

void GlurbKeyboard::displayKeyGrid(int32_t index, const pm::Ref<GlurbKey>& swapKey) {
  if (index < 0 || size_t(index) >= _keyGrids.size()) {
    PM_TRACE("invalid index");
    return;
  }
  if (index == currentGrid) return;
  _keyGrids[size_t(currentGrid)]->set_visible(false);
  // The old set key loses its outline while currentGrid still names it, so this has to precede the
  // assignment below.
  if (size_t(currentGrid) < _swapKeys.size())
    _swapKeys[size_t(currentGrid)]->text->setBorderStyle(PmTextBorderStyle::SHADOW, GlurbKey::LABEL_SHADOW);
  currentGrid = index;
  _keyGrids[size_t(index)]->set_visible(true);
  // Links are renewed at each change, so that leaving the new grid leads to Confirm or to the set
  // key that opened it.
  _keyGrids[size_t(index)]->linkVertical(_confirmButton);
  _keyGrids[size_t(index)]->linkHorizontal(swapKey);
  if (swapKey) swapKey->text->setBorderStyle(PmTextBorderStyle::OUTLINE, 0xFF000000);
}

void GlurbKeyboard::update(double elapsed) {
  PmSubState::update(elapsed);
  // This only animates the Alt picture while the key is held; the mode itself changes in
  // onKeyDown.
  if (_altKey && PmG::keys) _altKey->animation->set_frameIndex(PmG::keys->checkStatus(18, PmInput::PRESSED) ? 1 : 0);
}

void GlurbKeyboard::onKeyDown(platform::Event& event) {
  auto* key = dynamic_cast<platform::KeyboardEvent*>(&event);
  if (!key) return;
  const int code = key->keyCode;
  if (!_keyboardMode) {
    // Until Alt (18) is pressed, physical keys type nothing here, so keys used to move the
    // selection do not also enter letters.
    if (code != 18) return;
    _keyboardMode = true;
    if (_inputMethod) _inputMethod->animation->set_frameIndex(1);
    if (size_t(currentGrid) < _swapKeys.size())
      _swapKeys[size_t(currentGrid)]->text->setBorderStyle(PmTextBorderStyle::SHADOW, GlurbKey::LABEL_SHADOW);
    // The second push, undone by the next Alt or, if the keyboard closes first, by writeBack.
    GlurbInteractable::push();
    return;
  }
  switch (code) {
    // Shift, Control, Escape and code 220 are swallowed. Escape therefore does not close the
    // keyboard while typing.
    case 16: case 17: case 220: case 27: return;
    case 18:
      _keyboardMode = false;
      if (_inputMethod) _inputMethod->animation->set_frameIndex(0);
      if (size_t(currentGrid) < _swapKeys.size())
        _swapKeys[size_t(currentGrid)]->text->setBorderStyle(PmTextBorderStyle::OUTLINE, 0xFF000000);
      GlurbInteractable::pop();
      return;
    case 8: case 46: backspace(); return;
    case 13: close(); return;
    default:
      // A zero charCode means the key carries no character. Other control codes are stopped by the
      // printable test in pressLetter.
      if (key->charCode != 0) pressLetter(pm::utf8Encode(std::u32string(1, char32_t(key->charCode))));
  }
}

void GlurbKeyboard::removeKeyListener() {
  if (!_keyListener) return;
  if (auto* stage = PmG::get_stage()) stage->removeEventListener(platform::KeyboardEvent::KEY_DOWN, _keyListener);
  // Clearing the token makes a second call harmless, which matters because closing and destroying
  // both come here.
  _keyListener = platform::ListenerToken{};
}

void GlurbKeyboard::writeBack() {
  if (_target) _target->setProperty("text", pm::Dynamic(_value));
  removeKeyListener();
  GlurbInteractable::pop();
  // Closing during physical typing leaves two pushes open, hence the extra pop. The method should
  // run once per keyboard, as every call pops again.
  if (_keyboardMode) GlurbInteractable::pop();
}

void GlurbKeyboard::destroy() {
  // Done first, so no key event can reach the object while its parts are being taken down, even if
  // it was never closed.
  removeKeyListener();
  PmSubState::destroy();
  _keyGrids.clear();
  _swapKeys.clear();
  _window = nullptr;
  _textBg = nullptr;
  _textField = nullptr;
  _confirmButton = nullptr;
  _altKey = nullptr;
  _inputMethodBg = nullptr;
  _inputMethod = nullptr;
  _target = nullptr;
}
