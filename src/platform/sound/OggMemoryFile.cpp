/*
 * Lets libvorbisfile read bytes in memory as if they were a file: open() passes the struct itself
 * as the source, and the callbacks share its pos, kept within 0..size. The struct must therefore
 * stay in place while the decoder is in use.
 */
#include "platform/sound/OggMemoryFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

size_t memRead(void* ptr, size_t size, size_t n, void* src) {
  auto* f = static_cast<OggMemoryFile*>(src);
  if (size == 0) return 0;
  // Whole items only, as fread does: 10 bytes left at size 4 give 2 items.
  size_t want = std::min(n, (f->size - f->pos) / size);
  std::memcpy(ptr, f->data + f->pos, want * size);
  f->pos += want * size;
  return want;
}

int memSeek(void* src, ogg_int64_t offset, int whence) {
  auto* f = static_cast<OggMemoryFile*>(src);
  ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(f->pos)
                                                                  : static_cast<ogg_int64_t>(f->size);
  ogg_int64_t to = base + offset;
  if (to < 0 || to > static_cast<ogg_int64_t>(f->size)) return -1;
  f->pos = static_cast<size_t>(to);
  return 0;
}

long memTell(void* src) { return static_cast<long>(static_cast<OggMemoryFile*>(src)->pos); }

}  // namespace

bool OggMemoryFile::open(OggVorbis_File& vf) {
  pos = 0;
  // The null close callback makes ov_clear leave the bytes alone.
  ov_callbacks cb{memRead, memSeek, nullptr, memTell};
  return ov_open_callbacks(this, &vf, nullptr, 0, cb) == 0;
}

}  // namespace platform
