#pragma once
// SoundStreamLoader: fetches and decodes the sounds streamed from http and https addresses
// (Sound::load), each on a worker thread of its own, at most MAX_FETCHES at once (the streams
// started past it wait their turn, in order, and start as reap() finds room; one that finds none
// within its limits' maxWaitSeconds fails, "not started: all 4 places to fetch were taken for
// 60 s"), and hands what it gets to the main thread through the job's pm::LockedQueue: the tags,
// decoded frames as they come (AudioStreamReader over an HttpFetch, written into the blocks the
// sound then keeps: see StreamedPcm), then the end or the reason of a failure. The main thread
// never waits on a worker: cancel() only raises the job's flag, which the worker sees within 50 ms
// of any wait and of any block of the stream it reads (a name lookup is left to finish on its own:
// see NameLookup), and a finished worker is joined by reap(), which skips those still running.
// stopAll() cancels every job and joins every worker (at the end of the run, and in tests); it
// waits so only for workers that end within moments.
//
// An address that is not http or https starts no worker: its job fails at once. The FetchLimits
// in force when a job starts bound it (limits() / setLimits(), main thread only).
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/LockedQueue.h"
#include "platform/net/FetchLimits.h"
#include "platform/sound/StreamedPcm.h"

namespace platform {

// What a fetch hands to the main thread.
struct SoundStreamResult {
  enum class Kind { Tags, Frames, Ended, Failed };
  Kind kind = Kind::Ended;
  StreamedPcm::Piece piece;     // Frames: written by the worker, appended to the sound as it is
  std::string title, artist;    // Tags
  std::string error;            // Failed
};

// One fetch, shared by its worker and the main thread.
struct SoundStreamJob {
  // The address for trace lines (without its query).
  std::string display;
  std::atomic<bool> cancelled{false};
  std::atomic<bool> finished{false};
  // Set by the worker once it has seen the cancel flag (and so stops without another result).
  std::atomic<bool> sawCancel{false};
  pm::LockedQueue<SoundStreamResult> results;
  void cancel() { cancelled.store(true); }

  // The next results in order, holding at most `maxFrames` frames and `maxResults` results in all
  // (main thread): a piece of frames past the budget is split, its rest comes first next time.
  // What one mixer step takes over from a fast stream is bounded so; the rest waits its turn.
  std::vector<SoundStreamResult> take(size_t maxFrames, size_t maxResults);

 private:
  // Main thread only: what a take() left of a piece.
  StreamedPcm::Piece rest_;
};

class SoundStreamLoader {
 public:
  using Result = SoundStreamResult;
  using Job = SoundStreamJob;

  // What one mixer step takes from a stream for its sound at most: 16384 frames (0.37 s of audio
  // for a step of 1/60 s, twenty-two times the rate it plays at; not the length of a step, which
  // is SoundMixer::FRAMES_PER_STEP) and 64 results.
  static constexpr size_t MAX_FRAMES_TAKEN = 16384;
  static constexpr size_t RESULTS_PER_STEP = 64;
  // Streams fetched at once; the streams started past it wait their turn, in order.
  static constexpr int MAX_FETCHES = 4;

  // Starts fetching `url` (main thread).
  static std::shared_ptr<Job> start(const std::string& url);
  // Joins the workers that have finished; never waits.
  static void reap();
  // Cancels every job and waits for every worker.
  static void stopAll();
  // Streams started and not yet joined: those fetched and those waiting their turn.
  static int workers();
  // Streams fetched now (at most MAX_FETCHES).
  static int fetching();

  static net::FetchLimits limits();
  static void setLimits(const net::FetchLimits& limits);
};

}  // namespace platform
