#pragma once
// OggCommentCutter: the bytes of an Ogg stream as they arrive, with the comment header of every
// Vorbis stream in it cut to what the program reads of it, while it is read: the comments TITLE
// and ARTIST (the first of each, at most KEEP bytes of its value), no vendor, nothing else. A
// comment header of any size thus costs a bounded amount of memory and time (it is read through
// page by page and never held whole), and the decoder behind it only ever sees a small one. Every
// other packet, and every page of any other stream, passes unchanged; the pages of a Vorbis stream
// whose header pages were cut are renumbered (sequence numbers and checksums), so that the
// decoder sees a whole stream, and a page lost before still shows as lost.
//
// Pages are found as the decoder's own reader finds them in a whole file (libogg's page search):
// bytes that are not part of a page and pages whose checksum does not hold are skipped, so the
// decoder behind sees the very pages, and the very gaps, that a whole decode of the same bytes
// sees. A link (a chained song) begins with its beginning-of-stream pages; the entries of the link
// before whose headers are read are dropped there, so a chain of any number of links costs what
// one link does. A link may begin with at most MAX_STREAMS of them: the ones past it are dropped (a
// song has no use for them, and the decoder's search through them would cost the square of their
// number).
//
// A comment header that is not a valid one becomes an invalid one (the decoder refuses the stream
// as before). Identification and setup headers of more than MAX_HEADERS bytes, or more than
// MAX_STREAMS Vorbis streams whose headers never end, end the reading (read() gives -1 and
// damaged() is true); so does a setup header whose codebooks would unfold past VorbisSetup's bound,
// or whose codebooks and those of the links before would unfold past its bound for a chain,
// before the page that completes it is handed on (refusal() then says why). At the end, truncated() tells a stream that broke off: its
// last page did not end its stream, or bytes that begin a page are left. Runs on the stream
// reader's thread.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <ogg/ogg.h>

#include "platform/sound/ByteSource.h"

namespace platform {

class OggCommentCutter : public ByteSource {
 public:
  static constexpr size_t KEEP = 16 * 1024;
  // Beginning-of-stream pages a link may begin with (a grouped file has one a stream); the ones
  // past it are dropped. Also the Vorbis streams in their headers at once.
  static constexpr size_t MAX_STREAMS = 16;
  // The identification and setup headers together, at most (the encoders' are a few kilobytes);
  // a stream whose headers are larger is damaged.
  static constexpr uint64_t MAX_HEADERS = 1 << 20;

  explicit OggCommentCutter(ByteSource& source);
  ~OggCommentCutter() override;
  OggCommentCutter(const OggCommentCutter&) = delete;
  OggCommentCutter& operator=(const OggCommentCutter&) = delete;

  long read(uint8_t* out, size_t max) override;
  std::string error() const override { return _source.error(); }
  bool damaged() const { return _damaged; }
  // Why a setup header was refused (VorbisSetup::refusal); empty otherwise.
  const std::string& refusal() const { return _refusal; }
  // Once read() has given 0: whether the stream broke off (see above).
  bool truncated() const;
  // Bytes skipped outside pages or in pages whose checksum failed, and beginning-of-stream pages
  // dropped past MAX_STREAMS.
  uint64_t skippedBytes() const { return _skipped; }
  uint64_t droppedPages() const { return _dropped; }

 private:
  // The comment header of one stream, read piece by piece.
  struct Comments {
    enum class Stage { Magic, VendorLength, Vendor, Count, Length, Body, Framing, Done, Bad };
    Stage stage = Stage::Magic;
    std::string field;  // the bytes of the number or magic being read
    uint64_t left = 0;  // of the vendor or the comment body
    uint64_t count = 0;
    std::string current;  // the comment being read, up to its name and KEEP bytes of its value
    std::string kept[2];  // the first TITLE and ARTIST
    bool found[2] = {false, false};

    void feed(const uint8_t* p, size_t n);
    void endComment();
    std::vector<uint8_t> packet() const;
  };
  struct Stream {
    int packet = 0;            // the header packet being read (0 identification, 1 comment, 2 setup)
    int64_t renumber = 0;      // pages emitted less pages read
    bool continued = false;    // the last page emitted ends within a packet
    uint64_t headerBytes = 0;  // of the identification and setup headers
    std::vector<uint8_t> setup;  // the setup header read so far
    Comments comments;
  };

  // Reads the next page into _page; false at the end or on failure.
  bool nextPage();
  // Hands the page read on to _out: as it is, renumbered, or with its comment header cut.
  void pass(uint32_t serial);
  void emit(Stream& s, const std::vector<uint8_t>& lacing, const std::vector<uint8_t>& body);
  void writePage(uint8_t flags, int64_t granule, uint32_t serial, uint32_t sequence, const uint8_t* lacing,
                 size_t segments, const uint8_t* body, size_t bodySize);

  ByteSource& _source;
  ogg_sync_state _sync;
  std::vector<uint8_t> _page;  // the page being read (header and body)
  std::vector<uint8_t> _out;   // bytes ready for the reader
  size_t _outAt = 0;
  std::map<uint32_t, Stream> _streams;  // the link's Vorbis streams in their headers or renumbered
  bool _inBeginning = false;            // the last page began its stream
  size_t _beginnings = 0;               // beginning-of-stream pages of the current link
  bool _lastEnds = false;               // the last page found ended its stream
  uint64_t _skipped = 0;
  uint64_t _dropped = 0;
  bool _ended = false;
  bool _failed = false;
  bool _damaged = false;
  std::string _refusal;
  uint64_t _tables = 0;  // the decoder tables of the setups handed on so far, of every link
};

}  // namespace platform
