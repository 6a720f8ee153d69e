/*
 * Reads a PNG's dimensions straight from its bytes, at two levels of strictness. The strict path
 * checks the IHDR fields at their fixed offsets, then walks the chunks from byte 8, IHDR included,
 * and gives the dimensions only on reaching a valid IEND. The lenient path checks neither the
 * numbers' range nor a checksum.
 */
#include "platform/display/PngHeader.h"

#include <zlib.h>

#include <cstring>

#include "platform/display/BitmapData.h"

namespace platform {

namespace {

const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

bool PngHeader::hasSignature(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

std::optional<std::pair<uint32_t, uint32_t>> PngHeader::claimedSize(const std::vector<uint8_t>& bytes) {
  // Signature, chunk length and type, width and height make 24 bytes; testing this first keeps the
  // reads below in range.
  if (bytes.size() < 8 + 8 + 8 || !hasSignature(bytes)) return std::nullopt;
  if (std::memcmp(&bytes[12], "IHDR", 4) != 0) return std::nullopt;
  return std::make_pair(uint32At(&bytes[16]), uint32At(&bytes[20]));
}

std::optional<std::pair<int, int>> PngHeader::size(const std::vector<uint8_t>& bytes) {
  const size_t total = bytes.size();
  if (total < 8 + 8 + 13 + 4 || !hasSignature(bytes)) return std::nullopt;
  if (uint32At(&bytes[8]) != 13 || std::memcmp(&bytes[12], "IHDR", 4) != 0) return std::nullopt;
  const uint32_t width = uint32At(&bytes[16]), height = uint32At(&bytes[20]);
  const uint8_t depth = bytes[24], colour = bytes[25], compression = bytes[26], filter = bytes[27],
                interlace = bytes[28];
  // The decoder's own limit on each side is a million pixels.
  if (width == 0 || height == 0 || width > 1000000 || height > 1000000 ||
      uint64_t(width) * height > uint64_t(BitmapData::MAX_PIXELS))
    return std::nullopt;
  bool depthFits = false;
  switch (colour) {
    case 0: depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16; break;
    case 3: depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8; break;
    case 2:
    case 4:
    case 6: depthFits = depth == 8 || depth == 16; break;
    default: break;
  }
  if (!depthFits || compression != 0 || filter != 0 || interlace > 1) return std::nullopt;
  bool palette = false, data = false, dataEnded = false;
  size_t pos = 8;
  for (bool first = true;; first = false) {
    // Length, type and checksum take 12 bytes. pos never passes total, so the subtraction cannot
    // wrap; bytes that run out before IEND end the loop here.
    if (total - pos < 12) return std::nullopt;
    const uint32_t length = uint32At(&bytes[pos]);
    if (length > 0x7FFFFFFFu || length > total - pos - 12) return std::nullopt;
    const uint8_t* type = &bytes[pos + 4];
    for (int i = 0; i < 4; ++i)
      if (!((type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z'))) return std::nullopt;
    // The checksum covers type and data but not the length field.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), type, static_cast<uInt>(4 + length));
    if (crc != uint32At(type + 4 + length)) return std::nullopt;
    const bool isIdat = std::memcmp(type, "IDAT", 4) == 0;
    // Latches at the first other chunk after the data, so IDAT, tEXt, IDAT fails at the second
    // IDAT.
    if (data && !isIdat) dataEnded = true;
    // Refuses both a first chunk other than IHDR and a second IHDR later.
    if (first != (std::memcmp(type, "IHDR", 4) == 0)) return std::nullopt;
    if (isIdat) {
      if (dataEnded || (colour == 3 && !palette)) return std::nullopt;
      data = true;
    } else if (std::memcmp(type, "PLTE", 4) == 0) {
      // Entries are 3 bytes each: at depth 2, 12 bytes (4 entries) pass and 15 fail.
      if (palette || data || colour == 0 || colour == 4 || length == 0 || length % 3 != 0 || length / 3 > (1u << depth))
        return std::nullopt;
      palette = true;
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      if (!data || length != 0 || pos + 12 != total) return std::nullopt;
      return std::make_pair(static_cast<int>(width), static_cast<int>(height));
    } else if (!first && !(type[0] & 0x20)) {
      // Bit 0x20 is clear in an uppercase first letter; lowercase ones such as tEXt are skipped.
      return std::nullopt;  // a critical chunk the decoder does not know
    }
    pos += 12 + size_t(length);
  }
}

}  // namespace platform
