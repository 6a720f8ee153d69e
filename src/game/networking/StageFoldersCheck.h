#pragma once
// StageFoldersCheck: whether a joining machine may play with a host, by their stage lists (StageFolders).
// Online, a stage travels as its place in the list, so two machines whose lists differ would play
// different stages: the client compares the host's list (from the join's answer) with its own and
// does not join where they differ. `compare` finds the first place where they differ and tells how:
//   - the host's folder there is not in this machine's list ("The host has the stage folder …");
//   - this machine's folder there is not in the host's list ("This machine has the stage folder …");
//   - both lists hold both folders, in another order (the host's folder is named);
//   - one folder of one name, whose stage files differ (their digests);
//   - beyond what the host sent of a long list (StageFolders::sent): the counts or the whole lists'
//     digests differ, and no folder can be named.
// The folder named comes from the other machine: `safeName` keeps it short and free of control
// characters, for a trace line and for the screen. `text` is the difference's English text, the
// key of its translations, with the folder put in for "@". Pure; safe from any thread.
#include <cstddef>
#include <string>
#include <string_view>

#include "game/networking/StageFolders.h"

class StageFoldersCheck {
 public:
  enum class Kind { Same, HostOnly, OwnOnly, Moved, OtherFile, Beyond };
  struct Difference {
    Kind kind = Kind::Same;
    std::string folder;  // the folder named (made safe); empty for Same and Beyond
    bool operator==(const Difference&) const = default;
  };

  // The most characters of a folder's name shown; a longer one is cut and ends with kCutMark, three
  // full stops as every cut text of the menus ends (every face draws them; not all draw "…").
  static constexpr size_t kShownChars = 48;
  static constexpr const char* kCutMark = "...";
  // The text of a stage index beyond this machine's list (a StageSelect or ConfirmStage).
  static constexpr const char* kPickedMissing = "The host picked a stage this machine does not have.";

  static Difference compare(const StageFolders& host, const StageFolders& own);
  // The localization key of a difference (empty for Same); it holds "@" where the folder goes.
  static const char* key(Kind kind);
  // The English text of a difference, with its folder put in.
  static std::string text(const Difference& difference);
  // Text from another machine made fit to show and trace: well-formed UTF-8 (a malformed byte
  // becomes U+FFFD), without control characters (C0, DEL, C1, the line and paragraph separators,
  // the bidirectional controls), at most kShownChars characters (then kCutMark).
  static std::string safeName(std::string_view raw);
};
