#pragma once
// OggPageWalk: the pages of an Ogg file held in memory, found as the decoder finds them: libogg's
// page search, which checks each page's checksum, passes over bytes that are no page and, after a
// page whose checksum fails, looks again from the byte after that page's start (so it finds a page
// hidden inside the failing page's body). What the setup check (VorbisSetup) and the judge of a
// file's length (PcmBuffer::judge) read, so that they count the pages the decoder decodes.
#include <ogg/ogg.h>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform {

class OggPageWalk {
 public:
  OggPageWalk() = delete;

  // Hands every page found in `data` to `page`, in order, until it returns false.
  static void each(const uint8_t* data, size_t size, const std::function<bool(ogg_page&)>& page);
};

}  // namespace platform
