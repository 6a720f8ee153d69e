// The input manager: binding files at start-up, players of keyboards and pads, pads going away,
// switching binding sets and the chosen sources. Pads are records made by hand (the periodic
// detection, which starts threads, is tested under threads/).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ManagerTestSupport.h"

TEST_F(GlurbInputManagerTest, KeyboardSetsBecomePlayersAtTheFrontInReverseOrder) {
  // The handlers already on the signal are counted first, so the checks below see only what
  // initialize adds.
  const size_t hooks = PmG::signals->preUpdate->handlers.size();
  GlurbInputManager::initialize();
  ASSERT_EQ(GlurbInputManager::inputs.size(), 2u);
  // Each keyboard set goes in front of the ones read before it. The shipped file lists the arrow
  // set first and the WASD set second, so WASD ends at index 0 and the arrows at index 1.
  EXPECT_EQ(GlurbInputManager::inputs[0]->binding->name, "WASD & QE keys");
  EXPECT_EQ(GlurbInputManager::inputs[1]->binding->name, "arrow & . / keys");
  EXPECT_EQ(GlurbInputManager::inputs[0]->gamepadID, 0);
  // The two keyboard sets are not in this list, so its front is the third controller of the
  // shipped file.
  EXPECT_EQ(GlurbInputManager::gamepadBindings.front()->name, "Cyborg Graphite");
  for (const auto& set : GlurbInputManager::gamepadBindings) EXPECT_EQ(set->type, "pad");
  EXPECT_TRUE(traces->lines().empty());  // no devices, no user files: silent
  // The pad poll runs first in the step, then the manager.
  EXPECT_EQ(PmG::signals->preUpdate->handlers.size(), hooks + 2);
  // Neither a second initialize nor a reload may hook the signal again or add the keyboard players
  // twice: the counts stay at hooks + 2 and 2.
  GlurbInputManager::initialize();  // once
  GlurbInputManager::reloadBindings();
  EXPECT_EQ(PmG::signals->preUpdate->handlers.size(), hooks + 2);
  EXPECT_EQ(GlurbInputManager::inputs.size(), 2u);
}

TEST_F(GlurbInputManagerTest, UserFilesComeFirstAndFaultyOnesAreSkipped) {
  write("a.xml", R"(<data><controller name="Mine" icon="4" type="pad"><usbdata vendor="045e" product="028e"/>
      <jump type="button" id="5"/></controller></data>)");
  write("broken.xml", "<data><controller");
  write("nodata.xml", "<other/>");
  // The faulty set stands before a good one in the same file. Only the set without an icon is
  // lost; "Good" still becomes a player below.
  write("refused.xml", R"(<data><controller name="bad" type="pad"/><controller name="Good" icon="1" type="key">
      <jump type="key" id="K"/></controller></data>)");
  write("notes.txt", "not a binding file");
  write("custombindings.xml.unreadable", "<<<");
  GlurbInputManager::initialize();
  // Two traces for six files: nodata.xml, notes.txt and the .unreadable copy pass in silence,
  // although the last holds text that would not parse.
  ASSERT_EQ(traces->lines().size(), 2u);
  EXPECT_NE(traces->lines()[0].find("broken.xml"), std::string::npos);
  EXPECT_NE(traces->lines()[1].find("refused.xml"), std::string::npos);
  EXPECT_NE(traces->lines()[1].find("controller is missing attribute icon"), std::string::npos);
  // The user's keyboard set was read first, so it stands last of the keyboard players.
  ASSERT_EQ(GlurbInputManager::inputs.size(), 3u);
  // Reading order is Good, arrows, WASD, and each goes to the front, which gives WASD, arrows,
  // Good.
  EXPECT_EQ(GlurbInputManager::inputs[2]->binding->name, "Good");
  EXPECT_EQ(GlurbInputManager::gamepadBindings.front()->name, "Mine");
  // The shipped Xbox 360 sets name these ids too. The user's set wins because it stands earlier in
  // gamepadBindings, and the upper-case ids still match the lower-case ones in a.xml.
  auto player = plugIn(7, "045E", "028E");
  EXPECT_EQ(player->binding->name, "Mine");
  // Pad players join at the back, unlike keyboard players.
  EXPECT_EQ(GlurbInputManager::inputs.back(), player);
}

TEST_F(GlurbInputManagerTest, AMissingFolderCountsAsEmpty) {
  // The folder has to be set before initialize, which reads the binding files.
  GlurbInputManager::controllersFolder = dir + "nothing-here/";
  GlurbInputManager::initialize();
  EXPECT_EQ(GlurbInputManager::inputs.size(), 2u);
  // A pad no set names still becomes a player, and the shipped sets cover the common makers.
  auto unknown = plugIn(1, "ABCD", "0001");
  EXPECT_FALSE(unknown->mapped);
  EXPECT_EQ(GlurbInputManager::inputs.size(), 3u);
  EXPECT_EQ(plugIn(2, "045E", "0B12")->binding->name, "Xbox Series");
  EXPECT_EQ(plugIn(3, "045E", "9999")->binding->name, "Xbox-style pad");
  EXPECT_EQ(plugIn(4, "054C", "0CE6")->binding->name, "DualSense");
  // USB SNES, USB NES and Hyperkin Genesis all name 0079/0011 in the shipped file; the first in
  // file order is taken.
  EXPECT_EQ(plugIn(5, "0079", "0011")->binding->name, "USB SNES");
}

TEST_F(GlurbInputManagerTest, APadThatGoesAwayLosesItsPlayerAndSource) {
  GlurbInputManager::initialize();
  // Both pads carry the same vendor and product, so only the pad number can tell their players
  // apart.
  auto a = plugIn(1, "045E", "028E");
  auto b = plugIn(2, "045E", "028E");
  std::vector<pm::Ref<PlayerInputObject>> connected, gone;
  GlurbInputManager::onDisconnect->add([&](pm::Ref<PlayerInputObject> p) { gone.push_back(p); });
  auto chosen = std::make_shared<GlurbInputManager::SourceList>(GlurbInputManager::SourceList{
      PlayerInputSource::Local(b), PlayerInputSource::Remote(), PlayerInputSource::Local(a)});
  GlurbInputManager::set_activeInputs(chosen);
  // Erasing the record stands for pulling the plug. The manager notices at its next update, when
  // player a has no pad behind it any more.
  GlurbInput::pads.erase(1);
  GlurbInputManager::update();
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_EQ(gone[0], a);
  EXPECT_EQ(GlurbInputManager::inputPads.count(1), 0u);
  EXPECT_EQ(std::count(GlurbInputManager::inputs.begin(), GlurbInputManager::inputs.end(), a), 0);
  // Only the source of the lost player leaves the chosen list; the other local player and the
  // remote source keep their order.
  EXPECT_EQ(*GlurbInputManager::get_activeInputs(),
            (GlurbInputManager::SourceList{PlayerInputSource::Local(b), PlayerInputSource::Remote()}));
  // This compares the pointers: the entry is removed in place, so whoever holds the chosen list
  // sees the change as well.
  EXPECT_EQ(GlurbInputManager::get_activeInputs(), chosen);  // the list itself
  // A further update must not report the same loss again.
  GlurbInputManager::update();
  EXPECT_EQ(gone.size(), 1u);
}

TEST_F(GlurbInputManagerTest, SwappingWalksTheSetsThatNameThePad) {
  GlurbInputManager::initialize();
  // Starts from the unmapped set, which has no vendors, and adds one vendor with a single product,
  // so a set fits the test pad by that product alone.
  auto setFor = [](const std::string& name, const std::string& product) {
    auto s = InputBindDat::UnknownPad();
    s->name = name;
    s->vendors["abcd"] = {product};
    return s;
  };
  auto a = setFor("A", "0001"), x = setFor("X", "9999"), b = setFor("B", "any"), c = setFor("C", "0001");
  // For product 0001 the sets A, B and C fit, B through "any". X names only 9999 and stands
  // between A and B, so a walk that failed to skip it would show.
  GlurbInputManager::gamepadBindings = {a, x, b, c};
  auto player = plugIn(1, "ABCD", "0001");
  EXPECT_EQ(player->binding, a);
  // Put on B by hand, the player then walks B to C, round the end of the list to A, and past X
  // back to B.
  player->setMappingsID(b, 1);
  GlurbInputManager::swapBinding(player);
  EXPECT_EQ(player->binding, c);
  GlurbInputManager::swapBinding(player);
  EXPECT_EQ(player->binding, a);
  GlurbInputManager::swapBinding(player);
  EXPECT_EQ(player->binding, b);
  // Named only by its own set: the next set in the list, whether it names the pad or not.
  GlurbInputManager::gamepadBindings = {x, a, c};
  auto lonely = plugIn(2, "ABCD", "9999");
  EXPECT_EQ(lonely->binding, x);
  GlurbInputManager::swapBinding(lonely);
  EXPECT_EQ(lonely->binding, a);
  // Swapping changes the binding, not the pad the player belongs to.
  EXPECT_EQ(lonely->gamepadID, 2);
}

TEST_F(GlurbInputManagerTest, ActiveInputsAreEveryLocalPlayerUnlessChosenOrOnline) {
  GlurbInputManager::initialize();
  auto all = GlurbInputManager::get_activeInputs();
  ASSERT_EQ(all->size(), 2u);
  EXPECT_EQ((*all)[0], PlayerInputSource::Local(GlurbInputManager::inputs[0]));
  auto one = std::make_shared<GlurbInputManager::SourceList>(GlurbInputManager::SourceList{PlayerInputSource::Remote()});
  EXPECT_EQ(GlurbInputManager::set_activeInputs(one), one);
  // Choosing null drops the choice, and the returned list is again the two keyboard players.
  EXPECT_EQ(GlurbInputManager::set_activeInputs(nullptr)->size(), 2u);
  // A choice is made before going online so that the last check can show it comes through
  // untouched.
  GlurbInputManager::set_activeInputs(one);
  GlurbInputManager::isNetworked = [] { return true; };
  // Three network sources differ in number from the two local players and the single chosen
  // source, so the size alone tells which list was answered.
  GlurbInputManager::networkInputs = [] {
    return GlurbInputManager::SourceList{PlayerInputSource::Remote(), PlayerInputSource::Remote(), PlayerInputSource::Remote()};
  };
  EXPECT_EQ(GlurbInputManager::get_activeInputs()->size(), 3u);
  GlurbInputManager::set_activeInputs(nullptr);  // ignored while online
  // An empty hook counts as offline.
  GlurbInputManager::isNetworked = nullptr;
  EXPECT_EQ(GlurbInputManager::get_activeInputs(), one);
}
