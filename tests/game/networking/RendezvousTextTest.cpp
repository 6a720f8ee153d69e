// The rendezvous client's text handling: the address text, the register line and its answer.
#include <gtest/gtest.h>

#include "game/networking/NATPunchSession.h"
#include "game/networking/Networking.h"

// Checks, without any server or traffic, how the rendezvous session turns text into values and
// back, and how the player name passes through the options XML. Each test builds its own objects,
// but the steps within a test share them, so later expectations rest on what earlier calls stored.
TEST(RendezvousText, AddressText) {
  Networking net;
  NATPunchSession s(&net);
  EXPECT_TRUE(s.parseConnString("rv.example|7777|7778\n"));
  EXPECT_EQ(s.url(), "rv.example");
  EXPECT_EQ(s.udpPort(), 7777);
  EXPECT_EQ(s.listPort(), 7778);
  // These split into one, two and four parts, and the last has three parts but an empty host.
  for (const char* bad : {"", "a|1", "a|1|2|3", "|1|2"}) EXPECT_FALSE(s.parseConnString(bad)) << bad;
  EXPECT_EQ(s.url(), "rv.example");  // a rejected text changes nothing
  // A port field without leading digits reads as 0 and does not reject the text; hexadecimal is
  // understood, so 0x1F gives 16 + 15 = 31.
  EXPECT_TRUE(s.parseConnString("h|port|0x1F"));
  EXPECT_EQ(s.udpPort(), 0);
  EXPECT_EQ(s.listPort(), 31);
  EXPECT_EQ(NATPunchSession::readPortField("  -12x"), -12);
  EXPECT_EQ(NATPunchSession::readPortField("+40"), 40);
}

TEST(RendezvousText, RegisterLineAndAnswer) {
  // The third word is only a flag: n for an empty second argument, y otherwise, and the argument's
  // text stays out of the line.
  EXPECT_EQ(NATPunchSession::RegisterMessage("Fun_Game", "", 1, 4, "10.0.0.2", 5000),
            "server register Fun_Game n 1 4 10.0.0.2 5000");
  EXPECT_EQ(NATPunchSession::RegisterMessage("G", "x", 2, 8, "10.0.0.2", 5000), "server register G y 2 8 10.0.0.2 5000");
  struct Case {
    const char* text;
    std::optional<int32_t> id;
  } cases[] = {
      {"register success 12", 12},
      {"register success", std::nullopt},
      {"register failure 12", std::nullopt},
      {"register success abc", std::nullopt},
      {"keepalive", std::nullopt},
      {"", std::nullopt},
  };
  for (auto& c : cases) EXPECT_EQ(NATPunchSession::ParseRegisterResponse(c.text), c.id) << c.text;
}

TEST(RendezvousText, OnlyRendezvousLinesGoToTheServer) {
  Networking net;
  NATPunchSession s(&net);
  EXPECT_EQ(s.setPlayerCount(3), 0);
  EXPECT_EQ(s.index, -1);
  // The length 9 leaves out the terminating zero.
  auto e = s.getMessage(reinterpret_cast<const uint8_t*>("keepalive"), 9);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind, NetworkEventKind::NATPunchMsg);
  EXPECT_EQ(e->text, "keepalive");
}

#include "platform/xml/Xml.h"

TEST(NetplayOptions, PlayerNameInTheOptionsDocument) {
  Networking net;
  auto doc = platform::Xml::parse("<Other/><NetplayOptions playername=\"Red One\"/>");
  net.loadNetplayOptions(*doc);
  EXPECT_EQ(net.SessionName, "Red One");
  auto out = platform::Xml::createDocument();
  net.saveNetplayOptions(*out);
  EXPECT_EQ(platform::Xml::printCompact(*out), "<NetplayOptions playername=\"Red One\"/>");
  // Without the attribute, or without the element, the name stays.
  net.loadNetplayOptions(*platform::Xml::parse("<NetplayOptions/>"));
  net.loadNetplayOptions(*platform::Xml::parse("<Other/>"));
  EXPECT_EQ(net.SessionName, "Red One");
  // The element itself may be passed in place of a document that holds it.
  auto element = platform::Xml::createElement("NetplayOptions");
  element->set("playername", "Bo");
  net.loadNetplayOptions(*element);
  EXPECT_EQ(net.SessionName, "Bo");
}
