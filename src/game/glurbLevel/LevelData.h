#pragma once
// LevelData: one stage record: the stage folder ("assets/levels/<name>/", every file name of the
// stage is put after it), the stage's name and flavour text per language and its music (file name
// and loop point in seconds): what the stage list and the stage select need. Records come from
// level.xml or from the packed level.vpx (stage text and music in one file); the stage text is not
// kept but read again, and checked again, when a match builds the stage.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Ref.h"
#include "platform/xml/XmlNode.h"

class GlurbLevel;
class PmSound;

class LevelData : public pm::Object {
  PM_CLASS(LevelData)
 public:
  struct Music {
    std::string fileName;
    double loopPoint = 0;
  };

  std::string folder;
  std::map<std::string, std::string> names;
  std::map<std::string, std::string> flavors;
  Music music;
  bool packed = false;
  // The letters its texts use that the faces lack were traced (StageSelectState::traceLettersLacking).
  bool lettersTraced = false;
  // The digest of the stage's file (level.xml or level.vpx) as read at start-up: the first 32 hex
  // digits of its SHA-256 (kFileDigestDigits). Machines that play online together compare it.
  std::string fileDigest;
  static constexpr size_t kFileDigestDigits = 32;

  void construct(const std::string& folder = "", bool packed = false);

  // The folder's own name ("casino" of "assets/levels/casino/").
  std::string folderName() const;

  // A stage's text (a name or a flavour text) in a language, else in English, else empty.
  static std::string textIn(const std::map<std::string, std::string>& texts, const std::string& language);

  // The `level` element of the stage's file (level.xml, or the text of level.vpx), read afresh
  // within the stage's bounds; raises pm::Error when the file is missing, over its bound or faulty.
  pm::Ref<platform::XmlNode> readLevel() const;
  // A new stage built from the stage's file, read afresh and checked again as the stage list
  // checks it at start-up (its files may have changed since): raises pm::Error with the fault of
  // a stage that no longer passes ("<folder> cannot be played: <fault>"), before it is built. A
  // file over its own bound is not such a fault: the build leaves that file out, as a match does.
  // The check leaves the shared random generator as it found it.
  pm::Ref<GlurbLevel> makeLevel();
  // Starts the stage music and returns its sound (null without the sound front end). The music is
  // streamed for this play only (the asset library does not keep it). A packed stage's music is
  // read from the file into a sound of its own; the one read for the previous packed stage is
  // destroyed first.
  pm::Ref<PmSound> playMusic();
  // Destroys the packed stage music `music` when it is still the one playMusic made last (the
  // music of a finished match); any other sound is left alone.
  static void releasePackedMusic(PmSound* music);
  // Drops what the asset library keeps of this stage's own files (its folder's sounds and
  // images): a finished match does not leave its stage's data behind. The next match on the
  // stage reads them again.
  void releaseCachedAssets() const;
  // The packed music, not yet playing.
  pm::Ref<PmSound> loadPackedMusic();
  std::string getIconPath() const { return folder + "icon.png"; }

  // The packed file's blocks: the stage text and the audio bytes. Raises pm::Error when a length
  // is negative or runs past the end of the file.
  struct PackedBlocks {
    std::string text;
    std::vector<uint8_t> audio;
  };
  static PackedBlocks readPacked(const std::vector<uint8_t>& bytes);
  // Packs a stage text and audio bytes in the level.vpx layout.
  static std::vector<uint8_t> writePacked(const std::string& text, const std::vector<uint8_t>& audio);

 private:
  static pm::Ref<PmSound> _packedMusic;
};
