#pragma once
// Reads one value from datagram text (the form WireWriter writes), with its own string table.
// Stops at the first fault with an error text and no value; ignores what follows the first
// complete value. Text from other machines is untrusted: lengths, references, counts and nesting
// are all checked, and enum values are built only through the registered kinds (WireEnumType).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/networking/WireValue.h"

class WireReader {
 public:
  // Deeper nesting of arrays, records and enum values is refused.
  static constexpr int kMaxDepth = 32;
  // More elements than this in one array (nulls included) are refused.
  static constexpr size_t kMaxArray = 65536;

  static std::optional<WireValue> decode(std::string_view text, std::string* error = nullptr);

  explicit WireReader(std::string_view text) : s_(text) {}
  std::optional<WireValue> read();
  const std::string& error() const { return error_; }

 private:
  bool value(WireValue& out, int depth);
  bool readString(std::string& out, int depth);
  bool fieldsUntilG(std::vector<std::pair<std::string, WireValue>>& fields, int depth);
  int32_t readInt();
  bool fail(std::string message);

  std::string_view s_;
  size_t pos_ = 0;
  std::vector<std::string> table_;
  std::string error_;
};
