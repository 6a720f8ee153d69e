// The datagram text encoding: the documented examples byte for byte, round trips of every message
// kind, and malformed datagrams refused with an error.
#include <gtest/gtest.h>

#include <cmath>

#include "game/networking/NetworkEvent.h"
#include "game/networking/WireReader.h"
#include "game/networking/WireWriter.h"

using platform::net::Address;

namespace {
std::string enc(const WireValue& v) { return WireWriter::encode(v); }
}  // namespace

// An enum value is written as w, its type name, its constructor name, a colon and the argument
// count, then the arguments with no closing mark, so the reader relies on the count to know where
// the value ends. Here the outer event declares 3 arguments: i1, the nested Jump (which declares
// 0) and the d time.
TEST(WireFormat, PlayerActJumpExample) {
  auto e = NetworkEvent::PlayerAct(1, PlayerAction::Jump(), 1765500000.25);
  std::string text = e.encode();
  EXPECT_EQ(text,
            "wy23:networking.NetworkEventy9:PlayerAct:3i1wy23:networking.PlayerActiony4:Jump:0d1765500000.25");
  // The 95 characters are 28 for the event's type name, 12 for PlayerAct, 2 for its count, 2 for
  // i1, 28 for the action's type name, 9 for Jump with its count and 14 for the time.
  EXPECT_EQ(text.size(), 95u);
  auto back = NetworkEvent::decode(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, e);
}

TEST(WireFormat, IndexedUsesTheStringTable) {
  auto e = NetworkEvent::Indexed(NetworkEvent::PlayerAct(0, PlayerAction::Die(2), 1765500000.5), 12, 31337);
  // Strings are numbered from 0 as they are first written. The outer type name is string 0, so the
  // inner event, which has the same type, writes R0 in its place. Renaming or reordering anything
  // written earlier shifts these numbers. The player index 0 becomes z, the short form of integer
  // zero.
  EXPECT_EQ(e.encode(),
            "wy23:networking.NetworkEventy7:Indexed:3wR0y9:PlayerAct:3zwy23:networking.PlayerActiony3:Die:1i2"
            "d1765500000.5i12i31337");
  auto back = NetworkEvent::decode(e.encode());
  ASSERT_TRUE(back);
  // The inner event is checked fatally before it is followed, since the lines below dereference
  // it.
  ASSERT_TRUE(back->inner);
  EXPECT_EQ(back->inner->playerAction.source, 2);
  EXPECT_EQ(back->index, 12);
  EXPECT_EQ(back->connection, 31337);
  // The connection number rides on the handshake, the acknowledgement and the announcement too.
  for (const NetworkEvent& m : {NetworkEvent::Connect("Ann", "pw", 7), NetworkEvent::EstablishConnection({{{}, "H", 1}}, 7),
                                NetworkEvent::Ack(3, 7)}) {
    auto d = NetworkEvent::decode(m.encode());
    ASSERT_TRUE(d) << m.toString();
    EXPECT_EQ(d->connection, 7) << m.toString();
  }
  auto added = NetworkEvent::decode(NetworkEvent::LobbyAct(LobbyAction::ClientAdded(2, "Bo", {}, 9)).encode());
  ASSERT_TRUE(added);
  EXPECT_EQ(added->lobbyAction.connection, 9);
  // The pair's token travels in ClientAdded and in the table's entries (five fields).
  Address other{*Address::parseDotted("10.2.0.3"), 40001};
  auto withToken =
      NetworkEvent::decode(NetworkEvent::LobbyAct(LobbyAction::ClientAdded(2, "Bo", {}, 9, other, "p4irT0ken")).encode());
  ASSERT_TRUE(withToken);
  EXPECT_EQ(withToken->lobbyAction.token, "p4irT0ken");
  EXPECT_EQ(withToken->lobbyAction.other, other);
  auto table = NetworkEvent::decode(
      NetworkEvent::EstablishConnection({{{}, "H", 1}, {other, "Bo", 1, other, "p4irT0ken"}, {{}, "", -2}}, 7).encode());
  ASSERT_TRUE(table);
  // Fatal, because indexing a shorter table below would be undefined behaviour.
  ASSERT_EQ(table->entries.size(), 3u);
  EXPECT_EQ(table->entries[1].token, "p4irT0ken");
  EXPECT_EQ(table->entries[0].token, "");
  // A message of the earlier form (one argument less) is refused, not read with a guessed number.
  std::string error;
  EXPECT_FALSE(NetworkEvent::decode("wy23:networking.NetworkEventy3:Ack:1i3", &error));
  // The message is checked too, so that a refusal for some other reason, such as a misspelt type
  // name, can't pass for the argument count being noticed.
  EXPECT_NE(error.find("expects 2"), std::string::npos) << error;
}

TEST(WireFormat, ClientAddedAndArgumentlessConstructors) {
  Address a{*Address::parseDotted("192.168.1.5"), 4000};
  // The first number of the dotted form sits in the lowest byte: 5 * 2^24 + 1 * 2^16 + 168 * 2^8 +
  // 192 = 83994816. The integer is signed, so a last number of 128 or more makes it negative, as
  // 200 does on the next line.
  EXPECT_EQ(a.host, 83994816);
  EXPECT_EQ(*Address::parseDotted("192.168.1.200"), -939415360);
  EXPECT_EQ((Address{-939415360, 1}.dotted()), "192.168.1.200");
  std::string text = NetworkEvent::LobbyAct(LobbyAction::ClientAdded(2, "Red One", a)).encode();
  // A class instance is c, its type name, name and value pairs, then g. The length before a string
  // counts its escaped form: "Red One" has 7 characters but is written with y9, since the blank
  // becomes %20.
  EXPECT_NE(text.find("i2y9:Red%20Onecy18:networking.Addressy4:hosti83994816y4:porti4000gz"), std::string::npos)
      << text;
  // A constructor without arguments still writes its count, :0, because the reader expects one
  // after every constructor name.
  EXPECT_TRUE(NetworkEvent::LobbyAct(LobbyAction::RemovePlayer()).encode().ends_with("y12:RemovePlayer:0"));
}

TEST(WireFormat, NumbersAndStrings) {
  // The cases fix where short forms apply. Integer 0 is z, but a float zero stays d0 or d-0,
  // keeping its type and sign. A lone null in an array is n, while three in a row shrink to u3.
  // Floats keep 15 significant digits, so 1765500000.1234567 ends in .12346. Escapes work on
  // bytes: each two-byte accented letter takes six characters, which with the plain t gives y13.
  struct Case {
    WireValue v;
    const char* text;
  } cases[] = {
      {WireValue::number(64.0), "d64"},
      {WireValue::integer(64), "i64"},
      {WireValue::integer(0), "z"},
      {WireValue::number(0.0), "d0"},
      {WireValue::number(-0.0), "d-0"},
      {WireValue::number(1765500000.1234567), "d1765500000.12346"},
      {WireValue::number(1e21), "d1e+21"},
      {WireValue::number(2.5e-7), "d2.5e-07"},
      {WireValue::number(NAN), "k"},
      {WireValue::number(INFINITY), "p"},
      {WireValue::number(-INFINITY), "m"},
      {WireValue::integer(-2147483647 - 1), "i-2147483648"},
      {WireValue::string(""), "y0:"},
      {WireValue::string("a~b:c|d"), "y13:a%7Eb%3Ac%7Cd"},
      {WireValue::string("\xC3\xA9t\xC3\xA9"), "y13:%C3%A9t%C3%A9"},
      {WireValue::string("!'()*-._"), "y8:!'()*-._"},
      {WireValue::array({WireValue::integer(3), WireValue::integer(0), WireValue::integer(-1)}), "ai3zi-1h"},
      {WireValue::array({}), "ah"},
      {WireValue::array({WireValue::null(), WireValue::integer(1), WireValue::null(), WireValue::null(),
                         WireValue::null()}),
       "ani1u3h"},
      {WireValue::array({WireValue::string("x"), WireValue::string("x")}), "ay1:xR0h"},
      {WireValue::boolean(true), "t"},
      {WireValue::null(), "n"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(enc(c.v), c.text);
    // The check after decoding compares texts, not values: a NaN never equals itself, and the
    // digits beyond the fifteenth are already gone.
    auto back = WireReader::decode(c.text);
    ASSERT_TRUE(back) << c.text;
    // 15 significant digits: what is read back writes the same text again.
    EXPECT_EQ(enc(*back), c.text);
  }
}

TEST(WireFormat, ReaderRules) {
  // '+' is a blank, lower-case hex works, a bad hex digit counts as 0, a '%' near the end stays.
  EXPECT_EQ(WireReader::decode("y8:a+b%41%z")->s, std::string("a bA%z"));
  // The 4 gives 0x40 and the g adds 0, so the result is the character 0x40.
  EXPECT_EQ(WireReader::decode("y3:%4g")->s, std::string("\x40"));
  EXPECT_EQ(WireReader::decode("y6:%41%2e")->s, "A.");
  // Integers wrap modulo 2^32; no digits give 0; text after the first value is ignored.
  EXPECT_EQ(WireReader::decode("i4294967297")->i, 1);
  EXPECT_EQ(WireReader::decode("i")->i, 0);
  EXPECT_EQ(WireReader::decode("i5junk")->i, 5);
  // Floats: the longest run of number characters, not-a-number when it does not convert.
  EXPECT_EQ(WireReader::decode("d1.5e3x")->d, 1500.0);
  EXPECT_TRUE(std::isnan(WireReader::decode("d,")->d));
  // Record fields are set by name, in any order.
  auto r = WireReader::decode("oy1:bi2y1:ai1g");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->field("a")->i, 1);
  EXPECT_EQ(r->field("b")->i, 2);
}

TEST(WireFormat, EveryMessageKindRoundTrips) {
  Address a{*Address::parseDotted("10.0.0.7"), 61000};
  // The floats here fit in 15 significant digits, so they come back exactly and the events can be
  // compared with ==. A time such as 1765500000.1234567 would return rounded and fail.
  std::vector<NetworkEvent> events = {
      NetworkEvent::PlayerAct(3, PlayerAction::Move(12.5, -3.25, true, false, true), 1765500000.125),
      NetworkEvent::PlayerAct(0, PlayerAction::Attack(), 0),
      NetworkEvent::PlayerAct(1, PlayerAction::SwapChar(4), 1.5),
      NetworkEvent::PlayerAct(1, PlayerAction::Hit(7, -2), 2.5),
      NetworkEvent::PlayerAct(1, PlayerAction::Score(-3), 2.5),
      NetworkEvent::MenuAct(MenuAction::ModeSelect(GameMode::GlurbRush)),
      NetworkEvent::MenuAct(MenuAction::ModeSelect(std::nullopt)),
      NetworkEvent::MenuAct(MenuAction::ConfirmMode(GameMode::Elimination, std::nullopt)),
      NetworkEvent::MenuAct(MenuAction::ConfirmMode(GameMode::Shuffle, std::vector<int32_t>{3, 0, -1})),
      NetworkEvent::MenuAct(MenuAction::ModeCharacters({5, 6})),
      NetworkEvent::MenuAct(MenuAction::CharSelect(17)),
      NetworkEvent::MenuAct(MenuAction::ConfirmChar(4, -1)),
      NetworkEvent::MenuAct(MenuAction::StageSelect(-1)),
      NetworkEvent::MenuAct(MenuAction::ConfirmStage(1)),
      NetworkEvent::MenuAct(MenuAction::Back()),
      NetworkEvent::GameEndAct(GameEndAction::Progress(EndOption::Lobby, 0.5)),
      NetworkEvent::GameEndAct(GameEndAction::Confirm(EndOption::NewGame)),
      NetworkEvent::GameEndAct(GameEndAction::Disband()),
      NetworkEvent::NATPunchMsg("connect 1.2.3.4 5 6.7.8.9 10"),
      NetworkEvent::Connect("Ann Bee", ""),
      NetworkEvent::EstablishConnection({{{}, "Host", 2}, {a, "A", 1}, {{}, "", -1}, {{}, "", 0}, {{}, "", -2}}),
      NetworkEvent::RefuseConnection(),
      NetworkEvent::PunchThru(),
      NetworkEvent::PunchThru("9f3a61c0d4e2b87a"),
      NetworkEvent::Indexed(NetworkEvent::KeepAlive(), 1),
      NetworkEvent::Ack(-5),
      NetworkEvent::KeepAlive(),
      NetworkEvent::AbruptDisconnect(),
  };
  // Walking the enum brings a newly added kind into the test by itself. A kind that carries values
  // also needs a line below, otherwise it is only tried with its default fields.
  for (auto k : pm::enumValues<LobbyActionKind>()) {
    LobbyAction l;
    l.kind = k;
    if (k == LobbyActionKind::ClientAdded) l = LobbyAction::ClientAdded(2, "Red One", a);
    if (k == LobbyActionKind::PlayerCountChange) l = LobbyAction::PlayerCountChange(1, 3);
    if (k == LobbyActionKind::ClientRemoved) l = LobbyAction::ClientRemoved(4);
    events.push_back(NetworkEvent::LobbyAct(l));
  }
  for (auto& e : events) {
    std::string err;
    auto back = NetworkEvent::decode(e.encode(), &err);
    ASSERT_TRUE(back) << e.encode() << " " << err;
    EXPECT_EQ(*back, e) << e.encode();
    EXPECT_EQ(back->encode(), e.encode());
  }
  // The :0 closes the mode, and the n after it is ConfirmMode's own second argument: an absent
  // list is written as null, not left out, which keeps the argument count fixed.
  EXPECT_NE(NetworkEvent::MenuAct(MenuAction::ConfirmMode(GameMode::Elimination, std::nullopt)).encode().find(
                "y11:Elimination:0n"),
            std::string::npos);
  // The back button's selection: a ModeSelect without a mode travels as null.
  EXPECT_NE(NetworkEvent::MenuAct(MenuAction::ModeSelect(std::nullopt)).encode().find("ModeSelect:1n"),
            std::string::npos);
}

TEST(WireFormat, ConnectTraceMasksThePassword) {
  auto e = NetworkEvent::Connect("Ann", "hunter2");
  EXPECT_EQ(e.toString().find("hunter2"), std::string::npos);
  // The wrapper prints the event inside it, so the mask has to hold there as well.
  EXPECT_EQ(NetworkEvent::Indexed(e, 3).toString().find("hunter2"), std::string::npos);
  EXPECT_EQ(NetworkEvent::PlayerAct(1, PlayerAction::Jump(), 2.5).toString(), "PlayerAct(1,Jump,2.5)");
}

TEST(WireFormat, MalformedDatagramsAreRefused) {
  // Type name shared by the cases below, each of which continues it with a constructor and its
  // arguments.
  const std::string ev = "wy23:networking.NetworkEvent";
  struct Case {
    std::string text;
    // Only a prefix, so a case can leave the variable end of a message open.
    std::string error;  // a prefix of the expected error
  } cases[] = {
      {"", "Invalid char  at position 0"},
      {"x", "Invalid char x at position 0"},
      {"ai1", "Invalid char  at position 3"},
      {"y5:abc", "Invalid string length"},
      {"y-1:abc", "Invalid string length"},
      {"y3abc", "Invalid string length"},
      {"R0", "Invalid string reference"},
      {"ay1:aR1h", "Invalid string reference"},
      {"ay1:aR-1h", "Invalid string reference"},
      {"oy1:ai1", "Invalid object"},
      {"oi1i2g", "Invalid object key"},
      {"wy7:nothingy1:a:0", "Enum not found nothing"},
      {"cy6:Secretg", "Class not found Secret"},
      {ev + "y9:KeepAlive0", "Invalid enum format"},
      {ev + "y5:Bogus:0", "Cannot build networking.NetworkEvent.Bogus with 0 arguments"},
      {ev + "y9:KeepAlive:1z", "Cannot build networking.NetworkEvent.KeepAlive with 1 arguments"},
      {ev + "y3:Ack:3zzz", "Cannot build networking.NetworkEvent.Ack with 3 arguments"},
      {ev + "y3:Ack:-1", "Cannot build"},
      {ev + "y3:Ack:2y1:x", "Invalid argument 0"},
      {ev + "y3:Ack:2d1.5", "Invalid argument 0"},
      {ev + "y11:NATPunchMsg:1n", "Invalid argument 0"},
      {ev + "y9:PlayerAct:3zwy22:networking.LobbyActiony9:StartGame:0d1", "Invalid argument 1"},
      {ev + "y19:EstablishConnection:5aoy4:addrzy4:namey0:y11:playerCountzghzzy0:ah", "Invalid argument 0"},
      {"au999999999h", "Invalid array length"},
      {"au-1h", "Invalid array length"},
      {std::string(40, 'a'), "Nesting too deep"},
      {"wy21:networking.MenuActiony14:ModeCharacters:1ai1y1:xh", "Invalid argument 0"},
  };
  // Some cases guard against cost as well as nonsense: "au999999999h" is twelve characters that
  // ask for an array of 999999999 nulls. Others are well formed but wrongly typed, such as the
  // string x in a list of integers, and are refused while the arguments are matched to the
  // constructor.
  for (auto& c : cases) {
    std::string err;
    auto v = NetworkEvent::decode(c.text, &err);
    EXPECT_FALSE(v) << c.text;
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // "starts with" test.
    EXPECT_EQ(err.rfind(c.error, 0), 0u) << c.text << " gave: " << err;
  }
  // Deep nesting of Indexed events is refused, not followed down the stack.
  std::string deep;
  // Each round adds 40 characters, 80000 in all, and no level is ever completed. The text would be
  // refused at its end anyway, so the message below is what shows that the depth limit stopped the
  // reader first.
  for (int i = 0; i < 2000; ++i) deep += ev + "y7:Indexed:3";
  std::string err;
  EXPECT_FALSE(NetworkEvent::decode(deep, &err));
  EXPECT_EQ(err.rfind("Nesting too deep", 0), 0u) << err;
  // A well-formed value that is not a network event.
  EXPECT_FALSE(NetworkEvent::decode("i5", &err));
  // This one is even an enum value, but of another type.
  EXPECT_FALSE(NetworkEvent::decode("wy14:enums.GameModey5:Swap:0", &err));
}
