// One step of player input with 8 pads and 4 keyboard players: the pad poll (drain the reader
// queue, copy every pad's buttons and axes), the input manager's step, and every player's
// updateInputs, as the game runs them at the start of each step. The pads are made-up devices
// read by real reader threads (their event streams are pipes that stay quiet here, as pads at
// rest do). A step at 60 steps a second lasts 16.7 ms: 1 % of it is 167 µs. Run from the
// repository root (it reads the shipped binding file from assets/).
#include <benchmark/benchmark.h>
#include <linux/input.h>

#include <cstdlib>
#include <string>

#include "../tests/platform/devinput/FakeDeviceSource.h"
#include "game/glurbInput/Gamepad.h"
#include "game/glurbInput/GlurbInput.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "pebblemint/PmG.h"
#include "pebblemint/input/keyboard/PmKeyboard.h"
#include "platform/fs/FileSystem.h"

namespace {

void BM_PlayerInputStep(benchmark::State& state) {
  devtest::FakeDeviceSource devices;
  for (int i = 0; i < 8; ++i) {
    devtest::FakeDevice& d = devices.add("event" + std::to_string(10 + i));
    d.keys = {BTN_SOUTH, BTN_EAST, BTN_NORTH, BTN_WEST, BTN_TL, BTN_TR, BTN_SELECT, BTN_START, BTN_MODE, BTN_THUMBL, BTN_THUMBR};
    d.axes = {{ABS_X, {0, -32768, 32767}}, {ABS_Y, {0, -32768, 32767}}, {ABS_Z, {0, 0, 255}}, {ABS_RX, {0, -32768, 32767}},
              {ABS_RY, {0, -32768, 32767}}, {ABS_RZ, {0, 0, 255}}, {ABS_HAT0X, {0, -1, 1}}, {ABS_HAT0Y, {0, -1, 1}}};
    d.vendor = 0x045e;
    d.product = i % 2 ? 0x028e : 0x02ff;
  }
  Gamepad_setDeviceSource(&devices, "/fake/input");
  // Two keyboard sets of the user's beside the two shipped ones: four keyboard players.
  const std::string dir = "/tmp/bench_player_input_" + std::to_string(::getpid()) + "/";
  std::system(("mkdir -p " + dir).c_str());
  platform::FileSystem::writeAllText(dir + "keys.xml", R"(<data>
    <controller name="IJKL keys" icon="1" type="key"><jump type="key" id="U"/><attack type="key" id="O"/>
      <swap type="key" id="P"/><start type="key" id="Y"/><left type="key" id="J"/><right type="key" id="L"/>
      <up type="key" id="I"/><down type="key" id="K"/></controller>
    <controller name="Number pad keys" icon="1" type="key"><jump type="key" id="NUMPADSEVEN"/>
      <attack type="key" id="NUMPADNINE"/><swap type="key" id="NUMPADONE"/><start type="key" id="NUMPADTHREE"/>
      <left type="key" id="NUMPADFOUR"/><right type="key" id="NUMPADSIX"/><up type="key" id="NUMPADEIGHT"/>
      <down type="key" id="NUMPADFIVE"/></controller></data>)");
  GlurbInputManager::controllersFolder = dir;
  PmG::keys = pm::make<PmKeyboard>();
  PmG::elapsed = 1.0 / 60;
  try {
    GlurbInputManager::initialize();
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  GlurbInputManager::detectDevices = false;  // the 3-second scan is a thread of its own
  if (GlurbInputManager::inputs.size() != 12) state.SkipWithError("expected 12 players");
  for (auto _ : state) {
    GlurbInput::update();
    GlurbInputManager::update();
    for (const auto& player : GlurbInputManager::inputs) player->updateInputs();
    benchmark::DoNotOptimize(GlurbInputManager::inputs.front()->jumpDown);
  }
  state.counters["players"] = static_cast<double>(GlurbInputManager::inputs.size());
  GlurbInputManager::shutdown();
  Gamepad_setDeviceSource(nullptr);
  PmG::keys = nullptr;
  std::system(("rm -rf " + dir).c_str());
}
BENCHMARK(BM_PlayerInputStep)->Unit(benchmark::kMicrosecond);

}  // namespace
