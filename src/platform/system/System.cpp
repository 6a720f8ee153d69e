/*
 * Wraps process exit, random numbers, clocks, sleeping and the mouse pointer. Random draws and
 * reseeding share one engine behind a mutex, while the pointer calls record the wanted state and
 * reach SDL only when its video part is running.
 */
#include "platform/system/System.h"

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>

namespace platform {

void System::exit(int code) {
  // _Exit runs no atexit handlers or static destructors and need not flush C streams, so they are
  // flushed first.
  std::fflush(nullptr);
  std::_Exit(code);
}

namespace {
std::mutex randomMutex;
// Seeded once per process from the clocks and the process identity, unless seedRandom runs.
std::mt19937_64& randomEngine() {
  static std::mt19937_64 gen = [] {
    uint64_t seed = uint64_t(std::chrono::system_clock::now().time_since_epoch().count()) ^
                    (uint64_t(::getpid()) << 32) ^
                    uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    return std::mt19937_64(seed);
  }();
  return gen;
}
}  // namespace

double System::random() {
  // Each draw changes the engine's state, so drawing and seeding must not overlap.
  std::lock_guard<std::mutex> lock(randomMutex);
  // 53 random bits: exactly representable, strictly below 1.
  return double(randomEngine()() >> 11) * (1.0 / 9007199254740992.0);
}

void System::seedRandom(uint64_t seed) {
  std::lock_guard<std::mutex> lock(randomMutex);
  randomEngine().seed(seed);
}

double System::monotonicMillis() {
  // Set by the first call, which therefore returns about 0.
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double System::wallClockSeconds() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  auto us = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
  return us > 0 ? double(us) / 1e6 : 0;
}

int64_t System::time() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void System::sleep(double seconds) {
  // Zero, negative and NaN values all fail this test and return at once.
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void Mouse::hide() {
  visible_ = false;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_DISABLE);
}

void Mouse::show() {
  visible_ = true;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_ENABLE);
}

}  // namespace platform
