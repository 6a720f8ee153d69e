#pragma once
// Writes one value as datagram text: a type tag letter per value, strings escaped and counted,
// repeated strings of the same message written as references into the message's string table,
// enum values by enum full name and constructor name. One writer per message.
//
// What it writes always fits the reader's decoding budget (WireReader::budgetFor): a reference or
// a run of nulls is written only where it costs the reader no more units than its bytes bring;
// otherwise the string is written again in full, the nulls one by one (both read the same).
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
  // The index of each string in the reader's table (the latest, when written more than once),
  // and the number of entries that table will have.
  std::unordered_map<std::string, int> table_;
  int entries_ = 0;
};
