#pragma once
// GlurbInput: the game's view of the native gamepad reader. It keeps one GlurbPad record per native
// pad (keyed by the pad's native id), copies every pad's button and axis state into it once per
// step (`update`, the first listener of the engine's pre-update signal) and answers the button and
// axis questions of the action mappings and the screens. Static members only; main thread only,
// except the native scan, which the input manager's detection thread may run (`scanDevices`),
// leaving the adoption of the pads it found (`adoptDevices`) to the main thread.
//
// Every query tolerates a pad id without a record and an index the pad does not have: false, 0 or
// "". Pressed and released edges compare this poll with the previous one, so they answer the same
// however often they are asked within a step; a new pad's first poll compares with all buttons up
// and all axes at 0.
#include <map>
#include <string>

#include "core/Ref.h"
#include "game/glurbInput/GlurbPad.h"

class GlurbInput {
 public:
  GlurbInput() = delete;

  static bool init;
  static std::map<int, pm::Ref<GlurbPad>> pads;

  // Once: an empty pad map, the native reader set up (with its first scan), then detectDevices.
  static void initialize();
  // Shuts the native reader down and sets it up again; forgets every pad record.
  static void reset();
  // A native scan and then the adoption of every native pad without a record.
  static void detectDevices();
  // The native scan alone (any thread).
  static void scanDevices();
  // Records for the native pads that have none (main thread).
  static void adoptDevices();
  // The per-step poll.
  static void update();
  // Shuts the native reader down and forgets everything (the program's end, and tests).
  static void shutdown();

  static std::string getDeviceName(int pad);
  static std::string getVendor(int pad);
  static std::string getProduct(int pad);
  static int getNumAxes(int pad);
  static int getNumButtons(int pad);
  static bool getButton(int pad, int button);
  static bool getButtonJustPressed(int pad, int button);
  static bool getButtonJustReleased(int pad, int button);
  static double getAxis(int pad, int axis);
  static bool getAxisJustPressed(int pad, int axis, double threshold, double direction);
  static bool getAxisJustReleased(int pad, int axis, double threshold, double direction);
  static bool getAxisJustChanged(int pad, int axis);
  // The position of the pad's first hat on one of its axes (-1, 0 or 1; 0 when the pad has no hat),
  // and whether it reached or left a position in this step.
  static int getHat(int pad, bool x);
  static bool getHatJustReached(int pad, bool x, int position);
  static bool getHatJustLeft(int pad, bool x, int position);

 private:
  static GlurbPad* find(int pad);
  static int hatPosition(double value);
};
