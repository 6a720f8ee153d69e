/*
 * Keeps pixels in one array, row by row from the top, composes images from it and carries them to
 * and from PNG. Drawing another image goes pixel by pixel through blend, while crop and scaled
 * build new images; they lean on get and set, which read 0 outside the image and ignore writes
 * there. The PNG code runs libpng on byte vectors through small callbacks, and libpng errors come
 * back as exceptions. Decoding sets up conversions so that palette, grey and 16-bit input all
 * arrive as the same four-byte pixel.
 */
#include "Image.h"

#include <png.h>

#include <bit>
#include <cstring>
#include <stdexcept>

#include "Files.h"

namespace content {

Image::Image(int width, int height, Argb fill)
    : _width(width), _height(height), _pixels(size_t(width) * size_t(height), fill) {}

// Opaque and fully transparent sources take short cuts; the rest is integer "source over" on
// colours that are not premultiplied by alpha.
void Image::blend(int x, int y, Argb c) {
  if (!contains(x, y)) return;
  unsigned sa = alphaOf(c);
  if (sa == 255) {
    set(x, y, c);
    return;
  }
  if (sa == 0) return;
  Argb d = get(x, y);
  unsigned da = alphaOf(d);
  // Alpha 128 over an opaque pixel gives 128 + 255 * 127 / 255 = 255.
  unsigned oa = sa + da * (255 - sa) / 255;
  // Weighs each channel by its alpha and divides by the result's alpha to undo the weighting: red
  // 255 at alpha 128 over opaque red 0 gives 255 * 128 / 255 = 128.
  auto mix = [&](unsigned s, unsigned dd) { return (s * sa + dd * da * (255 - sa) / 255) / (oa ? oa : 1); };
  Argb out = (Argb(oa) << 24) | (Argb(mix(redOf(c), redOf(d))) << 16) |
             (Argb(mix(greenOf(c), greenOf(d))) << 8) | Argb(mix(blueOf(c), blueOf(d)));
  set(x, y, out);
}

void Image::draw(const Image& src, int x, int y) {
  for (int j = 0; j < src.height(); ++j)
    for (int i = 0; i < src.width(); ++i) blend(x + i, y + j, src.get(i, j));
}

Image Image::crop(int x, int y, int w, int h) const {
  // The result has the full w by h size even where the rectangle leaves the image; those pixels
  // read as 0, which is transparent.
  Image out(w, h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) out.set(i, j, get(x + i, y + j));
  return out;
}

Image Image::scaled(int factor) const {
  Image out(_width * factor, _height * factor);
  // Integer division picks the source pixel: with factor 3, columns 0 to 2 all read source column
  // 0.
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) out.set(x, y, get(x / factor, y / factor));
  return out;
}

namespace {

void writeToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

// Borrows the bytes; libpng keeps only a pointer to the cursor, so both must live until reading
// ends.
struct ReadCursor {
  const std::vector<uint8_t>* bytes;
  size_t pos;
};

void readFromVector(png_structp png, png_bytep data, png_size_t length) {
  auto* cur = static_cast<ReadCursor*>(png_get_io_ptr(png));
  // png_error does not return, so a short buffer never reaches the copy.
  if (cur->pos + length > cur->bytes->size()) png_error(png, "truncated PNG data");
  std::memcpy(data, cur->bytes->data() + cur->pos, length);
  cur->pos += length;
}

// libpng requires that its error handler does not return. Throwing unwinds to the catch blocks in
// encodePng and decodePng, which free the libpng structures and pass the exception on.
void throwError(png_structp, png_const_charp message) {
  throw std::runtime_error(message);
}
void ignoreWarning(png_structp, png_const_charp) {}

}  // namespace

std::vector<uint8_t> Image::encodePng(int level) const {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, throwError, ignoreWarning);
  png_infop info = png_create_info_struct(png);
  try {
    png_set_write_fn(png, &out, writeToVector, flushNothing);
    png_set_compression_level(png, level);
    png_set_IHDR(png, info, png_uint_32(_width), png_uint_32(_height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(_width) * 4);
    for (int y = 0; y < _height; ++y) {
      for (int x = 0; x < _width; ++x) {
        Argb c = get(x, y);
        // Channels are placed one by one in PNG order, so the output does not depend on the
        // machine's byte order.
        row[size_t(x) * 4 + 0] = redOf(c);
        row[size_t(x) * 4 + 1] = greenOf(c);
        row[size_t(x) * 4 + 2] = blueOf(c);
        row[size_t(x) * 4 + 3] = alphaOf(c);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  } catch (...) {
    png_destroy_write_struct(&png, &info);
    throw;
  }
  png_destroy_write_struct(&png, &info);
  return out;
}

Image Image::decodePng(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) throw std::runtime_error("not a PNG file");
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, throwError, ignoreWarning);
  png_infop info = png_create_info_struct(png);
  // Starts at 0 although the signature was checked above, because libpng reads those eight bytes
  // again itself.
  ReadCursor cursor{&bytes, 0};
  Image img;
  try {
    png_set_read_fn(png, &cursor, readFromVector);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    // Checked before the pixels are allocated: 16384 by 16384 at four bytes each is already 1 GiB.
    if (w == 0 || h == 0 || w > 16384 || h > 16384) throw std::runtime_error("PNG size out of range");
    int type = png_get_color_type(png, info);
    if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) png_set_expand_gray_1_2_4_to_8(png);
    // Transparency kept outside the pixels becomes a real alpha channel, so the filler below
    // applies only to images without any.
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Blue, green, red, alpha in memory: a pixel as the image holds it (0xAARRGGBB) on a
    // little-endian machine, so the rows are read straight into the image (big sheets are checked
    // many times over by the content tests; a second buffer and a copy doubled the cost).
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Makes the conversions above take effect, so it must follow them and precede the rows. Each
    // row is then w * 4 bytes, exactly one row of Argb values.
    png_read_update_info(png, info);
    img = Image(int(w), int(h));
    std::vector<png_bytep> rows(h);
    // The pointers lead into img's own pixels, so the image must keep its size until reading ends.
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = reinterpret_cast<png_bytep>(img._pixels.data() + size_t(y) * w);
    png_read_image(png, rows.data());
    if constexpr (std::endian::native != std::endian::little)
      for (Argb& p : img._pixels) {
        const auto* b = reinterpret_cast<const uint8_t*>(&p);
        p = (Argb(b[3]) << 24) | (Argb(b[2]) << 16) | (Argb(b[1]) << 8) | b[0];
      }
  } catch (...) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return img;
}

Image Image::readPng(const std::string& path) {
  return decodePng(readFile(path));
}

}  // namespace content
