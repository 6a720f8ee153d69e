// The character select and the stage select on the host of a real online game (loopback sockets):
// the panels of a client's players belong to the client's session, and the host's highlights, picks
// and stage choice reach the client as menu actions.
#include <gtest/gtest.h>

#include <algorithm>

#include "../../networking/NetMachine.h"
#include "../SelectTestSupport.h"
#include "game/GameSettings.h"
#include "game/states/CharacterSelectState.h"
#include "game/states/StageSelectState.h"

namespace {

class SelectOnlineTest : public selecttest::SelectTest {
 protected:
  nettest::NetMachine host{"Host"};
  nettest::NetMachine client{"Guest"};
  std::function<bool()> savedNetworked;
  std::function<GlurbInputManager::SourceList()> savedInputs;

  void SetUp() override {
    SelectTest::SetUp();
    host.host();
    ASSERT_TRUE(nettest::join(client, host, {}));
    SetupState::network = &host.net;
    savedNetworked = GlurbInputManager::isNetworked;
    savedInputs = GlurbInputManager::networkInputs;
    GlurbInputManager::isNetworked = [this] { return host.net.isNetworked(); };
    GlurbInputManager::networkInputs = [this] { return host.net.getInputs(); };
  }
  void TearDown() override {
    SelectTest::TearDown();
    GlurbInputManager::isNetworked = savedNetworked;
    GlurbInputManager::networkInputs = savedInputs;
  }
  // Waits until the client has heard this menu action from the host.
  bool clientHears(const MenuAction& action) {
    return nettest::stepUntil({&host, &client}, [&] {
      return std::any_of(client.events.begin(), client.events.end(), [&](const auto& e) {
        return e.first.kind == NetworkEventKind::MenuAct && e.first.menuAction == action && e.second == 0;
      });
    });
  }
};

TEST_F(SelectOnlineTest, ClientPanelsBelongToItsSessionAndPicksTravel) {
  auto screen = show(pm::make<CharacterSelectState>(2, GameSettings::Elimination()));
  ASSERT_EQ(screen->playerPanels.size(), 2u);
  EXPECT_EQ(screen->playerPanels[0]->input.get(), host.input);
  EXPECT_FALSE(screen->playerPanels[0]->sess);
  ASSERT_GE(host.net.getSessions().size(), 2u);
  SessionPtr guest = host.net.getSessions()[1];
  EXPECT_EQ(screen->playerPanels[1]->sess, guest);
  EXPECT_FALSE(screen->playerPanels[1]->input);
  EXPECT_TRUE(screen->backButton);

  EXPECT_TRUE(clientHears(MenuAction::CharSelect(0)));
  GlurbInteractable::ActiveInput = host.inputRef;
  screen->charButtons[0][2]->press(InputButtons::JumpButton);
  const int32_t glurb = screen->charButtons[0][2]->_data->index;
  EXPECT_TRUE(clientHears(MenuAction::ConfirmChar(glurb, 0)));

  // The client's player leaves with its session: the host's own player is done alone.
  screen->playerPanels[0]->picks.push_back(glurb);
  screen->onNetDisconnect(guest);
  EXPECT_EQ(screen->playerPanels.size(), 1u);
  EXPECT_TRUE(screen->_leaving);
}

TEST_F(SelectOnlineTest, TheHostDrawsTheRandomStageAndSendsIt) {
  auto settings = GameSettings::Elimination();
  auto screen = show(pm::make<StageSelectState>(settings));
  EXPECT_TRUE(clientHears(MenuAction::StageSelect(0)));
  screen->onStart(0);
  const auto& stages = LevelDataMap::get_array();
  const auto drawn = std::find(stages.begin(), stages.end(), settings->level);
  ASSERT_NE(drawn, stages.end());
  EXPECT_TRUE(clientHears(MenuAction::ConfirmStage(static_cast<int32_t>(drawn - stages.begin()) + 1)));
}

}  // namespace
