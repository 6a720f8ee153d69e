// The datagram fuzz target's seed corpus (fuzz/corpus/datagram/): every seed is what the game's own
// writer writes and decodes, so that the target starts from messages it reads through (the join
// answers' to their stage lists). A seed that drifts from the writer fails here; write them again
// with
//   GLURB_WRITE_SEEDS=1 build/tests/test_game --gtest_filter='DatagramCorpus.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "TestDirs.h"
#include "game/networking/NetworkEvent.h"
#include "game/networking/Session.h"
#include "game/networking/WireReader.h"
#include "game/networking/WireWriter.h"
#include "platform/crypto/Digest.h"

using platform::net::Address;

namespace {

std::string corpusFolder() { return std::string(GLURB_SOURCE_DIR) + "/fuzz/corpus/datagram/"; }

std::string seedBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A host's answer to the second machine that joins it: the host, an earlier client and the receiver.
NetworkEvent joinAnswerSeed(StageFolders stages) {
  const std::vector<SessionEntry> table{
      {{}, "Host", 2}, {Address{*Address::parseDotted("127.0.0.1"), 4000}, "Ann", 1}, {{}, "", -2}};
  return NetworkEvent::EstablishConnection(table, 77, std::move(stages));
}

StageFolders seedStages(const std::vector<std::string>& names) {
  std::vector<StageFolders::Folder> folders;
  for (const std::string& n : names) folders.push_back({n, platform::Digest::sha256Hex(n, StageFolders::kDigestDigits)});
  return StageFolders::of(std::move(folders));
}

}  // namespace

// Every seed is the writer's own text of a message (or of a plain value), and the target's two
// paths (the reader, a session's decoding of the received bytes) read the join answers' seeds to
// their stage lists.
TEST(DatagramCorpus, TheSeedsAreTheWritersTextAndTheJoinAnswersReachTheirStageLists) {
  const Address lan{*Address::parseDotted("192.168.1.5"), 4000}, wan{*Address::parseDotted("203.0.113.9"), 4001};
  struct Seed {
    const char* file;
    std::string text;
    int folders;  // a join answer's folders; -1 for the other seeds
  } seeds[] = {
      {"connect", NetworkEvent::Connect("Ann", "", 77).encode(), -1},
      {"client_added", NetworkEvent::LobbyAct(LobbyAction::ClientAdded(2, "Red One", lan, 77, wan, "t0ken")).encode(), -1},
      {"confirm_mode", NetworkEvent::MenuAct(MenuAction::ConfirmMode(GameMode::Shuffle, std::vector<int32_t>{3, 0, -1})).encode(),
       -1},
      {"player_act", NetworkEvent::PlayerAct(1, PlayerAction::Jump(), 1765500000.25).encode(), -1},
      {"indexed", NetworkEvent::Indexed(NetworkEvent::PlayerAct(0, PlayerAction::Die(2), 1765500000.5), 12, 77).encode(), -1},
      {"progress", NetworkEvent::GameEndAct(GameEndAction::Progress(EndOption::Lobby, 0.5)).encode(), -1},
      {"establish", joinAnswerSeed({}).encode(), 0},
      {"establish-stages", joinAnswerSeed(seedStages({"arena", "casino", "aaa"})).encode(), 3},
      {"values",
       WireWriter::encode(WireValue::record(
           {{"a", WireValue::array({WireValue::null(), WireValue::integer(1), WireValue::null(), WireValue::null(),
                                    WireValue::null()})},
            {"b", WireValue::array({WireValue::number(std::numeric_limits<double>::quiet_NaN()),
                                    WireValue::number(std::numeric_limits<double>::infinity()),
                                    WireValue::number(-std::numeric_limits<double>::infinity()), WireValue::boolean(true),
                                    WireValue::boolean(false), WireValue::null(), WireValue::string("b")})}})),
       -1},
  };
  const bool write = std::getenv("GLURB_WRITE_SEEDS") != nullptr;
  for (const Seed& s : seeds) {
    const std::string path = corpusFolder() + s.file;
    if (write) std::ofstream(path, std::ios::binary | std::ios::trunc) << s.text;
    const std::string seed = seedBytes(path);
    EXPECT_EQ(seed, s.text) << s.file << ": not the writer's text (GLURB_WRITE_SEEDS=1 writes it again)";
    if (s.folders < 0) continue;
    std::string error;
    const auto decoded = NetworkEvent::decode(seed, &error);
    ASSERT_TRUE(decoded) << s.file << ": " << error;
    Session session(nullptr, 1);
    const auto received = session.getMessage(reinterpret_cast<const uint8_t*>(seed.data()), seed.size(), &error);
    ASSERT_TRUE(received) << s.file << ": " << error;
    for (const NetworkEvent* e : {&*decoded, &*received}) {
      EXPECT_EQ(e->kind, NetworkEventKind::EstablishConnection) << s.file;
      EXPECT_EQ(e->entries.size(), 3u) << s.file;
      EXPECT_EQ(e->stages.folders.size(), static_cast<size_t>(s.folders)) << s.file;
      EXPECT_EQ(e->stages.count, s.folders) << s.file;
      EXPECT_TRUE(e->stages.whole()) << s.file;
    }
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(corpusFolder()), std::filesystem::directory_iterator()),
            static_cast<std::ptrdiff_t>(std::size(seeds)))
      << "a seed of the corpus that is not in this table";
}

// Every seed decodes: a message seed as a message, the plain value seed as a value.
TEST(DatagramCorpus, EverySeedDecodes) {
  for (const auto& entry : std::filesystem::directory_iterator(corpusFolder())) {
    const std::string name = entry.path().filename().string();
    const std::string seed = seedBytes(entry.path().string());
    std::string error;
    if (seed.rfind("w", 0) == 0)
      EXPECT_TRUE(NetworkEvent::decode(seed, &error)) << name << ": " << error;
    else
      EXPECT_TRUE(WireReader::decode(seed, &error)) << name << ": " << error;
  }
}
