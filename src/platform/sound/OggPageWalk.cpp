#include "platform/sound/OggPageWalk.h"

#include <algorithm>
#include <cstring>

namespace platform {

void OggPageWalk::each(const uint8_t* data, size_t size, const std::function<bool(ogg_page&)>& page) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  // The file is handed to the search a piece at a time: its buffer holds a piece and the page
  // being looked at, never the whole file.
  constexpr size_t kPiece = 65536;
  size_t at = 0;
  for (;;) {
    ogg_page found;
    const int result = ogg_sync_pageout(&sync, &found);
    if (result > 0) {
      if (!page(found)) break;
    } else if (result == 0) {
      if (at >= size) break;
      const size_t n = std::min(kPiece, size - at);
      char* buffer = ogg_sync_buffer(&sync, static_cast<long>(n));
      if (!buffer) break;
      std::memcpy(buffer, data + at, n);
      ogg_sync_wrote(&sync, static_cast<long>(n));
      at += n;
    }
  }
  ogg_sync_clear(&sync);
}

}  // namespace platform
