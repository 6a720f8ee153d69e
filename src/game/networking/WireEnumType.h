#pragma once
// The enums that may travel between game machines, registered by full name with the argument
// kinds of each constructor. The decoder builds an enum value through `make`, which refuses an
// unknown constructor or a wrong argument count and converts each argument to its declared kind
// (an integer where a floating-point number is declared becomes that number); an argument of
// another kind is refused, so what reaches the game is always well formed.
#include <optional>
#include <string>
#include <vector>

#include "game/networking/WireValue.h"

class WireEnumType {
 public:
  // The class name under which the address type is written and looked up.
  static constexpr const char* kAddressClass = "networking.Address";

  // StageFolders: a stage list's folders, their names and file digests in turn (StageFolders);
  // StageText: a string as long as one of those at most (the whole stage list's digest).
  enum class Arg { Int, Float, Bool, String, IntList, Address, EntryList, StageFolders, StageText, Enum };
  struct ArgShape {
    Arg kind = Arg::Int;
    const char* enumName = nullptr;  // for Enum: the full name of the argument's enum
    bool nullable = false;           // null is accepted too
  };
  struct Ctor {
    std::string name;
    std::vector<ArgShape> args;
  };

  std::string fullName;
  std::vector<Ctor> ctors;

  // The registered enum of that full name; nullptr when there is none.
  static const WireEnumType* find(const std::string& fullName);
  // The constructor's index, or -1.
  int indexOf(const std::string& ctor) const;
  // Builds the value, or nullopt with the reason in `error`.
  std::optional<WireValue> make(const std::string& ctor, std::vector<WireValue> args, std::string* error) const;
  // The error text for a constructor name the enum lacks or a wrong argument count.
  std::string countError(const std::string& ctor, int given) const;
  // Converts one record of the decoded instance of a class; false when the class is not registered.
  static bool isRegisteredClass(const std::string& name);
};
