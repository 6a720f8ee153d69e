#pragma once
// StageTrace: the trace lines of a stage (an unknown motion, event or template, a track reset, a
// missing picture), bounded however often its events repeat them and however long the ids they
// name. Each id a line names is cut to kMaxIdBytes (`id`). Within one stage the same line is
// traced kPrintedRepeats times; after that it is counted, and traced again only with its count
// when the count reaches 1,000, 10,000, … ("<line> (repeated N times)") and when the stage ends
// ("<line> (repeated N times in all)"). At most kMaxLines different lines are counted a stage;
// further ones are left out with one line, said once, and their number told when the stage ends.
//
// Stage events have no handle on their stage, so the counts are the process's (one stage runs at
// a time): `endStage` tells the counts of the stage before and starts afresh.
#include <cstdint>
#include <string>
#include <unordered_map>

class StageTrace {
 public:
  StageTrace() = delete;

  static constexpr size_t kMaxIdBytes = 64;
  static constexpr int64_t kPrintedRepeats = 100;
  static constexpr size_t kMaxLines = 1024;

  // `id` as a line shows it: whole when it is at most kMaxIdBytes long, else its first
  // kMaxIdBytes bytes (not cutting a UTF-8 character) and "… (N bytes)".
  static std::string id(const std::string& id);
  // Traces `text` as a line of the running stage (file and line are the caller's).
  static void line(const std::string& text, const char* file = __builtin_FILE(), int lineNumber = __builtin_LINE());
  // Tells the counts left untold and forgets them: a stage is torn down or the next one built.
  static void endStage();

  // How often `text` was met in this stage (0 when never, or not counted).
  static int64_t count(const std::string& text);

 private:
  static void emit(const std::string& text, const char* file, int lineNumber);
  static std::unordered_map<std::string, int64_t>& counts();
  static int64_t _leftOut;
};
