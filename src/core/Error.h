#pragma once
// pm::Error: the exception that carries the message of an error the engine or the game raises.
// pm::runEntry runs the program's entry: an error escaping it prints "Error : " and the message on
// standard output and gives the exit code -1.
#include <functional>
#include <stdexcept>
#include <string>

namespace pm {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
  const char* message() const noexcept { return what(); }
};

// Runs `entry`; returns its result, or -1 after printing "Error : <message>" when an exception
// escapes it.
int runEntry(const std::function<int()>& entry);
// Prints "Error : <message>" and ends the process with -1 (for errors escaping platform
// callbacks, where unwinding further is not possible).
[[noreturn]] void fatalError(const std::string& message);

}  // namespace pm
