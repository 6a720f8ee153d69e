#pragma once
// LevelData: one stage record: the stage folder ("assets/levels/<name>/", every file name of the
// stage is put after it), the stage's name and flavour text per language, its music (file name and
// loop point in seconds) and the parsed `level` element that every match builds its stage from.
// Records come from level.xml or from the packed level.vpx (stage text and music in one file).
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
  pm::Ref<platform::XmlNode> contents;
  bool packed = false;

  void construct(const std::string& folder = "", bool packed = false);

  // A new stage built from a fresh copy of `contents` (prefab spawns of one match do not reach the
  // next).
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
