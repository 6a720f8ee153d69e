#pragma once
// StageFolders: a machine's stage list as the host tells it to a joining machine (inside
// EstablishConnection): its folders in their order, each with the digest of its stage file, the
// whole list's count and one digest of the whole list. Online, a stage travels as its place in the
// list, so machines that play together hold the same list (StageFoldersCheck compares two).
//
// A list longer than fits in the join's answer is sent in part (`sent`): the folders that fit in
// kSentBytes of the wire, with the whole list's count and digest, on which the comparison then
// rests. The reader caps what it takes (WireReader::kMaxStages folders; names and digests, the
// whole list's too, of at most WireReader::kMaxStageText bytes).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class StageFolders {
 public:
  struct Folder {
    std::string name;  // the folder's name under assets/levels/
    std::string file;  // the digest of its stage file (LevelData::fileDigest)
    bool operator==(const Folder&) const = default;
  };

  // The most bytes the folders take in the join's answer: the whole answer stays far below a
  // datagram's size and within its decoding budget with a full session table beside it.
  static constexpr size_t kSentBytes = 8192;
  // Digits of the whole list's digest.
  static constexpr size_t kDigestDigits = 32;

  // The whole list's length and digest; `folders` may hold only its first part.
  int32_t count = 0;
  std::string digest;
  std::vector<Folder> folders;

  // The whole list of these folders, with its count and digest.
  static StageFolders of(std::vector<Folder> folders);
  // The list as the join's answer carries it: the first folders that fit in `bytes` of the wire.
  StageFolders sent(size_t bytes = kSentBytes) const;
  // Whether `folders` is the whole list (nothing was left out when it was sent).
  bool whole() const { return folders.size() == static_cast<size_t>(count); }

  bool operator==(const StageFolders&) const = default;
};
