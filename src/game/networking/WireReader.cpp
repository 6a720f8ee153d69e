/*
 * Decodes tagged text into a WireValue by recursive descent: one character names the kind of the
 * next value, and containers call value again one level deeper. All steps share the read position,
 * the table of strings met so far, the spent budget and the first error. Inside an enum's
 * arguments, the kinds declared in WireEnumType are passed down as a Want, so a part of the wrong
 * kind is refused before it is built. A false result travels straight up and ends the decoding.
 */
#include "game/networking/WireReader.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "game/networking/WireEnumType.h"

namespace {
// Any other character counts as 0, so a malformed escape still yields a byte instead of an error.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}
// Decides how far a number's run extends, not whether it is well formed: "1/2" is consumed whole,
// and strtod then takes the 1 and ignores the rest.
bool floatChar(char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == ',' || c == '-' || c == '.' || c == '/' || c == 'e' || c == 'E';
}
}  // namespace

std::optional<WireValue> WireReader::decode(std::string_view text, std::string* error) {
  return decode(text, budgetFor(text.size()), error);
}

std::optional<WireValue> WireReader::decode(std::string_view text, size_t budget, std::string* error) {
  WireReader r(text, budget);
  auto v = r.read();
  if (!v && error) *error = r.error();
  return v;
}

// Printable ASCII takes one place and other bytes four, as \xNN; the backslash is escaped too, so
// it can't be mistaken for the start of an escape. An escape is never cut: with max 5, "ab" and
// two newlines give "ab...(4 bytes)", since 2 + 4 exceeds 5. The closing note comes on top of max.
std::string WireReader::quote(std::string_view text, size_t max) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  size_t k = 0;
  for (; k < text.size(); ++k) {
    auto c = static_cast<unsigned char>(text[k]);
    size_t width = (c >= 0x20 && c < 0x7F && c != '\\') ? 1 : 4;
    if (out.size() + width > max) break;
    if (width == 1) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  if (k < text.size()) out += "...(" + std::to_string(text.size()) + " bytes)";
  return out;
}

// Since spent_ never passes budget_, the subtraction can't wrap, whereas adding units to spent_
// could. With a budget of 100 and 90 spent, 10 units pass and 11 fail.
bool WireReader::charge(size_t units) {
  if (units > budget_ - spent_) return fail("Over the decoding budget at position " + std::to_string(pos_));
  spent_ += units;
  return true;
}

std::optional<WireValue> WireReader::read() {
  WireValue v;
  if (!value(v, 0)) return std::nullopt;
  return v;
}

// The first message wins. Callers often report a broader failure after an inner one, such as
// "Invalid enum name", and that must not hide the cause.
bool WireReader::fail(std::string message) {
  // The message may hold received text (names, values): quoted, with room for the whole of
  // the fixed part.
  if (error_.empty()) error_ = quote(message, 2 * kQuoteMax);
  return false;
}

// Computes in unsigned arithmetic, where overflow wraps instead of being undefined: 4294967297
// reads as 1, and 2147483648 comes out negative. Without digits the result is 0. Callers using the
// result as a length, count or index must therefore check its range.
int32_t WireReader::readInt() {
  bool neg = false;
  if (pos_ < s_.size() && s_[pos_] == '-') {
    neg = true;
    ++pos_;
  }
  uint32_t n = 0;
  while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
    n = n * 10u + static_cast<uint32_t>(s_[pos_] - '0');
    ++pos_;
  }
  if (neg) n = 0u - n;
  return static_cast<int32_t>(n);
}

// A wrong tag returns false with no message set, leaving the caller's own text to describe it; a
// failure inside value has already set one.
bool WireReader::readString(std::string& out, int depth) {
  // A name is a string: anything else is refused before it is built.
  if (pos_ >= s_.size() || !accepts(Want{Expect::String}, s_[pos_])) return false;
  WireValue v;
  if (!value(v, depth)) return false;
  if (v.kind != WireValue::Kind::String) return false;
  out = std::move(v.s);
  return true;
}

// Reads key and value pairs up to and including the closing 'g'. When the values have a declared
// kind, a key that isn't a string is refused by its tag; otherwise it is read first and then
// refused.
bool WireReader::fieldsUntilG(std::vector<std::pair<std::string, WireValue>>& fields, int depth, Want values,
                              size_t most) {
  const bool typed = values.what != Expect::Any;
  for (;;) {
    if (pos_ >= s_.size()) return fail("Invalid object");
    if (s_[pos_] == 'g') {
      ++pos_;
      return true;
    }
    WireValue key;
    if (!value(key, depth, typed ? Want{Expect::String} : Want{})) return false;
    if (key.kind != WireValue::Kind::String) return fail("Invalid object key");
    // A key written twice keeps its place and takes the later value.
    size_t at = 0;
    while (at < fields.size() && fields[at].first != key.s) ++at;
    // Only a new key counts against most: the keys a, b, a fill two places, so they pass a limit
    // of 2.
    if (at == fields.size() && fields.size() >= most)
      return fail(argument_ + ": more than " + std::to_string(most) + " fields");
    WireValue val;
    if (!value(val, depth, values)) return false;
    if (at < fields.size())
      fields[at].second = std::move(val);
    else
      fields.emplace_back(std::move(key.s), std::move(val));
  }
}

bool WireReader::failStageText() {
  return fail(argument_ + ": a string longer than " + std::to_string(kMaxStageText) + " bytes at position " +
              std::to_string(pos_));
}

// Judges by the tag alone, before anything is consumed. It has to admit whatever WireEnumType's
// convert can accept: Float takes the integer tags because integers are converted, and IntList
// takes 'n' because null is allowed there.
bool WireReader::accepts(Want want, char tag) {
  if (want.nullable && tag == 'n') return true;
  auto among = [tag](const char* tags) {
    for (; *tags; ++tags)
      if (*tags == tag) return true;
    return false;
  };
  switch (want.what) {
    case Expect::Any:
      return true;
    case Expect::Int:
      return among("iz");
    case Expect::Float:
      return among("dizkpm");
    case Expect::Bool:
      return among("tf");
    case Expect::String:
      return among("yR");
    case Expect::IntList:
      return among("an");
    case Expect::Address:
      return tag == 'c';
    case Expect::EntryList:
    case Expect::StageFolders:
      return tag == 'a';
    case Expect::StageText:
      return among("yR");
    case Expect::Entry:
      return tag == 'o';
    // Plain and EntryField differ by 'c' alone: a table entry may hold an address, but an address
    // can't hold another. Neither admits arrays, records or enums, which keeps the nesting of a
    // declared table shallow.
    case Expect::Plain:
      return among("ntfzkpmidyR");
    case Expect::EntryField:
      return among("ntfzkpmidyRc");
    case Expect::Enum:
      return tag == 'w';
  }
  return false;
}

// A kind without a case here would fall through to Any, and its argument would then be read
// without the early refusal and the tighter limits.
WireReader::Expect WireReader::expectOf(WireEnumType::Arg kind) {
  using Arg = WireEnumType::Arg;
  switch (kind) {
    case Arg::Int:
      return Expect::Int;
    case Arg::Float:
      return Expect::Float;
    case Arg::Bool:
      return Expect::Bool;
    case Arg::String:
      return Expect::String;
    case Arg::IntList:
      return Expect::IntList;
    case Arg::Address:
      return Expect::Address;
    case Arg::EntryList:
      return Expect::EntryList;
    case Arg::StageFolders:
      return Expect::StageFolders;
    case Arg::StageText:
      return Expect::StageText;
    case Arg::Enum:
      return Expect::Enum;
  }
  return Expect::Any;
}

const char* WireReader::describe(Expect what) {
  switch (what) {
    case Expect::Any:
      return "a value";
    case Expect::Int:
      return "an integer";
    case Expect::Float:
      return "a number";
    case Expect::Bool:
      return "a boolean";
    case Expect::String:
      return "a string";
    case Expect::IntList:
      return "a list of integers";
    case Expect::Address:
      return "an address";
    case Expect::EntryList:
      return "a session table";
    case Expect::Entry:
      return "a table entry";
    case Expect::StageFolders:
      return "a stage list";
    case Expect::StageText:
      return "a stage folder's name or digest";
    case Expect::Plain:
    case Expect::EntryField:
      return "a plain value";
    case Expect::Enum:
      return "an enum value";
  }
  return "a value";
}

bool WireReader::value(WireValue& out, int depth) { return value(out, depth, Want{}); }

// The checks run before the tag is consumed, so the positions in their messages point at the value
// itself. The depth limit bounds the recursion, and the one unit charged for each value bounds how
// many can be built.
bool WireReader::value(WireValue& out, int depth, Want want) {
  if (depth > kMaxDepth) return fail("Nesting too deep at position " + std::to_string(pos_));
  if (pos_ >= s_.size()) return fail("Invalid char  at position " + std::to_string(pos_));
  // A part of an argument whose kind is declared: a value of another kind is refused unread.
  if (!accepts(want, s_[pos_]))
    return fail(argument_ + ": expected " + describe(want.what) + " at position " + std::to_string(pos_));
  if (!charge(1)) return false;
  char tag = s_[pos_++];
  switch (tag) {
    case 'n':
      out = WireValue::null();
      return true;
    case 't':
    case 'f':
      out = WireValue::boolean(tag == 't');
      return true;
    case 'z':
      out = WireValue::integer(0);
      return true;
    case 'k':
      out = WireValue::number(std::numeric_limits<double>::quiet_NaN());
      return true;
    case 'p':
    case 'm':
      out = WireValue::number(tag == 'p' ? std::numeric_limits<double>::infinity()
                                         : -std::numeric_limits<double>::infinity());
      return true;
    case 'i':
      out = WireValue::integer(readInt());
      return true;
    case 'd': {
      size_t start = pos_;
      while (pos_ < s_.size() && floatChar(s_[pos_])) ++pos_;
      std::string run(s_.substr(start, pos_ - start));
      char* end = nullptr;
      double d = std::strtod(run.c_str(), &end);
      // No usable number in the run, for example an empty one, gives NaN instead of an error.
      if (end == run.c_str()) d = std::numeric_limits<double>::quiet_NaN();
      out = WireValue::number(d);
      return true;
    }
    case 'y': {
      // The length counts escaped bytes: y5:a%20b holds five of them and decodes to the three
      // characters "a b".
      int32_t len = readInt();
      if (pos_ >= s_.size() || s_[pos_] != ':') return fail("Invalid string length");
      ++pos_;
      // pos_ is within the text here, so the subtraction can't wrap, while pos_ plus a huge length
      // might.
      if (len < 0 || static_cast<size_t>(len) > s_.size() - pos_) return fail("Invalid string length");
      // A stage folder's name: refused unread when even its escaped form is too long.
      const bool stageText = want.what == Expect::StageText;
      // A decoded byte takes at most three escaped ones, so 3 * kMaxStageText + 1 bytes must
      // decode to more than the limit. Shorter text can still be too long, hence the exact check
      // after decoding.
      if (stageText && static_cast<size_t>(len) > 3 * kMaxStageText) return failStageText();
      if (!charge(static_cast<size_t>(len) / kStringBytesPerUnit)) return false;
      std::string_view esc = s_.substr(pos_, static_cast<size_t>(len));
      pos_ += static_cast<size_t>(len);
      std::string str;
      str.reserve(esc.size());
      for (size_t k = 0; k < esc.size(); ++k) {
        char c = esc[k];
        if (c == '+') {
          str += ' ';
        } else if (c == '%' && k + 2 < esc.size()) {
          // For %41 this gives 4 * 16 + 1 = 65, the letter A. A '%' with fewer than two characters
          // after it is kept as it stands.
          str += static_cast<char>(hexDigit(esc[k + 1]) * 16 + hexDigit(esc[k + 2]));
          k += 2;
        } else {
          str += c;
        }
      }
      if (stageText && str.size() > kMaxStageText) return failStageText();
      // Keys and class, enum and constructor names come through here as well, so they take up
      // numbers too: R0 means the first string written out anywhere in the text. References add no
      // entry. Changing the order of reading would shift the numbers.
      table_.push_back(str);
      out = WireValue::string(std::move(str));
      return true;
    }
    case 'R': {
      int32_t n = readInt();
      if (n < 0 || static_cast<size_t>(n) >= table_.size()) return fail("Invalid string reference");
      // The string may have been stored by a read without this limit, so its length is checked
      // again.
      if (want.what == Expect::StageText && table_[static_cast<size_t>(n)].size() > kMaxStageText) return failStageText();
      // A reference of a few characters can copy a long string, so it is charged by the string's
      // length just like the original.
      if (!charge(table_[static_cast<size_t>(n)].size() / kStringBytesPerUnit)) return false;
      out = WireValue::string(table_[static_cast<size_t>(n)]);
      return true;
    }
    case 'a': {
      // The elements of a declared list have their kind; a plain array takes anything.
      const bool typed = want.what != Expect::Any;
      const Want element = want.what == Expect::IntList     ? Want{Expect::Int}
                           : want.what == Expect::EntryList ? Want{Expect::Entry}
                           : want.what == Expect::StageFolders ? Want{Expect::StageText}
                                                            : Want{};
      // The folder limit is doubled because each stage takes two elements, a name and a digest.
      const size_t most = want.what == Expect::IntList     ? kMaxIntList
                          : want.what == Expect::EntryList ? kMaxEntries
                          : want.what == Expect::StageFolders ? 2 * kMaxStages
                                                           : kMaxArray;
      std::vector<WireValue> items;
      // The end of the text needs no test of its own: without a closing 'h', value finds nothing
      // left to read and fails.
      for (;;) {
        if (pos_ < s_.size() && s_[pos_] == 'h') {
          ++pos_;
          break;
        }
        // Stands for a run of default values: u3 adds three elements. A declared list refuses it,
        // as its elements must have the declared kind.
        if (pos_ < s_.size() && s_[pos_] == 'u') {
          if (typed) return fail(argument_ + ": expected " + describe(element.what) + " at position " + std::to_string(pos_));
          ++pos_;
          int32_t k = readInt();
          if (k < 0 || items.size() + static_cast<size_t>(k) > kMaxArray) return fail("Invalid array length");
          // Charged before the resize, because a few digits can ask for a great many elements.
          if (!charge(static_cast<size_t>(k))) return false;
          items.resize(items.size() + static_cast<size_t>(k));
          continue;
        }
        // Tested after the closing 'h', so a list of exactly most elements is still accepted.
        if (items.size() >= most) {
          if (typed) return fail(argument_ + ": more than " + std::to_string(most) + " elements");
          return fail("Invalid array length");
        }
        WireValue e;
        if (!value(e, depth + 1, element)) return false;
        items.push_back(std::move(e));
      }
      out = WireValue::array(std::move(items));
      return true;
    }
    case 'o': {
      // A table entry's fields are plain values or an address; a plain record's anything.
      const bool entry = want.what == Expect::Entry;
      std::vector<std::pair<std::string, WireValue>> fields;
      if (!fieldsUntilG(fields, depth + 1, entry ? Want{Expect::EntryField} : Want{}, entry ? kMaxFields : SIZE_MAX))
        return false;
      out = WireValue::record(std::move(fields));
      return true;
    }
    case 'c': {
      std::string name;
      if (!readString(name, depth + 1)) return fail("Invalid class name");
      // Refused before the fields are read, so nothing is built for an unknown class.
      if (!WireEnumType::isRegisteredClass(name)) return fail("Class not found " + name);
      // An address inside an argument holds plain values.
      const bool typed = want.what != Expect::Any;
      std::vector<std::pair<std::string, WireValue>> fields;
      if (!fieldsUntilG(fields, depth + 1, typed ? Want{Expect::Plain} : Want{}, typed ? kMaxFields : SIZE_MAX))
        return false;
      out = WireValue::instance(std::move(name), std::move(fields));
      return true;
    }
    // Laid out as the enum's name, the constructor's name, ':', the argument count and the
    // arguments. No closing mark follows, since the count tells where the value ends.
    case 'w': {
      std::string name;
      if (!readString(name, depth + 1)) return fail("Invalid enum name");
      const WireEnumType* type = WireEnumType::find(name);
      if (!type) return fail("Enum not found " + name);
      std::string ctor;
      if (!readString(ctor, depth + 1)) return fail("Invalid enum format");
      if (pos_ >= s_.size() || s_[pos_] != ':') return fail("Invalid enum format");
      ++pos_;
      int32_t count = readInt();
      int k = type->indexOf(ctor);
      // The received count must equal the declared one before reserve uses it, so the text can't
      // choose how much is reserved.
      if (k < 0 || count < 0 || static_cast<size_t>(count) != type->ctors[static_cast<size_t>(k)].args.size())
        return fail(type->countError(ctor, count));
      std::vector<WireValue> args;
      args.reserve(static_cast<size_t>(count));
      const auto& shapes = type->ctors[static_cast<size_t>(k)].args;
      // An argument may itself be an enum, whose reading overwrites argument_. Putting the outer
      // text back after the loop keeps later messages about the enclosing part correct, also when
      // there are no arguments and the loop doesn't run.
      const std::string outer = std::move(argument_);
      for (int32_t a = 0; a < count; ++a) {
        // Each argument is read as the kind the constructor declares.
        const auto& shape = shapes[static_cast<size_t>(a)];
        argument_ = "Invalid argument " + std::to_string(a) + " of " + type->fullName + "." + ctor;
        WireValue e;
        if (!value(e, depth + 1, Want{expectOf(shape.kind), shape.nullable})) return false;
        args.push_back(std::move(e));
      }
      argument_ = outer;
      std::string err;
      // The tags have settled only the rough kind. make still checks what needs the whole value,
      // such as a nested enum's name, an address's host and port or an even number of folder
      // strings, and turns integers into floats where declared.
      auto made = type->make(ctor, std::move(args), &err);
      if (!made) return fail(err);
      out = std::move(*made);
      return true;
    }
    default:
      // The tag has already been consumed, so its position is one back.
      return fail(std::string("Invalid char ") + tag + " at position " + std::to_string(pos_ - 1));
  }
}
