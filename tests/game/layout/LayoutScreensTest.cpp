// The layout check over every screen a player can reach, in each of the ten languages (one test a
// language): every visible text must stay on the screen and in the window, button, bubble or bar
// it belongs to, keep clear of the other texts and stand out from its background (LayoutCheck.h).
//
// The screens are one table (`screens()`): a name and a function that brings the running game to
// that screen, as a player's keys would where that is short, or by making the screen with the
// players and settings it needs. Adding a screen is one entry.
//
// The report (every fault: screen, language, text, box) goes to the test's output; the contact
// sheet of the language (every screen, failing boxes outlined in red) and its index go to
// <build>/layout/<language>.png and .txt.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <vector>

#include "LayoutCheck.h"
#include "../networking/NetMachine.h"
#include "TestDirs.h"
#include "core/Trace.h"
#include "game/CharacterDataMap.h"
#include "game/GlurbCharacter.h"
#include "game/GameSettings.h"
#include "game/GlurbInteractable.h"
#include "game/GlurbOptions.h"
#include "game/GlurbSound.h"
#include "game/MenuMusic.h"
#include "game/PlayerCursors.h"
#include "game/glurbInput/GlurbInput.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbInput/InputBindDat.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/networking/Networking.h"
#include "game/states/CharacterSelectState.h"
#include "game/states/CreditsState.h"
#include "game/states/ControllerTestState.h"
#include "game/states/GameModeState.h"
#include "game/states/GameState.h"
#include "game/states/GlurbCard.h"
#include "game/states/CharacterButton.h"
#include "game/states/InputIcon.h"
#include "game/states/MainMenuState.h"
#include "game/states/PlayerNumState.h"
#include "game/states/PlayerPanel.h"
#include "game/states/ScreenRoutes.h"
#include "game/states/SetupState.h"
#include "game/states/StageSelectState.h"
#include "game/states/TitleState.h"
#include "game/states/optionMenu/AVOptionPage.h"
#include "game/states/optionMenu/ControlOptionPage.h"
#include "game/states/online/ClientLobbyState.h"
#include "game/states/online/ClientMenuState.h"
#include "game/states/online/ConnectingSubState.h"
#include "game/states/online/NetplayMenuState.h"
#include "game/states/online/ServerSetupState.h"
#include "game/states/online/ServerLobbyState.h"
#include "game/glurbUI/GlurbKey.h"
#include "game/glurbUI/GlurbTitle.h"
#include "game/glurbUI/GlurbWindow.h"
#include "game/states/optionMenu/OptionButton.h"
#include "game/states/optionMenu/OptionSelectBackground.h"
#include "game/states/optionMenu/OptionState.h"
#include "game/glurbUI/GlurbPopoverOptions.h"
#include "game/networking/StageFoldersCheck.h"
#include "game/substates/GameModeNetplayPopover.h"
#include "game/substates/GameOverState.h"
#include "game/substates/PauseState.h"
#include "game/substates/TutorialState.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmGame.h"
#include "pebblemint/core/EngineTestSupport.h"
#include "pebblemint/input/keyboard/PmKeyboard.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/tweens/PmTween.h"
#include "pebblemint/util/PmTimer.h"
#include "pebblemint/util/PmTimerManager.h"
#include "platform/assets/Assets.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/fs/UserData.h"
#include "platform/storage/SharedObject.h"
#include "platform/xml/Xml.h"

namespace {

using layoutcheck::Finding;
using layoutcheck::LayoutCheck;

class BlankState : public PmState {
  PM_CLASS(BlankState)
};
PM_CLASS_DEF_INLINE(BlankState, PmState, "layoutcheck.BlankState")

// In the order of the translation table's columns (the language index).
const char* const kLanguages[] = {"English", "Japanese", "Russian",    "Spanish",     "Italian",
                                  "French",  "Portuguese", "German", "Chinese (T)", "Chinese (S)"};

// Keys of keyboard players A to H: jump, attack, swap, start, left, right, up, down.
const std::vector<std::vector<std::string>> kKeys = {
    {"Q", "E", "R", "T", "A", "D", "W", "S"},
    {"SLASH", "PERIOD", "COMMA", "M", "LEFT", "RIGHT", "UP", "DOWN"},
    {"U", "O", "P", "Y", "J", "L", "I", "K"},
    {"NUMPADSEVEN", "NUMPADNINE", "NUMPADONE", "NUMPADTHREE", "NUMPADFOUR", "NUMPADSIX", "NUMPADEIGHT", "NUMPADFIVE"},
    {"Z", "X", "C", "V", "F", "H", "G", "B"},
    {"ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT"},
    {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8"},
    {"NINE", "ZERO", "MINUS", "PLUS", "LBRACKET", "RBRACKET", "SEMICOLON", "QUOTE"}};
// Names as long as the shipped binding sets' longest.
const char* const kSetNames[] = {"WASD & QE keys",   "arrow & . / keys", "Buffalo Super Famicom", "Guitar Hero X-Plorer",
                                 "MadCatz Xbox 360", "Hyperkin Genesis", "Logitech F310",         "DC Fishing Rod"};

pm::Ref<InputBindDat> keySet(const std::string& name, int icon, const std::vector<std::string>& k) {
  const char* actions[] = {"jump", "attack", "swap", "start", "left", "right", "up", "down"};
  std::string xml = "<data><controller name=\"" + name + "\" icon=\"" + std::to_string(icon) + "\" type=\"key\">";
  for (size_t i = 0; i < 8; ++i) xml += std::string("<") + actions[i] + " type=\"key\" id=\"" + k[i] + "\"/>";
  xml += "</controller></data>";
  auto doc = platform::Xml::parse(xml);
  return pm::make<InputBindDat>(InputBindDat::controllers(*doc).front());
}

// A pad set (vendor 045e, product 028e) for the binding editor.
pm::Ref<InputBindDat> padSet(const std::string& name, int icon) {
  auto doc = platform::Xml::parse("<data><controller name=\"" + name + "\" icon=\"" + std::to_string(icon) +
                                  "\" type=\"pad\"><usbdata vendor=\"045e\" product=\"028e\"/>"
                                  "<jump type=\"button\" id=\"0\"/><attack type=\"button\" id=\"1\"/>"
                                  "<swap type=\"button\" id=\"2\"/><start type=\"button\" id=\"7\"/>"
                                  "<left type=\"axis\" id=\"0\" direction=\"-1\" deadzone=\"0.5\"/>"
                                  "<right type=\"axis\" id=\"0\" direction=\"1\" deadzone=\"0.5\"/>"
                                  "<up type=\"axis\" id=\"1\" direction=\"-1\" deadzone=\"0.5\"/>"
                                  "<down type=\"axis\" id=\"1\" direction=\"1\" deadzone=\"0.5\"/>"
                                  "</controller></data>");
  return pm::make<InputBindDat>(InputBindDat::controllers(*doc).front());
}

// The game's data as a player's copy holds it: the generated tree linked in (copied where links
// cannot be made; the asset library refuses symbolic links that leave its root), beside the shipped
// stages a shared one whose author wrote long texts (tests/game/glurbLevel/stages/yarns: a name and
// a flavour text longer than the stage select's plate and bar hold, in Latin, Cyrillic, Japanese and
// Chinese letters), and one whose author wrote in many scripts (tests/game/glurbLevel/stages/yonder:
// accented and combining Latin letters, an emoji, Cyrillic, kanji and Chinese characters the
// faces lack). Their folders sort after the shipped ones, whose places the credits rely on.
std::string layoutDataRoot() {
  namespace fs = std::filesystem;
  const std::string source = GLURB_SOURCE_DIR;
  const std::string root = glurbTestOwnFolder("layout_root");
  fs::remove_all(root);
  fs::create_directories(root);
  try {
    fs::copy(source + "/assets", root + "/assets",
             fs::copy_options::recursive | fs::copy_options::create_hard_links);
  } catch (const fs::filesystem_error&) {
    fs::remove_all(root + "/assets");
    fs::copy(source + "/assets", root + "/assets", fs::copy_options::recursive);
  }
  fs::create_directory_symlink(source + "/pebblemint", root + "/pebblemint");
  for (const char* stage : {"yarns", "yonder"})
    fs::copy(source + "/tests/game/glurbLevel/stages/" + stage, root + "/assets/levels/" + stage,
             fs::copy_options::recursive);
  return root;
}

class LayoutScreensTest : public ::testing::TestWithParam<int> {
 protected:
  pm::Ref<platform::Stage> stage;
  pm::Ref<PmGame> game;
  int32_t clock = 1000;
  Networking net;
  // The online screens' transport: a host on loopback (no rendezvous server, no other machine),
  // standing in for the game's while the screen shows.
  std::unique_ptr<nettest::NetMachine> host, client;
  std::vector<std::unique_ptr<nettest::NetMachine>> clients;
  std::unique_ptr<Networking::StandIn> standIn;
  std::string dir;
  std::string dataRoot;
  std::vector<pm::Ref<PlayerInputObject>> keyboards;
  std::vector<pm::Ref<PlayerInputObject>> active;
  pm::TraceFunction oldTrace;

  void SetUp() override {
    char tmpl[] = "/tmp/glurb-layout-XXXXXX";
    dir = mkdtemp(tmpl);
    platform::UserData::setDirectory(dir + "/user");
    platform::SharedObject::setStoreDirectory(dir + "/store");
    platform::SharedObject::resetForTests();
    dataRoot = layoutDataRoot();
    platform::Assets::setRoot(dataRoot);
    enginetest::resetEngineGlobals();
    oldTrace = pm::setTraceFunction([](const pm::Dynamic&, const pm::PosInfos*) {});
    // The game at one screen pixel per game pixel: the layout is the same at any window factor.
    stage = pm::make<platform::Stage>(320, 180);
    game = pm::make<PmGame>(320, 180, &BlankState::staticClass(), 1.0, 60, 60, true, false);
    game->getTimer = [this] { return clock; };
    stage->addChild(*game);
    frame();
    PmG::random->set_initialSeed(4242);
    LocalizationStrings::readLanguageData();
    LocalizationStrings::set_language(GetParam());
    GlurbInteractable::resetStatics();
    GlurbOptions::network = &net;
    GameModeState::network = &net;
    SetupState::network = &net;
    GlurbOptions::reset();
    GlurbSound::resetSettings();
    AVOptionPage::Resolution = 3;
    PlayerPanel::resetStatics();
    GlurbInput::pads.clear();
    GlurbInput::init = true;  // no native reader
    GlurbInputManager::onConnect = pm::make<GlurbInputManager::PlayerSignal>();
    GlurbInputManager::onDisconnect = pm::make<GlurbInputManager::PlayerSignal>();
    LevelDataMap::reset();
    LevelDataMap::loadLevelData();
    CharacterDataMap::get_Instance();
    setKeyboards(2);
    ScreenRoutes::resetOverrides();
    // The screens the walk shows stay: a route taken leads to a blank screen.
    ScreenRoutes::overrides.title = [] { return pm::Ref<PmState>(pm::make<BlankState>()); };
  }

  void TearDown() override {
    PmG::switchState(pm::make<BlankState>());
    frame();
    frame();
    standIn.reset();
    client.reset();
    clients.clear();
    host.reset();
    PlayerCursors::destroyCursors();
    InputIcon::ReadyList.clear();
    InputIcon::ConfigMode = false;
    GlurbInteractable::resetStatics();
    ScreenRoutes::resetOverrides();
    GameModeState::network = nullptr;
    SetupState::network = nullptr;
    GlurbOptions::network = nullptr;
    GlurbOptions::reset();
    GlurbSound::resetSettings();
    GlurbInputManager::set_activeInputs(nullptr);
    GlurbInputManager::inputs.clear();
    GlurbInputManager::gamepadBindings.clear();
    GlurbInputManager::onConnect = nullptr;
    GlurbInputManager::onDisconnect = nullptr;
    GlurbInput::pads.clear();
    GlurbInput::init = false;
    PlayerPanel::resetStatics();
    OptionState::_backState = nullptr;
    MenuMusic::stop();
    MenuMusic::clear();
    keyboards.clear();
    active.clear();
    LevelDataMap::reset();
    CharacterDataMap::setInstance(nullptr);
    enginetest::resetEngineGlobals();
    game = nullptr;
    stage = nullptr;
    pm::setTraceFunction(oldTrace);
    platform::Assets::setRoot("");
    platform::SharedObject::resetForTests();
    platform::SharedObject::setStoreDirectory("");
    platform::UserData::setDirectory("");
    std::filesystem::remove_all(dir);
    std::filesystem::remove_all(dataRoot);
  }

 public:
  // n keyboard players (A, B, ...) are the known inputs.
  void setKeyboards(size_t n) {
    keyboards.clear();
    GlurbInputManager::inputs.clear();
    for (size_t i = 0; i < n; ++i) {
      auto p = pm::make<PlayerInputObject>();
      p->setMappingsID(keySet(kSetNames[i], static_cast<int>(i % 4) + 1, kKeys[i]), 0);
      keyboards.push_back(p);
      GlurbInputManager::inputs.push_back(p);
    }
  }
  // n local players, unbound, are the active inputs of a set-up or match.
  void setActive(size_t n) {
    active.clear();
    auto list = std::make_shared<GlurbInputManager::SourceList>();
    for (size_t i = 0; i < n; ++i) {
      active.push_back(pm::make<PlayerInputObject>());
      list->push_back(PlayerInputSource::Local(active.back()));
    }
    GlurbInputManager::set_activeInputs(list);
  }
  void frame() {
    clock += 17;
    platform::Event e(platform::Event::ENTER_FRAME);
    game->onEnterFrame(e);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void show(const pm::Ref<PmState>& screen, int settle = 90) {
    PmG::switchState(screen);
    frames(settle);
  }
  void key(const std::string& name, bool down) { PmG::keys->updateKeyStates(PmKey::fromString(name), down); }
  void tap(const std::string& name, int after = 10) {
    key(name, true);
    frame();
    key(name, false);
    frames(after);
  }
  // Player p's key for an action (0 jump ... 3 start, 4 left, 5 right, 6 up, 7 down).
  void tapAction(size_t p, int action, int after = 10) { tap(kKeys[p][static_cast<size_t>(action)], after); }

  PmState* current() { return game->_state.get(); }

  pm::Ref<GameSettings> settings(GameMode mode, size_t players, const std::string& stageName = "") {
    auto options = GlurbOptions::makeDefaults(mode);
    auto s = pm::make<GameSettings>(mode, nullptr,
                                    GameSettings::makeWinConditions(WinCondition::MostStock, WinCondition::MostStock), options,
                                    GameSettings::Picks(players, std::vector<int32_t>{0}));
    for (size_t i = 0; i < players; ++i) s->picks[i] = {static_cast<int32_t>(i % 6)};
    for (const auto& level : LevelDataMap::get_array())
      if (level->folder == std::string(LevelDataMap::LEVELS) + stageName + "/") s->level = level;
    EXPECT_TRUE(stageName.empty() || s->level) << stageName;
    return s;
  }

  struct Screen {
    std::string name;
    std::function<void(LayoutScreensTest&)> show;
    // Sprites or groups the screen names as containers of the texts over them.
    std::function<std::vector<LayoutCheck::NamedContainer>(LayoutScreensTest&)> containers = nullptr;
    // Only the texts of the overlay on top (it dims what is under it).
    bool overlayOnly = false;
    // The next entry goes on from this screen as it stands (a later moment of the same screen).
    bool continues = false;
    // Pictures the screen's travelling texts keep clear of, and whether they must show whole.
    std::function<std::vector<PmBasic*>(LayoutScreensTest&)> keepClear = nullptr;
    bool travelWhole = false;
    // A sampled moment of a run: in the contact sheet only with faults.
    bool sampled = false;
    // The last moment of a run whose every text must have been readable at one of its moments.
    bool runEnd = false;
  };
  // What the screen the game shows says of its texts' widgets, frames and emblems: every banner's
  // emblem where it stands; the award icons belong to the awards beside them (a group of their
  // own); on the options' pages (`optionPage`: no dialog open) the window has a rim of 5 pixels
  // (its outline, its pink frame and its inner line), the selection band one of a pixel at its top
  // and bottom and each row's label plate its outline of a pixel at its sides (its label's letters
  // and shadow may reach its top and bottom rows and a row beyond), which the rows' texts keep
  // inside.
  void widgetsAndFrames(layoutcheck::CheckExtra& extra, bool optionPage) {
    emblems(extra);
    if (auto* m = dynamic_cast<GameState*>(current()))
      if (auto* over = dynamic_cast<GameOverState*>(m->subState.get())) {
        if (over->awardIcons) extra.widgetPictures.push_back(over->awardIcons.get());
        // Each choice's icon beside its label.
        for (const auto& icon : over->choiceIcons) extra.widgetPictures.push_back(icon.get());
        // The choices' labels and buttons stand on their bar: below its dark rim and lilac line, and
        // a letter's room (4 pixels) from its ends, the screen's sides.
        if (over->choicesBar) extra.frames.push_back({over->choicesBar.get(), 4, 2});
      }
    if (auto* o = dynamic_cast<OptionState*>(current())) {
      if (optionPage) {
        if (o->_window && o->_window->_window) extra.frames.push_back({o->_window->_window.get(), 5, 5});
        if (OptionState::SelectionBackground) extra.frames.push_back({OptionState::SelectionBackground.get(), 0, 1});
      }
      // The binding editor's set name: on its bar (pale, or dark while selected) its letters stand
      // out by their colour, not by their faint shadow.
      if (o->_controlsPage && o->_controlsPage->_nameInput && o->_controlsPage->_nameInput->text)
        extra.onGround.push_back(o->_controlsPage->_nameInput->text.get());
      // Every label plate, on the pages and in the binding editor (no dialog over them): its label
      // inside its face (the body's box, inside the outline's ink edge and white inner line) and a
      // column clear of the line at each side.
      if (!o->subState)
        o->forEach(
            [&](PmBasic* b) {
              if (auto* button = dynamic_cast<OptionButton*>(b); button && button->_background)
                extra.frames.push_back({button->_background.get(), 1, 0});
            },
            true);
    }
    // The mode select's speech bubble: its description inside its body, clear of its outline (a
    // pixel and a pixel's gap), above the tail (its last 8 rows).
    if (auto* m = dynamic_cast<GameModeState*>(current()); m && m->speechBubbleBack && !m->subState)
      extra.frames.push_back({m->speechBubbleBack.get(), 2, 2, false, 8 + 2});
    // A keyboard's letters a column clear of each side of their keys.
    for (PmBasic* b : layoutcheck::shownObjects(current()))
      if (auto* key = dynamic_cast<GlurbKey*>(b); key && key->_bg) extra.frames.push_back({key->_bg.get(), 1, 0});
    // The stage select's name plate: the name clear of its rounded ends (8 columns each) and of its
    // rim (its outline and light line at the top, its outline at the bottom).
    if (auto* select = dynamic_cast<StageSelectState*>(current()); select && select->nameFooter)
      extra.frames.push_back({select->nameFooter.get(), 8, 2, false, 1});
    // The players' cursors pass over texts.
    if (PlayerCursors::Cursors && PlayerCursors::Cursors->exists)
      for (const auto& c : PlayerCursors::Cursors->_cursors) extra.pointers.push_back(c->body.get());
    // The glurb card's texts clear of its frame line.
    if (auto* select = dynamic_cast<CharacterSelectState*>(current()))
      if (auto* card = dynamic_cast<GlurbCard*>(select->subState.get()); card && card->cardBack && card->cardBack->_window)
        extra.frames.push_back({card->cardBack->_window.get(), GlurbCard::FRAME_RIM, GlurbCard::FRAME_RIM});
  }
  // The emblems of the banners the screen shows (a radiant fill's centre), where they stand on the
  // screen.
  void emblems(layoutcheck::CheckExtra& extra) {
    for (PmBasic* b : layoutcheck::shownObjects(current())) {
      auto* title = dynamic_cast<GlurbTitle*>(b);
      if (!title || !title->_background || title->emblem.isEmpty()) continue;
      PmPoint* at = title->_background->getScreenPosition(nullptr, nullptr);
      const int x = static_cast<int>(std::floor(at->x + title->emblem.x)), y = static_cast<int>(std::floor(at->y + title->emblem.y));
      at->put();
      extra.emblems.push_back({x, y, x + static_cast<int>(title->emblem.width), y + static_cast<int>(title->emblem.height)});
    }
  }
  // The tags over the glurbs of the match the game shows (they meet when the glurbs do).
  std::vector<PmBasic*> glurbTags() {
    std::vector<PmBasic*> tags;
    if (auto* m = dynamic_cast<GameState*>(current()))
      for (const auto& g : m->charArray)
        if (g && g->textBox) tags.push_back(g->textBox.get());
    return tags;
  }
  // Starts this machine as the host of an online game on loopback with `players` local players,
  // the transport the online screens see until the entry ends.
  Networking& hostOnline(size_t players, int32_t maxPlayers = 6) {
    host = std::make_unique<nettest::NetMachine>("GlurbPlayer");
    host->net.setLobbyInfo({"Mushroom_Cellar", "", maxPlayers});
    host->net.StartServer(host->input, host->sock);
    for (size_t i = 1; i < players; ++i) host->net.localSession->addLocalPlayer(pm::make<PlayerInputObject>());
    standIn = std::make_unique<Networking::StandIn>(host->net);
    return host->net;
  }
  // The host of an online game with two local players and three client machines over loopback
  // with two players each: the default names (numbered on a machine of two, "GlurbPlayer (1)") and
  // a name as long and wide as a name may be.
  void hostWithClients() {
    Networking& n = hostOnline(2, 10);
    const char* const names[] = {"GlurbPlayerB", "GlurbPlayerC", "WWWWWWWWWWWWWWWW"};
    std::vector<nettest::NetMachine*> others;
    for (const char* name : names) {
      clients.push_back(std::make_unique<nettest::NetMachine>(name));
      EXPECT_TRUE(nettest::join(*clients.back(), *host, others)) << name;
      others.push_back(clients.back().get());
    }
    for (const auto& s : n.getSessions())
      if (s && s != n.localSession && !s->isRendezvous() && !s->connectionPending() && !s->disconnected()) s->addPlayer();
  }
  static std::vector<Screen> screens();
};

std::vector<LayoutScreensTest::Screen> LayoutScreensTest::screens() {
  std::vector<Screen> list;
  list.push_back({"title", [](LayoutScreensTest& t) { t.show(pm::make<TitleState>()); }});
  list.push_back({"main menu", [](LayoutScreensTest& t) { t.show(pm::make<MainMenuState>(true), 120); }});
  // The options screen: its three pages.
  auto options = [](LayoutScreensTest& t, int page) {
    t.show(pm::make<OptionState>([] { return pm::Ref<PmState>(pm::make<BlankState>()); }), 60);
    for (int i = 0; i < page; ++i) t.tapAction(0, 5, 30);
    t.tapAction(0, 7, 30);  // into the page: its first row selected
  };
  list.push_back({"options gameplay", [options](LayoutScreensTest& t) { options(t, 0); }});
  list.push_back({"options controls", [options](LayoutScreensTest& t) { options(t, 1); }});
  list.push_back({"options audio/visual", [options](LayoutScreensTest& t) { options(t, 2); }});
  // Its resolution row selected: a value in the selection band.
  list.push_back({"options audio/visual resolution", [options](LayoutScreensTest& t) {
                    options(t, 2);
                    for (int i = 0; i < 3; ++i) t.tapAction(0, 7, 10);
                    t.frames(30);
                  }});
  // A volume row after a tap of Right and one of Left: its arrows in their ink as before, on the
  // selected row and once the selection moved on to the next row.
  list.push_back({"options audio/visual volume tapped", [options](LayoutScreensTest& t) {
                    options(t, 2);
                    t.tapAction(0, 5, 10);
                    t.tapAction(0, 4, 30);
                  }});
  list.push_back({"options audio/visual volume tapped, next row", [options](LayoutScreensTest& t) {
                    options(t, 2);
                    t.tapAction(0, 5, 10);
                    t.tapAction(0, 4, 10);
                    t.tapAction(0, 7, 30);
                  }});
  // The binding editor's dialogs on the controls page: waiting for a pad, the editor of a set,
  // the name keyboard, a refused press.
  auto controls = [options](LayoutScreensTest& t) {
    options(t, 1);
    auto* screen = dynamic_cast<OptionState*>(t.current());
    EXPECT_TRUE(screen && screen->_controlsPage);
    return screen ? screen->_controlsPage.get() : nullptr;
  };
  list.push_back({"binding wait", [controls](LayoutScreensTest& t) {
                    if (auto* page = controls(t)) page->initCreateBinding();
                    t.frames(30);
                  }});
  list.push_back({"binding refused", [controls](LayoutScreensTest& t) {
                    if (auto* page = controls(t)) {
                      page->initCreateBinding();
                      page->detectFailure();
                    }
                    t.frames(30);
                  }});
  list.push_back({"binding editor", [controls](LayoutScreensTest& t) {
                    if (auto* page = controls(t)) page->initEditBinding(padSet("Arcade stick", 2));
                    t.frames(40);
                  }});
  list.push_back({"binding name keyboard", [controls](LayoutScreensTest& t) {
                    if (auto* page = controls(t)) {
                      page->initEditBinding(padSet("Arcade stick", 2));
                      t.frames(20);
                      page->openNameKeyboard();
                    }
                    t.frames(40);
                  }});
  list.push_back({"controller test", [](LayoutScreensTest& t) { t.show(pm::make<ControllerTestState>(), 10); }});
  for (size_t n : {1u, 2u, 4u, 8u})
    list.push_back({"player join " + std::to_string(n), [n](LayoutScreensTest& t) {
                      t.setKeyboards(n);
                      t.show(pm::make<PlayerNumState>(), 60);
                      // The first set joins (its down key held until the creature is in the
                      // cauldron): its label over the creature.
                      t.key(kKeys[0][7], true);
                      t.frames(70);
                      t.key(kKeys[0][7], false);
                      t.frames(30);
                    }});
  // Every known input joined (4 and 8 players), the creatures spread over the cauldron as players
  // would stand them: each label beside its creature, clear of the banner and of the others.
  for (size_t n : {4u, 8u})
    list.push_back({"players in " + std::to_string(n), [n](LayoutScreensTest& t) {
                      t.setKeyboards(n);
                      auto screen = pm::make<PlayerNumState>();
                      t.show(screen, 60);
                      for (size_t p = 0; p < n; ++p) t.key(kKeys[p][7], true);
                      t.frames(70);
                      for (size_t p = 0; p < n; ++p) t.key(kKeys[p][7], false);
                      t.frames(5);
                      // Spread evenly over the cauldron (the last one's label still fits on its
                      // right), every other one just past the rim, the others as deep as they sank.
                      const auto icons = screen->icons();
                      for (size_t i = 0; i < icons.size(); ++i)
                        icons[i]->setPosition(20 + 270.0 * static_cast<double>(i) / static_cast<double>(std::max<size_t>(1, icons.size() - 1)),
                                              i % 2 ? icons[i]->y : 101);
                      t.frames(30);
                    }});
  // Each button of the mode select chosen in turn (its description in the bubble): the five modes,
  // the options and the back button.
  static pm::Ref<GlurbFancyButton> GameModeState::* const kModeButtons[] = {
      &GameModeState::_elimButton, &GameModeState::_shuffleButton, &GameModeState::_swapButton,
      &GameModeState::_monoButton, &GameModeState::_rushButton,    &GameModeState::_optionsButton,
      &GameModeState::_backButton};
  for (size_t b = 0; b < std::size(kModeButtons); ++b)
    list.push_back({"mode select " + std::to_string(b), [b](LayoutScreensTest& t) {
                      t.setActive(2);
                      GlurbInteractable::setCursorMode(false);
                      GlurbInteractable::setInput(t.keyboards[0]);
                      auto screen = pm::make<GameModeState>();
                      t.show(screen, 90);
                      if (auto& button = (*screen).*kModeButtons[b]) button->select();
                      t.frames(30);
                    }});
  for (size_t n : {2u, 4u})
    list.push_back({"character select " + std::to_string(n), [n](LayoutScreensTest& t) {
                      t.setActive(n);
                      auto s = t.settings(GameMode::Shuffle, n);
                      s->options->Draft = false;
                      t.show(pm::make<CharacterSelectState>(1, s), 90);
                    }});
  // The info card of every glurb of the grid, row by row, opened in turn on one character select
  // (the first from the top left, the last at the bottom row's right): each name whole between the
  // card's frame and its picture panel, in whichever corner the card stands. The card's texts are
  // judged (the screen under it is the entries above).
  const size_t rowLengths[] = {9, 9, 9, 5};
  for (size_t row = 0; row < std::size(rowLengths); ++row)
    for (size_t column = 0; column < rowLengths[row]; ++column) {
      const bool first = row == 0 && column == 0, last = row + 1 == std::size(rowLengths) && column + 1 == rowLengths[row];
      Screen card{"glurb card " + std::to_string(row) + "-" + std::to_string(column),
                  [row, column, first](LayoutScreensTest& t) {
                    if (first) {
                      t.setActive(2);
                      auto s = t.settings(GameMode::Shuffle, 2);
                      s->options->Draft = false;
                      t.show(pm::make<CharacterSelectState>(1, s), 90);
                    }
                    auto* screen = dynamic_cast<CharacterSelectState*>(t.current());
                    ASSERT_TRUE(screen);
                    if (auto* open = dynamic_cast<GlurbCard*>(screen->subState.get())) {
                      open->closeCard();
                      t.frames(2);
                    }
                    const auto& buttons = screen->charButtons;
                    ASSERT_TRUE(row < buttons.size() && column < buttons[row].size());
                    buttons[row][column]->openCard();
                    t.frames(40);
                  },
                  nullptr, true};
      card.continues = !last;
      list.push_back(card);
    }
  // Cursor mode with four players' cursors (made as the join screen makes them): gathered on the
  // mode, character and stage selects, and the first one held down to the bottom edge.
  auto withCursors = [](LayoutScreensTest& t, const pm::Ref<PmState>& screen, bool pushDown) {
    t.setKeyboards(4);
    t.setActive(4);
    GlurbInteractable::setCursorMode(true);
    PlayerCursors::InputList inputs(t.keyboards.begin(), t.keyboards.end());
    PlayerCursors::PointList places;
    for (int i = 0; i < 4; ++i) places.push_back(pm::make<PmPoint>(100 + 30 * i, 150));
    pm::make<PlayerCursors>(&inputs, PlayerCursors::ButtonList{}, nullptr, &places);
    t.show(screen, 120);
    if (pushDown) {
      t.key(kKeys[0][7], true);
      t.frames(150);
      t.key(kKeys[0][7], false);
      t.frame();
    }
  };
  list.push_back({"mode select cursors", [withCursors](LayoutScreensTest& t) {
                    withCursors(t, pm::make<GameModeState>(), true);
                  }});
  list.push_back({"character select cursors", [withCursors](LayoutScreensTest& t) {
                    auto s = t.settings(GameMode::Shuffle, 4);
                    s->options->Draft = false;
                    withCursors(t, pm::make<CharacterSelectState>(1, s), false);
                  }});
  list.push_back({"stage select cursors", [withCursors](LayoutScreensTest& t) {
                    withCursors(t, pm::make<StageSelectState>(t.settings(GameMode::Shuffle, 4)), false);
                  }});
  // The stage select with the random button selected, then every stage selected in turn: each
  // name whole on its plate, each flavour text whole on its bar; last the shared stage of long
  // texts, each on its one line inside its plate or bar (in the small face, or cut).
  static const char* const kStages[] = {"arena", "casino", "clock",   "deep",    "factory", "jungle",
                                        "seige", "station", "sweets", "theater", "throne",  "worm"};
  static const char* const kSelectedStages[] = {"arena",   "casino", "clock",   "deep",   "factory",
                                                "jungle",  "seige",  "station", "sweets", "theater",
                                                "throne",  "worm",   "yarns",   "yonder"};
  list.push_back({"stage select", [](LayoutScreensTest& t) {
                    t.setActive(4);
                    t.show(pm::make<StageSelectState>(t.settings(GameMode::Shuffle, 4)), 90);
                  }});
  list.back().continues = true;
  for (const char* stageName : kSelectedStages) {
    list.push_back({std::string("stage select ") + stageName, [stageName](LayoutScreensTest& t) {
                      auto* screen = dynamic_cast<StageSelectState*>(t.current());
                      ASSERT_TRUE(screen);
                      const std::string folder = std::string(LevelDataMap::LEVELS) + stageName + "/";
                      bool listed = false;
                      for (size_t i = 0; i < screen->levelArray.size(); ++i)
                        if (screen->levelArray[i]->folder == folder) {
                          screen->stageButtons[i + 1]->select();
                          listed = true;
                        }
                      EXPECT_TRUE(listed) << stageName;
                      t.frames(10);
                    }});
    list.back().continues = std::string(stageName) != kSelectedStages[std::size(kSelectedStages) - 1];
  }
  // Matches: the HUD with 2, 4 and 8 players (and the 2-player HUD on every shipped stage), the
  // pause, the game over with every player's award shown, the tutorial over a match.
  auto match = [](LayoutScreensTest& t, size_t n, const std::string& stageName) {
    t.setActive(n);
    auto m = pm::make<GameState>(t.settings(GameMode::Elimination, n, stageName));
    t.show(m, 150);
    return m.get();
  };
  for (size_t n : {2u, 4u, 8u})
    list.push_back({"match " + std::to_string(n), [match, n](LayoutScreensTest& t) { match(t, n, "arena"); }});
  // A timed match counts deaths (ghost icons) or, with score battles, KOs (trophies).
  for (bool scores : {false, true})
    list.push_back({scores ? "match 4 scores" : "match 4 deaths", [scores](LayoutScreensTest& t) {
                      t.setActive(4);
                      auto s = t.settings(GameMode::Elimination, 4, "arena");
                      s->options->Match = MatchType::Time;
                      if (scores)
                        s->winConditions = GameSettings::makeWinConditions(WinCondition::ScoreBattles,
                                                                           WinCondition::ScoreBattles);
                      t.show(pm::make<GameState>(s), 150);
                    }});
  for (const char* stageName : kStages)
    list.push_back({std::string("match on ") + stageName,
                    [match, stageName](LayoutScreensTest& t) { match(t, 2, stageName); }});
  list.push_back({"pause", [match](LayoutScreensTest& t) {
                    GameState* m = match(t, 2, "arena");
                    t.active[0]->startPressed = true;
                    t.frame();
                    t.active[0]->startPressed = false;
                    t.frames(30);
                    (void)m;
                  },
                  nullptr, true});
  // A machine taken out of the game during a match (it cannot reach another): the word over the
  // match, naming a machine with two players by a name too long for the box (cut in its middle, its
  // numbers kept; its texts judged; the match's tags lie under its box).
  list.push_back({"match left: cannot reach", [match](LayoutScreensTest& t) {
                    GameState* m = match(t, 2, "arena");
                    m->openSubState(GlurbPopoverOptions::gameLost("Lost connection to server",
                                                                  "GlurbPlayerWithAVeryLongNameIndeedC (P2, P3)", [] {}));
                    t.frames(30);
                  },
                  nullptr, true});
  list.push_back({"tutorial", [match](LayoutScreensTest& t) {
                    GameState* m = match(t, 2, "arena");
                    m->openSubState(pm::make<TutorialState>(*GlurbInputManager::get_activeInputs()));
                    t.frames(30);
                  }});
  // The game over with 2, 4 and 8 players, and with 4 after a timed match (its clock shown), over
  // the awards' whole drift: a moment every second from the first award until every player's has
  // crossed the screen. The awards keep clear of the overlay's pictures (the trophy, the winner's
  // portrait, the choices' bar) and of the match's clock, and show whole on the screen.
  auto overlayPictures = [](LayoutScreensTest& t) {
    std::vector<PmBasic*> out;
    auto* m = dynamic_cast<GameState*>(t.current());
    auto* over = m ? dynamic_cast<GameOverState*>(m->subState.get()) : nullptr;
    if (!over) return out;
    for (int32_t i = 0; i < over->length; ++i) {
      PmBasic* b = over->memberAt(i).get();
      if (b && b != over->awards.get() && b != over->awardIcons.get() && !layoutcheck::textOf(b).size() &&
          dynamic_cast<PmSprite*>(b) && !dynamic_cast<PmTypedSpriteGroup*>(b))
        out.push_back(b);
    }
    if (m->timerBackground) out.push_back(m->timerBackground.get());
    return out;
  };
  for (auto [n, timed] : {std::pair<size_t, bool>{2, false}, {4, false}, {8, false}, {4, true}}) {
    const std::string name = "game over " + std::to_string(n) + (timed ? " timed" : "");
    const int first = 4, last = static_cast<int>(4 + 2 * n + 10);
    for (int second = first; second <= last; ++second) {
      Screen s{name + " " + std::to_string(second) + " s",
               [second, first, n, timed](LayoutScreensTest& t) {
                 if (second == first) {
                   t.setActive(n);
                   auto settings = t.settings(GameMode::Elimination, n, "arena");
                   if (timed) settings->options->Match = MatchType::Time;
                   auto m = pm::make<GameState>(settings);
                   t.show(m, 150);
                   m->declareWin({m->charArray.at(0).get()});
                   t.frames(60 * first);
                 } else {
                   t.frames(60);
                 }
               },
               nullptr, false, second < last};
      s.keepClear = overlayPictures;
      s.travelWhole = true;
      s.sampled = second != first + static_cast<int>(2 * n) - 1;
      list.push_back(s);
    }
  }
  // The credits over their whole run, a moment every second (the blocks scroll 20 pixels a
  // second, a vignette's window stays open two seconds or more): every line readable at one of
  // them at least. The moments when each of the seven blocks stands whole on the screen are kept in
  // the contact sheet.
  {
    const int kept[] = {6, 13, 24, 33, 42, 47, 56};
    const int last = 65;
    for (int second = 1; second <= last; ++second) {
      const bool inSheet = std::find(std::begin(kept), std::end(kept), second) != std::end(kept);
      Screen s{"credits " + std::to_string(second) + " s",
               [second](LayoutScreensTest& t) {
                 if (second == 1) t.show(pm::make<CreditsState>(), 0);
                 t.frames(60);
               },
               nullptr, false, second < last};
      s.sampled = !inSheet;
      s.runEnd = second == last;
      list.push_back(s);
    }
  }
  // The online screens, on a transport of this machine alone (a host on loopback): the online menu,
  // the game creation form with a name and a masked password, the join screen with its status texts
  // and with listed games (lines as the rendezvous server's list gives them, no fetch), the
  // connecting popover, the host's and a client's lobby (the same rows) with three players.
  list.push_back({"online menu", [](LayoutScreensTest& t) { t.show(pm::make<NetplayMenuState>(), 60); }});
  list.push_back({"online create", [](LayoutScreensTest& t) {
                    auto form = pm::make<ServerSetupState>();
                    t.show(form, 60);
                    form->_nameField->text->set_text("Mushroom_Cellar");
                    form->_pwField->text->set_text("********");
                    t.frames(2);
                  }});
  // The join screen without its fetch (the timer that starts it cleared at once).
  auto join = [](LayoutScreensTest& t) {
    auto screen = pm::make<ClientMenuState>();
    t.show(screen, 1);
    PmTimer::globalManager->clear();
    t.frames(60);
    return screen;
  };
  list.push_back({"online join empty", [join](LayoutScreensTest& t) {
                    join(t)->onListLoad({});
                    t.frames(10);
                  }});
  list.push_back({"online join no server", [join](LayoutScreensTest& t) {
                    // As the screen shows a failed fetch (the longest of its status texts).
                    join(t)->showStatus("Unable to connect to master server.", false);
                    t.frames(10);
                  }});
  // The last game's name is read from a list line as the server sends it, 5,000 wide characters
  // long: the screen shows what the reading keeps of it.
  auto games = [] {
    std::vector<ServerListing::Info> list;
    const auto longest = ServerListing::parse("4|h|5003|h|5003|" + std::string(5000, 'W') + "|y|4|51|x|0",
                                              [](const std::string&) { return std::optional<int32_t>(0x7F000001); });
    const std::string names[] = {"Mushroom_Cellar", "Friday_night_glurbs", "x", longest ? longest->name : ""};
    for (int i = 0; i < 4; ++i) {
      ServerListing::Info g;
      g.index = i + 1;
      g.addr = platform::net::Address::loopback(5000 + i);
      g.addr2 = g.addr;
      g.name = names[i];
      g.usePW = i % 2 == 1;
      g.currentPlayers = 1 + i;
      g.maxPlayers = i == 3 ? 51 : 6;
      list.push_back(g);
    }
    return list;
  };
  list.push_back({"online join list", [join, games](LayoutScreensTest& t) {
                    join(t)->onListLoad(games());
                    t.frames(40);
                  }});
  list.push_back({"online join list cut", [join, games](LayoutScreensTest& t) {
                    join(t)->onListLoad(games(), true);
                    t.frames(40);
                  }});
  list.push_back({"online connecting", [join, games](LayoutScreensTest& t) {
                    auto screen = join(t);
                    screen->onListLoad(games());
                    t.frames(40);
                    screen->openSubState(pm::make<ConnectingSubState>());
                    t.frames(40);
                  }});
  // A join refused because the stage folders differ: each text, naming folders of everyday names
  // (the shipped "arena", a host's "lava_castle" and "Volcano Arena v2", a client's "my_stage"), a
  // Cyrillic one (its letters in faces that hold them, in the Japanese and Chinese texts too) and
  // the longest shown, 60 W, 60 wide ideographs (場) and 60 fullwidth W (a letter no face holds, drawn
  // as the missing-letter mark) cut as the check cuts them; the text beyond a long
  // list that names none, and the text of a stage the host picked that this machine lacks.
  auto repeated = [](const std::string& letter, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += letter;
    return out;
  };
  // Each screen is named by its text with a plain label for the folder.
  struct Folder {
    std::string label, name;
  };
  const std::vector<Folder> folders = {
      {"arena", "arena"},
      {"lava_castle", "lava_castle"},
      {"my_stage", "my_stage"},
      {"Volcano Arena v2", "Volcano Arena v2"},
      {"Cyrillic", "Казино"},
      {"60 W", StageFoldersCheck::safeName(std::string(60, 'W'))},
      {"60 CJK", StageFoldersCheck::safeName(repeated("\u5834", 60))},
      {"60 fullwidth W", StageFoldersCheck::safeName(repeated("\uFF37", 60))}};
  for (auto kind : {StageFoldersCheck::Kind::HostOnly, StageFoldersCheck::Kind::OwnOnly, StageFoldersCheck::Kind::Moved,
                    StageFoldersCheck::Kind::OtherFile, StageFoldersCheck::Kind::Beyond})
    for (const Folder& folder : kind == StageFoldersCheck::Kind::Beyond ? std::vector<Folder>{{}} : folders)
      list.push_back({std::string("online join refused: ") + StageFoldersCheck::text({kind, folder.label}),
                      [join, games, kind, name = folder.name](LayoutScreensTest& t) {
                        auto screen = join(t);
                        screen->onListLoad(games());
                        t.frames(40);
                        auto popover = pm::make<GlurbPopoverOptions>(StageFoldersCheck::key(kind));
                        popover->_argument = name;
                        screen->openSubState(popover);
                        t.frames(40);
                      }});
  list.push_back({"online join: a stage this machine lacks", [join](LayoutScreensTest& t) {
                    auto screen = join(t);
                    t.frames(10);
                    screen->openSubState(GlurbPopoverOptions::gameLost(StageFoldersCheck::kPickedMissing, "", [] {}));
                    t.frames(40);
                  }});
  list.push_back({"online host lobby", [](LayoutScreensTest& t) {
                    t.hostOnline(3);
                    t.show(pm::make<ServerLobbyState>(-1), 90);
                  }});
  list.push_back({"online client lobby", [](LayoutScreensTest& t) {
                    t.hostOnline(3);
                    t.show(pm::make<ClientLobbyState>(), 90);
                  }});
  // Four machines of two players each (the default names, numbered, and the longest name): on the
  // host every other machine's row with its kick button, on a client the same rows.
  list.push_back({"online host lobby 4x2", [](LayoutScreensTest& t) {
                    t.hostWithClients();
                    t.show(pm::make<ServerLobbyState>(-1), 90);
                  }});
  list.push_back({"online client lobby 4x2", [](LayoutScreensTest& t) {
                    t.hostWithClients();
                    t.show(pm::make<ClientLobbyState>(), 90);
                  }});
  // The online Shuffle popover on the host, waiting for a client that joined over loopback and says
  // nothing.
  list.push_back({"online shuffle", [](LayoutScreensTest& t) {
                    Networking& n = t.hostOnline(2);
                    t.client = std::make_unique<nettest::NetMachine>("Client");
                    EXPECT_TRUE(nettest::join(*t.client, *t.host, {}));
                    t.setActive(2);
                    GameModeState::network = &n;
                    auto screen = pm::make<GameModeState>();
                    t.show(screen, 90);
                    screen->openSubState(pm::make<GameModeNetplayPopover>(GameModeNetplayPopover::Lists{{1, 2}, {3, 4}},
                                                                          std::nullopt, &n));
                    t.frames(30);
                    GameModeState::network = &t.net;
                  }});
  return list;
}

// Faults the check finds and that are not mended yet: a language ("" for all), a screen (its name's
// beginning), a rule, a text ("" for any) and why it stays. The check reports them and does not
// fail on them; it fails on every other fault, and on an entry for one language that its language
// no longer shows (then the entry goes).
struct KnownFault {
  const char* language;
  const char* screen;
  const char* rule;
  const char* text;
  const char* why;
};
const KnownFault kKnownFaults[] = {
    {"Portuguese", "options", "leaves its container", "Áudio/Vídeo",
     "the accent of a capital stands one pixel above the option tab; the labels of every tab and language stand alike"},
    {"Portuguese", "binding", "leaves its container", "Áudio/Vídeo", "the same tab on the binding editor's pages"},
    {"French", "binding editor", "leaves its container", "Échange",
     "the accent of a capital stands one pixel above the editor's label, as on the option tabs"},
    {"French", "binding editor", "crosses a frame edge", "Échange",
     "the same accent, seen by the rule of the label plates' outlines"},
};

bool isKnown(const Finding& f, std::vector<int>& used) {
  for (size_t i = 0; i < std::size(kKnownFaults); ++i) {
    const KnownFault& k = kKnownFaults[i];
    if (*k.language && f.language != k.language) continue;
    if (f.screen.rfind(k.screen, 0) == 0 && f.rule == k.rule && (!*k.text || f.text == k.text)) {
      ++used[i];
      return true;
    }
  }
  return false;
}

TEST_P(LayoutScreensTest, EveryTextIsReadable) {
  const std::string language = kLanguages[GetParam()];
  LayoutCheck check(stage.get(), game.get());
  std::vector<Finding> findings;
  std::string index;
  // The texts a run of moments saw, and whether one of its moments could read each.
  std::vector<layoutcheck::Sighting> run;
  // A text hidden at one moment of a run only (a line scrolling past the edge of a window as it
  // opens or closes) is no fault; hidden at two moments in a row, a second or more, it is.
  std::vector<Finding> hiddenOnce;
  std::set<const void*> hiddenBefore;
  for (const Screen& s : screens()) {
    s.show(*this);
    std::vector<LayoutCheck::NamedContainer> named;
    if (s.containers) named = s.containers(*this);
    size_t before = findings.size();
    layoutcheck::CheckExtra extra;
    if (s.keepClear) extra.keepClear = s.keepClear(*this);
    extra.travelWhole = s.travelWhole;
    extra.inSheet = !s.sampled;
    widgetsAndFrames(extra, s.name.rfind("options ", 0) == 0);
    check.checkScreen(s.name, language, named, findings, s.overlayOnly, glurbTags(), extra, &run);
    if (s.continues || s.runEnd) {
      std::set<const void*> hiddenNow;
      std::vector<Finding> kept, once;
      for (size_t k = before; k < findings.size(); ++k) {
        const Finding& f = findings[k];
        if (f.rule != "hidden") {
          kept.push_back(f);
          continue;
        }
        hiddenNow.insert(f.object);
        if (!hiddenBefore.count(f.object)) {
          once.push_back(f);
          continue;
        }
        for (const Finding& earlier : hiddenOnce)
          if (earlier.object == f.object) kept.push_back(earlier);
        kept.push_back(f);
      }
      findings.resize(before);
      findings.insert(findings.end(), kept.begin(), kept.end());
      hiddenOnce = once;
      hiddenBefore = hiddenNow;
    }
    if (s.runEnd) {
      // Every text of the run readable at one moment at least.
      std::map<PmSprite*, std::pair<std::string, bool>> seen;
      for (const auto& r : run) {
        auto& e = seen[r.sprite];
        e.first = r.text;
        e.second = e.second || r.readable;
      }
      for (const auto& [sprite, e] : seen)
        if (!e.second) {
          std::string text = e.first;
          std::replace(text.begin(), text.end(), '\n', '|');
          findings.push_back(Finding{s.name, language, "never readable", text, layoutcheck::Box{}, "at no moment of the run"});
        }
    }
    if (!s.continues) {
      run.clear();
      hiddenOnce.clear();
      hiddenBefore.clear();
    }
    // Every cursor of the screen whole on it.
    if (auto& cursors = PlayerCursors::Cursors; cursors && cursors->exists && cursors->visible)
      for (const auto& c : cursors->_cursors) {
        const int x = static_cast<int>(c->body->x), y = static_cast<int>(c->body->y);
        if (x < 0 || y < 0 || x + 16 > 320 || y + 16 > 180)
          findings.push_back(Finding{s.name, language, "cursor off screen", "cursor " + std::to_string(c->index + 1),
                                     layoutcheck::Box{x, y, x + 16, y + 16}, ""});
      }
    index += s.name + ": " + std::to_string(findings.size() - before) + " fault(s)\n";
    if (s.continues) continue;
    PmG::switchState(pm::make<BlankState>());
    frames(2);
    standIn.reset();
    client.reset();
    clients.clear();
    host.reset();
    PlayerCursors::destroyCursors();
    GlurbInteractable::resetStatics();
    GlurbInteractable::setCursorMode(false);
    GlurbInputManager::set_activeInputs(nullptr);
    setKeyboards(2);
  }
  std::string folder = std::string(GLURB_BINARY_DIR) + "/layout";
  std::filesystem::create_directories(folder);
  std::string file = language;
  for (char& c : file)
    if (c == ' ' || c == '(' || c == ')') c = '_';
  check.writeSheet(folder + "/" + file + ".png");
  std::filesystem::remove_all(folder + "/" + file);
  std::filesystem::create_directories(folder + "/" + file);
  // GLURB_LAYOUT_ALL=1 writes every screen, not only those with faults.
  const char* all = std::getenv("GLURB_LAYOUT_ALL");
  check.writeScreens(folder + "/" + file, all && std::string(all) == "1");
  std::string report, known;
  std::vector<int> used(std::size(kKnownFaults), 0);
  int faults = 0;
  for (const Finding& f : findings) {
    if (isKnown(f, used)) {
      known += "known: " + f.line() + "\n";
    } else {
      report += f.line() + "\n";
      ++faults;
    }
  }
  std::ofstream(folder + "/" + file + ".txt") << index << "\n" << report << known;
  std::cout << "layout check [" << language << "]: " << screens().size() << " screens, " << findings.size()
            << " fault(s) found, " << faults << " new, " << check.draws() << " draws; sheet " << folder << "/" << file
            << ".png\n";
  EXPECT_EQ(faults, 0) << faults << " layout fault(s) in " << language << " (sheet: " << folder << "/" << file
                       << ".png)\n"
                       << report;
  for (size_t i = 0; i < std::size(kKnownFaults); ++i) {
    if (kKnownFaults[i].language != language) continue;
    EXPECT_GT(used[i], 0) << "known fault no longer found (delete its entry): " << kKnownFaults[i].screen << " / "
                            << kKnownFaults[i].rule << " / " << kKnownFaults[i].text;
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, LayoutScreensTest, ::testing::Range(0, 10),
                         [](const ::testing::TestParamInfo<int>& info) {
                           std::string n = kLanguages[info.param];
                           std::string out;
                           for (char c : n)
                             if (isalnum(static_cast<unsigned char>(c))) out += c;
                           return out;
                         });

}  // namespace
