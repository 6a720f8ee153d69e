// The join screen's reading of the rendezvous server's list of open games (cut at what its pages
// list), and the room names the game creation screen registers.
#include <gtest/gtest.h>

#include "game/states/online/ServerListing.h"
#include "game/states/online/ServerSetupState.h"

namespace {
// Host texts resolve to themselves when they look like "h<number>"; anything else does not resolve.
std::optional<int32_t> fakeResolve(const std::string& host) {
  if (host.size() < 2 || host[0] != 'h') return std::nullopt;
  return std::stoi(host.substr(1));
}
std::string line(const std::string& pw, const std::string& joinable, const std::string& name = "Room",
                 const std::string& port = "5000") {
  return "7|h1|" + port + "|h2|6000|" + name + "|" + pw + "|2|6|x|" + joinable;
}
}  // namespace

TEST(GameList, WhichLinesAreListed) {
  struct Case {
    std::string text;
    bool listed;
  };
  const Case cases[] = {
      {line("y", "0"), true},
      {line("y", "1"), false},
      {line("y", "00"), false},
      {line("y", " 0"), false},
      {"7|h1|5000|h2|6000|Room|y|2|6|x", false},       // 10 fields
      {line("y", "0") + "|more|fields", true},         // fields beyond 10 ignored
      {line("n", "0", "Room", "0"), false},            // port outside 1-65535
      {line("n", "0", "Room", "65536"), false},
      {line("n", "0", "Room", "-5"), false},
      {line("n", "0", "Room", "65535"), true},
      {"7|nohost|5000|h2|6000|Room|n|2|6|x|0", false},  // a host that does not resolve
  };
  for (const auto& c : cases) {
    auto info = ServerListing::parse(c.text, fakeResolve);
    EXPECT_EQ(info.has_value(), c.listed) << c.text;
  }
}

TEST(GameList, FieldsOfAListedLine) {
  auto games = ServerListing::parseList("0x10|h3|5000|h4|6000|My_Room|y|3|8|x|0\r\n" + line("Y", "0") + "\n" +
                                            line("yes", "0") + "\n\n" + "junk\n",
                                        fakeResolve);
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[0].index, 16);  // "0x" reads hexadecimal
  EXPECT_EQ(games[0].addr, (platform::net::Address{3, 5000}));
  EXPECT_EQ(games[0].addr2, (platform::net::Address{4, 6000}));
  EXPECT_EQ(games[0].name, "My_Room");  // the "\r" before the line feed is dropped
  EXPECT_TRUE(games[0].usePW);
  EXPECT_EQ(games[0].currentPlayers, 3);
  EXPECT_EQ(games[0].maxPlayers, 8);
  // Only "y" exactly asks for a password.
  EXPECT_FALSE(games[1].usePW);
  EXPECT_FALSE(games[2].usePW);
  // Integer fields without a number read as 0.
  auto odd = ServerListing::parse("idx|h1|5000|h2|6000|R|n|many|?|x|0", fakeResolve);
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->index, 0);
  EXPECT_EQ(odd->currentPlayers, 0);
  EXPECT_EQ(odd->maxPlayers, 0);
}

TEST(GameList, NamesAreCleaned) {
  auto game = ServerListing::parse(line("n", "0", std::string("a\tb\x1b" "c\x7f")), fakeResolve);
  ASSERT_TRUE(game);
  EXPECT_EQ(game->name, "a_b_c_");
}

TEST(GameList, NamesAreCutToWhatTheCreationScreenAllows) {
  const auto most = static_cast<size_t>(ServerSetupState::FIELD_LENGTH);
  std::string japanese;
  for (int i = 0; i < 5000; ++i) japanese += "ロ";
  struct Case {
    const char* what;
    std::string name;
    std::string shown;
  } cases[] = {
      {"5,000 characters", std::string(5000, 'W'), std::string(most, 'W')},
      {"as long as allowed", std::string(most, 'a'), std::string(most, 'a')},
      {"one more", std::string(most + 1, 'a'), std::string(most, 'a')},
      {"cut by characters, not bytes", japanese, japanese.substr(0, most * 3)},
      {"controls cleaned after the cut", std::string(most - 1, 'a') + "\t\t\t", std::string(most - 1, 'a') + "_"},
  };
  for (const Case& c : cases) {
    auto game = ServerListing::parse(line("y", "0", c.name), fakeResolve);
    ASSERT_TRUE(game) << c.what;
    EXPECT_EQ(game->name, c.shown) << c.what;
    EXPECT_TRUE(game->usePW) << c.what;  // the fields after the name are read as before
    EXPECT_EQ(game->currentPlayers, 2) << c.what;
  }
}

TEST(GameList, RoomNamesRegisteredAsOneWord) {
  EXPECT_EQ(ServerSetupState::cleanRoomName("My Room"), "My_Room");
  EXPECT_EQ(ServerSetupState::cleanRoomName("   "), "___");
  EXPECT_EQ(ServerSetupState::cleanRoomName("a|b\nc\td\re"), "a_b_c_d_e");
  EXPECT_EQ(ServerSetupState::cleanRoomName("ロビー"), "ロビー");
}

TEST(GameList, AHugeListIsCut) {
  int lookups = 0;
  auto counting = [&](const std::string& host) {
    ++lookups;
    return fakeResolve(host);
  };
  struct Case {
    const char* what;
    std::string text;
    size_t listed;
    bool leftOut;
  };
  auto lines = [](size_t n, const std::string& l) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += l + "\n";
    return out;
  };
  const Case cases[] = {
      {"as many games as are listed", lines(ServerListing::kMaxGames, line("n", "0")), ServerListing::kMaxGames, false},
      {"one more", lines(ServerListing::kMaxGames + 1, line("n", "0")), ServerListing::kMaxGames, true},
      {"22,000 games", lines(22000, line("n", "0")), ServerListing::kMaxGames, true},
      {"22,000 lines of names that do not resolve, then games",
       lines(22000, "7|nohost|5000|h2|6000|Room|n|2|6|x|0") + lines(5, line("n", "0")), 0, true},
  };
  for (const auto& c : cases) {
    lookups = 0;
    bool leftOut = false;
    auto games = ServerListing::parseList(c.text, counting, &leftOut);
    EXPECT_EQ(games.size(), c.listed) << c.what;
    EXPECT_EQ(leftOut, c.leftOut) << c.what;
    // Every line looked at costs up to two lookups: no more lines than twice the list's length.
    EXPECT_LE(lookups, 4 * static_cast<int>(ServerListing::kMaxGames)) << c.what;
  }
}
