#pragma once
// SoundStreamLoader: fetches and decodes the sounds streamed from http and https addresses
// (Sound::load), each on a worker thread of its own, and hands what it gets to the main thread
// through the job's pm::LockedQueue: the tags, decoded frames as they come (AudioStreamReader
// over an HttpFetch), then the end or the reason of a failure. The main thread never waits on a
// worker: cancel() only raises the job's flag, which the worker sees within 50 ms of any wait
// (name lookup aside), and a finished worker is joined by reap(), which skips those still running.
// stopAll() cancels every job and joins every worker (at the end of the run, and in tests).
//
// An address that is not http or https starts no worker: its job fails at once. The FetchLimits
// in force when a job starts bound it (limits() / setLimits(), main thread only).
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/LockedQueue.h"
#include "platform/net/FetchLimits.h"

namespace platform {

// What a fetch hands to the main thread.
struct SoundStreamResult {
  enum class Kind { Tags, Frames, Ended, Failed };
  Kind kind = Kind::Ended;
  std::vector<int16_t> frames;  // Frames: stereo, interleaved
  std::string title, artist;    // Tags
  std::string error;            // Failed
};

// One fetch, shared by its worker and the main thread.
struct SoundStreamJob {
  // The address for trace lines (without its query).
  std::string display;
  std::atomic<bool> cancelled{false};
  std::atomic<bool> finished{false};
  pm::LockedQueue<SoundStreamResult> results;
  void cancel() { cancelled.store(true); }
};

class SoundStreamLoader {
 public:
  using Result = SoundStreamResult;
  using Job = SoundStreamJob;

  // Starts fetching `url` (main thread).
  static std::shared_ptr<Job> start(const std::string& url);
  // Joins the workers that have finished; never waits.
  static void reap();
  // Cancels every job and waits for every worker.
  static void stopAll();
  // Workers started and not yet joined.
  static int workers();

  static net::FetchLimits limits();
  static void setLimits(const net::FetchLimits& limits);
};

}  // namespace platform
