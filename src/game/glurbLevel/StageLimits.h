#pragma once
// StageLimits: the bounds of what a stage folder may hold, which keep a stage that players made
// or shared from costing the game more memory or time than the game's own stages do many times
// over: the size of each file read from the folder (by kind: the stage text, the packed file, a
// picture, a sound), the frames one picture may be cut into and the frames and pixels of a
// stage's pictures (and areas) together. Each file's size is looked at before it is read. A stage over a
// bound is a faulty stage (the start-up check leaves it out, with one line naming the file); a
// match that meets one (a file changed since start-up) leaves that file out. docs/STAGES.md lists
// the bounds for stage authors, beside what the shipped stages use.
#include <cstdint>
#include <optional>
#include <string>

class StageLimits {
 public:
  StageLimits() = delete;

  enum class FileKind { Text, Packed, Picture, Sound };

  // (The shipped stages: stage texts of at most 5.9 KB, picture files of at most 10.5 KB, sound
  // files of at most 0.94 MB, the packed stage 0.89 MB.)
  static constexpr uint64_t kMaxTextBytes = uint64_t(1) << 20;
  static constexpr uint64_t kMaxPictureBytes = uint64_t(4) << 20;
  static constexpr uint64_t kMaxSoundBytes = uint64_t(32) << 20;
  // What a stage's sounds decode into (16-bit samples at the mixer's rate), told from each file's
  // header before it is decoded: one sound, or the music when it is decoded whole, at most
  // kMaxDecodedSoundBytes (about 3 minutes of stereo); the sounds a match keeps decoded (`sound`
  // actions, the slot machines' sounds) together at most kMaxStageSoundBytes, so that with the music
  // (streamed, its file held; or decoded whole within one sound's bound) and the decoding of one more
  // sound a match stays within the program's 150 MB. (The shipped stages:
  // at most 0.11 MB a sound, 0.14 MB a stage; a music track, were it decoded whole, 8.9 MB.)
  static constexpr uint64_t kMaxDecodedSoundBytes = uint64_t(32) << 20;
  static constexpr uint64_t kMaxStageSoundBytes = uint64_t(32) << 20;
  // A stage's sound files (each file once, however many names it goes by) together: the decoder
  // tables their Vorbis setups take (built as each song of each file is decoded: the work of a
  // match's start) at most kMaxStageSoundSetupBytes, as many as one chain of songs may take; their
  // bytes (read at the check and in a match) at most kMaxStageSoundFileBytes, two files of the
  // largest a sound file may be. (The shipped stages: under 1 MB of tables, 0.14 MB of files.)
  static constexpr uint64_t kMaxStageSoundSetupBytes = uint64_t(256) << 20;
  static constexpr uint64_t kMaxStageSoundFileBytes = 2 * kMaxSoundBytes;
  // A packed stage holds a stage text and one sound, each within its own bound, and two lengths.
  static constexpr uint64_t kMaxPackedBytes = 8 + kMaxTextBytes + kMaxSoundBytes;

  // (The shipped stages: at most 12 frames a picture, 22 a stage.)
  static constexpr int64_t kMaxPictureFrames = 4096;
  static constexpr int64_t kMaxStageFrames = 16384;
  // The pixels of a stage's different pictures and of the clear graphics of its areas of different
  // sizes (boxes, platforms, spawns, triggers and hazards without a picture), together. (The
  // shipped stages: at most 293,306, the arena's.)
  static constexpr int64_t kMaxStagePixels = int64_t(8) << 20;

  // What a stage builds, counted as it is built (StageBudget): the entries of its frame lists, the
  // objects it makes and the pixels its objects draw each frame, together. The check counts the
  // stage and one of each of its templates. (The shipped stages: at most 92 entries, 136 objects
  // and 239,120 pixels drawn a frame (`theater`). The objects and drawn pixels a stage may have
  // keep what a match spends updating and drawing them each frame bounded: docs/STAGES.md.)
  static constexpr int64_t kMaxFrameEntries = 262144;
  static constexpr int64_t kMaxStageObjects = 4096;
  static constexpr int64_t kMaxDrawnPixels = int64_t(1) << 20;
  // The text a stage's objects copy from their elements (every attribute of every element built,
  // counted by its length, each template instance again), together. (The shipped stages: at most
  // about 10 KB.)
  static constexpr int64_t kMaxCopiedTextBytes = int64_t(4) << 20;

  // What a stage does while it runs (StageRunBudget). The work of its events in one frame: each
  // action run, each event fired, each repetition of a `multi` or `randommulti`, each delay
  // started and each object a template instance makes count one. (The shipped stages: at most
  // a few dozen.)
  static constexpr int64_t kMaxFrameWork = 1024;
  // The delays of a stage's events (`wait`, `multi`, `randomwait`, `cooldown`, ...) waiting at
  // once. (The shipped stages: at most a few dozen.)
  static constexpr int64_t kMaxPendingDelays = 4096;
  // How many times one motion may be listed by its object (each listing updates it once a step:
  // an `addmotion` fired again lists its motion again).
  static constexpr int kMaxMotionListings = 16;
  // The numbers a stage text gives, held to what the engine draws: an animation steps at most
  // kMaxFrameRate frames a second (twice the game's 60 frames a second; a faster one would only
  // skip frames the screen never shows); a render offset defers an object by at most
  // kMaxRenderOffset draws (as many as a stage may have objects). Larger values are clamped.
  static constexpr int32_t kMaxFrameRate = 120;
  static constexpr int32_t kMaxRenderOffset = 4096;
  // A sprite draws at most the match's view, the 320 x 180 screen and its margins: what it costs
  // to draw a frame larger than that is the view's pixels.
  static constexpr int32_t kViewWidth = 340;
  static constexpr int32_t kViewHeight = 200;
  // A stage sprite without a picture (none named, or the one named missing or left out) draws the
  // engine's stand-in (PmSprite::DEFAULT_IMAGE), a picture of this side: it counts as drawn pixels
  // like a picture of that size.
  static constexpr int32_t kStandInSide = 16;

  static uint64_t maxBytes(FileKind kind);
  // The fault of stage file `id` when its file is larger than its kind may be ("<id> has N bytes,
  // more than a stage's picture file may have (M)"); nullopt when it fits or there is no such file
  // (a missing file is the reader's matter). Only the file's size is looked at.
  static std::optional<std::string> fileFault(const std::string& id, FileKind kind);
  // Raises pm::Error with the fault of fileFault.
  static void requireFile(const std::string& id, FileKind kind);
  // The trace line of a fault a match meets (the file is left out): "Stage file left out: <fault>",
  // a line of the running stage (StageTrace: counted and bounded like its other lines).
  static void traceLeftOut(const std::string& fault);
};
