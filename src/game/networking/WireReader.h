#pragma once
// Reads one value from datagram text (the form WireWriter writes), with its own string table.
// Stops at the first fault with an error text and no value; ignores what follows the first
// complete value. Text from other machines is untrusted: lengths, references, counts and nesting
// are all checked, and enum values are built only through the registered kinds (WireEnumType).
//
// Every decoding has a budget proportional to the size of the text, up to kBudgetMax: each value
// costs one unit, each null of a run of nulls one, and each string, read or referenced, one more
// for every 16 bytes it holds. Each is charged before it is built, and a text that would spend
// more is refused, so a short datagram can never grow into a large value (the memory of a decoding
// stays within a few hundred bytes per byte received) and no datagram, however large, builds more
// than kBudgetMax values (about a millisecond of work). The messages of the game spend less than
// one unit per byte, and far less than kBudgetMax. Error texts quote at most a few
// hundred characters of what was received, with bytes outside printable ASCII escaped.
//
// The arguments of an enum value are read by the kinds its constructor declares (WireEnumType):
// each argument's first byte must begin a value of that kind, lists hold at most kMaxIntList
// integers, kMaxEntries records or the strings of kMaxStages stage folders (each, and the whole
// list's digest, at most kMaxStageText bytes), records and instances inside them at most
// kMaxFields fields of plain values, and names are strings. A datagram that is shaped otherwise is refused where its
// shape goes wrong, before the wrong part is built: a message, however large its datagram, builds
// no more than a few thousand small values, and no single large array.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/networking/WireEnumType.h"
#include "game/networking/WireValue.h"

class WireReader {
 public:
  // Deeper nesting of arrays, records and enum values is refused.
  static constexpr int kMaxDepth = 32;
  // More elements than this in one array (nulls included) are refused.
  static constexpr size_t kMaxArray = 65536;

  // The budget of a text of `bytes` bytes: kBudgetBase + kBudgetPerByte units a byte, at most
  // kBudgetMax.
  static constexpr size_t kBudgetPerByte = 2;
  static constexpr size_t kBudgetBase = 64;
  static constexpr size_t kStringBytesPerUnit = 16;
  static constexpr size_t kBudgetMax = 8192;
  static constexpr size_t budgetFor(size_t bytes) {
    return bytes < (kBudgetMax - kBudgetBase) / kBudgetPerByte ? kBudgetBase + kBudgetPerByte * bytes : kBudgetMax;
  }
  // The longest lists an enum value's arguments hold: integer lists (a glurb order: the roster;
  // a glurb per player) and the session table (at most 52 machines).
  static constexpr size_t kMaxIntList = 256;
  static constexpr size_t kMaxEntries = 52;
  // A stage list (StageFolders, in a join's answer): at most kMaxStages folders, each a name and a
  // digest (two strings), and no string of it, nor the whole list's digest, longer than
  // kMaxStageText bytes (a folder name's most).
  static constexpr size_t kMaxStages = 512;
  static constexpr size_t kMaxStageText = 255;
  // The most fields of a record or an instance inside an argument (a table entry has five: address,
  // name, count, other address and pair token; an address two).
  static constexpr size_t kMaxFields = 5;
  // The longest quotation of received text in an error text or a trace line.
  static constexpr size_t kQuoteMax = 200;

  // Decodes with the budget of the text's size, or with the budget given.
  static std::optional<WireValue> decode(std::string_view text, std::string* error = nullptr);
  static std::optional<WireValue> decode(std::string_view text, size_t budget, std::string* error);

  explicit WireReader(std::string_view text) : s_(text), budget_(budgetFor(text.size())) {}
  WireReader(std::string_view text, size_t budget) : s_(text), budget_(budget) {}
  std::optional<WireValue> read();
  const std::string& error() const { return error_; }
  // The units spent so far.
  size_t spent() const { return spent_; }

  // Received text fit for a trace line: bytes outside printable ASCII as \xNN, and at most `max`
  // characters of it, followed by "...(N bytes)" when it was cut.
  static std::string quote(std::string_view text, size_t max = kQuoteMax);

 private:
  // What the value being read may be: anything (a plain value), or a part of an enum value's
  // argument whose kind is declared.
  enum class Expect : unsigned char {
    Any, Int, Float, Bool, String, IntList, Address, EntryList, Entry, EntryField, StageFolders, StageText, Plain, Enum
  };
  struct Want {
    Expect what = Expect::Any;
    bool nullable = false;
  };
  static bool accepts(Want want, char tag);
  static const char* describe(Expect what);
  static Expect expectOf(WireEnumType::Arg kind);
  bool value(WireValue& out, int depth);
  bool value(WireValue& out, int depth, Want want);
  bool readString(std::string& out, int depth);
  bool fieldsUntilG(std::vector<std::pair<std::string, WireValue>>& fields, int depth, Want values, size_t most);
  int32_t readInt();
  bool fail(std::string message);
  bool failStageText();
  bool charge(size_t units);

  std::string_view s_;
  size_t pos_ = 0;
  std::vector<std::string> table_;
  std::string error_;
  size_t budget_;
  size_t spent_ = 0;
  // "Invalid argument N of Enum.Ctor" while an argument is read (the start of its errors).
  std::string argument_;
};
