#pragma once
// Joysticks: the source of the stage's joystick events ("deviceAdded", "deviceRemoved",
// "axisMove", "buttonDown", "buttonUp", "hatMove", "ballMove"): SDL's joystick devices in a
// window, and scripted devices in any run (headless included).
//
// Device ids are small numbers: a device takes the lowest id no other device holds and keeps it
// until it is removed. "deviceAdded" carries the model code in `x` (0 the common two-stick pad,
// 2 PS4, 3 OUYA, 4 a Wii remote through a Mayflash adapter, 5 a Wii remote, 1 anything else).
// "axisMove" carries every axis of the device, each from -1 to 1; hats report x and y as -1, 0
// or 1 (y -1 is up); balls report their relative motion.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <vector>

namespace platform {

class Stage;

class Joysticks {
 public:
  // Model codes of "deviceAdded".
  static constexpr int MODEL_XINPUT = 0;
  static constexpr int MODEL_UNKNOWN = 1;
  static constexpr int MODEL_PS4 = 2;
  static constexpr int MODEL_OUYA = 3;
  static constexpr int MODEL_MAYFLASH_WII = 4;
  static constexpr int MODEL_WII = 5;

  Joysticks() = default;
  Joysticks(const Joysticks&) = delete;
  Joysticks& operator=(const Joysticks&) = delete;
  ~Joysticks();

  // Starts SDL's joystick subsystem (devices then arrive as SDL events); false when it cannot.
  bool openSdl();
  void closeSdl();
  // Turns one SDL event into stage events; false for events that are not about joysticks.
  bool handleSdlEvent(Stage& stage, const SDL_Event& event);

  // Scripted devices, by the device id the script names.
  void add(Stage& stage, int32_t device, int modelCode);
  void remove(Stage& stage, int32_t device);
  void button(Stage& stage, int32_t device, int32_t id, bool down);
  void axis(Stage& stage, int32_t device, int32_t index, double value);
  void hat(Stage& stage, int32_t device, int x, int y);
  void ball(Stage& stage, int32_t device, double dx, double dy);

  // The model code of an SDL device, from its controller type and name.
  static int modelCodeOf(int sdlIndex);
  // The device id an SDL instance id was given; -1 when unknown.
  int32_t deviceOf(SDL_JoystickID instance) const;

 private:
  struct Device {
    SDL_Joystick* sdl = nullptr;
    SDL_JoystickID instance = -1;
    std::vector<double> axes;
  };
  int32_t freeId() const;
  Device* find(int32_t device);
  // A scripted device is added on first use, as the common two-stick pad.
  Device& scripted(Stage& stage, int32_t device);
  void sendAxes(Stage& stage, int32_t device, const Device& d);

  std::map<int32_t, Device> devices_;
  bool sdlOpen_ = false;
};

}  // namespace platform
