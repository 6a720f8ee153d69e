/*
 * Gives each named key a typed property, so that a misspelt key fails to compile where a misspelt
 * string would only fail at run time. Every getter hands one PmKey code to the inherited check and
 * returns its answer; nothing is stored here, so a value is worked out afresh on each read. What
 * the answer means depends on the status the list was constructed with, which is why the same
 * getter can serve several lists.
 */
#pragma once
// PmKeyList: the keyboard's per-status key list, with one read-only property per key name:
// PmG::keys->justPressed->get_ESCAPE() is true during the step after ESCAPE went down.
#include "pebblemint/input/PmBaseKeyList.h"
#include "pebblemint/input/keyboard/PmKey.h"

// The getters are written by hand and match the rows of PmKey::namedKeys one for one. A key added
// there can be found by name at once, but has no property until a getter is added here. ANY and
// NONE have none, as they are not keys.
class PmKeyList : public PmBaseKeyList {
  PM_CLASS(PmKeyList)
 public:
  // Both arguments have defaults, so a list can be constructed without any; it then has status 0
  // and a null key manager.
  void construct(int32_t status = 0, PmKeyManagerBase* keyManager = nullptr);

  bool get_A() { return check(PmKey::A); }
  bool get_B() { return check(PmKey::B); }
  bool get_C() { return check(PmKey::C); }
  bool get_D() { return check(PmKey::D); }
  bool get_E() { return check(PmKey::E); }
  bool get_F() { return check(PmKey::F); }
  bool get_G() { return check(PmKey::G); }
  bool get_H() { return check(PmKey::H); }
  bool get_I() { return check(PmKey::I); }
  bool get_J() { return check(PmKey::J); }
  bool get_K() { return check(PmKey::K); }
  bool get_L() { return check(PmKey::L); }
  bool get_M() { return check(PmKey::M); }
  bool get_N() { return check(PmKey::N); }
  bool get_O() { return check(PmKey::O); }
  bool get_P() { return check(PmKey::P); }
  bool get_Q() { return check(PmKey::Q); }
  bool get_R() { return check(PmKey::R); }
  bool get_S() { return check(PmKey::S); }
  bool get_T() { return check(PmKey::T); }
  bool get_U() { return check(PmKey::U); }
  bool get_V() { return check(PmKey::V); }
  bool get_W() { return check(PmKey::W); }
  bool get_X() { return check(PmKey::X); }
  bool get_Y() { return check(PmKey::Y); }
  bool get_Z() { return check(PmKey::Z); }
  // These are the main digit keys, codes 48 to 57. The numeric keypad has its own codes, so
  // get_ONE asks about 49 and get_NUMPADONE about 97.
  bool get_ZERO() { return check(PmKey::ZERO); }
  bool get_ONE() { return check(PmKey::ONE); }
  bool get_TWO() { return check(PmKey::TWO); }
  bool get_THREE() { return check(PmKey::THREE); }
  bool get_FOUR() { return check(PmKey::FOUR); }
  bool get_FIVE() { return check(PmKey::FIVE); }
  bool get_SIX() { return check(PmKey::SIX); }
  bool get_SEVEN() { return check(PmKey::SEVEN); }
  bool get_EIGHT() { return check(PmKey::EIGHT); }
  bool get_NINE() { return check(PmKey::NINE); }
  bool get_PAGEUP() { return check(PmKey::PAGEUP); }
  bool get_PAGEDOWN() { return check(PmKey::PAGEDOWN); }
  bool get_HOME() { return check(PmKey::HOME); }
  bool get_END() { return check(PmKey::END); }
  bool get_INSERT() { return check(PmKey::INSERT); }
  bool get_ESCAPE() { return check(PmKey::ESCAPE); }
  // Code 189, apart from the keypad's minus at 109; in the same way PLUS is 187 and NUMPADPLUS
  // 107. Code that wants either key must ask both getters.
  bool get_MINUS() { return check(PmKey::MINUS); }
  bool get_PLUS() { return check(PmKey::PLUS); }
  bool get_DELETE() { return check(PmKey::DELETE); }
  bool get_BACKSPACE() { return check(PmKey::BACKSPACE); }
  bool get_LBRACKET() { return check(PmKey::LBRACKET); }
  bool get_RBRACKET() { return check(PmKey::RBRACKET); }
  bool get_BACKSLASH() { return check(PmKey::BACKSLASH); }
  bool get_CAPSLOCK() { return check(PmKey::CAPSLOCK); }
  bool get_SEMICOLON() { return check(PmKey::SEMICOLON); }
  bool get_QUOTE() { return check(PmKey::QUOTE); }
  bool get_ENTER() { return check(PmKey::ENTER); }
  // PmKey has a single code for Shift, as for Control and Alt, so these getters cannot tell the
  // left key from the right.
  bool get_SHIFT() { return check(PmKey::SHIFT); }
  bool get_COMMA() { return check(PmKey::COMMA); }
  bool get_PERIOD() { return check(PmKey::PERIOD); }
  bool get_SLASH() { return check(PmKey::SLASH); }
  bool get_GRAVEACCENT() { return check(PmKey::GRAVEACCENT); }
  bool get_CONTROL() { return check(PmKey::CONTROL); }
  bool get_ALT() { return check(PmKey::ALT); }
  bool get_SPACE() { return check(PmKey::SPACE); }
  bool get_UP() { return check(PmKey::UP); }
  bool get_DOWN() { return check(PmKey::DOWN); }
  bool get_LEFT() { return check(PmKey::LEFT); }
  bool get_RIGHT() { return check(PmKey::RIGHT); }
  bool get_TAB() { return check(PmKey::TAB); }
  // Code 301 is the highest in PmKey and does not fit in a byte, so any array indexed by key code
  // must reach at least that far.
  bool get_PRINTSCREEN() { return check(PmKey::PRINTSCREEN); }
  bool get_F1() { return check(PmKey::F1); }
  bool get_F2() { return check(PmKey::F2); }
  bool get_F3() { return check(PmKey::F3); }
  bool get_F4() { return check(PmKey::F4); }
  bool get_F5() { return check(PmKey::F5); }
  bool get_F6() { return check(PmKey::F6); }
  bool get_F7() { return check(PmKey::F7); }
  bool get_F8() { return check(PmKey::F8); }
  bool get_F9() { return check(PmKey::F9); }
  bool get_F10() { return check(PmKey::F10); }
  bool get_F11() { return check(PmKey::F11); }
  bool get_F12() { return check(PmKey::F12); }
  bool get_NUMPADONE() { return check(PmKey::NUMPADONE); }
  bool get_NUMPADTWO() { return check(PmKey::NUMPADTWO); }
  bool get_NUMPADTHREE() { return check(PmKey::NUMPADTHREE); }
  bool get_NUMPADFOUR() { return check(PmKey::NUMPADFOUR); }
  bool get_NUMPADFIVE() { return check(PmKey::NUMPADFIVE); }
  bool get_NUMPADSIX() { return check(PmKey::NUMPADSIX); }
  bool get_NUMPADSEVEN() { return check(PmKey::NUMPADSEVEN); }
  bool get_NUMPADEIGHT() { return check(PmKey::NUMPADEIGHT); }
  bool get_NUMPADNINE() { return check(PmKey::NUMPADNINE); }
  // Zero stands after nine here, although its code, 96, comes just before NUMPADONE's 97. The
  // order of the getters has no effect.
  bool get_NUMPADZERO() { return check(PmKey::NUMPADZERO); }
  // The keypad operators follow no run of codes: minus is 109, plus 107, period 110 and multiply
  // 106. PmKey names no keypad divide or Enter, so neither has a getter.
  bool get_NUMPADMINUS() { return check(PmKey::NUMPADMINUS); }
  bool get_NUMPADPLUS() { return check(PmKey::NUMPADPLUS); }
  bool get_NUMPADPERIOD() { return check(PmKey::NUMPADPERIOD); }
  bool get_NUMPADMULTIPLY() { return check(PmKey::NUMPADMULTIPLY); }
};
