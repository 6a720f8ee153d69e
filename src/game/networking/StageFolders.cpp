#include "game/networking/StageFolders.h"

#include "game/networking/WireReader.h"
#include "game/networking/WireValue.h"
#include "game/networking/WireWriter.h"
#include "platform/crypto/Digest.h"

StageFolders StageFolders::of(std::vector<Folder> folders) {
  StageFolders list;
  list.count = static_cast<int32_t>(folders.size());
  // Each name and digest closed by a byte no name or digest holds, so that no two lists read alike.
  std::string all;
  for (const Folder& f : folders) all += f.name + '\0' + f.file + '\0';
  list.digest = platform::Digest::sha256Hex(all, kDigestDigits);
  list.folders = std::move(folders);
  return list;
}

StageFolders StageFolders::sent(size_t bytes) const {
  StageFolders out;
  out.count = count;
  out.digest = digest;
  size_t used = 0;
  for (const Folder& f : folders) {
    // Each string as the writer writes it on its own (a reference to an earlier one is shorter).
    used += WireWriter::encode(WireValue::string(f.name)).size() + WireWriter::encode(WireValue::string(f.file)).size();
    if (used > bytes || out.folders.size() >= WireReader::kMaxStages) break;
    out.folders.push_back(f);
  }
  return out;
}
