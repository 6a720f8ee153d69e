#pragma once
// PngHeader: the size of a PNG file told from its header, without decoding a pixel, for code that
// only needs to know how large an image is (building things to check them). It answers only for a
// file that is well formed as far as can be told without inflating its pixel data: the signature,
// an IHDR first with a size BitmapData::decode accepts (at most 2^26 pixels, a million a side) and
// a valid depth, colour type and methods, only known critical chunks (PLTE where a palette is
// needed and before the data, the IDAT chunks in one run, IEND last and at the end of the bytes),
// every chunk inside the bytes and every chunk's checksum right. For anything else it gives no
// size, and BitmapData::decode tells whether the file can be read at all, and with which error.
// The one fault it cannot see is pixel data that inflates wrong under right checksums.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

class PngHeader {
 public:
  PngHeader() = delete;

  // Whether the bytes begin with the PNG signature.
  static bool hasSignature(const std::vector<uint8_t>& bytes);
  // The big-endian 32-bit number at p (PNG's byte order).
  static uint32_t uint32At(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
  }
  // Width and height, or nullopt (see above).
  static std::optional<std::pair<int, int>> size(const std::vector<uint8_t>& bytes);
  // The width and height the file's first chunk claims when the bytes begin as a PNG file does (the
  // signature, then an IHDR chunk), whatever the rest holds and whether or not it could be decoded:
  // what a decoder would size its pixels by. Nullopt when they do not begin so.
  static std::optional<std::pair<uint32_t, uint32_t>> claimedSize(const std::vector<uint8_t>& bytes);
};

}  // namespace platform
