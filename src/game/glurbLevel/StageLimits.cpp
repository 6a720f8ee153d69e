/*
 * Compares the size of a stage file with the bound of its kind and words the fault. The comparison
 * is made in fileFault; requireFile turns its result into an exception, while traceLeftOut reports
 * a fault and lets the caller go on.
 */
#include "game/glurbLevel/StageLimits.h"

#include "core/Error.h"
#include "core/Trace.h"
#include "game/glurbLevel/StageTrace.h"
#include "platform/assets/Assets.h"

uint64_t StageLimits::maxBytes(FileKind kind) {
  switch (kind) {
    case FileKind::Text:
      return kMaxTextBytes;
    case FileKind::Packed:
      return kMaxPackedBytes;
    case FileKind::Picture:
      return kMaxPictureBytes;
    case FileKind::Sound:
      return kMaxSoundBytes;
  }
  return 0;
}

std::optional<std::string> StageLimits::fileFault(const std::string& id, FileKind kind) {
  // Indexed by FileKind, so the order must match the enum.
  static const char* const kKindNames[] = {"text", "packed", "picture", "sound"};
  const auto size = platform::Assets::fileSize(id);
  const uint64_t most = maxBytes(kind);
  // A size equal to the bound still fits.
  if (!size || *size <= most) return std::nullopt;
  return id + " has " + std::to_string(*size) + " bytes, more than a stage's " +
         kKindNames[static_cast<int>(kind)] + " file may have (" + std::to_string(most) + ")";
}

void StageLimits::traceLeftOut(const std::string& fault) {
  StageTrace::line("Stage file left out: " + fault);
}

void StageLimits::requireFile(const std::string& id, FileKind kind) {
  if (auto fault = fileFault(id, kind)) throw pm::Error(*fault);
}
