/*
 * Holds a sound's audio as a whole PcmBuffer or as a StreamedPcm that a worker's results fill, and
 * hands one of the two to the mixer. A streaming sound stays in a main-thread list from load() to
 * endLoad(); deliverStreams() walks that list, appending frames and dispatching events. The mixing
 * thread reads the feed too, so frames are added under the mixer's lock, which does not nest and
 * is released before listeners run.
 */
#include "platform/sound/Sound.h"

#include <algorithm>
#include <mutex>

#include "core/Trace.h"
#include "platform/events/IOErrorEvent.h"
#include "platform/sound/SoundMixer.h"
#include "platform/sound/SoundStreamLoader.h"
#include "platform/sound/StreamedPcm.h"

namespace platform {

PM_CLASS_DEF(Sound, EventDispatcher, "platform.sound.Sound")

namespace {
// The sounds whose stream is arriving (main thread only).
std::vector<Sound*>& loadingSounds() {
  static std::vector<Sound*> list;
  return list;
}
}  // namespace

void Sound::construct(std::shared_ptr<const PcmBuffer> pcm) {
  EventDispatcher::construct();
  _pcm = std::move(pcm);
}

// The list of loading sounds holds plain pointers, so a sound has to leave it before it is gone.
Sound::~Sound() { close(); }

void Sound::loadCompressedDataFromByteArray(const std::vector<uint8_t>& bytes, uint32_t length) {
  close();
  // Cleared after close(), which still needs the old feed to end it; without a feed, play() and
  // get_length() use _pcm.
  _feed = nullptr;
  const size_t n = std::min<size_t>(bytes.size(), length);
  std::string error;
  _pcm = PcmBuffer::decode(bytes.data(), n, &error);
  if (!_pcm) PM_TRACE("Sound: cannot decode compressed audio (" + error + ")");
}

void Sound::load(const net::URLRequest& request) {
  close();
  _pcm = nullptr;
  _id3 = {};
  _feed = std::make_shared<StreamedPcm>();
  _job = SoundStreamLoader::start(request.url);
  loadingSounds().push_back(this);
}

void Sound::endLoad() {
  if (!_job) return;
  _job->cancel();
  _job = nullptr;
  auto& list = loadingSounds();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  std::lock_guard<std::mutex> g(SoundMixer::instance().lock());
  // Otherwise a voice that reached the last arrived frame would go on waiting for more.
  _feed->end();
}

void Sound::close() { endLoad(); }

double Sound::get_length() const {
  if (_feed) {
    std::lock_guard<std::mutex> g(SoundMixer::instance().lock());
    // At 44100 frames a second, 22050 arrived frames read as 500 ms.
    return static_cast<double>(_feed->frames()) * 1000.0 / PcmBuffer::RATE;
  }
  return _pcm ? _pcm->lengthMs() : 0.0;
}

pm::Ref<SoundChannel> Sound::play(double startTime, int loops, const SoundTransform* st) {
  SoundTransform t = st ? *st : SoundTransform();
  if (_feed) return SoundMixer::instance().start(_feed, startTime, loops, t.volume, t.pan);
  return SoundMixer::instance().start(_pcm, startTime, loops, t.volume, t.pan);
}

void Sound::deliverStreams() {
  // A copy holding references, because delivery removes sounds from the list and listeners may add
  // some.
  std::vector<pm::Ref<Sound>> sounds;
  for (Sound* s : loadingSounds()) sounds.emplace_back(s);
  for (auto& s : sounds) s->deliver();
  SoundStreamLoader::reap();
}

void Sound::deliver() {
  auto guard = pm::self(this);
  // Tells this stream from one a listener starts, and keeps the job for the trace line after
  // endLoad() clears _job.
  const std::shared_ptr<SoundStreamJob> job = _job;
  if (!job) return;
  for (auto& r : job->take(SoundStreamLoader::MAX_FRAMES_TAKEN, SoundStreamLoader::RESULTS_PER_STEP)) {
    // A listener may have closed the sound, or loaded another stream into it.
    if (_job != job) return;
    using Kind = SoundStreamResult::Kind;
    switch (r.kind) {
      case Kind::Tags: {
        _id3 = ID3Info{r.title, r.artist};
        Event e(Event::ID3);
        dispatchEvent(e);
        break;
      }
      case Kind::Frames: {
        std::lock_guard<std::mutex> g(SoundMixer::instance().lock());
        _feed->append(r.piece);
        break;
      }
      case Kind::Ended: {
        // Ended before the event, so that a listener sees loading() false and may call load() at
        // once.
        endLoad();
        Event e(Event::COMPLETE);
        dispatchEvent(e);
        return;
      }
      case Kind::Failed: {
        PM_TRACE("Sound stream " + job->display + ": " + r.error);
        endLoad();
        IOErrorEvent e(IOErrorEvent::IO_ERROR, r.error);
        dispatchEvent(e);
        return;
      }
    }
  }
}

}  // namespace platform
