#pragma once
// Vorbis setup headers made in the tests: setups declaring codebooks of any size (a few bytes each),
// an encoder's own header packets, an encoder's setup with codebooks added (which the decoder
// accepts and builds), the headers of a stream with a setup replaced, and chains of songs whose
// setups each come just under the bound of one.
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <ogg/ogg.h>

namespace soundtest {


// Bits written least significant first, as the Vorbis packer writes them.
class SetupBitWriter {
 public:
  std::vector<uint8_t> bytes;
  void write(uint32_t value, int count) {
    for (int i = 0; i < count; ++i, ++_bit) {
      if (_bit % 8 == 0) bytes.push_back(0);
      bytes.back() |= static_cast<uint8_t>(((value >> i) & 1) << (_bit % 8));
    }
  }

 private:
  size_t _bit = 0;
};

// A setup header declaring `books` codebooks of `entries` x `dimensions` (every entry of one
// length, one quantized value), a few bytes each; what follows the codebooks is left empty.
inline std::vector<uint8_t> setupDeclaringCodebooks(int books, uint32_t entries, uint32_t dimensions) {
  SetupBitWriter w;
  for (char c : std::string("\x05vorbis", 7)) w.write(static_cast<uint8_t>(c), 8);
  w.write(static_cast<uint32_t>(books - 1), 8);
  for (int b = 0; b < books; ++b) {
    w.write(0x564342, 24);
    w.write(dimensions, 16);
    w.write(entries, 24);
    w.write(1, 1);   // ordered
    w.write(14, 5);  // every entry 15 bits long: one run of all of them
    w.write(entries, 16);
    w.write(1, 4);  // lookup type 1
    w.write(0, 32);
    w.write(0, 32);
    w.write(0, 4);  // one bit a value
    w.write(0, 1);
    w.write(0, 1);  // the single value
  }
  w.write(0, 32);
  return w.bytes;
}

// Bits read least significant first, as the Vorbis packer writes them.
class SetupBitReader {
 public:
  explicit SetupBitReader(const std::vector<uint8_t>& b) : _b(b) {}
  uint32_t read(int count) {
    uint32_t v = 0;
    for (int i = 0; i < count; ++i, ++_bit)
      if (_bit / 8 < _b.size()) v |= uint32_t((_b[_bit / 8] >> (_bit % 8)) & 1) << i;
    return v;
  }
  size_t at() const { return _bit; }
  size_t bits() const { return _b.size() * 8; }

 private:
  const std::vector<uint8_t>& _b;
  size_t _bit = 0;
};

inline int setupIlog(uint32_t v) {
  int n = 0;
  for (; v; v >>= 1) ++n;
  return n;
}

// An encoder's three header packets for `channels` at `rate` (its setup header among them), held
// while the encoder's state lives.
struct EncoderHeaders {
  vorbis_info vi;
  vorbis_comment vc;
  vorbis_dsp_state vd;
  ogg_packet id{}, comment{}, code{};
  bool ok = false;
  EncoderHeaders(int rate, int channels, float quality) {
    vorbis_info_init(&vi);
    vorbis_comment_init(&vc);
    ok = vorbis_encode_init_vbr(&vi, channels, rate, quality) == 0;
    if (ok) {
      vorbis_analysis_init(&vd, &vi);
      vorbis_analysis_headerout(&vd, &vc, &id, &comment, &code);
    }
  }
  ~EncoderHeaders() {
    if (ok) vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
  }
  EncoderHeaders(const EncoderHeaders&) = delete;
  EncoderHeaders& operator=(const EncoderHeaders&) = delete;
  std::vector<uint8_t> setup() const {
    return ok ? std::vector<uint8_t>(code.packet, code.packet + code.bytes) : std::vector<uint8_t>();
  }
};

// An encoder's whole setup header (`rate`, mono) with `books` codebooks of `entries` x `dimensions`
// appended to its own (its floors and residues keep the books they name): a setup the decoder
// accepts, whose tables it then builds.
inline std::vector<uint8_t> encoderSetupWithCodebooks(int books, uint32_t entries, uint32_t dimensions) {
  const std::vector<uint8_t> setup = EncoderHeaders(44100, 1, 0.3f).setup();
  // Past the encoder's codebooks (as the decoder reads them).
  SetupBitReader r(setup);
  for (int i = 0; i < 7; ++i) r.read(8);  // the packet type and "vorbis"
  const uint32_t own = r.read(8) + 1;
  const size_t booksFrom = r.at();
  for (uint32_t b = 0; b < own; ++b) {
    r.read(24);
    const uint32_t dims = r.read(16), n = r.read(24);
    if (r.read(1)) {
      uint32_t e = 0;
      r.read(5);
      while (e < n) e += r.read(setupIlog(n - e));
    } else {
      const bool sparse = r.read(1);
      for (uint32_t e = 0; e < n; ++e)
        if (!sparse || r.read(1)) r.read(5);
    }
    const uint32_t lookup = r.read(4);
    if (lookup == 1 || lookup == 2) {
      r.read(32);
      r.read(32);
      const int valueBits = static_cast<int>(r.read(4)) + 1;
      r.read(1);
      uint32_t values = n * dims;
      if (lookup == 1) {
        values = 1;
        while (std::pow(double(values + 1), double(dims)) <= double(n)) ++values;
      }
      for (uint32_t v = 0; v < values; ++v) r.read(valueBits);
    }
  }
  const size_t booksTo = r.at();
  SetupBitWriter w;
  SetupBitReader copy(setup);
  for (int i = 0; i < 7; ++i) w.write(copy.read(8), 8);
  copy.read(8);
  w.write(own - 1 + static_cast<uint32_t>(books), 8);
  for (size_t bit = booksFrom; bit < booksTo; ++bit) w.write(copy.read(1), 1);
  const std::vector<uint8_t> added = setupDeclaringCodebooks(books, entries, dimensions);
  SetupBitReader extra(added);
  for (int i = 0; i < 8; ++i) extra.read(8);  // the packet type, "vorbis" and the count
  for (int b = 0; b < books; ++b) {
    // Each added book as setupDeclaringCodebooks writes it (160 bits).
    for (int k = 0; k < 160; ++k) w.write(extra.read(1), 1);
  }
  for (size_t bit = booksTo; bit < copy.bits(); ++bit) w.write(copy.read(1), 1);
  return w.bytes;
}

// The headers of an encoded stream (one of oggTone's) with the setup header replaced: the three
// header packets, then nothing.
inline std::vector<uint8_t> oggWithSetupHeader(const std::vector<uint8_t>& setup) {
  const EncoderHeaders encoder(44100, 2, 0.3f);
  std::vector<uint8_t> setupCopy = setup;
  ogg_packet mine = encoder.code;
  mine.packet = setupCopy.data();
  mine.bytes = static_cast<long>(setupCopy.size());
  ogg_stream_state os;
  ogg_stream_init(&os, 99);
  ogg_packet id = encoder.id, comment = encoder.comment;
  ogg_stream_packetin(&os, &id);
  ogg_stream_packetin(&os, &comment);
  ogg_stream_packetin(&os, &mine);
  std::vector<uint8_t> out;
  ogg_page og;
  while (ogg_stream_flush(&os, &og)) {
    out.insert(out.end(), og.header, og.header + og.header_len);
    out.insert(out.end(), og.body, og.body + og.body_len);
  }
  ogg_stream_clear(&os);
  return out;
}

// The setup header of an encoded stream.
inline std::vector<uint8_t> encoderSetupHeader(int rate, int channels, float quality) {
  return EncoderHeaders(rate, channels, quality).setup();
}

// `links` songs' headers one after another, each with an encoder's setup and one more codebook of
// 32768 x 120 (just under the bound of one setup).
inline std::vector<uint8_t> chainOfLargeSetups(int links) {
  const std::vector<uint8_t> link = oggWithSetupHeader(encoderSetupWithCodebooks(1, 32768, 120));
  std::vector<uint8_t> chain;
  for (int i = 0; i < links; ++i) chain.insert(chain.end(), link.begin(), link.end());
  return chain;
}

}  // namespace soundtest
