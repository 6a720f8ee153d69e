#include "platform/sound/SoundStreamLoader.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "core/Numbers.h"
#include "platform/app/Lib.h"
#include "platform/net/HttpFetch.h"
#include "platform/net/Url.h"
#include "platform/sound/AudioStreamReader.h"
#include "platform/sound/ByteSource.h"

namespace platform {

namespace {

// A stream that waits for a free place among the fetches.
struct Waiting {
  std::shared_ptr<SoundStreamLoader::Job> job;
  net::Url url;
  net::FetchLimits limits;
  std::chrono::steady_clock::time_point since;
};

struct Workers {
  std::mutex mutex;
  std::vector<std::pair<std::thread, std::shared_ptr<SoundStreamLoader::Job>>> list;
  std::deque<Waiting> waiting;
  net::FetchLimits limits;
};

Workers& registry() {
  static Workers* w = [] {
    auto* made = new Workers();  // lives for the whole process
    Lib::atRunEnd([] { SoundStreamLoader::stopAll(); });
    return made;
  }();
  return *w;
}

// The body of a fetch as the reader reads it.
class FetchSource : public ByteSource {
 public:
  explicit FetchSource(net::HttpFetch& fetch) : _fetch(fetch) {}
  long read(uint8_t* out, size_t max) override { return _fetch.read(out, max, &_error); }
  std::string error() const override { return _error; }

 private:
  net::HttpFetch& _fetch;
  std::string _error;
};

SoundStreamLoader::Result failed(const std::string& why) {
  SoundStreamLoader::Result r;
  r.kind = SoundStreamLoader::Result::Kind::Failed;
  r.error = why;
  return r;
}

void work(const std::shared_ptr<SoundStreamLoader::Job>& job, const net::Url& url,
          const net::FetchLimits& limits) {
  net::HttpFetch fetch(limits, &job->cancelled);
  std::string error;
  bool ok = fetch.open(url, &error);
  if (ok) {
    FetchSource source(fetch);
    AudioStreamReader reader(source, limits.maxFrames);
    reader.onTags = [&](const AudioStreamReader::Tags& tags) {
      SoundStreamLoader::Result r;
      r.kind = SoundStreamLoader::Result::Kind::Tags;
      r.title = tags.title;
      r.artist = tags.artist;
      job->results.push(std::move(r));
    };
    // The frames go into blocks that the sound then holds as they are: the audio is held once.
    StreamedPcm::Writer writer;
    const std::function<void(StreamedPcm::Piece&&)> hand = [&](StreamedPcm::Piece&& piece) {
      SoundStreamLoader::Result r;
      r.kind = SoundStreamLoader::Result::Kind::Frames;
      r.piece = std::move(piece);
      job->results.push(std::move(r));
    };
    reader.onFrames = [&](std::vector<int16_t>&& frames) { writer.write(frames.data(), frames.size() / 2, hand); };
    ok = reader.run(&error);
  }
  fetch.close();
  if (job->cancelled.load())
    job->sawCancel.store(true);
  else
    job->results.push(ok ? SoundStreamLoader::Result{} : failed(error));
}

// Starts the worker of a stream (registry's lock held).
void launch(Workers& w, const std::shared_ptr<SoundStreamLoader::Job>& job, const net::Url& url,
            const net::FetchLimits& limits) {
  w.list.emplace_back(std::thread([job, url, limits] {
                        work(job, url, limits);
                        job->finished.store(true);
                      }),
                      job);
}

// A waiting job that is cancelled ends where it stands: it never had a worker, so it says nothing.
void endWaiting(const Waiting& waiting) {
  waiting.job->sawCancel.store(true);
  waiting.job->finished.store(true);
}

// A waiting stream that found no place within its limits' maxWaitSeconds fails so, never fetched.
std::string waitedTooLong(double seconds) {
  return "not started: all " + std::to_string(SoundStreamLoader::MAX_FETCHES) + " places to fetch were taken for " +
         pm::formatFloat(seconds) + " s";
}

// Starts waiting streams while there is room, in order; a waiting stream that was stopped ends
// without a fetch, and so, with a reason, does one that waited too long (registry's lock held).
void startWaiting(Workers& w) {
  const auto now = std::chrono::steady_clock::now();
  std::erase_if(w.waiting, [&](const Waiting& waiting) {
    if (waiting.job->cancelled.load()) {
      endWaiting(waiting);
      return true;
    }
    if (static_cast<int>(w.list.size()) < SoundStreamLoader::MAX_FETCHES ||
        now - waiting.since < std::chrono::duration<double>(waiting.limits.maxWaitSeconds))
      return false;
    waiting.job->results.push(failed(waitedTooLong(waiting.limits.maxWaitSeconds)));
    waiting.job->finished.store(true);
    return true;
  });
  while (!w.waiting.empty() && static_cast<int>(w.list.size()) < SoundStreamLoader::MAX_FETCHES) {
    launch(w, w.waiting.front().job, w.waiting.front().url, w.waiting.front().limits);
    w.waiting.pop_front();
  }
}

}  // namespace

std::vector<SoundStreamResult> SoundStreamJob::take(size_t maxFrames, size_t maxResults) {
  using Kind = SoundStreamResult::Kind;
  std::vector<SoundStreamResult> out;
  size_t frames = 0;
  while (frames < maxFrames && out.size() < maxResults) {
    if (rest_.frames == 0) {
      auto next = results.tryPop();
      if (!next) break;
      if (next->kind != Kind::Frames) {
        out.push_back(std::move(*next));
        continue;
      }
      rest_ = std::move(next->piece);
      continue;
    }
    // The piece, or as much of it as the budget leaves: the same block, fewer frames.
    const size_t n = std::min(rest_.frames, maxFrames - frames);
    SoundStreamResult piece;
    piece.kind = Kind::Frames;
    piece.piece = StreamedPcm::Piece{rest_.block, rest_.from, n};
    rest_.from += n;
    rest_.frames -= n;
    if (rest_.frames == 0) rest_.block = nullptr;
    frames += n;
    out.push_back(std::move(piece));
  }
  return out;
}

std::shared_ptr<SoundStreamLoader::Job> SoundStreamLoader::start(const std::string& address) {
  auto job = std::make_shared<Job>();
  std::string error;
  auto url = net::Url::parse(address, &error);
  if (!url) {
    // No worker: the job fails at once. The trace line shows the address only up to its first
    // ":" (its scheme, if any), "@", "?", "#" or blank, at most 40 characters: never a password or
    // a key that follows.
    const size_t cut = address.find_first_of(":@?# \t\r\n");
    for (char c : address.substr(0, std::min<size_t>(40, cut)))
      job->display += (c > 0x20 && c < 0x7F) ? c : '?';
    if (cut != std::string::npos && cut <= 40 && address[cut] == ':') job->display += ':';
    job->results.push(failed(error));
    job->finished.store(true);
    return job;
  }
  job->display = url->display();
  Workers& w = registry();
  std::lock_guard<std::mutex> lock(w.mutex);
  w.waiting.push_back(Waiting{job, *url, w.limits, std::chrono::steady_clock::now()});
  startWaiting(w);
  return job;
}

void SoundStreamLoader::reap() {
  Workers& w = registry();
  std::lock_guard<std::mutex> lock(w.mutex);
  for (auto it = w.list.begin(); it != w.list.end();) {
    if (it->second->finished.load()) {
      it->first.join();
      it = w.list.erase(it);
    } else {
      ++it;
    }
  }
  startWaiting(w);
}

void SoundStreamLoader::stopAll() {
  Workers& w = registry();
  std::vector<std::pair<std::thread, std::shared_ptr<Job>>> all;
  {
    std::lock_guard<std::mutex> lock(w.mutex);
    all.swap(w.list);
    for (Waiting& waiting : w.waiting) {
      waiting.job->cancel();
      endWaiting(waiting);
    }
    w.waiting.clear();
  }
  for (auto& [thread, job] : all) job->cancel();
  for (auto& [thread, job] : all) thread.join();
}

int SoundStreamLoader::workers() {
  Workers& w = registry();
  std::lock_guard<std::mutex> lock(w.mutex);
  return static_cast<int>(w.list.size() + w.waiting.size());
}

int SoundStreamLoader::fetching() {
  Workers& w = registry();
  std::lock_guard<std::mutex> lock(w.mutex);
  return static_cast<int>(w.list.size());
}

net::FetchLimits SoundStreamLoader::limits() {
  Workers& w = registry();
  std::lock_guard<std::mutex> lock(w.mutex);
  return w.limits;
}

void SoundStreamLoader::setLimits(const net::FetchLimits& limits) {
  Workers& w = registry();
  std::lock_guard<std::mutex> lock(w.mutex);
  w.limits = limits;
}

}  // namespace platform
