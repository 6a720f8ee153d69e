/*
 * Turns binding files and connected pads into player objects and keeps that set current while the
 * game runs. Start-up fills the binding list, then gives each known pad a player. After that, each
 * update compares the pad records of GlurbInput with inputPads and adds or removes players until
 * the two agree. A scan on a detection thread reports back through one atomic flag only, so the
 * player lists are changed by update and not by the scan. Threads must be joined before the native
 * reader is shut down.
 */
#include "game/glurbInput/GlurbInputManager.h"

#include <algorithm>
#include <thread>

#include "core/Error.h"
#include "core/Trace.h"
#include "game/glurbInput/GlurbInput.h"
#include "pebblemint/PmG.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"
#include "platform/app/Lib.h"
#include "platform/assets/Assets.h"
#include "platform/devinput/ScriptedDeviceSource.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/UserData.h"
#include "platform/xml/Xml.h"
#include "platform/xml/XmlNode.h"

std::vector<pm::Ref<InputBindDat>> GlurbInputManager::gamepadBindings;
std::vector<pm::Ref<PlayerInputObject>> GlurbInputManager::inputs;
std::map<int, pm::Ref<PlayerInputObject>> GlurbInputManager::inputPads;
pm::Ref<GlurbInputManager::PlayerSignal> GlurbInputManager::onConnect;
pm::Ref<GlurbInputManager::PlayerSignal> GlurbInputManager::onDisconnect;
std::shared_ptr<GlurbInputManager::SourceList> GlurbInputManager::_activeInputs;
double GlurbInputManager::detectTimer = 0;
std::atomic<bool> GlurbInputManager::detectDone{false};
bool GlurbInputManager::init = false;
bool GlurbInputManager::detectDevices = true;
std::string GlurbInputManager::controllersFolder = "assets/controllers/";
std::function<bool()> GlurbInputManager::isNetworked;
std::function<GlurbInputManager::SourceList()> GlurbInputManager::networkInputs;

namespace {

struct DetectionThread {
  std::thread thread;
  // Shared with the running thread, so the flag stays valid when this entry is moved or erased
  // within the vector.
  std::shared_ptr<std::atomic<bool>> finished;
};
// The detection threads started and not yet joined. The run's end (endRun) waits for them, so none
// is left when the program's static objects go; the destructor only keeps a program that updated
// without a run from ending on a joinable thread.
struct DetectionThreads : std::vector<DetectionThread> {
  ~DetectionThreads() {
    for (auto& t : *this)
      if (t.thread.joinable()) t.thread.join();
  }
};
DetectionThreads detectionThreads;

// A function-local static, so that add and remove are handed the same callback object.
const pm::Callback<void()>& pollHook() {
  static const pm::Callback<void()> hook([] { GlurbInput::update(); });
  return hook;
}
const pm::Callback<void()>& updateHook() {
  static const pm::Callback<void()> hook([] { GlurbInputManager::update(); });
  return hook;
}

bool endsWith(const std::string& s, const std::string& tail) {
  // The size test comes first because the subtraction is unsigned and would wrap for a name
  // shorter than the tail.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// Calling an empty std::function throws, so an unset hook is tested first and counts as offline.
bool GlurbInputManager::online() { return isNetworked && isNetworked(); }

void GlurbInputManager::handleController(const pm::Ref<InputBindDat>& set) {
  if (set->type == "key") {
    auto player = pm::make<PlayerInputObject>();
    player->setMappingsID(set, 0);
    // Keyboard players go to the front, so the set read last stands first: reading A and then B
    // gives B, A. Pads are appended behind them.
    inputs.insert(inputs.begin(), player);
  } else {
    gamepadBindings.push_back(set);
  }
}

bool GlurbInputManager::readBindings(const std::string& text, bool userFile, const std::string& fileName) {
  pm::Ref<platform::XmlNode> doc = platform::Xml::parse(text);
  bool hasData = false;
  for (const auto& child : doc->children()) hasData = hasData || (child->isElement() && child->name() == "data");
  auto controllers = InputBindDat::controllers(*doc);
  // A data element nested deeper than the top level is noticed only through the controllers found
  // in it.
  hasData = hasData || !controllers.empty();
  for (const auto& element : controllers) {
    // For the shipped file an error from a set is left to travel up through initialize, while a
    // user's set is dropped alone and the rest of its file still counts.
    if (!userFile) {
      handleController(pm::make<InputBindDat>(element));
      continue;
    }
    pm::Ref<InputBindDat> set;
    try {
      set = pm::make<InputBindDat>(element);
    } catch (const pm::Error& e) {
      PM_TRACE("Binding file " + platform::UserData::userPath(fileName) + ": a controller set was skipped (" +
               e.what() + ")");
      continue;
    }
    handleController(set);
  }
  return hasData;
}

void GlurbInputManager::initialize() {
  if (init) return;
  init = true;
  detectDevices = true;
  gamepadBindings.clear();
  inputs.clear();
  inputPads.clear();
  onConnect = pm::make<PlayerSignal>();
  onDisconnect = pm::make<PlayerSignal>();
  detectTimer = 0;
  detectDone = false;

  // The user's binding files first: a set there wins over a default set for the same pad.
  std::vector<std::string> names;
  if (platform::FileSystem::isDirectory(controllersFolder)) {
    try {
      names = platform::FileSystem::listDirectory(controllersFolder);
    } catch (const pm::Error& e) {
      PM_TRACE("Binding files: " + platform::UserData::userPath(controllersFolder) + " cannot be listed (" +
               e.what() + ")");
    }
  }
  // Sorting makes the order of the user's sets, and so which one matches a pad first, independent
  // of the order in which the folder is listed.
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    if (name == "defaultbindings.xml" || !endsWith(name, ".xml")) continue;
    const std::string path = controllersFolder + name;
    // A folder may also carry a name ending in .xml.
    if (platform::FileSystem::isDirectory(path)) continue;
    try {
      readBindings(platform::FileSystem::readAllText(path), true, path);
    } catch (const pm::Error& e) {
      PM_TRACE("Binding file " + platform::UserData::userPath(path) + " was skipped (" + e.what() + ")");
    }
  }
  // The shipped defaults: a fault there is the program's and stops start-up.
  auto text = platform::Assets::getText(DEFAULT_BINDINGS);
  if (!text) throw pm::Error(std::string("missing ") + DEFAULT_BINDINGS);
  readBindings(*text, false, DEFAULT_BINDINGS);

  GlurbInput::initialize();
  // The ids are copied so that the pad map is not being walked while addPad runs.
  std::vector<int> ids;
  for (const auto& [id, pad] : GlurbInput::pads) ids.push_back(id);
  for (int id : ids) addPad(id);

  if (PmG::signals) {
    // The poll has to run first: it drops records of vanished pads, and the update after it
    // removes their players in the same step.
    PmG::signals->preUpdate->add(pollHook());
    PmG::signals->preUpdate->add(updateHook());
  }
  // Once per process: the application keeps its run-end work across runs.
  static const bool endHooked = [] {
    platform::Lib::atRunEnd([] { GlurbInputManager::endRun(); });
    return true;
  }();
  (void)endHooked;
}

void GlurbInputManager::reloadBindings() {
  // Clearing the flag lets initialize run in full again. It builds new signal objects, so
  // listeners of the previous onConnect and onDisconnect have to be added to the new ones.
  init = false;
  initialize();
}

void GlurbInputManager::update() {
  // Collects only threads that have reported their end, so the step does not wait for a scan in
  // progress.
  joinFinishedThreads(false);
  detectTimer += PmG::elapsed;
  if (detectDevices && platform::ScriptedDeviceSource::instance().enabled()) {
    // The pads of a scripted run are found in the step after the script connects them (its folder
    // is scanned every step, on this thread), so that the run repeats exactly.
    detectTimer = 0;
    detectThread();
  } else if (detectDevices && detectTimer > 3) {
    detectTimer = 0;
    DetectionThread t;
    t.finished = std::make_shared<std::atomic<bool>>(false);
    // The thread captures its own pointer to the flag, since t is moved into the vector while the
    // thread may already be running.
    auto finished = t.finished;
    t.thread = std::thread([finished] {
      detectThread();
      finished->store(true);
    });
    detectionThreads.push_back(std::move(t));
  }
  // Reading and clearing are one atomic operation, so a scan that ends during the adoption below
  // sets the flag for the next update instead of being lost.
  if (detectDone.exchange(false)) {
    // The pads the detection thread found become records here, on the main thread.
    GlurbInput::adoptDevices();
    std::vector<int> ids;
    for (const auto& [id, pad] : GlurbInput::pads)
      if (!inputPads.count(id)) ids.push_back(id);
    for (int id : ids) addPad(id);
  }
  std::vector<int> gone;
  for (const auto& [id, player] : inputPads)
    if (!GlurbInput::pads.count(id)) gone.push_back(id);
  for (int id : gone) removePad(id);
}

void GlurbInputManager::detectThread() {
  GlurbInput::scanDevices();
  // Set after the scan has returned, so that the main thread adopts from a completed scan.
  detectDone = true;
}

void GlurbInputManager::joinFinishedThreads(bool all) {
  for (size_t i = 0; i < detectionThreads.size();) {
    if (all || detectionThreads[i].finished->load()) {
      detectionThreads[i].thread.join();
      // Erasing shifts the next entry into position i, so the index advances only when an entry is
      // kept.
      detectionThreads.erase(detectionThreads.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

void GlurbInputManager::addPad(int id) {
  // The player receives the address of the static binding list, not a copy of it.
  auto player = pm::make<PlayerInputObject>(id, &gamepadBindings);
  auto pad = GlurbInput::pads.find(id);
  PM_TRACE(
      "Gamepad connected: " + (pad != GlurbInput::pads.end() ? pad->second->deviceName : std::to_string(id)) +
      (player->binding ? " (bindings: " + player->binding->name + ")"
                       : " (no bindings: make a set in the options)"));
  inputPads[id] = player;
  inputs.push_back(player);
  // Announced last, so listeners already find the player in both inputPads and inputs.
  if (onConnect) onConnect->dispatch(player);
}

void GlurbInputManager::removePad(int id) {
  auto it = inputPads.find(id);
  if (it == inputPads.end()) return;
  // This reference keeps the player alive for the signal after its entries in the lists are gone.
  pm::Ref<PlayerInputObject> player = it->second;
  PM_TRACE("Gamepad disconnected: " + std::to_string(id));
  inputPads.erase(it);
  auto at = std::find(inputs.begin(), inputs.end(), player);
  if (at != inputs.end()) inputs.erase(at);
  // The chosen list is edited in place, so whoever holds the pointer from get_activeInputs sees
  // the source disappear.
  if (_activeInputs) {
    auto src = std::find(_activeInputs->begin(), _activeInputs->end(), PlayerInputSource::Local(player));
    if (src != _activeInputs->end()) _activeInputs->erase(src);
  }
  if (onDisconnect) onDisconnect->dispatch(player);
}

// Moves a player to the next set that names its pad, or simply to the next set in the list when
// none does. With three sets and the current one at index 1, indices 2 and 0 are tried; if neither
// fits, index 2 is taken.
void GlurbInputManager::swapBinding(const pm::Ref<PlayerInputObject>& player) {
  if (!player || gamepadBindings.empty()) return;
  const size_t n = gamepadBindings.size();
  auto found = std::find(gamepadBindings.begin(), gamepadBindings.end(), player->binding);
  const bool inList = found != gamepadBindings.end();
  const size_t current = inList ? static_cast<size_t>(found - gamepadBindings.begin()) : 0;
  const size_t next = inList ? current + 1 : 0;
  if (!player->vendorID.empty() && n >= 2) {
    // Every other set once, starting after the current one and wrapping (all from the first when
    // the current set is not in the list).
    for (size_t k = 0; k < (inList ? n - 1 : n); ++k) {
      const size_t i = (next + k) % n;
      const auto& set = gamepadBindings[i];
      if (set->fitsPad(player->vendorID, player->productID)) {
        player->setMappingsID(set, player->gamepadID);
        return;
      }
    }
  }
  // The remainder wraps the last set round to the first: with three sets, index 2 gives 3 % 3 = 0.
  player->setMappingsID(gamepadBindings[next % n], player->gamepadID);
}

std::shared_ptr<GlurbInputManager::SourceList> GlurbInputManager::get_activeInputs() {
  // Built anew for each call while online, so changes to the returned list do not last. The same
  // holds for the list of all local players below.
  if (online()) return std::make_shared<SourceList>(networkInputs ? networkInputs() : SourceList{});
  if (_activeInputs) return _activeInputs;
  auto all = std::make_shared<SourceList>();
  for (const auto& p : inputs) all->push_back(PlayerInputSource::Local(p));
  return all;
}

std::shared_ptr<GlurbInputManager::SourceList> GlurbInputManager::set_activeInputs(
    const std::shared_ptr<SourceList>& list) {
  // A null list clears the choice, and all local players count again. While online the argument is
  // ignored.
  if (!online()) _activeInputs = list;
  return get_activeInputs();
}

void GlurbInputManager::endRun() {
  // A scan uses the native reader, so it must have ended before the reader is shut down.
  joinFinishedThreads(true);
  GlurbInput::shutdown();
}

void GlurbInputManager::shutdown() {
  joinFinishedThreads(true);
  if (PmG::signals) {
    PmG::signals->preUpdate->remove(pollHook());
    PmG::signals->preUpdate->remove(updateHook());
  }
  GlurbInput::shutdown();
  gamepadBindings.clear();
  inputs.clear();
  inputPads.clear();
  onConnect = nullptr;
  onDisconnect = nullptr;
  _activeInputs = nullptr;
  detectTimer = 0;
  // No thread can set the flag again at this point, because all of them were joined above.
  detectDone = false;
  init = false;
  detectDevices = true;
}
