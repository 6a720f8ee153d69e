#pragma once
// GlurbLevel: the stage of one match, built from the `level` element of a stage file. It is the
// root stage group (its own parent, at (0, 0)): every object of the file hangs below it in a tree
// of groups that updates and draws them. Beside the tree it keeps the collision groups (boxes,
// platforms, triggers, hazards) the match tests against, the foreground groups the match draws
// after the glurbs, the named objects that actions address, the prefab templates and the spawn
// areas.
//
// Building follows the document order; within a parent a later object draws over an earlier one.
// File names are asset ids: the stage folder ("assets/levels/<name>/") followed by the name as
// written. A required attribute that is missing raises pm::Error (the stage list checks every
// stage at start-up, so a match never meets one).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/glurbLevel/InstanceRecord.h"
#include "game/glurbLevel/LevelObject.h"
#include "game/glurbLevel/LevelObjectGroup.h"
#include "game/glurbLevel/StageBudget.h"
#include "game/glurbLevel/StageLimits.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/util/PmSignal.h"
#include "platform/assets/Assets.h"
#include "platform/sound/Sound.h"
#include "platform/xml/XmlNode.h"

class PmPoint;

class GlurbLevel : public LevelObjectGroup {
  PM_CLASS(GlurbLevel)
 public:
  static constexpr int32_t DEFAULT_FRAMERATE = 8;
  // The error of a stage whose own instant event destroys it while it is read.
  static constexpr const char* DESTROYED_WHILE_READ = "the stage destroys itself while it is read";
  // True while stages are only being checked (start-up): sounds and achievements stay silent and
  // delays go to a scratch timer manager.
  static bool offline;
  // True while a match checks its stage before building it (check with forMatch): faults a match
  // leaves out (a file over its bound, a cut over a picture's frames) are passed over silently,
  // for the match's own build to leave out and trace.
  static bool checkingForMatch;

  pm::Ref<PmTypedGroup> boxes;
  pm::Ref<PmTypedGroup> platforms;
  pm::Ref<PmTypedGroup> triggers;
  pm::Ref<PmTypedGroup> hazards;
  std::map<std::string, pm::Ref<PmSprite>> named;
  std::vector<pm::Ref<LevelObject>> spawnPoints;
  double spawnTotalWeight = 0;
  pm::Ref<PmTypedGroup> foreground;
  std::map<std::string, pm::Ref<platform::XmlNode>> prefabs;
  std::string folder;

  // Builds the whole stage from `level` (which the stage keeps: prefab spawns write into its
  // templates).
  void construct(const std::string& folder = "", const pm::Ref<platform::XmlNode>& level = nullptr);
  // Drops the stage with the match: everything it holds goes.
  void destroy() override;
  // The stage destroyed by one of its own events while the match runs: as any stage group, its
  // members are destroyed with it (they stop existing, and stay members of the collision groups)
  // and it stops existing, while what the match still reads of it stays until the stage is dropped:
  // the collision groups, the foreground groups, the spawn areas, the names, the templates, and the
  // frame's start (the delays its events started still run; the template instances destroyed with
  // it still leave what they made at the next frame).
  void destroyByEvent() override;
  // A frame of the running stage: the template instances destroyed since the last frame leave
  // their groups. Its events' work (StageRunBudget) starts afresh at the beginning of each engine
  // step, before the step's timers run (the engine's pre-update signal; here when the stage has
  // none): the delays that complete in a step and the stage's update share one frame's work.
  void update(double elapsed) override;
  // Draws the stage's tree; a new frame of the render queue begins first (LevelObject).
  void draw() override;

  // A new point (the caller's) at `fraction` of the summed spawn width; the screen centre
  // (160, 90) when the stage has no spawn area.
  PmPoint* getSpacedSpawn(double fraction);
  // A new point at a uniformly random place along the spawn areas (the centre without areas).
  PmPoint* getRandomSpawn();

  pm::Ref<PmSprite> spawnPrefab(const std::string& prefabId, LevelObjectGroup* group, std::optional<double> x,
                                std::optional<double> y, const std::optional<std::string>& nameId) override;
  // Builds one child element of `level` or of a group below `parent`; null when it makes none.
  pm::Ref<PmSprite> parseNode(const platform::XmlNode& element, LevelObjectGroup* parent);

  // Builds the stage offline, then every prefab template once into it, so that every fault a
  // match could meet shows now; raises pm::Error with the fault. A stage over a bound of
  // StageLimits is such a fault: a picture file too large, a picture cut into too many frames,
  // pictures with too many frames or pixels together (counted as each picture is met, before it
  // is decoded or cut), more frame-list entries, objects or drawn pixels than a stage may build
  // (StageBudget). Returns what the stage and its templates built. `forMatch`: the check a match
  // runs before it builds the stage (see checkingForMatch); the other faults raise as ever.
  static StageBudget check(const std::string& folder, const platform::XmlNode& level, bool forMatch = false);

  // Spends from the stage's budget while the stage is being built (its construction; at the check
  // also its templates, once each); raises pm::Error past a bound. While a match runs, each
  // template instance spawned spends its share (judged whole once made: one that would bring the
  // stage over a bound is destroyed again and the spawn does nothing, traced once) and gives it
  // back once it is destroyed and none of its objects keeps its events (LevelObjectParts::share).
  void spend(StageBudget::Kind kind, int64_t amount, const std::string& what);
  // The check's way with choices of which a match builds only one (a picker's): `takeBack` gives
  // back what the stage built since `earlier` (a copy of budget() taken before a choice ran) and
  // returns it, so that the next choice is counted from the same point; `charge` then spends the
  // most any one choice built (StageBudget::most) for `what`.
  StageBudget takeBack(const StageBudget& earlier);
  void charge(const StageBudget& share, const std::string& what);
  // Spends the bytes of text the element's attributes hold (what its object copies).
  void spendText(const platform::XmlNode& e);
  // Spends the pixels `sprite` draws each frame, when it shows a graphic: its frame's, at most
  // the match's view (StageLimits::kViewWidth x kViewHeight).
  void spendDrawn(PmSprite* sprite);
  const StageBudget& budget() const { return _budget; }

  // Shows the stage picture `file` on `sprite`, whole or, when animated, cut into frames of
  // frameWidth x frameHeight as PmSprite::loadGraphic cuts (0 for a side's default), within
  // StageLimits: the file's size is looked at before it is read, and the frames a cut would make
  // before any is made, against the bound of one picture and, when the picture's graphic does not
  // hold that cut yet, of the stage's frames together. Over a bound: see overLimit.
  void loadPicture(PmSprite* sprite, const std::string& file, bool animated = false, int32_t frameWidth = 0,
                   int32_t frameHeight = 0);
  // The sound file `file` of the stage folder as an asset id, or nullopt when its file is over
  // StageLimits' bound for sounds (see overLimit). The sound is judged from its headers, at the
  // check as in a match, once for each file however many ids name it (an id is resolved to its
  // file once a stage): within StageLimits' bounds for what one sound and the stage's sounds
  // together decode into, the decoder tables their setups take together and the bytes of their
  // files read together, in the order the stage text names them; a sound over one is a fault (see
  // overLimit). In a match the sound is then decoded, once a file, and kept in the asset library's
  // cache for the match under each of its ids, where playing it by its id finds it; a sound that
  // is missing, damaged or over a bound is remembered as failed there (traced once, as a line of
  // the stage's) and plays nothing. What a decode really makes is held to what is left of the
  // stage's total and to what the file's pages announced, and counted against the total.
  std::optional<std::string> soundFile(const std::string& file);
  // What soundFile made of `id` in this match: its decoded sound, or null when it was left out
  // (missing, damaged or over a bound); nullopt when it was not read (at the check, without a
  // sound front end, or not a sound file).
  std::optional<pm::Ref<platform::Sound>> stageSound(const std::string& id) const;
  // A fault against StageLimits: raised as pm::Error while checking (the stage is not listed); in
  // a match traced once (a file changed since start-up), and the caller leaves the file out.
  void overLimit(const std::string& fault);

 private:
  pm::Ref<platform::XmlNode> _level;
  // Keeps the events of the stage's own objects, the stage's too, once destroyed, until the stage
  // is dropped (LevelObjectParts::StageHold).
  std::shared_ptr<LevelObjectParts::StageHold> _hold;
  // The frames of the cuts loadPicture made, together.
  int64_t _framesCut = 0;
  // The faults a match has traced.
  std::set<std::string> _tracedFaults;
  // The sounds soundFile has judged, by id and by the file an id resolves to, told by its identity
  // on disk (one file under many ids, a hard link too, is one sound): the decoded sound in a match,
  // null when left out or at the check. What the stage's sounds take together: the bytes of their
  // samples (as judged from their headers, or as decoded when a decode comes to more), of their
  // decoder tables and of their files.
  std::map<std::string, pm::Ref<platform::Sound>> _soundsById;
  std::map<platform::Assets::FileIdentity, pm::Ref<platform::Sound>> _soundFiles;
  uint64_t _soundBytes = 0;
  uint64_t _soundSetupBytes = 0;
  uint64_t _soundFileBytes = 0;
  // The stage's totals for sounds that have left a sound out with a line (one bit each), and the
  // sounds left out for decoding to more than their pages announce (one bit).
  uint8_t _soundTotalsSaid = 0;

  void readSound(const std::string& id);
  // Judges (and in a match decodes) the sound `id`, the first id met of its file; null when left
  // out (and always at the check).
  pm::Ref<platform::Sound> judgeSound(const std::string& id);

  StageBudget _budget;
  bool _counting = false;
  // Set once a match's stage is built: template spawns from then on are instances made while it
  // runs (see spend).
  bool _running = false;
  // Counting a template instance made while the match runs: judged whole once made. What it
  // spends itself (its share, given back when it goes) is counted in `_instanceSpending` too.
  bool _countingInstance = false;
  StageBudget* _instanceSpending = nullptr;
  // What each template's last instance took, to turn away a spawn that would not fit before it is
  // built.
  std::map<std::string, StageBudget> _instanceShares;
  // The frame's work each template's last instance took while it was read (its instant events):
  // a spawn is left out unless that fits in the frame besides its objects.
  std::map<std::string, int64_t> _instanceReadWork;
  // The instances made while running: each has a record (InstanceRecord) of what it made outside
  // its own members, released at the first frame after it is destroyed (it leaves its group and
  // the collision groups then, with all the rest); its share of the budget comes back once it is
  // destroyed and none of its objects keeps its events. Dropped with the stage (an instance
  // destroyed later finds nothing to give back to).
  struct RunLedger {
    GlurbLevel* stage = nullptr;
    std::map<const PmSprite*, std::shared_ptr<InstanceRecord>> live;
    std::vector<std::shared_ptr<InstanceRecord>> gone;
  };
  std::shared_ptr<RunLedger> _ledger;
  // The engine's pre-update signal while the stage runs, and what it calls there.
  pm::Ref<PmSignal0> _stepSignal;
  pm::Callback<void()> _beginFrame;
  // Builds the template `prefabId` into `parent`: as an instance of its own while the match runs
  // (`ofItsOwn`: an event's spawn), or as part of what is being built (a `prefab` element, any
  // spawn of the stage's build and check). An unknown id is traced; a destroyed parent takes
  // nothing.
  pm::Ref<PmSprite> makePrefab(const std::string& prefabId, LevelObjectGroup* parent, std::optional<double> x,
                               std::optional<double> y, const std::optional<std::string>& nameId,
                               bool ofItsOwn);
  pm::Ref<PmSprite> spawnWhileRunning(const std::string& prefabId, LevelObjectGroup* parent,
                                      std::optional<double> x, std::optional<double> y,
                                      const std::optional<std::string>& nameId);
  pm::Ref<PmSprite> buildPrefab(const std::string& prefabId, LevelObjectGroup* parent, std::optional<double> x,
                                std::optional<double> y, const std::optional<std::string>& nameId);
  // Releases the records of the instances destroyed since the last frame.
  void sweepGone();
  // While something is made for an instance (a record is current): `object`, held outside the
  // instance (by its group when that is not the instance's, a collision group, the foreground, the
  // spawn areas, the names), is destroyed when the instance goes and `leave` takes it out there.
  void leaveWhenGone(const pm::Ref<PmSprite>& object, std::function<void()> leave);
  // The fault of each stage file looked at (StageLimits::fileFault) by kind and asset id, once a
  // stage: a stage showing one picture on thousands of sprites asks the file system once.
  std::map<std::string, std::optional<std::string>> _fileFaults;
  const std::optional<std::string>& fileFault(const std::string& id, StageLimits::FileKind kind);

  pm::Ref<PmSprite> parseBox(const platform::XmlNode& e, LevelObjectGroup* parent);
  pm::Ref<PmSprite> parsePlatform(const platform::XmlNode& e, LevelObjectGroup* parent);
  pm::Ref<PmSprite> parseSpawn(const platform::XmlNode& e, LevelObjectGroup* parent);
  pm::Ref<PmSprite> parseSprite(const platform::XmlNode& e, LevelObjectGroup* parent);
  pm::Ref<PmSprite> parseTrigger(const platform::XmlNode& e, LevelObjectGroup* parent);
  pm::Ref<PmSprite> parseRepeater(const platform::XmlNode& e, LevelObjectGroup* parent);
  pm::Ref<PmSprite> parseHazard(const platform::XmlNode& e, LevelObjectGroup* parent);
  pm::Ref<PmSprite> parseGroup(const platform::XmlNode& e, LevelObjectGroup* parent);
  pm::Ref<PmSprite> parseAmbient(const platform::XmlNode& e, LevelObjectGroup* parent);
  pm::Ref<PmSprite> parseSlotMachine(const platform::XmlNode& e, LevelObjectGroup* parent);
  void storePrefabs(const platform::XmlNode& e);

  void commonAttrs(const platform::XmlNode& e, ILevelObject* object);
  void checkGraphic(PmSprite* sprite);
  // What of an element is still read once an instant event destroyed its object: its `event`
  // elements (a delay its events started may fire them, and the object keeps them while such a
  // delay waits). Nothing else can be built on a destroyed object.
  static bool readOnceDestroyed(const platform::XmlNode& e);
  void parseSubNodes(const platform::XmlNode& e, ILevelObject* object);
  void parseSubNode(const platform::XmlNode& e, ILevelObject* object);
  void parseGraphic(const platform::XmlNode& e, ILevelObject* object);
  void parseMotion(const platform::XmlNode& e, ILevelObject* object);
  void parseEffect(const platform::XmlNode& e, ILevelObject* object);
  void parseEvent(const platform::XmlNode& e, ILevelObject* object);

  // Boxes, platforms, spawns, triggers and hazards: common attributes, sub-elements, the size
  // of the element (read by `size`), a blank graphic when none was loaded.
  void buildArea(const platform::XmlNode& e, LevelObject* object,
                 const std::function<std::pair<double, double>()>& size);
  // Makes the object built a member of its group (and of a collision group).
  pm::Ref<PmSprite> join(LevelObjectGroup* parent, const pm::Ref<PmSprite>& object,
                         PmTypedGroup* collisionGroup);
  PmPoint* spawnAt(double r, bool fromEnd);
};
