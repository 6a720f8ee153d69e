// An RGBA image in memory, with PNG reading and writing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

// A colour as 0xAARRGGBB.
using Argb = uint32_t;

inline constexpr uint8_t alphaOf(Argb c) {
  return uint8_t(c >> 24);
}
inline constexpr uint8_t redOf(Argb c) {
  return uint8_t(c >> 16);
}
inline constexpr uint8_t greenOf(Argb c) {
  return uint8_t(c >> 8);
}
inline constexpr uint8_t blueOf(Argb c) {
  return uint8_t(c);
}
inline constexpr Argb opaque(uint32_t rgb) {
  return 0xFF000000u | (rgb & 0xFFFFFFu);
}

class Image {
 public:
  Image() = default;
  Image(int width, int height, Argb fill = 0);

  int width() const { return _width; }
  int height() const { return _height; }
  bool empty() const { return _width == 0 || _height == 0; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < _width && y < _height; }

  Argb get(int x, int y) const { return contains(x, y) ? _pixels[size_t(y) * _width + x] : 0; }
  // Writes a pixel; positions outside the image are ignored.
  void set(int x, int y, Argb c) {
    if (contains(x, y)) _pixels[size_t(y) * _width + x] = c;
  }
  // Draws a pixel over the existing one with alpha blending ("source over").
  void blend(int x, int y, Argb c);
  // Copies another image in at (x, y), blending it over this one.
  void draw(const Image& src, int x, int y);
  // The part of the image inside the rectangle (clipped).
  Image crop(int x, int y, int w, int h) const;
  // Each pixel repeated `factor` times in both directions.
  Image scaled(int factor) const;

  const std::vector<Argb>& pixels() const { return _pixels; }

  // Encodes as PNG (8-bit RGBA, fixed settings, no time stamp): the same image gives the same bytes.
  // `level` is the zlib level (a lower one is quicker on big sheets, for slightly larger files).
  std::vector<uint8_t> encodePng(int level = 9) const;
  // Decodes a PNG of any colour type; throws std::runtime_error with the reason on bad data.
  static Image decodePng(const std::vector<uint8_t>& bytes);
  static Image readPng(const std::string& path);

 private:
  int _width = 0;
  int _height = 0;
  std::vector<Argb> _pixels;
};

}  // namespace content
