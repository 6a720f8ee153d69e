// What other machines send, taken as a hostile peer would send it: the decoding budget of one
// datagram (null runs, string references, long strings; what the writer writes always fits it),
// the quoting of received text in error texts, the check of a host's session table before a join
// uses it, and which datagrams count as a peer's sign of life.
#include <gtest/gtest.h>

#include <limits>

#include "NetTestUtil.h"
#include "game/networking/Networking.h"
#include "game/networking/WireReader.h"
#include "game/networking/WireWriter.h"

using namespace nettest;
using platform::net::Address;

namespace {
// The start of an encoded network event: w opens an enum value and y23: a string of 23 bytes, its
// name. The tests append the constructor's name, a colon, the number of arguments and the
// arguments, as in y7:Indexed:3.
const std::string ev = "wy23:networking.NetworkEvent";
// Repeats a piece of wire text; a count of zero or less gives an empty text.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
}  // namespace

TEST(DecodingBudget, AmplifyingTextsAreRefused) {
  // Written once in full, then named again by R0. With 400 references a text of 1808 bytes asks
  // for 400000 more bytes of string, which is why a reference has to cost by what it stands for
  // and not by its two bytes.
  const std::string letters(1000, 'x');
  // Inside a message the arguments' declared kinds refuse a run of nulls where it begins.
  const std::string overBudget = "Over the decoding budget", misshapen = "Invalid argument 0";
  // The error is held by reference, to one of the two strings above, which outlive the table.
  struct Case {
    const char* what;
    std::string text;
    const std::string& error;  // how the message's decoding refuses it
  } cases[] = {
      {"one null run", "au65536h", overBudget},
      {"null runs in one array", "a" + repeat("u60000", 5) + "h", overBudget},
      {"null runs in nested arrays", "a" + repeat("au60000h", 50) + "h", overBudget},
      {"string references", "ay1000:" + letters + repeat("R0", 400) + "h", overBudget},
      {"records keyed and filled by reference", "ay1000:" + letters + repeat("oR0R0g", 100) + "h", overBudget},
      {"null runs inside an indexed event", ev + "y7:Indexed:3au65536hi1z", misshapen},
      {"a session table of null runs", ev + "y19:EstablishConnection:5au65536hz", misshapen},
  };
  // Each text is read twice, as an event and as a plain value, and both must fail. rfind with
  // position 0 matches only at the beginning, so the error must start with the expected words. The
  // units spent stay within the budget even on a refusal: a run is refused before its length is
  // charged.
  for (auto& c : cases) {
    std::string err;
    EXPECT_FALSE(NetworkEvent::decode(c.text, &err)) << c.what;
    EXPECT_EQ(err.rfind(c.error, 0), 0u) << c.what << ": " << err;
    WireReader r(c.text);
    EXPECT_FALSE(r.read());
    EXPECT_LE(r.spent(), WireReader::budgetFor(c.text.size())) << c.what;
  }
  // Just inside the budget a run of nulls decodes (the array costs one unit); one more is refused.
  size_t budget = WireReader::budgetFor(5);
  // Pins the number the two texts below are written for. Both are five bytes long and so have the
  // same budget: 1 for the array and 73 nulls make exactly 74, while 74 nulls would make 75. If
  // the budget's formula changes, this stops the test first.
  ASSERT_EQ(budget, 74u);
  std::string fits = "au73h", over = "au74h";
  EXPECT_TRUE(WireReader::decode(fits));
  EXPECT_FALSE(WireReader::decode(over));
}

TEST(DecodingBudget, NoDatagramBuildsMoreThanTheMostValues) {
  // The texts are padded to the largest datagram or close to it, since the budget is reckoned from
  // the length. In the first case the two runs with their brackets take 17 bytes and the closing h
  // one, so max - 18 zeros fill it exactly.
  const size_t max = platform::net::UdpSocket::kMaxDatagram;
  const std::string letters(1000, 'x');
  struct Case {
    const char* what;
    std::string text;
    const char* error;
  } cases[] = {
      {"two null runs, padded", "aau65536hau65536h" + std::string(max - 18, 'z') + "h", "Over the decoding budget"},
      {"null runs in an event, padded", ev + "y7:Indexed:3aau65536hau65536h" + std::string(max - 81, 'z') + "hi1z",
       "Invalid argument 0"},
      {"a value a byte", "a" + std::string(max - 2, 'n') + "h", "Over the decoding budget"},
      {"string references", "ay1000:" + letters + repeat("R0", (max - 1010) / 2) + "h", "Over the decoding budget"},
  };
  for (auto& c : cases) {
    // A text longer than this could not come as one datagram, so its refusal would prove nothing;
    // the table's padding sums are checked here.
    ASSERT_LE(c.text.size(), max) << c.what;
    WireReader r(c.text);
    EXPECT_FALSE(r.read()) << c.what;
    EXPECT_EQ(r.error().rfind(c.error, 0), 0u) << c.what << ": " << r.error();
    EXPECT_LE(r.spent(), WireReader::kBudgetMax) << c.what;
  }
  // A long string is no value: it decodes, costing a unit per 16 bytes.
  EXPECT_TRUE(WireReader::decode("y60000:" + std::string(60000, 'x')));
}

// The counterpart of the refusals above: values with the same repetition, but encoded by the
// writer, must come back equal. Whatever short form the writer picks for repeated strings and
// nulls has to stay within the reader's budget.
TEST(DecodingBudget, WhatTheWriterWritesDecodes) {
  const std::string longName(1000, 'q');
  std::vector<WireValue> many(40, WireValue::string(longName));
  std::vector<WireValue> keyed;
  for (int i = 0; i < 40; ++i) keyed.push_back(WireValue::record({{longName, WireValue::integer(i)}}));
  // Each run of n nulls is closed by the integer n, so that neighbouring runs cannot merge into
  // one: null, 1, null, null, 2 and so on. In all that is 820 nulls and 40 integers.
  std::vector<WireValue> runs;
  for (int n = 1; n <= 40; ++n) {
    for (int k = 0; k < n; ++k) runs.push_back(WireValue::null());
    runs.push_back(WireValue::integer(n));
  }
  struct Case {
    const char* what;
    WireValue value;
  } cases[] = {
      {"a long string many times", WireValue::array(many)},
      {"records keyed by one long name", WireValue::array(keyed)},
      {"runs of nulls of every length to 40", WireValue::array(runs)},
      {"a long name in an event", NetworkEvent::Indexed(NetworkEvent::LobbyAct(LobbyAction::ClientAdded(2, longName, {})), 3).toWire()},
  };
  for (auto& c : cases) {
    const std::string text = WireWriter::encode(c.value);
    std::string err;
    auto back = WireReader::decode(text, &err);
    // Stops here on a failure, as the comparison below reads the decoded value.
    ASSERT_TRUE(back) << c.what << ": " << err;
    EXPECT_EQ(*back, c.value) << c.what;
  }
  // Short strings are still written as references, short runs of nulls as runs.
  EXPECT_EQ(WireWriter::encode(WireValue::array({WireValue::string("ab"), WireValue::string("ab"), WireValue::null(),
                                                 WireValue::null()})),
            "ay2:abR0u2h");
}

TEST(DecodingBudget, TheGamesMessagesSpendLessThanAUnitAByte) {
  Address a{*Address::parseDotted("10.0.0.7"), 61000};
  // The largest messages: a full session table with long names, and the lists of the menus.
  std::vector<SessionEntry> table{{{}, "Hosty the Host!!", 3}};
  // The names and addresses all differ, so no name can be shortened to a reference to an earlier
  // one. Each fifth place has the count -1, a slot whose machine left.
  for (int i = 1; i < static_cast<int>(Networking::kMaxSessions); ++i)
    table.push_back({Address{a.host + i, 40000 + i}, "Player number " + std::to_string(i), i % 5 == 0 ? -1 : 1});
  // Marks the receiver's own place, as in a real join answer: -2 stands for the machine that gets
  // the table.
  table[7].playerCount = -2;
  std::vector<int32_t> many(51, 31);
  std::vector<NetworkEvent> events = {
      NetworkEvent::EstablishConnection(table),
      NetworkEvent::Indexed(NetworkEvent::EstablishConnection(table), 7),
      NetworkEvent::Indexed(NetworkEvent::PlayerAct(3, PlayerAction::Move(12.5, -3.25, true, false, true), 1.5), 9),
      NetworkEvent::Indexed(NetworkEvent::MenuAct(MenuAction::ConfirmMode(GameMode::Shuffle, many)), 2),
      NetworkEvent::Indexed(NetworkEvent::MenuAct(MenuAction::ModeCharacters(many)), 3),
      NetworkEvent::Indexed(NetworkEvent::LobbyAct(LobbyAction::ClientAdded(2, "Red One", a)), 4),
      NetworkEvent::Indexed(NetworkEvent::GameEndAct(GameEndAction::Progress(EndOption::Lobby, 0.5)), 5),
      NetworkEvent::Ack(5),
      NetworkEvent::KeepAlive(),
  };
  for (auto& e : events) {
    std::string text = e.encode();
    WireReader r(text);
    // The reading must come before the checks of spent, which counts what this reader has used.
    // The limits are the text's own length and a quarter of kBudgetMax, so real messages keep a
    // wide margin to the refusals.
    ASSERT_TRUE(r.read()) << text << ": " << r.error();
    EXPECT_LE(r.spent(), text.size()) << text;
    EXPECT_LE(r.spent(), WireReader::kBudgetMax / 4) << text;
    EXPECT_TRUE(NetworkEvent::decode(text)) << text;
  }
}

TEST(DecodingBudget, ErrorTextsQuoteLittleOfWhatCame) {
  std::string name(60000, 'n');
  std::string err;
  // The enum is complete, with a constructor a and no arguments, so only its unknown name can be
  // refused. That name is 60000 bytes long, and the error's length is held to kQuoteMax instead of
  // to what came.
  EXPECT_FALSE(NetworkEvent::decode("wy60000:" + name + "y1:a:0", &err));
  EXPECT_EQ(err.rfind("Enum not found nnnn", 0), 0u);
  EXPECT_LT(err.size(), 2 * WireReader::kQuoteMax + 40);
  // A value that is not an event is quoted short.
  EXPECT_FALSE(NetworkEvent::decode("y1000:" + name.substr(0, 1000), &err));
  EXPECT_EQ(err.rfind("Not a network event: nnnn", 0), 0u);
  EXPECT_LT(err.size(), WireReader::kQuoteMax + 60);
  // Control characters and line breaks never reach a trace line as they came.
  EXPECT_FALSE(NetworkEvent::decode("\n", &err));
  EXPECT_EQ(err, "Invalid char \\x0A at position 0");
  // The backslash is escaped too, as \x5C; otherwise received text that spells out \x01 would look
  // the same as the quoted control character.
  EXPECT_EQ(WireReader::quote("a\x01\\b\xff"), "a\\x01\\x5Cb\\xFF");
  // With a limit of 4 the ten bytes are cut to four, and the full length is added so that the
  // reader of a trace sees that something was cut.
  EXPECT_EQ(WireReader::quote(std::string(10, 'z'), 4), "zzzz...(10 bytes)");
}

// A message's arguments are read by their declared kinds: a part of another shape is refused where
// it begins, so a datagram as large as there is builds a few hundred values at most; the largest
// messages of the game still decode.
TEST(DecodingBudget, ArgumentsAreReadByTheirKinds) {
  const size_t max = platform::net::UdpSocket::kMaxDatagram;
  // Ends inside the open array of ModeCharacters: each case adds the elements and the closing h.
  const std::string modeChars = "y7:MenuAct:1wy21:networking.MenuActiony14:ModeCharacters:1a";
  // Likewise ends inside the first of five arguments, the session table.
  const std::string table = "y19:EstablishConnection:5a";
  // A well-formed entry with its three fields, whose address is an instance with a host and a
  // port. Nothing in its shape can be refused, so a table of these fails by their number alone.
  const std::string entry = "oy4:addrcy18:networking.Addressy4:hostzy4:portzgy4:namey0:y11:playerCountzg";
  std::string entries;
  // The <= is deliberate: it makes kMaxEntries + 1 entries, one more than a table may have.
  for (size_t i = 0; i <= WireReader::kMaxEntries; ++i) entries += entry;
  // HEAD, then C up to the largest datagram with TAIL.
  auto fill = [max](const std::string& head, char c, const std::string& tail) {
    // The subtraction is unsigned, so head and tail together must not be longer than max;
    // otherwise it would wrap to a huge length.
    return head + std::string(max - head.size() - tail.size(), c) + tail;
  };
  struct Case {
    const char* what;
    std::string text;
    const char* error;
    size_t mostSpent;  // the units spent before the refusal
  } cases[] = {
      {"a list of a zero a byte", fill(ev + modeChars, 'z', "h"), "Invalid argument 0 of networking.MenuAction.ModeCharacters: more than 256", 300},
      {"a list of nulls", fill(ev + modeChars, 'n', "h"), "Invalid argument 0 of networking.MenuAction.ModeCharacters: expected an integer", 10},
      {"a run of nulls in a list", ev + modeChars + "u200h", "Invalid argument 0 of networking.MenuAction.ModeCharacters: expected an integer", 10},
      {"an array for a number", fill(ev + "y3:Ack:2a", 'n', "h"), "Invalid argument 0 of networking.NetworkEvent.Ack: expected an integer", 10},
      {"an array for an enum's name", fill("wa", 'n', "h"), "Invalid enum name", 2},
      {"a table of one entry too many", ev + table + entries + "h", "Invalid argument 0 of networking.NetworkEvent.EstablishConnection: more than 52", 2000},
      {"an entry of many fields", ev + table + "oy1:any1:bny1:cny1:dny1:eny1:fng" + "h", "Invalid argument 0 of networking.NetworkEvent.EstablishConnection: more than 5 fields", 20},
      {"an array in an entry", fill(ev + table + "oy1:aa", 'n', "hgh"), "Invalid argument 0 of networking.NetworkEvent.EstablishConnection: expected a plain value", 20},
      {"an array in an address", fill(ev + table + "oy1:acy18:networking.Addressy4:hosta", 'n', "hggh"),
       "Invalid argument 0 of networking.NetworkEvent.EstablishConnection: expected a plain value", 20},
  };
  for (auto& c : cases) {
    ASSERT_LE(c.text.size(), max) << c.what;
    WireReader r(c.text);
    EXPECT_FALSE(r.read()) << c.what;
    EXPECT_EQ(r.error().rfind(c.error, 0), 0u) << c.what << ": " << r.error();
    // Shows how early the reading stopped. A list of zeros is read up to its 256 allowed elements
    // and so gets 300 units, while a list of nulls fails at its first element and gets 10, though
    // both texts fill a datagram.
    EXPECT_LE(r.spent(), c.mostSpent) << c.what;
    std::string err;
    // The same error is expected from both ways in: the plain reader already checks the arguments
    // by their kinds once it has read the enum's name.
    EXPECT_FALSE(NetworkEvent::decode(c.text, &err)) << c.what;
    EXPECT_EQ(err.rfind(c.error, 0), 0u) << c.what << ": " << err;
  }
  // The longest lists and tables there are still decode.
  std::vector<SessionEntry> full{{{}, "Host", 1}};
  for (size_t i = 1; i < Networking::kMaxSessions; ++i)
    full.push_back({Address{*Address::parseDotted("10.0.0.7") + static_cast<int32_t>(i), 40000}, "P" + std::to_string(i), 1});
  full[3].playerCount = -2;
  // The longest list of integers a message may carry; the messages below must decode with it at
  // full length.
  const std::vector<int32_t> order(WireReader::kMaxIntList, 7);
  for (const NetworkEvent& e : {NetworkEvent::Indexed(NetworkEvent::EstablishConnection(full), 1),
                                NetworkEvent::Indexed(NetworkEvent::MenuAct(MenuAction::ConfirmMode(GameMode::MonoBattle, order)), 2),
                                NetworkEvent::MenuAct(MenuAction::ModeCharacters(order)),
                                NetworkEvent::MenuAct(MenuAction::ModeSelect(std::nullopt)),
                                NetworkEvent::MenuAct(MenuAction::ConfirmMode(GameMode::Swap, std::nullopt))}) {
    std::string err;
    auto back = NetworkEvent::decode(e.encode(), &err);
    ASSERT_TRUE(back) << e.encode().substr(0, 200) << ": " << err;
    // Equality also covers the two messages with std::nullopt: the check by kinds has to let an
    // absent argument through and bring it back as absent.
    EXPECT_EQ(*back, e);
  }
}

// Until its password passes, a machine's datagrams are read only as far as the handshake: anything
// longer, or of another kind, is refused before the session decodes it.
TEST(PendingMachine, OnlyTheHandshakeIsDecoded) {
  // Counts the calls of getMessage, which tells a datagram refused unread from one that was
  // decoded and failed; the missing event alone would look the same in both cases.
  struct Counting : Session {
    using Session::Session;
    int decoded = 0;
    std::optional<NetworkEvent> getMessage(const uint8_t* bytes, size_t length, std::string* error) override {
      // Counted before the decoding, so that a text that fails to decode counts as well.
      ++decoded;
      return Session::getMessage(bytes, length, error);
    }
  };
  Counting pending(nullptr, 1);
  Counting admitted(nullptr, 2);
  // Connecting is what sets the two sessions apart: this one is admitted, the other is left as
  // constructed and so still pending.
  admitted.connect("Pat", Address::loopback(4000));
  ASSERT_TRUE(pending.connectionPending());
  const std::string lobby = NetworkEvent::LobbyAct(LobbyAction::AddPlayer()).encode();
  // A proper Connect whose password alone is as long as the whole datagram may be, so its length
  // is the only ground for refusing it.
  const std::string padded = NetworkEvent::Connect("Pat", std::string(Networking::kMaxPendingDatagram, 'x')).encode();
  struct Case {
    const char* what;
    std::string text;
    bool read;  // decoded for a pending machine (and a message)
  } cases[] = {
      {"a Connect", NetworkEvent::Connect("Pat", "pw").encode(), true},
      {"a PunchThru", NetworkEvent::PunchThru().encode(), true},
      {"a KeepAlive", NetworkEvent::KeepAlive().encode(), true},
      {"a lobby message", lobby, false},
      {"a reliable Connect", NetworkEvent::Indexed(NetworkEvent::Connect("Pat", "pw"), 1).encode(), false},
      {"a Connect longer than a handshake", padded, false},
      {"junk", "au65536h", false},
      {"a truncated head", "wy23:networking.NetworkEventy7:Conn", false},
  };
  for (auto& c : cases) {
    auto bytes = reinterpret_cast<const uint8_t*>(c.text.data());
    int before = pending.decoded;
    auto got = Networking::readDatagram(pending, bytes, c.text.size());
    // The difference to the count before is compared, since one session serves all the cases.
    EXPECT_EQ(pending.decoded - before, c.read ? 1 : 0) << c.what;
    EXPECT_EQ(got.notAdmitted, !c.read) << c.what;
    EXPECT_EQ(got.event.has_value(), c.read) << c.what;
    // An admitted machine's datagrams are all read.
    before = admitted.decoded;
    got = Networking::readDatagram(admitted, bytes, c.text.size());
    // Junk counts here too: for an admitted machine it reaches the decoding and fails there, so
    // notAdmitted stays false. Whether an event came out is not checked, as it depends on the
    // text.
    EXPECT_EQ(admitted.decoded - before, 1) << c.what;
    EXPECT_FALSE(got.notAdmitted) << c.what;
  }
}

TEST(SessionTableCheck, WhatAJoiningMachineTakes) {
  const Address peer{*Address::parseDotted("192.168.1.5"), 4000};
  const int32_t big = std::numeric_limits<int32_t>::max();
  // In a table the host comes first with a count of 0 or more, and -2 names the receiving machine
  // exactly once, never as the host. -1 is a left slot and 0 a joining one, both without an
  // address here. The receiver counts as one player: 25 + 25 + 1 = 51 passes, 26 + 25 + 1 = 52
  // does not. Two counts of 2^31-1 do not fit a 32-bit sum, so adding them must not make them look
  // small.
  struct Case {
    const char* what;
    std::vector<SessionEntry> table;
    bool ok;
  } cases[] = {
      {"host, another machine, a left slot, a joining slot, this machine",
       {{{}, "H", 2}, {peer, "A", 2}, {{}, "", -1}, {{}, "", 0}, {{}, "", -2}}, true},
      {"a host without players", {{{}, "H", 0}, {{}, "", -2}}, true},
      {"no sessions", {}, false},
      {"this machine not named", {{{}, "H", 1}, {peer, "A", 1}}, false},
      {"this machine named twice", {{{}, "H", 1}, {{}, "", -2}, {{}, "", -2}}, false},
      {"this machine as the host", {{{}, "", -2}, {peer, "A", 1}}, false},
      {"a negative host count", {{{}, "H", -1}, {{}, "", -2}}, false},
      {"a count below the markers", {{{}, "H", 1}, {peer, "A", -3}, {{}, "", -2}}, false},
      {"a count of 2^31-1", {{{}, "H", 1}, {peer, "A", big}, {{}, "", -2}}, false},
      {"two counts that overflow together", {{{}, "H", big}, {peer, "A", big}, {{}, "", -2}}, false},
      {"51 players with this machine's", {{{}, "H", 25}, {peer, "A", 25}, {{}, "", -2}}, true},
      {"52 players with this machine's", {{{}, "H", 26}, {peer, "A", 25}, {{}, "", -2}}, false},
      {"port 0", {{{}, "H", 1}, {Address{peer.host, 0}, "A", 1}, {{}, "", -2}}, false},
      {"port 65536", {{{}, "H", 1}, {Address{peer.host, 65536}, "A", 1}, {{}, "", -2}}, false},
      {"a negative port", {{{}, "H", 1}, {Address{peer.host, -5}, "A", 1}, {{}, "", -2}}, false},
      {"host 0.0.0.0", {{{}, "H", 1}, {Address{0, 4000}, "A", 1}, {{}, "", -2}}, false},
      {"a multicast host", {{{}, "H", 1}, {Address{*Address::parseDotted("224.0.0.1"), 4000}, "A", 1}, {{}, "", -2}}, false},
      {"the broadcast host", {{{}, "H", 1}, {Address{-1, 4000}, "A", 1}, {{}, "", -2}}, false},
  };
  for (auto& c : cases) {
    std::string why;
    EXPECT_EQ(Networking::checkSessionTable(c.table, &why), c.ok) << c.what << ": " << why;
    // A reason is given exactly when the table is refused.
    EXPECT_EQ(why.empty(), c.ok) << c.what;
  }
  // The longest list the game has, and one more.
  std::vector<SessionEntry> table{{{}, "H", 1}};
  while (table.size() < Networking::kMaxSessions - 1) table.push_back({{}, "", -1});
  // Takes the last free place, so the table is now exactly kMaxSessions long.
  table.push_back({{}, "", -2});
  EXPECT_TRUE(Networking::checkSessionTable(table));
  // Inserted behind the host, so the host stays first and this machine stays named once: only the
  // length can be the reason for the refusal.
  table.insert(table.begin() + 1, SessionEntry{{}, "", 0});
  EXPECT_FALSE(Networking::checkSessionTable(table));
}

TEST(SessionSignOfLife, OnlyADatagramThatDecodesCounts) {
  Networking net;
  Peer peer;
  net.attachSocket(platform::net::UdpSocket::create());
  auto s = std::make_shared<Session>(&net, 1);
  s->connect("Ann", peer.addr());
  // Runs the timer up to 3 seconds without a datagram. It must not be zero before the junk is
  // tried, or a wrong reset to zero would go unseen.
  s->update(3.0);
  ASSERT_DOUBLE_EQ(s->lastRecvTimer(), 3.0);
  // Four ways to fail: no wire text at all, a null run over the budget, a plain integer that is no
  // event, and an empty datagram. None may touch the timer.
  for (std::string junk : {std::string("junk"), std::string("au65536h"), std::string("i5"), std::string()}) {
    EXPECT_FALSE(s->getMessage(reinterpret_cast<const uint8_t*>(junk.data()), junk.size()));
    EXPECT_DOUBLE_EQ(s->lastRecvTimer(), 3.0) << junk;
  }
  std::string keepAlive = NetworkEvent::KeepAlive().encode();
  // Decoding alone resets the timer; no update or handling of the event is needed in between.
  EXPECT_TRUE(s->getMessage(reinterpret_cast<const uint8_t*>(keepAlive.data()), keepAlive.size()));
  EXPECT_DOUBLE_EQ(s->lastRecvTimer(), 0.0);
}

TEST(SessionSignOfLife, PlayerCountsStayWithinTheGame) {
  TraceCapture traces;
  Networking net;
  Session s(&net, 1);
  EXPECT_EQ(s.setPlayerCount(Session::kMaxPlayers), Session::kMaxPlayers);
  // Beyond the maximum the returned count, and below the number of inputs, stay at kMaxPlayers, so
  // a count received from another machine cannot make the input list grow without limit.
  EXPECT_EQ(s.setPlayerCount(Session::kMaxPlayers + 1), Session::kMaxPlayers);
  EXPECT_EQ(s.setPlayerCount(std::numeric_limits<int32_t>::max()), Session::kMaxPlayers);
  EXPECT_EQ(s.getInputs().size(), static_cast<size_t>(Session::kMaxPlayers));
  EXPECT_TRUE(traces.any("Invalid player count: 2147483647"));
}

TEST(SessionTableCheck, TheHostsLaterAnnouncementsToo) {
  TraceCapture traces;
  Networking net;
  net.attachSocket(platform::net::UdpSocket::create());
  Peer other;
  net.addClientInfo(2, "Bad", Address{0, 4000}, 0);
  net.addClientInfo(2, "Bad", Address{other.addr().host, 0}, 0);
  net.addClientInfo(52, "Bad", other.addr(), 0);
  EXPECT_TRUE(net.getSessions().empty());
  EXPECT_TRUE(traces.any("Ignored client info with the address 0.0.0.0:4000"));
  net.addClientInfo(2, "Good", other.addr(), 0);
  // The index is a place in the list: index 2 on an empty list gives three places, with Good in
  // the last. That is why the index needs an upper limit, and why the refused calls must leave the
  // list empty.
  ASSERT_EQ(net.getSessions().size(), 3u);
  EXPECT_EQ(net.getSessions()[2]->name(), "Good");
  EXPECT_EQ(net.sessionAt(other.addr()), net.getSessions()[2]);
}
