/*
 * Turns a value tree into datagram text by one recursive walk that appends to `out_`. Strings,
 * whether values, field names, class names or enum names, go through `writeString`, which shares
 * one table across the walk. That table has to number strings exactly as the reader will, so the
 * order of writing matters and a writer serves a single message. Shorter forms are chosen by the
 * reader's costs as well as by length.
 */
#include "game/networking/WireWriter.h"

#include <cmath>
#include <cstdio>

#include "game/networking/WireReader.h"

namespace {
bool plainByte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' || c == '\'' ||
         c == '(' || c == ')' || c == '*' || c == '-' || c == '.' || c == '_';
}
}  // namespace

std::string WireWriter::encode(const WireValue& v) {
  WireWriter w;
  w.write(v);
  return w.out_;
}

void WireWriter::writeString(const std::string& s) {
  auto it = table_.find(s);
  if (it != table_.end()) {
    // A reference to entry 5 is two bytes and brings 4 units. A string of 32 bytes costs 1 + 2 =
    // 3, so it is referenced; one of 64 bytes costs 1 + 4 = 5, so it is written out again.
    std::string ref = std::to_string(it->second);
    // The reader charges a reference one unit and one more per kStringBytesPerUnit bytes of its string.
    if (1 + s.size() / WireReader::kStringBytesPerUnit <= WireReader::kBudgetPerByte * (1 + ref.size())) {
      out_ += 'R';
      out_ += ref;
      return;
    }
  }
  // A string written again takes a new index, because the reader adds an entry for each string it
  // reads in full. Without counting repeats, later references would point at the wrong entries.
  table_[s] = entries_++;
  static const char* hex = "0123456789ABCDEF";
  std::string esc;
  esc.reserve(s.size());
  for (unsigned char c : s) {
    if (plainByte(c)) {
      esc += static_cast<char>(c);
    } else {
      esc += '%';
      esc += hex[c >> 4];
      esc += hex[c & 15];
    }
  }
  out_ += 'y';
  // The count is that of the escaped text: "a b" becomes y5:a%20b.
  out_ += std::to_string(esc.size());
  out_ += ':';
  out_ += esc;
}

void WireWriter::write(const WireValue& v) {
  using K = WireValue::Kind;
  switch (v.kind) {
    case K::Null:
      out_ += 'n';
      return;
    case K::Bool:
      out_ += v.b ? 't' : 'f';
      return;
    case K::Int:
      if (v.i == 0) {
        out_ += 'z';
      } else {
        out_ += 'i';
        out_ += std::to_string(v.i);
      }
      return;
    case K::Float: {
      if (std::isnan(v.d)) {
        out_ += 'k';
      } else if (std::isinf(v.d)) {
        out_ += v.d > 0 ? 'p' : 'm';
      } else {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.15g", v.d);
        out_ += 'd';
        out_ += buf;
      }
      return;
    }
    case K::String:
      writeString(v.s);
      return;
    case K::Array: {
      out_ += 'a';
      size_t nulls = 0;
      auto flush = [&] {
        // The reader charges a run a unit a null.
        std::string run = std::to_string(nulls);
        // Two nulls become u2, since 2 <= 2 * (1 + 1). Five exceed that 4 and are written as
        // nnnnn, so in effect runs of two to four are shortened.
        if (nulls > 1 && nulls <= WireReader::kBudgetPerByte * (1 + run.size())) {
          out_ += 'u';
          out_ += run;
        } else {
          out_.append(nulls, 'n');
        }
        nulls = 0;
      };
      for (auto& e : v.items) {
        if (e.isNull()) {
          ++nulls;
          continue;
        }
        // Pending nulls must go out before the element that follows them, or the positions in the
        // array would shift.
        flush();
        write(e);
      }
      flush();
      out_ += 'h';
      return;
    }
    case K::Record:
    case K::Instance:
      if (v.kind == K::Instance) {
        out_ += 'c';
        writeString(v.s);
      } else {
        out_ += 'o';
      }
      for (auto& f : v.fields) {
        writeString(f.first);
        write(f.second);
      }
      out_ += 'g';
      return;
    case K::Enum:
      out_ += 'w';
      writeString(v.s);
      writeString(v.ctor);
      out_ += ':';
      // An enum value has no closing tag, so the argument count comes before the arguments.
      out_ += std::to_string(v.items.size());
      for (auto& a : v.items) write(a);
      return;
  }
}
