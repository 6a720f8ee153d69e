#include "game/networking/StageFoldersCheck.h"

#include <algorithm>

#include "core/Utf8.h"

namespace {

bool isControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || (c >= 0x200E && c <= 0x200F) ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool holds(const std::vector<StageFolders::Folder>& folders, const std::string& name) {
  return std::any_of(folders.begin(), folders.end(), [&](const StageFolders::Folder& f) { return f.name == name; });
}

}  // namespace

StageFoldersCheck::Difference StageFoldersCheck::compare(const StageFolders& host, const StageFolders& own) {
  const auto& theirs = host.folders;
  const auto& mine = own.folders;
  // The whole lists' count and digest decide; the folders sent only tell where they differ.
  if (host.count == own.count && host.digest == own.digest) return {};
  // The first place where the two differ, within what the host sent.
  const size_t common = std::min(theirs.size(), mine.size());
  for (size_t i = 0; i < common; ++i) {
    if (theirs[i] == mine[i]) continue;
    if (theirs[i].name == mine[i].name) return {Kind::OtherFile, safeName(theirs[i].name)};
    if (!holds(mine, theirs[i].name)) return {Kind::HostOnly, safeName(theirs[i].name)};
    // Both lists are sorted alike: a folder of this machine's that the host has would stand before
    // the host's folder here, within what the host sent.
    if (!holds(theirs, mine[i].name)) return {Kind::OwnOnly, safeName(mine[i].name)};
    return {Kind::Moved, safeName(theirs[i].name)};
  }
  if (theirs.size() > common) return {Kind::HostOnly, safeName(theirs[common].name)};
  if (host.whole() && mine.size() > common) return {Kind::OwnOnly, safeName(mine[common].name)};
  return {Kind::Beyond, {}};
}

const char* StageFoldersCheck::key(Kind kind) {
  switch (kind) {
    case Kind::Same:
      return "";
    case Kind::HostOnly:
      return "The host has the stage folder \"@\", which this machine does not.";
    case Kind::OwnOnly:
      return "This machine has the stage folder \"@\", which the host does not.";
    case Kind::Moved:
      return "The host's stage list has the folder \"@\" in another place.";
    case Kind::OtherFile:
      return "The stage folder \"@\" holds another stage file on the host.";
    case Kind::Beyond:
      return "The host's stage folders differ from this machine's.";
  }
  return "";
}

std::string StageFoldersCheck::text(const Difference& difference) {
  std::string out = key(difference.kind);
  const size_t at = out.find('@');
  if (at != std::string::npos) out.replace(at, 1, difference.folder);
  return out;
}

std::string StageFoldersCheck::safeName(std::string_view raw) {
  std::string out;
  size_t shown = 0;
  for (size_t i = 0; i < raw.size();) {
    const char32_t c = pm::utf8Next(raw, i);
    if (isControl(c)) continue;
    if (shown == kShownChars) {
      out += kCutMark;
      break;
    }
    out += pm::utf8FromCodePoint(c);
    ++shown;
  }
  return out;
}
