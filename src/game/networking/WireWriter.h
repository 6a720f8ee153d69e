#pragma once
// Writes one value as datagram text: a type tag letter per value, strings escaped and counted,
// repeated strings of the same message written as references into the message's string table,
// enum values by enum full name and constructor name. One writer per message.
#include <string>
#include <unordered_map>

#include "game/networking/WireValue.h"

class WireWriter {
 public:
  static std::string encode(const WireValue& v);

  void write(const WireValue& v);
  const std::string& text() const { return out_; }

 private:
  void writeString(const std::string& s);

  std::string out_;
  std::unordered_map<std::string, int> table_;
};
