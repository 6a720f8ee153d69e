/*
 * Moves voices through three lists: start() puts them in _pending, frame() moves them to _active,
 * and mixLocked() advances them and passes those that end to _finished. The next part of frame()
 * looks each finished voice up in _channels and runs its listeners. Mixing happens on SDL's audio
 * thread while a device is open and inside frame() otherwise, so the lists and voices are guarded
 * by _mutex. That mutex is not recursive: listeners and methods that lock for themselves are
 * called without it.
 */
#include "platform/sound/SoundMixer.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Trace.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundChannel.h"
#include "platform/sound/WavFile.h"

namespace platform {

namespace {
void putLE(FILE* f, uint32_t v, int bytes) {
  // Lowest byte first whatever the machine's own order: 0x1234 in two bytes is written as 34, then
  // 12.
  for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), f);
}
void writeWavHeader(FILE* f, uint32_t frames) {
  const std::vector<uint8_t> header = WavFile::header(PcmBuffer::RATE, 2, frames);
  std::fwrite(header.data(), 1, header.size(), f);
}

void silentAlsaError(const char*, int, const char*, int, const char*, ...) {}

// The sound library behind SDL's ALSA driver writes its own errors to standard error (eight lines on
// a machine without a sound card). SDL loads the same library instance, so its error handler is set
// to a silent one first; a device that cannot be opened is then reported in one trace line.
void quietAlsa() {
  static bool done = false;
  if (done) return;
  // Set before the attempt, so a machine without the library is not searched again.
  done = true;
  void* lib = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!lib) return;  // no ALSA: nothing to quieten (the handle stays open for SDL)
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(::dlsym(lib, "snd_lib_error_set_handler")))
    set(&silentAlsaError);
}

void soundIsOff() {
  PM_TRACE(std::string("No sound device: sound is off (") + SDL_GetError() + ")");
}
}  // namespace

SoundMixer& SoundMixer::instance() {
  static SoundMixer* mixer = new SoundMixer();  // lives for the whole process
  return *mixer;
}

SoundMixer::~SoundMixer() { closeDevice(); }

bool SoundMixer::openDevice() {
  if (_device) return true;
  quietAlsa();
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      soundIsOff();
      return false;
    }
    // Remembers that the mixer itself started the subsystem; closeDevice() leaves one started
    // elsewhere running.
    _audioInit = true;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = PcmBuffer::RATE;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SoundMixer::audioCallback;
  want.userdata = this;
  // The final 0 allows no change of format: SDL converts for the hardware if it must, and the
  // callback still gets 44.1 kHz float stereo.
  _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!_device) {
    soundIsOff();
    if (_audioInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _audioInit = false;
    return false;
  }
  // SDL opens devices paused; the callback starts running here.
  SDL_PauseAudioDevice(_device, 0);
  return true;
}

void SoundMixer::closeDevice() {
  if (_device) {
    // Waits for a running callback, which itself takes _mutex, so calling this with the lock held
    // could deadlock.
    SDL_CloseAudioDevice(_device);
    _device = 0;
  }
  if (_audioInit) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _audioInit = false;
  }
}

void SDLCALL SoundMixer::audioCallback(void* self, Uint8* stream, int len) {
  // SDL counts bytes and a stereo float frame takes 8, so 8192 bytes are 1024 frames.
  static_cast<SoundMixer*>(self)->mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

void SoundMixer::mix(float* out, int frames) {
  std::lock_guard<std::mutex> g(_mutex);
  mixLocked(out, frames);
}

// The caller holds _mutex for the whole block, so a feed's length and a voice's settings cannot
// change halfway through it.
void SoundMixer::mixLocked(float* out, int frames) {
  std::fill(out, out + 2 * frames, 0.0f);
  for (auto& v : _active) {
    StreamedPcm* feed = v->feed.get();
    const size_t n = feed ? feed->frames() : v->pcm ? v->pcm->frames() : 0;
    // A sound streamed from an address whose end has not arrived yet: the voice waits at its last
    // frame for more.
    const bool waiting = feed && !feed->ended();
    PcmStream* stream = v->stream.get();
    const int16_t* s = n && !stream && !feed ? v->pcm->samples.data() : nullptr;
    // Mono frames are one sample, read for both sides.
    const size_t ch = v->pcm ? static_cast<size_t>(v->pcm->channels) : 2, rightOffset = ch - 1;
    constexpr float k = 1.0f / 32768.0f;
    const double vol = std::isnan(v->volume) ? 0.0 : std::clamp(v->volume, 0.0, 1.0);
    const double pan = std::isnan(v->pan) ? 0.0 : std::clamp(v->pan, -1.0, 1.0);
    // Pan only lowers the side turned away from: volume 0.8 with pan 0.5 gives left 0.4 and right
    // 0.8.
    const float gl = static_cast<float>(vol * (pan > 0 ? 1 - pan : 1));
    const float gr = static_cast<float>(vol * (pan < 0 ? 1 + pan : 1));
    float pl = 0, pr = 0;
    for (int i = 0; i < frames && v->state == MixerVoice::State::Playing; ++i) {
      if (static_cast<double>(n) <= v->pos) {
        // The position is kept and the rest of the block stays silent for this voice; the next
        // block tries again from the same frame.
        if (waiting) break;
        if (v->loopsLeft > 0 && n > 0) {
          --v->loopsLeft;
          // Carries the overshoot into the next loop, so looping keeps its timing: in a 1000-frame
          // sound, 1000.5 becomes 0.5. The remainder also covers a pitch larger than the sound:
          // with 10 frames, 25 becomes 5. The n > 0 test above keeps an empty sound from dividing
          // by zero.
          v->pos = std::fmod(v->pos - static_cast<double>(n), static_cast<double>(n));
        } else {
          v->state = MixerVoice::State::Finished;
          break;
        }
      }
      const size_t idx = static_cast<size_t>(v->pos);
      // The frame and the next one (streamed: decoded as the voice reaches them).
      const int16_t* at = feed ? feed->frame(idx) : stream ? stream->frames(idx) : s + ch * idx;
      float l = at[0] * k, r = at[rightOffset] * k;
      const double frac = v->pos - static_cast<double>(idx);
      // Between two frames the sample is interpolated: at 10.25, with 0.4 in frame 10 and 0.8 in
      // frame 11, it is 0.5. The last frame has no successor and is used as it is.
      if (frac != 0 && idx + 1 < n) {
        const int16_t* next = feed ? feed->frame(idx + 1) : at + ch;
        const float f = static_cast<float>(frac);
        l += (next[0] * k - l) * f;
        r += (next[rightOffset] * k - r) * f;
      }
      l *= gl;
      r *= gr;
      out[2 * i] += l;
      out[2 * i + 1] += r;
      pl = std::max(pl, std::fabs(l));
      pr = std::max(pr, std::fabs(r));
      v->pos += v->pitch;
    }
    // A voice that has just played its last frame ends now, not one block later.
    if (v->state == MixerVoice::State::Playing && static_cast<double>(n) <= v->pos && v->loopsLeft == 0 && !waiting)
      v->state = MixerVoice::State::Finished;
    // Peaks are taken after volume and pan but before the sum is clamped, and cover this block
    // alone.
    v->leftPeak = pl;
    v->rightPeak = pr;
  }
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  // Stable, so voices that end in the same block are reported in the order they were taken up.
  // stop() removes its voices itself, so those moved behind the playing ones here have finished.
  auto done = std::stable_partition(_active.begin(), _active.end(),
                                    [](auto& v) { return v->state == MixerVoice::State::Playing; });
  for (auto it = done; it != _active.end(); ++it) {
    const auto& f = *it;
    // A pitch other than 1 can step past the end: 1000 frames at pitch 16 stop at 1008, and the
    // position must read 1000.
    f->pos = static_cast<double>(f->feed ? f->feed->frames() : f->pcm ? f->pcm->frames() : 0);
    (*it)->leftPeak = (*it)->rightPeak = 0;
    _finished.push_back(*it);
  }
  _active.erase(done, _active.end());
  _mixed += frames;
}

void SoundMixer::frame() {
  // What the streams brought joins their sounds before the voices are taken up and mixed.
  Sound::deliverStreams();
  std::vector<std::shared_ptr<MixerVoice>> finished;
  {
    std::lock_guard<std::mutex> g(_mutex);
    for (auto& v : _pending) {
      if (v->state != MixerVoice::State::Pending) continue;
      v->state = MixerVoice::State::Playing;
      _active.push_back(v);
    }
    _pending.clear();
    // With a device open the audio thread does the mixing; a step here as well would advance the
    // voices twice.
    if (!_device) {
      _step.resize(2 * FRAMES_PER_STEP);
      mixLocked(_step.data(), FRAMES_PER_STEP);
      if (_record) writeRecording(_step.data(), FRAMES_PER_STEP);
    }
    // Taken out under the lock and reported after it is released, because listeners may call
    // play() or stop(), which lock again.
    finished.swap(_finished);
  }
  for (auto& v : finished) {
    auto it = _channels.find(v.get());
    // An earlier listener in this loop may have stopped this channel, which takes it off the map
    // and cancels its completion.
    if (it == _channels.end()) continue;
    pm::Ref<SoundChannel> ch = it->second;
    // Erased before the listeners run, since they may change the map; ch keeps the channel until
    // they are done.
    _channels.erase(it);
    ch->dispatchComplete();
  }
}

pm::Ref<SoundChannel> SoundMixer::start(std::shared_ptr<const PcmBuffer> pcm, double startMs, int loops, double volume,
                                        double pan) {
  auto v = std::make_shared<MixerVoice>();
  const double len = pcm ? pcm->lengthMs() : 0.0;
  if (!(startMs > 0)) startMs = 0;  // NaN and negatives start at the beginning
  if (startMs > len) startMs = len;
  v->startMs = startMs;
  // Rounds to the nearest frame: 500 ms is frame 22050. The next line catches rounding that lands
  // past the end.
  v->pos = std::floor(startMs * PcmBuffer::RATE / 1000.0 + 0.5);
  if (pcm && v->pos > static_cast<double>(pcm->frames())) v->pos = static_cast<double>(pcm->frames());
  // Each voice gets its own decoder, so voices of one buffer can play at different positions.
  if (pcm && pcm->streamed()) v->stream = std::make_shared<PcmStream>(pcm);
  v->pcm = std::move(pcm);
  return startVoice(std::move(v), loops, volume, pan);
}

pm::Ref<SoundChannel> SoundMixer::start(std::shared_ptr<StreamedPcm> feed, double startMs, int loops, double volume,
                                        double pan) {
  auto v = std::make_shared<MixerVoice>();
  if (!(startMs > 0)) startMs = 0;  // NaN and negatives start at the beginning
  double frames = -1;               // unknown while the stream arrives
  {
    std::lock_guard<std::mutex> g(_mutex);
    if (feed->ended()) frames = static_cast<double>(feed->frames());
  }
  // Limited only once the length is final. Until then a start at 5000 ms is kept, and the voice
  // waits at frame 220500 for the stream to get there.
  if (frames >= 0) startMs = std::min(startMs, frames * 1000.0 / PcmBuffer::RATE);
  v->startMs = startMs;
  v->pos = std::floor(startMs * PcmBuffer::RATE / 1000.0 + 0.5);
  if (frames >= 0 && v->pos > frames) v->pos = frames;
  v->feed = std::move(feed);
  return startVoice(std::move(v), loops, volume, pan);
}

pm::Ref<SoundChannel> SoundMixer::startVoice(std::shared_ptr<MixerVoice> v, int loops, double volume, double pan) {
  v->loopsLeft = std::max(0, loops);
  v->volume = volume;
  v->pan = pan;
  {
    std::lock_guard<std::mutex> g(_mutex);
    // Pending voices count too, so starts made within one frame cannot exceed the limit together.
    // Finished voices no longer take a place.
    if (static_cast<int>(_pending.size() + _active.size()) >= MAX_VOICES) return nullptr;
    _pending.push_back(v);
  }
  auto ch = pm::make<SoundChannel>(v);
  // The map's reference keeps the channel alive until it completes or is stopped, even if the
  // caller drops it. Only frame() takes up pending voices, so this one cannot finish before it is
  // entered here.
  _channels[v.get()] = ch;
  return ch;
}

void SoundMixer::stop(const std::shared_ptr<MixerVoice>& v) {
  {
    std::lock_guard<std::mutex> g(_mutex);
    // A finished voice keeps its state and end position; for it, only the erase below matters,
    // which drops a completion not yet reported.
    if (v->state == MixerVoice::State::Pending || v->state == MixerVoice::State::Playing) {
      v->state = MixerVoice::State::Stopped;
      v->leftPeak = v->rightPeak = 0;
      auto drop = [&](auto& list) { list.erase(std::remove(list.begin(), list.end(), v), list.end()); };
      drop(_pending);
      drop(_active);
    }
  }
  _channels.erase(v.get());
}

void SoundMixer::reset() {
  // Closed before the lock is taken, because closing waits for the callback.
  closeDevice();
  stopRecording();
  {
    std::lock_guard<std::mutex> g(_mutex);
    for (auto* list : {&_pending, &_active, &_finished})
      for (auto& v : *list)
        if (v->state != MixerVoice::State::Finished) v->state = MixerVoice::State::Stopped;
    _pending.clear();
    _active.clear();
    _finished.clear();
    _mixed = 0;
  }
  _channels.clear();
}

int64_t SoundMixer::mixedFrames() const {
  std::lock_guard<std::mutex> g(_mutex);
  return _mixed;
}

int SoundMixer::voicesInUse() const {
  std::lock_guard<std::mutex> g(_mutex);
  return static_cast<int>(_pending.size() + _active.size());
}

bool SoundMixer::startRecording(const std::string& path) {
  stopRecording();
  _record = std::fopen(path.c_str(), "wb");
  if (!_record) return false;
  _recordFrames = 0;
  // Holds the header's place with a count of 0; stopRecording() writes it again with the real
  // count, so both headers must have the same size.
  writeWavHeader(_record, 0);
  return true;
}

void SoundMixer::writeRecording(const float* data, int frames) {
  for (int i = 0; i < 2 * frames; ++i) {
    // The mix is already clamped to −1..1, so the result fits 16 bits: 1.0 gives 32767, −1.0 gives
    // −32767 and 0.5 gives 16384.
    const long s = std::lround(static_cast<double>(data[i]) * 32767.0);
    putLE(_record, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(s))), 2);
  }
  _recordFrames += static_cast<uint32_t>(frames);
}

void SoundMixer::stopRecording() {
  if (!_record) return;
  std::fseek(_record, 0, SEEK_SET);
  writeWavHeader(_record, _recordFrames);
  std::fclose(_record);
  _record = nullptr;
}

}  // namespace platform
