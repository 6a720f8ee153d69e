/*
 * Thins out repeated trace lines by counting each different text. The counting is done in line,
 * which prints the first kPrintedRepeats occurrences and after that only those at powers of ten.
 * At the end of a stage, endStage prints the totals not yet shown and empties the counts, so the
 * next stage starts afresh. The state is static and shared by the whole process.
 */
#include "game/glurbLevel/StageTrace.h"

#include <cstring>

#include "core/Trace.h"

int64_t StageTrace::_leftOut = 0;

std::unordered_map<std::string, int64_t>& StageTrace::counts() {
  static std::unordered_map<std::string, int64_t> lines;
  return lines;
}

std::string StageTrace::id(const std::string& id) {
  if (id.size() <= kMaxIdBytes) return id;
  // id[cut] is the first byte dropped; while it is a UTF-8 continuation byte the cut moves back,
  // so no character is split.
  size_t cut = kMaxIdBytes;
  // Back to the start of a character.
  while (cut > 0 && (static_cast<unsigned char>(id[cut]) & 0xC0) == 0x80) --cut;
  return id.substr(0, cut) + "\u2026 (" + std::to_string(id.size()) + " bytes)";
}

void StageTrace::emit(const std::string& text, const char* file, int lineNumber) {
  const char* slash = file ? std::strrchr(file, '/') : nullptr;
  pm::PosInfos pos{slash ? slash + 1 : (file ? file : ""), lineNumber, {}};
  pm::trace(pm::Dynamic(text), &pos);
}

static bool stageTraceIsPowerOfTen(int64_t n) {
  while (n >= 10 && n % 10 == 0) n /= 10;
  // Only a power of ten comes down to 1: 1000 does, while 1200 stops at 12.
  return n == 1;
}

void StageTrace::line(const std::string& text, const char* file, int lineNumber) {
  auto& lines = counts();
  auto it = lines.find(text);
  if (it == lines.end()) {
    // A full table turns away new texts only; those already in it go on being counted.
    if (lines.size() >= kMaxLines) {
      if (_leftOut++ == 0)
        emit("Stage traces cut: more than " + std::to_string(kMaxLines) +
                 " different lines in one stage (the rest are left out)",
             file, lineNumber);
      return;
    }
    it = lines.emplace(text, 0).first;
  }
  const int64_t n = ++it->second;
  if (n <= kPrintedRepeats) emit(text, file, lineNumber);
  else if (stageTraceIsPowerOfTen(n)) emit(text + " (repeated " + std::to_string(n) + " times)", file, lineNumber);
}

int64_t StageTrace::count(const std::string& text) {
  auto it = counts().find(text);
  return it == counts().end() ? 0 : it->second;
}

void StageTrace::endStage() {
  auto& lines = counts();
  // A count that stands at a power of ten was already printed by line, so it gets no total here.
  for (const auto& [text, n] : lines)
    if (n > kPrintedRepeats && !stageTraceIsPowerOfTen(n))
      emit(text + " (repeated " + std::to_string(n) + " times in all)", __FILE_NAME__, __LINE__);
  if (_leftOut > 0)
    emit("Stage traces cut: " + std::to_string(_leftOut) + " lines left out in all", __FILE_NAME__, __LINE__);
  lines.clear();
  _leftOut = 0;
}
