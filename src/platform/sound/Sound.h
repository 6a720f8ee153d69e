#pragma once
// Sound: decoded audio that can be played on any number of channels at once.
//
// Sounds come from the asset library (Ogg Vorbis or WAV files), from the bytes of a compressed
// audio file (loadCompressedDataFromByteArray), or streamed from an http or https address (load):
// the fetch and decoding run on a worker thread (SoundStreamLoader), and what arrives joins the
// sound at the start of every SoundMixer::frame(), on the main thread, which also dispatches the
// stream's events there: Event::ID3 when its tags have been read (id3()), Event::COMPLETE when
// all of it has arrived, and an IOErrorEvent (IOErrorEvent::IO_ERROR) when the fetch or the
// decoding fails, after a trace line with the address and the reason. A channel of a streamed sound plays
// the frames that have arrived and waits, silent and at the same position, for the rest; it ends
// at what arrived once nothing more comes. Playing needs a free voice of the mixer: when every
// voice is busy, play returns null.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/events/EventDispatcher.h"
#include "platform/net/URLRequest.h"
#include "platform/sound/PcmBuffer.h"
#include "platform/sound/SoundChannel.h"
#include "platform/sound/SoundTransform.h"

namespace platform {

class StreamedPcm;
struct SoundStreamJob;

struct ID3Info {
  std::string songName;
  std::string artist;
};

class Sound : public EventDispatcher {
  PM_CLASS(Sound)
 public:
  void construct(std::shared_ptr<const PcmBuffer> pcm = nullptr);
  ~Sound() override;

  // Replaces the audio by the first `length` bytes of `bytes` (one whole Ogg Vorbis or WAV file).
  // Bytes that cannot be decoded leave the sound empty (length 0) and write a trace line.
  void loadCompressedDataFromByteArray(const std::vector<uint8_t>& bytes, uint32_t length);

  // Streams the sound from the request's address, replacing the audio (see above). An address
  // that is not http or https fails (at the next frame) without any fetch.
  void load(const net::URLRequest& request);
  // Stops a stream that is still arriving (its worker stops within moments, on its own); the
  // audio that arrived stays. Does nothing otherwise.
  void close();
  // Whether a stream is still arriving.
  bool loading() const { return _job != nullptr; }

  // Length in milliseconds (of what has arrived, for a streamed sound).
  double get_length() const;

  // Starts a new channel at `startTime` ms (clamped to 0 .. length). `loops` extra plays follow the
  // first, each from the beginning of the sound. Null when every mixer voice is busy.
  pm::Ref<SoundChannel> play(double startTime = 0, int loops = 0, const SoundTransform* st = nullptr);

  const ID3Info& id3() const { return _id3; }
  const std::shared_ptr<const PcmBuffer>& pcm() const { return _pcm; }
  // A streamed sound's audio, what has arrived (read under the mixer's lock); null otherwise.
  const std::shared_ptr<StreamedPcm>& feed() const { return _feed; }

  // Hands every stream's results to its sound (main thread; SoundMixer::frame() calls it).
  static void deliverStreams();

 private:
  void deliver();
  // The end of a stream's arrival: no more results are taken.
  void endLoad();

  std::shared_ptr<const PcmBuffer> _pcm;
  // A streamed sound's audio (guarded by the mixer's lock) and its fetch while it runs.
  std::shared_ptr<StreamedPcm> _feed;
  std::shared_ptr<SoundStreamJob> _job;
  ID3Info _id3;
};

}  // namespace platform
