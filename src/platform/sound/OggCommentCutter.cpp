/*
 * Rewrites an Ogg stream on its way to the Vorbis decoder so that each comment header shrinks to
 * at most a title and an artist. read() serves bytes from _out and, when that is used up, has
 * nextPage() copy the next whole page into _page and pass() turn it into output. pass() tracks
 * each Vorbis stream by serial through its three headers, and emit() and writePage() rebuild the
 * pages that change. Dropping or splitting pages shifts the sequence numbers, so a stream's later
 * pages are renumbered too. Damage and source failures are kept in flags, which read() checks once
 * _out is empty.
 */
#include "platform/sound/OggCommentCutter.h"

#include "platform/sound/LittleEndian.h"
#include "platform/sound/VorbisSetup.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace platform {

namespace {

constexpr uint8_t kContinued = 1, kFirst = 2, kLast = 4;
// The fixed part of an Ogg page header; the lacing values follow it, then the body.
constexpr size_t kHeader = 27;
// What the cutter asks its source for at a time: the stream reader's whole block, which it hands
// on without a copy of its own.
constexpr size_t kRead = 65536;
// With less free room than this, nextPage() asks for a whole kRead instead, so the source is not
// read in slivers.
constexpr long kMinRead = 4096;
const char kCommentMagic[] = "\x03vorbis";

void appendLe32(std::vector<uint8_t>& out, uint32_t v) {
  const size_t at = out.size();
  out.resize(at + 4);
  littleEndian::write32(&out[at], v);
}

// Whether `comment` names the field `name` ("TITLE=" …, as the decoder's query compares).
bool names(const std::string& comment, const char* name) {
  // `name` must be in upper case and include its "=", since only the comment's letters are
  // converted.
  const size_t n = std::strlen(name);
  if (comment.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(comment[i])) != name[i]) return false;
  return true;
}

}  // namespace

// A state machine over the comment header that can stop after any byte, because the packet arrives
// in segments of at most 255 bytes. The magic and the 32-bit numbers gather in `field` until
// complete; vendor text is only counted off through `left`, so its length costs no memory. Done
// and Bad ignore whatever follows.
void OggCommentCutter::Comments::feed(const uint8_t* p, size_t n) {
  while (n > 0) {
    size_t take = 0;
    switch (stage) {
      case Stage::Magic:
        take = std::min(n, size_t(7) - field.size());
        field.append(reinterpret_cast<const char*>(p), take);
        if (field.size() == 7) {
          stage = field == std::string(kCommentMagic, 7) ? Stage::VendorLength : Stage::Bad;
          field.clear();
        }
        break;
      case Stage::VendorLength:
      case Stage::Count:
      case Stage::Length: {
        take = std::min(n, size_t(4) - field.size());
        field.append(reinterpret_cast<const char*>(p), take);
        if (field.size() < 4) break;
        const uint32_t v = littleEndian::read32(reinterpret_cast<const uint8_t*>(field.data()));
        field.clear();
        // A length or count with the top bit set would be negative as a signed 32-bit number; the
        // header is given up here.
        if (v >= 0x80000000u) {
          stage = Stage::Bad;
        } else if (stage == Stage::VendorLength) {
          left = v;
          stage = left > 0 ? Stage::Vendor : Stage::Count;
        } else if (stage == Stage::Count) {
          count = v;
          stage = count > 0 ? Stage::Length : Stage::Framing;
        } else {
          left = v;
          current.clear();
          stage = Stage::Body;
          // An empty comment has no body bytes to wait for, so it ends at once.
          if (left == 0) endComment();
        }
        break;
      }
      case Stage::Vendor:
        take = static_cast<size_t>(std::min<uint64_t>(n, left));
        left -= take;
        if (left == 0) stage = Stage::Count;
        break;
      case Stage::Body:
        take = static_cast<size_t>(std::min<uint64_t>(n, left));
        // 7 is the length of "ARTIST=", the longer of the two names, so KEEP bytes of value
        // survive for either field. The rest of a long comment is counted in `left` but not
        // stored.
        if (current.size() < KEEP + 7)
          current.append(reinterpret_cast<const char*>(p), std::min(take, KEEP + 7 - current.size()));
        left -= take;
        if (left == 0) endComment();
        break;
      case Stage::Framing:
        take = 1;
        // The lowest bit of the closing byte must be set for the header to count as whole.
        stage = (p[0] & 1) ? Stage::Done : Stage::Bad;
        break;
      case Stage::Done:
      case Stage::Bad:
        return;
    }
    p += take;
    n -= take;
  }
}

void OggCommentCutter::Comments::endComment() {
  const char* fields[2] = {"TITLE=", "ARTIST="};
  for (int i = 0; i < 2; ++i) {
    // The first comment of each name wins, as a query for index 0 would choose; later duplicates
    // are ignored.
    if (!found[i] && names(current, fields[i])) {
      found[i] = true;
      kept[i] = current.substr(0, std::strlen(fields[i]) + KEEP);
    }
  }
  current.clear();
  // `count` is at least 1 here, since a count of zero goes straight to Framing, so the decrement
  // cannot wrap.
  stage = --count > 0 ? Stage::Length : Stage::Framing;
}

// Builds the replacement header: magic, empty vendor, the fields found and the framing byte. With
// neither field it is 7 + 4 + 4 + 1 = 16 bytes; "TITLE=Ab" adds 4 + 8, making 28. A header that is
// bad or ended early yields one the decoder rejects, so the fault still shows.
std::vector<uint8_t> OggCommentCutter::Comments::packet() const {
  std::vector<uint8_t> out(kCommentMagic, kCommentMagic + 7);
  if (stage != Stage::Done) {
    appendLe32(out, 0xFFFFFFFFu);  // a vendor longer than the packet: the decoder refuses it
    return out;
  }
  appendLe32(out, 0);
  appendLe32(out, static_cast<uint32_t>(found[0] + found[1]));
  for (int i = 0; i < 2; ++i) {
    if (!found[i]) continue;
    appendLe32(out, static_cast<uint32_t>(kept[i].size()));
    out.insert(out.end(), kept[i].begin(), kept[i].end());
  }
  out.push_back(1);
  return out;
}

OggCommentCutter::OggCommentCutter(ByteSource& source) : _source(source) { ogg_sync_init(&_sync); }

OggCommentCutter::~OggCommentCutter() { ogg_sync_clear(&_sync); }

// Puts the next whole page into _page; false means that _damaged, _failed or _ended has been set.
// Pageseek returns a page's size, a negative count of bytes skipped while looking for one, or 0
// when it needs more data.
bool OggCommentCutter::nextPage() {
  for (;;) {
    ogg_page page;
    const long found = ogg_sync_pageseek(&_sync, &page);
    if (found > 0) {
      // The page points into the sync buffer, which the next ogg_sync_buffer call may move, hence
      // the copy.
      _page.assign(page.header, page.header + page.header_len);
      _page.insert(_page.end(), page.body, page.body + page.body_len);
      return true;
    }
    if (found < 0) {
      _skipped += static_cast<uint64_t>(-found);
      continue;
    }
    // The room the buffer has, once what was handed out is dropped; asking for more than it has
    // grows it by kRead, so that a page that arrives in tiny pieces is not copied again for each.
    const long room = _sync.storage - (_sync.fill - _sync.returned);
    const long want = room >= kMinRead ? room : static_cast<long>(kRead);
    char* buffer = ogg_sync_buffer(&_sync, want);
    if (!buffer) {
      _damaged = true;
      return false;
    }
    const long n = _source.read(reinterpret_cast<uint8_t*>(buffer), static_cast<size_t>(want));
    if (n < 0) _failed = true;
    if (n == 0) _ended = true;
    if (n <= 0) return false;
    ogg_sync_wrote(&_sync, n);
  }
}

// Meaningful once the source has ended: true if the last page seen lacked the end flag, or if the
// unread rest starts like another page.
bool OggCommentCutter::truncated() const {
  const long left = _sync.fill - _sync.returned;
  return !_lastEnds || (left >= 4 && std::memcmp(_sync.data + _sync.returned, "OggS", 4) == 0);
}

// Appends one page to _out with a fresh checksum. `lacing` and `body` must not point into _out,
// because the resize may move it; `h` is taken after the resize for the same reason.
void OggCommentCutter::writePage(uint8_t flags, int64_t granule, uint32_t serial, uint32_t sequence,
                                 const uint8_t* lacing, size_t segments, const uint8_t* body,
                                 size_t bodySize) {
  const size_t at = _out.size();
  _out.resize(at + kHeader + segments + bodySize);
  uint8_t* h = _out.data() + at;
  std::memcpy(h, "OggS", 4);
  h[4] = _page[4];
  h[5] = flags;
  littleEndian::write64(h + 6, static_cast<uint64_t>(granule));
  littleEndian::write32(h + 14, serial);
  littleEndian::write32(h + 18, sequence);
  littleEndian::write32(h + 22, 0);
  h[26] = static_cast<uint8_t>(segments);
  if (segments > 0) std::memcpy(h + kHeader, lacing, segments);
  if (bodySize > 0) std::memcpy(h + kHeader + segments, body, bodySize);
  ogg_page page{h, static_cast<long>(kHeader + segments), h + kHeader + segments,
                static_cast<long>(bodySize)};
  ogg_page_checksum_set(&page);
}

void OggCommentCutter::emit(Stream& s, const std::vector<uint8_t>& lacing, const std::vector<uint8_t>& body) {
  const uint8_t flags = _page[5];
  const auto granule = static_cast<int64_t>(littleEndian::read64(&_page[6]));
  const uint32_t serial = littleEndian::read32(&_page[14]);
  const uint32_t sequence = littleEndian::read32(&_page[18]);
  // If a comment header fills pages 1 to 3 and ends on page 4, the first three are dropped,
  // renumber falls to -3 and page 4 goes out as page 1. A page with a first or last flag is kept
  // even when empty, so the decoder still sees that mark.
  if (lacing.empty() && !(flags & (kFirst | kLast))) {
    --s.renumber;  // a page of the comment header alone: nothing left of it
    return;
  }
  // A page holds at most 255 lacing values: 300 of them make two pages of 255 and 45, and renumber
  // grows by 1.
  const size_t pieces = std::max<size_t>(1, (lacing.size() + 254) / 255);
  uint32_t next = static_cast<uint32_t>(sequence + s.renumber);
  size_t bodyAt = 0;
  for (size_t p = 0; p < pieces; ++p) {
    const size_t from = p * 255, count = std::min<size_t>(255, lacing.size() - from);
    size_t bytes = 0;
    for (size_t i = 0; i < count; ++i) bytes += lacing[from + i];
    const bool last = p + 1 == pieces;
    uint8_t f = flags & static_cast<uint8_t>(~(kContinued | kFirst | kLast));
    if (p == 0) f |= flags & kFirst;
    if (last) f |= flags & kLast;
    // The source's own continued flag no longer fits once segments are removed, so it is derived
    // from the last segment written: 255 means its packet runs on.
    if (s.continued) f |= kContinued;
    // Only the last piece carries the page's granule position; earlier ones get -1, meaning none.
    writePage(f, last ? granule : -1, serial, next++, lacing.data() + from, count, body.data() + bodyAt,
              bytes);
    bodyAt += bytes;
    if (count > 0) s.continued = lacing[from + count - 1] == 255;
  }
  s.renumber += static_cast<int64_t>(pieces) - 1;
}

// Handles the page in _page. `packet` counts a stream's finished packets: 0 while in the
// identification header, 1 in the comment header, 2 in the setup header, 3 or more in audio.
void OggCommentCutter::pass(uint32_t serial) {
  const uint8_t flags = _page[5];
  const size_t segments = _page[26];
  const uint8_t* lacing = &_page[kHeader];
  const uint8_t* body = lacing + segments;
  size_t bodySize = 0;
  for (size_t i = 0; i < segments; ++i) bodySize += lacing[i];
  _lastEnds = (flags & kLast) != 0;
  if (flags & kFirst) {
    // The first beginning after other pages starts a link: the streams of the link before that are
    // past their headers are over (one still in its headers stays: the decoder may yet read them).
    if (!_inBeginning) {
      std::erase_if(_streams, [](const auto& entry) { return entry.second.packet >= 3; });
      _beginnings = 0;
    }
    _inBeginning = true;
    if (++_beginnings > MAX_STREAMS) {
      // The page is swallowed before any stream entry is touched, so it produces no output.
      ++_dropped;
      return;
    }
  } else {
    _inBeginning = false;
  }
  auto it = _streams.find(serial);
  if (flags & kFirst) {
    if (it != _streams.end()) it = _streams.erase(it);
    if (bodySize >= 7 && std::memcmp(body, "\x01vorbis", 7) == 0) {
      // Only streams whose headers never end can be this many.
      if (_streams.size() >= MAX_STREAMS) {
        _damaged = true;
        return;
      }
      it = _streams.emplace(serial, Stream{}).first;
    }
  }
  if (it == _streams.end()) {
    _out.insert(_out.end(), _page.begin(), _page.end());
  } else if (it->second.packet >= 3) {
    // Audio pages keep their contents, but the shifted sequence number means a new header and
    // checksum.
    const auto sequence = static_cast<uint32_t>(littleEndian::read32(&_page[18]) + it->second.renumber);
    const auto granule = static_cast<int64_t>(littleEndian::read64(&_page[6]));
    writePage(flags, granule, serial, sequence, lacing, segments, body, bodySize);
  } else {
    Stream& s = it->second;
    std::vector<uint8_t> outLacing, outBody;
    size_t at = 0;
    for (size_t i = 0; i < segments; ++i) {
      const uint8_t size = lacing[i];
      const uint8_t* seg = body + at;
      at += size;
      if (s.packet == 1) {
        s.comments.feed(seg, size);
        // A segment of 255 means the packet goes on; the first shorter one, even of 0 bytes, ends
        // it.
        if (size == 255) continue;
        const std::vector<uint8_t> cut = s.comments.packet();
        size_t n = cut.size();
        // Lacing for the new packet: 600 bytes give 255, 255, 90, and 510 give 255, 255, 0, as the
        // closing value must be below 255.
        for (; n >= 255; n -= 255) outLacing.push_back(255);
        outLacing.push_back(static_cast<uint8_t>(n));
        outBody.insert(outBody.end(), cut.begin(), cut.end());
        s.comments = Comments{};
        s.packet = 2;
      } else if ((s.headerBytes += size) > MAX_HEADERS) {
        // Comment bytes took the branch above and are not counted, so large comments do not use up
        // MAX_HEADERS. Returning before emit() keeps the whole page from the decoder.
        _damaged = true;
        return;
      } else {
        if (s.packet == 2) {
          // The setup header is held (within MAX_HEADERS) until it ends: its codebooks are
          // counted before the decoder sees the page that completes it.
          s.setup.insert(s.setup.end(), seg, seg + size);
          if (size < 255) {
            const uint64_t tables = VorbisSetup::tableBytes(s.setup.data(), s.setup.size());
            if (auto refused = VorbisSetup::refusal(tables, _tables)) {
              _refusal = *refused;
              _damaged = true;
              return;
            }
            // The sum runs over the setup headers accepted so far, so many links share one bound.
            _tables += tables;
            s.setup.clear();
            s.setup.shrink_to_fit();
          }
        }
        outLacing.push_back(size);
        outBody.insert(outBody.end(), seg, seg + size);
        if (size < 255) ++s.packet;
      }
    }
    emit(s, outLacing, outBody);
  }
  // A stream past its headers that needs no renumbering passes as if it had no entry: dropped now.
  if (flags & kLast)
    _streams.erase(serial);
  else if (it != _streams.end() && it->second.packet >= 3 && it->second.renumber == 0)
    _streams.erase(it);
}

// Loops because a page may yield no output, such as one holding only part of a comment header.
// Bytes already in _out are handed out before a failure or the end is reported.
long OggCommentCutter::read(uint8_t* out, size_t max) {
  if (max == 0) return 0;
  while (_outAt == _out.size()) {
    _out.clear();
    _outAt = 0;
    if (_damaged || _failed) return -1;
    if (_ended) return 0;
    if (!nextPage()) continue;
    pass(littleEndian::read32(&_page[14]));
  }
  const size_t n = std::min(max, _out.size() - _outAt);
  std::memcpy(out, _out.data() + _outAt, n);
  _outAt += n;
  return static_cast<long>(n);
}

}  // namespace platform
