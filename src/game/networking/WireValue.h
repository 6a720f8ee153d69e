#pragma once
// One value of the datagram text encoding between game machines: null, a boolean, a 32-bit
// integer, a floating-point number, a string, an array, an anonymous record, an instance of a
// registered class (the address type) or an enum value (enum full name, constructor name,
// arguments). Integers and floating-point numbers are different kinds even when the value is
// whole. Plain data: copied freely, safe to hand between threads.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class WireValue {
 public:
  enum class Kind { Null, Bool, Int, Float, String, Array, Record, Instance, Enum };

  Kind kind = Kind::Null;
  bool b = false;
  int32_t i = 0;
  double d = 0;
  // The string of a String; the class name of an Instance; the enum full name of an Enum.
  std::string s;
  // The constructor name of an Enum.
  std::string ctor;
  // Array elements, or the arguments of an Enum.
  std::vector<WireValue> items;
  // Fields of a Record or an Instance, in the order written.
  std::vector<std::pair<std::string, WireValue>> fields;

  static WireValue null() { return WireValue(); }
  static WireValue boolean(bool v);
  static WireValue integer(int32_t v);
  static WireValue number(double v);
  static WireValue string(std::string v);
  static WireValue array(std::vector<WireValue> v);
  static WireValue record(std::vector<std::pair<std::string, WireValue>> f);
  static WireValue instance(std::string className, std::vector<std::pair<std::string, WireValue>> f);
  static WireValue enumValue(std::string enumName, std::string ctor, std::vector<WireValue> args = {});

  // The field of that name in a Record or Instance; nullptr when absent.
  const WireValue* field(const std::string& name) const;
  bool isNull() const { return kind == Kind::Null; }

  // A readable text form for traces: "Jump", "PlayerAct(1,Jump,1765500000.25)", "[3,0,-1]",
  // "{addr: 127.0.0.1:4000, name: Ann, playerCount: 1}".
  std::string toText() const;
  // The same text cut to at most `limit` characters; builds no more than about that much (an
  // error text about a large received value renders only the part it quotes).
  std::string toText(size_t limit) const;

  bool operator==(const WireValue& o) const;

 private:
  void appendText(std::string& out, size_t limit) const;
};
