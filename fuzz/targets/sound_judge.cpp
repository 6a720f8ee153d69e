// Sound files judged and decoded: what PcmBuffer::judge tells from a file's headers (what a stage's
// sounds are counted as before they are decoded) against what PcmBuffer::decode then really makes
// of the same bytes. A decode that passes what the pages announce (Judgement::decodedBytes) by more
// than a packet of each song the decoder really decodes, or that plays a file the judge refuses,
// is a finding (abort): the decode is held to what the pages announce, whatever the packets hold.
//
// The packets allowed are counted here, not taken from the judge (whose count is what is tested):
// the decoder reads the file front to back as the decode does, and the links it hands out frames
// of tell the streams it decodes (their serials, and the lowest rate each is decoded at); every
// song of those streams (a first page of their serial) may pass its pages by a packet at that
// rate. A link the decoder opens that hands out no frames allows a packet at the lowest rate, in
// stereo. A stream whose first page the decoder passes over allows nothing. (A first page of a
// decoded serial within its link allows a whole packet here, the target cannot tell whether its
// song holds audio; the judge allows such a song no more than its pages announce, which
// DecodeBounds.ADecodeIsHeldToWhatItsPagesAnnounce checks.)
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "core/Error.h"
#include "fuzz/FuzzTarget.h"
#include "platform/sound/OggMemoryFile.h"
#include "platform/sound/OggPageWalk.h"
#include "platform/sound/PcmBuffer.h"
#include "platform/sound/Resampler.h"

namespace {

using platform::PcmBuffer;

// A packet of the decoder's at `rate`, in frames at the mixer's rate.
uint64_t packetAt(long rate) {
  const auto clamped = static_cast<int>(std::clamp<long>(rate, PcmBuffer::MIN_SOURCE_RATE, PcmBuffer::MAX_SOURCE_RATE));
  return platform::Resampler::outputFrames(PcmBuffer::PACKET_SOURCE_FRAMES, clamped);
}

// The bytes a decode of `channels` may pass the pages of an Ogg file by (see above).
uint64_t allowedBytes(const uint8_t* data, size_t size, size_t channels) {
  std::map<int, long> decoded;  // serial -> the lowest rate it hands out frames at
  std::set<int> links;          // the links that hand out frames
  platform::OggMemoryFile file{data, size, 0};
  OggVorbis_File vf;
  if (!file.open(vf, false)) return 0;
  for (;;) {
    float** pcm = nullptr;
    int link = 0;
    const long n = ov_read_float(&vf, &pcm, 4096, &link);
    if (n == OV_HOLE) continue;
    if (n <= 0) break;
    const long rate = ov_info(&vf, -1)->rate;
    const auto [at, fresh] = decoded.emplace(ov_serialnumber(&vf, -1), rate);
    if (!fresh) at->second = std::min(at->second, rate);
    links.insert(link);
  }
  // Read front to back, the decoder numbers its links as it opens them.
  const size_t opened = static_cast<size_t>(std::max(vf.current_link, 0)) + 1;
  ov_clear(&vf);
  uint64_t frames = 0;
  platform::OggPageWalk::each(data, size, [&](ogg_page& page) {
    const auto at = ogg_page_bos(&page) ? decoded.find(ogg_page_serialno(&page)) : decoded.end();
    if (at != decoded.end()) frames += packetAt(at->second);
    return true;
  });
  if (opened > links.size()) {
    frames += (opened - links.size()) * packetAt(PcmBuffer::MIN_SOURCE_RATE);
    channels = PcmBuffer::MAX_CHANNELS;
  }
  return frames * channels * sizeof(int16_t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const auto judged = PcmBuffer::judge(data, size, size);
    if (!judged) std::abort();  // a whole file always tells
    std::string error;
    const auto pcm = PcmBuffer::decode(data, size, &error);
    if (!pcm) return 0;
    if (judged->refusal) std::abort();
    const bool ogg = size >= 4 && std::memcmp(data, "OggS", 4) == 0;
    const uint64_t allowed = ogg ? allowedBytes(data, size, size_t(pcm->channels)) : 0;
    if (uint64_t(pcm->samples.size()) * sizeof(int16_t) > judged->decodedBytes + allowed) std::abort();
  } catch (const pm::Error&) {
  }
  return 0;
}
