// Two game processes that play one online match with each other without the online menus: the
// scenes "online-host" and "online-client" meet directly over UDP on loopback and start the same
// match at once, each with one keyboard player (keys of the first player: arrows, Z jump, X attack,
// C swap, ENTER start). The end-to-end check of whole online matches runs one of each.
//
// Set-up comes from the environment:
//   GLURB_MEET_DIR    a folder the two processes and the script share (required). Each process
//                     writes the port of its socket to host.port or client.port and waits (at most
//                     30 s) for host.peer or client.peer: the port on 127.0.0.1 at which it reaches
//                     the other process (its port, or a relay's between them).
//   GLURB_MEET_STAGE  the stage folder's name (default "meadow")
//   GLURB_MEET_MODE   Elimination, Swap, MonoBattle or GlurbRush (default Elimination)
//   GLURB_MEET_PICKS  the roster indices of the players, host first (default "0,5")
//   GLURB_MEET_STOCK  the stock of each player (default 1)
//   GLURB_MEET_OVERLAY_SHOT  "N:PATH": a picture of the frame N frames after the game-over overlay
//                     opened, to PATH (whenever the match ended, the overlay's animation is at the
//                     same point in it)
//   GLURB_MEET_POSITIONS  frame numbers, comma-separated: at the end of each of these frames the
//                     process prints where the glurbs stand ("frame N: P1 (x, y) ...;")
// The meeting happens inside the scene's first frame (the host starts once the client's connection
// request has come, the client once the host has answered), so both matches start at the same
// frame within a few milliseconds of each other; the
// processes then keep to real time (60 frames a second) so that the other machine's reports, the
// synchronised end and the time-outs of the transport behave as between two real machines. Each
// process prints where the glurbs stand every second ("second N: ...", also every frame of the first
// 40 with GLURB_MEET_TRACE set), its result and its glurbs' state when the game-over overlay opens
// ("overlay opened at frame N", "result: ...", "glurb: ...") and every award it shows ("award: ...").
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/Error.h"
#include "game/AttackFunctions.h"
#include "game/CharacterDataMap.h"
#include "game/GameSettings.h"
#include "game/GlurbOptions.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/glurbUI/LocalizedText.h"
#include "game/networking/LobbyAction.h"
#include "game/networking/Networking.h"
#include "game/states/GameState.h"
#include "game/substates/GameOverState.h"
#include "pebblemint/PmG.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"
#include "platform/app/Lib.h"
#include "platform/net/Address.h"
#include "platform/net/UdpSocket.h"
#include "scene/engine/EngineScenes.h"
#include "scene/game/SceneKeys.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

std::string meetDir() {
  std::string dir = env("GLURB_MEET_DIR", "");
  if (dir.empty()) throw pm::Error("online match scene: GLURB_MEET_DIR is not set");
  return dir;
}

void writeFile(const std::string& path, const std::string& text) {
  {
    std::ofstream out(path + ".tmp");
    out << text << "\n";
  }
  std::rename((path + ".tmp").c_str(), path.c_str());
}

// The port in `path`, waiting for the file at most 60 s (a guard against a hang only).
int32_t waitForPort(const std::string& path) {
  auto end = Clock::now() + std::chrono::seconds(60);
  while (Clock::now() < end) {
    std::ifstream in(path);
    int32_t port = 0;
    if (in >> port && port > 0 && port < 65536) return port;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  throw pm::Error("online match scene: nothing in " + path + " after 60 s");
}

// Steps the game's transport by hand (the engine is inside a frame) until `done`, at most 60 s (a
// guard against a hang only).
void pumpUntil(Networking& net, const std::function<bool()>& done, const char* what) {
  auto end = Clock::now() + std::chrono::seconds(60);
  auto last = Clock::now();
  while (!done()) {
    if (Clock::now() > end) throw pm::Error(std::string("online match scene: no ") + what + " after 60 s");
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    auto now = Clock::now();
    net.pumpMainThread();
    net.update(std::chrono::duration<double>(now - last).count());
    last = now;
  }
}

GameMode modeNamed(const std::string& name) {
  for (GameMode m : {GameMode::Elimination, GameMode::Swap, GameMode::MonoBattle, GameMode::GlurbRush})
    if (pm::enumName(m) == name) return m;
  throw pm::Error("online match scene: no game mode " + name + " online");
}

// What both processes print: the result and every award, as the overlay shows them.
void watchTheEnd() {
  struct Watch {
    bool printed = false;
    size_t awards = 0;
  };
  auto watch = std::make_shared<Watch>();
  auto frame = std::make_shared<long>(0);
  std::vector<int> positionFrames;
  {
    std::stringstream list(env("GLURB_MEET_POSITIONS", ""));
    for (std::string item; std::getline(list, item, ',');) positionFrames.push_back(std::atoi(item.c_str()));
  }
  PmG::signals->postUpdate->add([watch, frame, positionFrames] {
    GameState* m = GameState::MAINSTATE.get();
    auto printGlurbs = [m] {
      for (const auto& g : m->charArray)
        std::printf(" %s (%.1f, %.1f) stock %d%s%s;", g->tag().c_str(), g->x, g->y, static_cast<int>(g->health),
                    g->alive ? "" : " out", g->isRespawning ? " respawning" : "");
      std::printf("\n");
      std::fflush(stdout);
    };
    // Where the glurbs stand every second (for reading a failed run).
    if (m && (++*frame % 60 == 0 || (std::getenv("GLURB_MEET_TRACE") && *frame < 40))) {
      std::printf("second %ld:", *frame / 60);
      printGlurbs();
    }
    const int now = platform::Lib::frameNumber();
    if (m && std::find(positionFrames.begin(), positionFrames.end(), now) != positionFrames.end()) {
      std::printf("frame %d:", now);
      printGlurbs();
    }
    auto* over = m ? dynamic_cast<GameOverState*>(m->subState.get()) : nullptr;
    if (!over || !over->awards) return;
    if (!watch->printed) {
      watch->printed = true;
      std::printf("overlay opened at frame %ld\n", *frame);
      const std::string shot = env("GLURB_MEET_OVERLAY_SHOT", "");
      const size_t colon = shot.find(':');
      if (colon != std::string::npos)
        platform::Lib::screenshotAt(platform::Lib::frameNumber() + std::atoi(shot.substr(0, colon).c_str()),
                                    shot.substr(colon + 1));
      std::printf("result: %s | %s\n", over->_winTextStr.c_str(), over->_winSubStr.c_str());
      for (const auto& g : m->charArray) {
        int32_t kos = 0;
        for (const auto& s : g->stats) kos += s->KOs;
        std::printf("glurb: %s stock %d score %d kos %d %s\n", g->tag().c_str(), static_cast<int>(g->health), g->score,
                    kos, g->alive ? "in" : "out");
      }
    }
    std::vector<std::string> shown;
    over->awards->forEach([&](PmBasic* b) {
      if (auto* t = dynamic_cast<LocalizedText*>(b)) shown.push_back(t->text);
    });
    for (; watch->awards < shown.size(); ++watch->awards) std::printf("award: %s\n", shown[watch->awards].c_str());
    std::fflush(stdout);
  });
}

// Each frame starts no earlier than its time on the wall clock.
void keepToRealTime() {
  auto start = std::make_shared<Clock::time_point>(Clock::now());
  auto frame = std::make_shared<long>(0);
  PmG::signals->preUpdate->add([start, frame] {
    std::this_thread::sleep_until(*start + std::chrono::microseconds((++*frame) * 1000000 / 60));
  });
}

class OnlineMatchScene : public PmState {
  PM_CLASS(OnlineMatchScene)
 public:
  bool hosting = false;
  void construct(bool host = false) {
    PmState::construct();
    hosting = host;
  }
  void create() override;
};

class OnlineHostScene : public OnlineMatchScene {
  PM_CLASS(OnlineHostScene)
 public:
  void construct() { OnlineMatchScene::construct(true); }
};

class OnlineClientScene : public OnlineMatchScene {
  PM_CLASS(OnlineClientScene)
 public:
  void construct() { OnlineMatchScene::construct(false); }
};

void OnlineMatchScene::create() {
  PmState::create();
  PmG::random->set_currentSeed(20261214);
  LocalizationStrings::readLanguageData();
  LocalizationStrings::set_language(0);
  auto roster = CharacterDataMap::get_Instance();
  for (const auto& entry : roster->array)
    if (!AttackFunctions::exists(entry->attackFunction))
      AttackFunctions::registerScript(entry->attackFunction,
                                      [](double, const pm::Ref<PmTypedGroup>& g, GlurbCharacter*) { return g; });
  LevelDataMap::loadLevelData();
  std::string stageName = env("GLURB_MEET_STAGE", "meadow");
  pm::Ref<LevelData> stage;
  for (const auto& record : LevelDataMap::get_array())
    if (record->folder == std::string(LevelDataMap::LEVELS) + stageName + "/") stage = record;
  if (!stage) throw pm::Error("online match scene: no stage folder named " + stageName);

  auto player = pm::make<PlayerInputObject>();
  player->setMappingsID(scenes::keySet("P1 keys", {"LEFT", "RIGHT", "UP", "DOWN", "Z", "X", "C", "ENTER"}), 0);

  // Meet.
  const std::string dir = meetDir();
  Networking& net = Networking::get();
  net.SessionName = hosting ? "Host" : "Client";
  auto sock = platform::net::UdpSocket::create();
  writeFile(dir + (hosting ? "/host.port" : "/client.port"), std::to_string(sock->localAddress().port));
  auto peer = platform::net::Address::loopback(waitForPort(dir + (hosting ? "/host.peer" : "/client.peer")));
  if (hosting) {
    net.setLobbyInfo({"Online match scene", "", 2});
    net.StartServer(player.get(), sock);
    bool connected = false;
    net.onConnect->add([&connected](SessionPtr) { connected = true; });
    net.addClient(peer, std::nullopt);
    pumpUntil(net, [&] { return connected; }, "client");
    net.onConnect->removeAll();
  } else {
    std::atomic<int> joined{-1};
    PlayerInputObject* input = player.get();
    std::thread worker([&] { joined = net.ConnectToServer(input, sock, peer, std::nullopt, std::string()) ? 1 : 0; });
    try {
      pumpUntil(net, [&] { return joined.load() >= 0; }, "answer from the host");
    } catch (...) {
      sock->close();
      worker.join();
      throw;
    }
    worker.join();
    if (joined.load() != 1) throw pm::Error("online match scene: the host refused the client");
  }
  std::printf("met: %s\n", hosting ? "host" : "client");
  std::fflush(stdout);

  GlurbInputManager::set_activeInputs(std::make_shared<GlurbInputManager::SourceList>(net.getInputs()));
  GameMode mode = modeNamed(env("GLURB_MEET_MODE", "Elimination"));
  auto options = GlurbOptions::makeDefaults(mode);
  options->Match = MatchType::Stock;
  options->Stock = std::atoi(env("GLURB_MEET_STOCK", "1").c_str());
  GameSettings::Picks picks;
  std::stringstream list(env("GLURB_MEET_PICKS", "0,5"));
  for (std::string item; std::getline(list, item, ',');) picks.push_back({std::atoi(item.c_str())});
  picks.resize(net.getInputs().size(), {0});
  auto settings = pm::make<GameSettings>(mode, nullptr,
                                         GameSettings::makeWinConditions(WinCondition::MostStock, WinCondition::ScoreBattles),
                                         options, picks);
  settings->level = stage;
  keepToRealTime();
  watchTheEnd();
  PmG::switchState(pm::make<GameState>(settings));
}

}  // namespace

PM_CLASS_DEF(OnlineMatchScene, PmState, "scenes.OnlineMatchScene")
PM_CLASS_DEF(OnlineHostScene, OnlineMatchScene, "scenes.OnlineHostScene")
PM_CLASS_DEF(OnlineClientScene, OnlineMatchScene, "scenes.OnlineClientScene")
ENGINE_SCENE("online-host", OnlineHostScene, "hosts an online match for one client met directly (see GLURB_MEET_DIR)");
ENGINE_SCENE("online-client", OnlineClientScene, "joins an online match hosted by another process (see GLURB_MEET_DIR)");
