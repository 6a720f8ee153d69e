#pragma once
// OggMemoryFile: an Ogg Vorbis file held in memory, as libvorbisfile reads it through its
// callbacks (read, seek, tell; nothing to close). The bytes belong to the caller and must outlive
// the decoder opened on them.
#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <cstdint>

namespace platform {

struct OggMemoryFile {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;

  // Opens a decoder on this file; false when the bytes are not an Ogg Vorbis stream.
  bool open(OggVorbis_File& vf);
};

}  // namespace platform
