// The stage lists of machines that play online together: the comparison of the host's list with
// this machine's and the text that names the first folder that differs, the folder names made safe
// to show, and the list as the join's answer carries it (a long list in part, a hostile one capped
// before it is built).
#include <gtest/gtest.h>

#include "game/networking/NetworkEvent.h"
#include "game/networking/Networking.h"
#include "game/networking/StageFoldersCheck.h"
#include "game/networking/WireReader.h"
#include "platform/crypto/Digest.h"
#include "platform/net/UdpSocket.h"

using platform::net::Address;
using Kind = StageFoldersCheck::Kind;

namespace {

// Folders of these names, each with a stage file of the name's own digest unless given.
StageFolders listOf(const std::vector<std::string>& names, const std::string& otherFileOf = "") {
  std::vector<StageFolders::Folder> folders;
  for (const auto& n : names)
    folders.push_back({n, platform::Digest::sha256Hex(n == otherFileOf ? n + " edited" : n, 32)});
  return StageFolders::of(std::move(folders));
}

const std::vector<std::string> kShipped{"arena", "casino", "clocktower", "factory", "harbor"};

std::vector<std::string> with(std::vector<std::string> names, size_t at, const std::string& name) {
  names.insert(names.begin() + static_cast<long>(at), name);
  return names;
}

}  // namespace

TEST(StageFoldersCheck, NamesTheFirstFolderThatDiffers) {
  const StageFolders own = listOf(kShipped);
  struct Case {
    const char* what;
    StageFolders host;
    Kind kind;
    const char* folder;
    const char* text;
  } cases[] = {
      {"the same folders", listOf(kShipped), Kind::Same, "", ""},
      {"a folder of the host's sorting first", listOf(with(kShipped, 0, "aaa")), Kind::HostOnly, "aaa",
       "The host has the stage folder \"aaa\", which this machine does not."},
      {"a folder of the host's sorting last", listOf(with(kShipped, 5, "zzz")), Kind::HostOnly, "zzz",
       "The host has the stage folder \"zzz\", which this machine does not."},
      {"a folder missing on the host", listOf({"arena", "casino", "factory", "harbor"}), Kind::OwnOnly, "clocktower",
       "This machine has the stage folder \"clocktower\", which the host does not."},
      {"the host's last folder missing", listOf({"arena", "casino", "clocktower", "factory"}), Kind::OwnOnly, "harbor",
       "This machine has the stage folder \"harbor\", which the host does not."},
      {"a folder in another place", listOf({"arena", "clocktower", "casino", "factory", "harbor"}), Kind::Moved,
       "clocktower", "The host's stage list has the folder \"clocktower\" in another place."},
      {"a folder whose stage file differs", listOf(kShipped, "factory"), Kind::OtherFile, "factory",
       "The stage folder \"factory\" holds another stage file on the host."},
      {"a host without stages", listOf({}), Kind::OwnOnly, "arena",
       "This machine has the stage folder \"arena\", which the host does not."},
  };
  for (const auto& c : cases) {
    const StageFoldersCheck::Difference d = StageFoldersCheck::compare(c.host, own);
    EXPECT_EQ(d.kind, c.kind) << c.what;
    EXPECT_EQ(d.folder, c.folder) << c.what;
    EXPECT_EQ(StageFoldersCheck::text(d), c.text) << c.what;
  }
  // This machine with a folder more: the host's list is the shorter one.
  EXPECT_EQ(StageFoldersCheck::compare(own, listOf(with(kShipped, 0, "aaa"))),
            (StageFoldersCheck::Difference{Kind::OwnOnly, "aaa"}));
}

// A list sent in part: the whole lists' count and digest decide; a difference within the part sent
// is named, one beyond it is told without a name.
TEST(StageFoldersCheck, ALongListSentInPart) {
  std::vector<std::string> names;
  // 200 folders of long names in a script of three bytes a letter: far more than one answer holds.
  for (int i = 0; i < 200; ++i) names.push_back(std::to_string(1000 + i) + std::string(20, 'x') + "ステージのフォルダ名");
  const StageFolders own = listOf(names);
  const StageFolders sent = own.sent();
  ASSERT_LT(sent.folders.size(), own.folders.size());
  ASSERT_GT(sent.folders.size(), 10u);
  EXPECT_FALSE(sent.whole());
  EXPECT_EQ(sent.count, 200);
  EXPECT_EQ(sent.digest, own.digest);
  EXPECT_EQ(StageFoldersCheck::compare(sent, own).kind, Kind::Same);

  auto last = names;
  last.back() += "2";
  EXPECT_EQ(StageFoldersCheck::compare(listOf(last).sent(), own), (StageFoldersCheck::Difference{Kind::Beyond, ""}));
  EXPECT_EQ(StageFoldersCheck::text({Kind::Beyond, ""}), "The host's stage folders differ from this machine's.");
  auto extra = names;
  extra.push_back("zzz");
  EXPECT_EQ(StageFoldersCheck::compare(listOf(extra).sent(), own).kind, Kind::Beyond);
  // Within the part sent the folder is named.
  EXPECT_EQ(StageFoldersCheck::compare(listOf(with(names, 3, "1002a")).sent(), own),
            (StageFoldersCheck::Difference{Kind::HostOnly, "1002a"}));
  // This machine's extra folder beyond the part sent cannot be told from one the host did not send.
  EXPECT_EQ(StageFoldersCheck::compare(sent, listOf(extra)).kind, Kind::Beyond);
}

TEST(StageFoldersCheck, FolderNamesFromOutsideAreMadeSafe) {
  struct Case {
    std::string raw, safe;
  } cases[] = {
      {"plain", "plain"},
      {"line\nbreak\r\ttab\x1b[31mred", "linebreaktab[31mred"},
      {"del\x7f and c1 \xc2\x85", "del and c1 "},
      {"bidi \xe2\x80\xae" "evil\xe2\x81\xa6", "bidi evil"},
      {"\xff\xfe" "bad", "\xef\xbf\xbd\xef\xbf\xbd" "bad"},
      {"ステージ", "ステージ"},
      {std::string(60, 'a'), std::string(StageFoldersCheck::kShownChars, 'a') + "..."},
  };
  for (const auto& c : cases) EXPECT_EQ(StageFoldersCheck::safeName(c.raw), c.safe) << c.raw;
  // The difference names the folder made safe.
  const StageFolders own = listOf(kShipped);
  EXPECT_EQ(StageFoldersCheck::compare(listOf(with(kShipped, 0, "a\nb")), own).folder, "ab");
}

// The join's answer carries the list; a misshapen or oversized one is refused before it is built,
// and the largest honest answer (a full session table and a long list) fits one datagram.
TEST(StageFoldersWire, TheJoinAnswerCarriesTheListWithinItsCaps) {
  const StageFolders list = listOf(kShipped);
  auto back = NetworkEvent::decode(NetworkEvent::EstablishConnection({{{}, "H", 1}, {{}, "", -2}}, 7, list).encode());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->stages, list);
  EXPECT_EQ(back->connection, 7);

  std::vector<SessionEntry> full{{{}, "Host", 1}};
  for (size_t i = 1; i < Networking::kMaxSessions; ++i)
    full.push_back({Address{*Address::parseDotted("10.0.0.7") + static_cast<int32_t>(i), 40000},
                    "Player name " + std::to_string(i), 1, Address{*Address::parseDotted("192.168.0.9"), 40001},
                    "p4irT0ken" + std::to_string(i)});
  full[3].playerCount = -2;
  std::vector<std::string> names;
  for (int i = 0; i < 600; ++i) names.push_back(std::string(80, 'x') + std::to_string(i) + "ß");
  const StageFolders sent = listOf(names).sent();
  const std::string text = NetworkEvent::EstablishConnection(full, 9, sent).encode();
  EXPECT_LT(text.size(), platform::net::UdpSocket::kMaxDatagram);
  WireReader reader(text);
  ASSERT_TRUE(reader.read()) << reader.error();
  EXPECT_LT(reader.spent(), WireReader::kBudgetMax / 2);
  back = NetworkEvent::decode(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->stages, sent);
  // Its trace form names how many folders went, not each of them.
  const std::string traced = back->toString();
  EXPECT_LT(traced.size(), 8000u);
  EXPECT_NE(traced.find(" stage folders sent)"), std::string::npos) << traced.substr(0, 200);
  EXPECT_EQ(traced.find("xxxxxxxx0"), std::string::npos);

  const std::string head = "wy23:networking.NetworkEventy19:EstablishConnection:5ahzzy0:a";
  auto strings = [](size_t n, const std::string& s) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += "y" + std::to_string(s.size()) + ":" + s;
    return out;
  };
  const std::string longest(WireReader::kMaxStageText, 'n');
  std::string escapedLetters;  // 256 escaped bytes
  for (int i = 0; i < 256; ++i) escapedLetters += "%E3";
  struct Case {
    const char* what;
    std::string text;
    const char* error;  // empty: decodes
  } cases[] = {
      {"the most folders", head + strings(2 * WireReader::kMaxStages, "a") + "h", ""},
      {"one folder too many", head + strings(2 * WireReader::kMaxStages + 2, "a") + "h",
       "Invalid argument 4 of networking.NetworkEvent.EstablishConnection: more than 1024 elements"},
      {"the longest name", head + strings(2, longest) + "h", ""},
      {"a name too long", head + strings(1, longest + "n") + strings(1, "d") + "h",
       "Invalid argument 4 of networking.NetworkEvent.EstablishConnection: a string longer than 255 bytes"},
      {"a name too long, refused unread", head + "y768:" + escapedLetters + "y1:dh",
       "Invalid argument 4 of networking.NetworkEvent.EstablishConnection: a string longer than 255 bytes"},
      {"a long string of a table entry referenced",
       "wy23:networking.NetworkEventy19:EstablishConnection:5aoy4:addrcy18:networking.Addressy4:hostzy4:portzgy4:name" +
           strings(1, longest + "n") + "y11:playerCountzghzzy0:aR7R7h",
       "Invalid argument 4 of networking.NetworkEvent.EstablishConnection: a string longer than 255 bytes"},
      {"the longest whole list's digest", "wy23:networking.NetworkEventy19:EstablishConnection:5ahzz" +
           strings(1, longest) + "ah", ""},
      {"a whole list's digest too long", "wy23:networking.NetworkEventy19:EstablishConnection:5ahzz" +
           strings(1, longest + "n") + "ah",
       "Invalid argument 3 of networking.NetworkEvent.EstablishConnection: a string longer than 255 bytes"},
      {"a whole list's digest of 60,000 bytes, refused unread",
       "wy23:networking.NetworkEventy19:EstablishConnection:5ahzz" + strings(1, std::string(60000, 'd')) + "ah",
       "Invalid argument 3 of networking.NetworkEvent.EstablishConnection: a string longer than 255 bytes"},
      {"a long string of a table entry referenced as the whole list's digest",
       "wy23:networking.NetworkEventy19:EstablishConnection:5aoy4:addrcy18:networking.Addressy4:hostzy4:portzgy4:name" +
           strings(1, longest + "n") + "y11:playerCountzghzzR7ah",
       "Invalid argument 3 of networking.NetworkEvent.EstablishConnection: a string longer than 255 bytes"},
      {"a name without its digest", head + strings(3, "a") + "h",
       "Invalid argument 4 of networking.NetworkEvent.EstablishConnection"},
      {"a number for a name", head + "i1y1:ah",
       "Invalid argument 4 of networking.NetworkEvent.EstablishConnection: expected a stage folder's name or digest"},
      {"an earlier join answer (two arguments)", "wy23:networking.NetworkEventy19:EstablishConnection:2ahz",
       "Cannot build networking.NetworkEvent.EstablishConnection with 2 arguments (expects 5)"},
  };
  for (const auto& c : cases) {
    std::string error;
    auto e = NetworkEvent::decode(c.text, &error);
    if (std::string(c.error).empty()) {
      EXPECT_TRUE(e) << c.what << ": " << error;
      continue;
    }
    EXPECT_FALSE(e) << c.what;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": " << error;
  }
}

TEST(Digest, Sha256OfKnownTexts) {
  EXPECT_EQ(platform::Digest::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(platform::Digest::sha256Hex("", 32), "e3b0c44298fc1c149afbf4c8996fb924");
}
