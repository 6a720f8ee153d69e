#pragma once
// GlurbInputManager: the local players. At start-up it reads the binding sets (the user's binding
// files first, then the shipped defaults), makes a player of every keyboard set, and a player of
// every connected pad, bound to the first pad set that names it; it hooks the pad poll and its own
// update into the engine's pre-update signal, in that order. While the game runs it scans for new
// pads every 3 seconds on a detection thread (while `detectDevices` is on), adds a player for each
// new pad and removes the player of each pad that went away, announcing both (onConnect,
// onDisconnect). It also keeps the sources the match set-up chose (activeInputs), answered with
// the online sources while online play runs. Static members only; main thread only, but for the
// detection thread, which only scans (the main thread adopts what it found).
//
// Threads: when the application's run ends, however it ends (the frame limit, the menu's Quit,
// the window closed), the run's end work (`endRun`, registered by the first initialize) waits for
// a scan still running and lets the pads go, their reader threads stopped, before the run returns
// and long before the program's static objects go; the players stay for whoever reads them after
// the run.
//
// Binding files: every "*.xml" file of the controllers folder but "defaultbindings.xml" is read
// before the shipped defaults (from the asset library). A user's file never stops start-up: a
// missing folder counts as empty, a file that cannot be read or parsed, and a set the reader
// refuses, are skipped with a trace line. A fault in the shipped defaults raises.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Ref.h"
#include "game/glurbInput/InputBindDat.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "game/glurbInput/PlayerInputSource.h"
#include "pebblemint/util/PmSignal.h"

class GlurbInputManager {
 public:
  GlurbInputManager() = delete;

  using PlayerSignal = PmSignal1<pm::Ref<PlayerInputObject>>;
  using SourceList = std::vector<PlayerInputSource>;

  static std::vector<pm::Ref<InputBindDat>> gamepadBindings;
  static std::vector<pm::Ref<PlayerInputObject>> inputs;
  static std::map<int, pm::Ref<PlayerInputObject>> inputPads;
  static pm::Ref<PlayerSignal> onConnect;
  static pm::Ref<PlayerSignal> onDisconnect;
  static std::shared_ptr<SourceList> _activeInputs;
  static double detectTimer;
  static std::atomic<bool> detectDone;
  static bool init;
  static bool detectDevices;

  // Where the user's binding files are read from.
  static std::string controllersFolder;
  // The shipped default binding file, read from the asset library.
  static constexpr const char* DEFAULT_BINDINGS = "assets/controllers/defaultbindings.xml";
  // Online play: whether it runs, and the sources of every session of the online game. Online play
  // sets them; unset means offline.
  static std::function<bool()> isNetworked;
  static std::function<SourceList()> networkInputs;

  static void initialize();
  static void reloadBindings();
  static void update();
  static void detectThread();
  static void addPad(int id);
  static void removePad(int id);
  static void swapBinding(const pm::Ref<PlayerInputObject>& player);
  // The sources chosen by the match set-up (the list itself, not a copy), every local player when
  // none are chosen, or the online sources while online play runs.
  static std::shared_ptr<SourceList> get_activeInputs();
  static std::shared_ptr<SourceList> set_activeInputs(const std::shared_ptr<SourceList>& list);
  // The run's end: waits for the detection threads and lets the pads go (GlurbInput::shutdown: the
  // reader threads stopped), keeping the players; the next update, if any, finds the pads again.
  static void endRun();
  // Stops the detection threads and the pad readers and forgets everything (tests).
  static void shutdown();

  // Reads one binding document's sets; true when it had a `data` element.
  static bool readBindings(const std::string& text, bool userFile, const std::string& fileName);

 private:
  static void handleController(const pm::Ref<InputBindDat>& set);
  static void joinFinishedThreads(bool all);
  static bool online();
};
