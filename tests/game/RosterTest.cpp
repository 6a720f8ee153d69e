// The roster reader: attributes with their defaults and lenient numbers, typed arguments, sounds,
// animations, the load errors in the loader's order, the checks made at load, and the subsets.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "TestDirs.h"
#include "core/Error.h"
#include "game/CharacterDataMap.h"
#include "platform/assets/Assets.h"
#include "platform/fs/FileSystem.h"

namespace {

// Default children for character(), so a test about attributes gets past the load's demand for
// animations with frames. The dance needs a speed above 0 to load, and DefaultsAndWrittenValues
// expects its frames 0 to 3 and speed 10, so a change here must be matched there.
const std::string kAnims =
    R"(<animation id="stand" speed="1"><frame id="0"/></animation>)"
    R"(<animation id="dance" speed="10"><frame id="0"/><frame id="1"/><frame id="2"/><frame id="3"/></animation>)";

// Both strings are pasted in unescaped, so they must already be valid XML. Passing "" as children
// is not the same as leaving it out: it builds a character with no animations.
std::string character(const std::string& attrs, const std::string& children = kAnims) {
  return "<character " + attrs + ">" + children + "</character>";
}

std::string roster(const std::string& characters) { return "<characters>" + characters + "</characters>"; }

// Turns the outcome of a load into a string, so success and failure can be compared the same way.
// Only pm::Error is caught; an exception of another type escapes and fails the calling test.
std::string rosterLoadError(const std::string& xml) {
  try {
    CharacterDataMap::fromXml(xml);
  } catch (const pm::Error& e) {
    return e.what();
  }
  return "(loaded)";
}

}  // namespace

TEST(Roster, LenientNumbers) {
  struct Case {
    const char* text;
    int32_t i;
  } ints[] = {{"0xefefef", 0xefefef}, {"0XFF", 255}, {"-1", -1},   {"1.5", 1}, {"abc", 0},
              {"  -42x", -42},        {"+7", 7},       {"", 0},    {"0x", 0},  {"4294967297", 1}};
  // readInt skips leading spaces, takes the longest number at the start and ignores the rest:
  // "1.5" stops at the point and gives 1, "  -42x" gives -42. Without a single digit, as in "abc"
  // or "0x", the result is 0. Too large a value keeps its low 32 bits: 4294967297 is 2^32 + 1, so
  // 1 remains.
  for (const auto& c : ints) EXPECT_EQ(CharacterDataMap::readInt(c.text), c.i) << c.text;
  EXPECT_EQ(CharacterDataMap::readFloat(".5"), 0.5);
  // The exponent counts and the tail is dropped: -1.25 times 10^2 is -125. In the next case the
  // "e" has no digits after it, so it belongs to the tail and 3 is left.
  EXPECT_EQ(CharacterDataMap::readFloat("-1.25e2xyz"), -125.0);
  EXPECT_EQ(CharacterDataMap::readFloat("3e"), 3.0);
  EXPECT_EQ(CharacterDataMap::readFloat(" 0"), 0.0);
  // Unlike readInt, text without a number gives NaN here, not 0, and the word "inf" is no number
  // either. NaN is unequal to itself, so only isnan can test for it.
  EXPECT_TRUE(std::isnan(CharacterDataMap::readFloat("abc")));
  EXPECT_TRUE(std::isnan(CharacterDataMap::readFloat("inf")));
  EXPECT_TRUE(std::isnan(CharacterDataMap::readFloat("-.")));
}

TEST(Roster, DefaultsAndWrittenValues) {
  // A writes only the three required attributes, so nearly all its values below are defaults. B
  // writes its own, some of them unreadable, to show that a default stands in for a missing
  // attribute, not for a bad one.
  auto r = CharacterDataMap::fromXml(roster(
      character(R"(name="A" icon="3" spriteSheetName="a.png")") +
      character(R"(name="B" icon="1" spriteSheetName="b.png" particleColor="-1" preAttackDuration="0"
                   range="1.5" cooldown="x" bounciness="zz" jumpSound="king_jump" walkSpeed="0x10"
                   family="Hat" attackFunction="glurb_dash" jumpFunction="glurb")")));
  ASSERT_EQ(r->array.size(), 2u);
  const CharacterData& a = *r->array[0];
  EXPECT_EQ(a.index, 0);
  EXPECT_EQ(a.icon, 3);
  EXPECT_EQ(a.particleColor, 0xDDDDDD);
  EXPECT_EQ(a.family, "???");
  EXPECT_EQ(a.spriteWidth, 14);
  EXPECT_EQ(a.width, 10);
  EXPECT_EQ(a.offsetX, 2);
  EXPECT_EQ(a.ghostPng, "ghost_neutral.png");
  EXPECT_EQ(a.gravity, 300);
  EXPECT_EQ(a.walkSpeed, 70);
  EXPECT_EQ(a.airControlMultiplier, 0.5);
  // An exact comparison: it holds only while the default is stored as the double nearest 0.3. A
  // float field would fail it.
  EXPECT_EQ(a.preDuration, 0.3);
  EXPECT_EQ(a.cooldownDuration, 1.0);
  EXPECT_EQ(a.attackFunction, "glurb_punch");
  // The default names no known jump script, which is why A loads without any jumpArg.
  EXPECT_EQ(a.jumpFunction, "glurb");
  // Sound attributes hold bare names. The loader adds the folder and the extension, to its
  // defaults as well as to written names such as B's king_jump.
  EXPECT_EQ(a.jumpSound, "assets/Sound/wav/normal_jump.wav");
  EXPECT_EQ(a.skidSound, "assets/Sound/wav/normal_scooch.wav");
  EXPECT_EQ(a.attackArgs, nullptr);  // no atkArg: no map at all
  EXPECT_EQ(a.jumpArgs, nullptr);
  EXPECT_TRUE(a.attackSounds.empty());
  // A missing utility animation becomes the single frame 0 at speed 0, while a missing walk
  // animation stays an empty optional. Code that reads walkAnim has to check it first.
  EXPECT_EQ(a.utilityAnim, (std::vector<int32_t>{0}));
  EXPECT_EQ(a.utilityAnimSpeed, 0);
  EXPECT_FALSE(a.walkAnim.has_value());
  EXPECT_EQ(a.danceAnim, (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(a.danceAnimSpeed, 10);

  const CharacterData& b = *r->array[1];
  EXPECT_EQ(b.index, 1);
  EXPECT_EQ(b.particleColor, -1);
  // A written 0 is kept and not mistaken for a missing attribute, which would give 0.3.
  EXPECT_EQ(b.preDuration, 0.0);
  // range goes through the integer reading, so "1.5" is cut to 1. The next two show the two
  // results for unreadable text: 0 for the integer cooldown, NaN for the floating-point
  // bounciness.
  EXPECT_EQ(b.range, 1);
  EXPECT_EQ(b.cooldown, 0);
  EXPECT_TRUE(std::isnan(b.bounciness));
  EXPECT_EQ(b.jumpSound, "assets/Sound/wav/king_jump.wav");
  EXPECT_EQ(b.walkSpeed, 16);
  EXPECT_EQ(b.attackFunction, "glurb_dash");
}

TEST(Roster, ArgumentsSoundsAndAnimations) {
  // The "jump" script needs jumpPower, extraJumps and boostTime, each of its own type, so all
  // three jumpArg elements must stay for this roster to load.
  auto r = CharacterDataMap::fromXml(roster(character(
      R"(name="T" icon="0" spriteSheetName="t.png" jumpFunction="jump")",
      R"(<sound key="attack" name="punch"/><sound key="attack" name="kick_pew"/><sound key="ground" name="x"/>
         <atkArg key="attack" value="glurb_punch" type="string"/><atkArg key="n" value="q7" type="int"/>
         <atkArg key="f" value="-.4" type="float"/><atkArg key="n2" value="0x10" type="int"/>
         <jumpArg key="jumpPower" value="-100" type="float"/><jumpArg key="extraJumps" value="0" type="int"/>
         <jumpArg key="boostTime" value="0.3" type="float"/>
         <animation id="walk" speed="12"><frame id="4"/><frame id="5"/></animation>
         <animation id="walk" speed="6"><frame id="7"/></animation>
         <animation id="dance" speed="10"><frame id="0"/><frame id="1"/></animation>
         <animation id="utility" speed="3"><frame id="23"/></animation>)")));
  const CharacterData& t = *r->array[0];
  EXPECT_EQ(t.attackSounds.at("attack"), "assets/Sound/wav/kick_pew.wav");  // repeated key: the last
  EXPECT_EQ(t.attackSounds.at("ground"), "assets/Sound/wav/x.wav");
  // Stops the test here if the map is null, since the lines below dereference it.
  ASSERT_NE(t.attackArgs, nullptr);
  EXPECT_EQ(t.attackArgs->at("attack")->argType, "string");
  EXPECT_EQ(*t.attackArgs->at("attack")->string, "glurb_punch");
  // "q7" does not start with a number, so the lenient reading stores 0 and the load still
  // succeeds.
  EXPECT_EQ(t.attackArgs->at("n")->int_, 0);
  EXPECT_EQ(t.attackArgs->at("n")->argType, "int");
  EXPECT_EQ(t.attackArgs->at("n2")->int_, 16);
  EXPECT_DOUBLE_EQ(t.attackArgs->at("f")->float_, -0.4);
  EXPECT_EQ(t.jumpArgs->at("extraJumps")->int_, 0);
  // The later animation replaces the earlier one whole: frames 4 and 5 are gone, not joined with
  // 7, and the speed is 6 instead of 12.
  EXPECT_EQ(t.walkAnim, (std::vector<int32_t>{7}));  // the later animation of one id wins
  EXPECT_EQ(t.walkAnimSpeed, 6);
  EXPECT_EQ(t.utilityAnim, (std::vector<int32_t>{23}));
  EXPECT_EQ(t.utilityAnimSpeed, 3);
}

TEST(Roster, LoadErrorsInTheLoadersOrder) {
  // All the required attributes except the name, which each case adds itself, so that the load
  // gets as far as the fault in the children.
  const std::string ok = R"(icon="0" spriteSheetName="s.png")";
  struct Case {
    std::string xml;
    std::string message;
  } cases[] = {
      {"<other/>", "no characters xml node"},
      {roster(character(R"(icon="0")")), "no name in character XML!"},
      {roster(character(R"(name="N" spriteSheetName="s")")), "character N has no icon!"},
      {roster(character(R"(name="N" icon="1")")), "character N is missing a spritesheet name."},
      {roster(character(R"(name="N" )" + ok, "")), "no animations in character N"},
      {roster(character(R"(name="N" )" + ok, R"(<animation id="bogus" speed="1"/>)")),
       "no animation frames in N"},
      {roster(
           character(R"(name="N" )" + ok, R"(<animation id="Stand" speed="1"><frame id="0"/></animation>)")),
       "misnamed character animation in N"},
      {roster(character(R"(name="N" )" + ok, R"(<atkArg value="1" type="int"/>)" + kAnims)),
       "null arg key in character: N"},
      {roster(character(R"(name="N" )" + ok, R"(<atkArg key="k" type="int"/>)" + kAnims)),
       "null arg value in character: N, with key: k"},
      {roster(character(R"(name="N" )" + ok, R"(<jumpArg key="k" value="1"/>)" + kAnims)),
       "null arg type in character: N, with key: k"},
      {roster(character(R"(name="N" )" + ok, R"(<atkArg key="k" value="1" type="Int"/>)" + kAnims)),
       "unsupported attack arg type in character: N, with key: k"},
      {roster(character(R"(name="N" )" + ok,
                        R"(<atkArg key="amount" value="1000000000" type="int"/>)" + kAnims)),
       "attack arg in character: N, with key: amount is 1000000000, more than 1000"},
      {roster(character(R"(name="N" )" + ok, R"(<sound key="k"/>)" + kAnims)),
       "sound is missing attribute name"},
      {roster(character(R"(name="N" )" + ok, R"(<animation id="stand"><frame id="0"/></animation>)")),
       "animation is missing attribute speed"},
      {roster(character(R"(name="N" )" + ok, R"(<animation id="stand" speed="1"><frame/></animation>)")),
       "frame is missing attribute id"},
  };
  // Some cases hold more than one fault, and the message shows which check comes first. The one
  // with only an icon lacks a name and a sprite sheet, and the name is reported. The "bogus"
  // animation has a wrong id and no frames, and the frames are reported. "Stand" and "Int" fail
  // because ids and types are case-sensitive.
  for (const auto& c : cases) EXPECT_EQ(rosterLoadError(c.xml), c.message) << c.xml;
  EXPECT_NE(rosterLoadError("<characters><character"), "(loaded)");  // not well-formed XML
}

TEST(Roster, ChecksAtLoadWhatAMatchWouldTripOver) {
  // The trailing space lets a test append another attribute directly.
  const std::string base = R"(name="N" icon="0" spriteSheetName="s.png" )";
  // A dance at speed 0 would last for ever.
  EXPECT_EQ(rosterLoadError(roster(character(base, R"(<animation id="dance" speed="0"><frame id="0"/></animation>)"))),
            "dance animation of character N needs a speed above 0");
  // Every argument a known jump script reads must be there, of its kind.
  EXPECT_EQ(rosterLoadError(roster(character(base + R"(jumpFunction="bounce")",
                                       R"(<jumpArg key="jumpPower" value="-100" type="float"/>
                                          <jumpArg key="bouncePower" value="250" type="float"/>)" +
                                           kAnims))),
            "missing jump arg in character: N, with key: bounceMinTime (the bounce jump reads it)");
  // All three keys are present, but extraJumps is written as a float. Its value 0 would fit an
  // int; it is the declared type that is refused.
  EXPECT_EQ(rosterLoadError(roster(character(base + R"(jumpFunction="jump")",
                                       R"(<jumpArg key="jumpPower" value="-100" type="float"/>
                                          <jumpArg key="extraJumps" value="0" type="float"/>
                                          <jumpArg key="boostTime" value="0.3" type="float"/>)" +
                                           kAnims))),
            "jump arg of the wrong type in character: N, with key: extraJumps (needs int)");
  // With no jumpArg element at all the load still reports one key, jumpPower, instead of failing
  // on an absent map.
  EXPECT_EQ(rosterLoadError(roster(character(base + R"(jumpFunction="flutter")"))),
            "missing jump arg in character: N, with key: jumpPower (the flutter jump reads it)");
  // A name outside the jump scripts is no jump at all, not an error.
  EXPECT_EQ(rosterLoadError(roster(character(base + R"(jumpFunction="glurb")"))), "(loaded)");
}

TEST(Roster, SubsetsNamesAndCount) {
  std::string chars;
  const char* families[] = {"basic", "king size", "hat", "winged", "Hat", "basic"};
  // The sixth character reuses the name C0, while its icon and family still follow its own
  // position.
  for (int i = 0; i < 6; ++i)
    chars += character("name=\"" + std::string(i == 5 ? "C0" : "C" + std::to_string(i)) + "\" icon=\"" +
                       std::to_string(i) + "\" spriteSheetName=\"s\" family=\"" + families[i] + "\"");
  // Inside the root, foreign elements and loose text are skipped, so the count stays 6. A foreign
  // root element, by contrast, is an error.
  auto r = CharacterDataMap::fromXml(roster(chars + "<other/>text"));
  EXPECT_EQ(r->array.size(), 6u);
  EXPECT_EQ(r->map.at("C0")->index, 5);  // two entries with one name: the map keeps the later
  EXPECT_EQ(r->array[0]->name, "C0");
  auto of = [&](GlurbSubsetKind k) { return *r->subset(GlurbSubset(k)); };
  EXPECT_EQ(of(GlurbSubsetKind::All), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  // Subsets hold positions in the array, not names, so both characters called C0 appear.
  EXPECT_EQ(of(GlurbSubsetKind::Small), (std::vector<int32_t>{0, 5}));
  EXPECT_EQ(of(GlurbSubsetKind::Big), (std::vector<int32_t>{1}));
  EXPECT_EQ(of(GlurbSubsetKind::Hat), (std::vector<int32_t>{2}));  // "Hat" belongs to no family subset
  EXPECT_EQ(of(GlurbSubsetKind::Wing), (std::vector<int32_t>{3}));
  // A custom list comes back as given. Neither 9 and 99, beyond the last index 5, nor -1 is
  // filtered out, so whoever uses the indices must check their range.
  EXPECT_EQ(*r->subset(GlurbSubset::Custom("mine", {9, 99, -1})), (std::vector<int32_t>{9, 99, -1}));
  EXPECT_NE(r->subset(GlurbSubset()), r->subset(GlurbSubset()));  // a new list each call

  // An empty root is a valid roster without characters, and its subsets are empty lists, not null.
  auto empty = CharacterDataMap::fromXml("<characters/>");
  EXPECT_TRUE(empty->array.empty());
  EXPECT_TRUE(empty->subset(GlurbSubset(GlurbSubsetKind::Wing))->empty());
}

TEST(Roster, SharedInstanceLoadsOnFirstUseAndAFailureLeavesNone) {
  // The shared roster and the asset root outlive a single test. Clearing the instance first makes
  // the next get_Count load from the root set below.
  CharacterDataMap::setInstance(nullptr);
  platform::Assets::setRoot("/nonexistent-root");
  try {
    CharacterDataMap::get_Count();
    ADD_FAILURE() << "a roster without its file";
  } catch (const pm::Error& e) {
    EXPECT_STREQ(
        e.what(),
        "The roster file is missing or cannot be read: /nonexistent-root/assets/characters/characters.xml");
  }
  // A damaged file names itself and its fault.
  const std::string dir = std::string(GLURB_BINARY_DIR) + "/roster_test_root_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir + "/assets/characters");
  platform::FileSystem::writeAllText(dir + "/assets/characters/characters.xml", "<characters><character");
  platform::Assets::setRoot(dir);
  try {
    // The first failure must not be remembered: this call loads again, from the new root, and so
    // reports a damaged file instead of a missing one.
    CharacterDataMap::get_Count();
    ADD_FAILURE() << "a roster from a damaged file";
  } catch (const pm::Error& e) {
    // rfind with start position 0 can match only at the beginning, so this tests for a prefix. The
    // parser's own wording after the colon is left open.
    EXPECT_EQ(std::string(e.what()).rfind(
                  "The roster file " + dir + "/assets/characters/characters.xml is damaged: ", 0),
              0u)
        << e.what();
  }
  std::filesystem::remove_all(dir);
  // With no file to be found under this root, the count of 1 below can only come from the fixture;
  // an attempt to load would throw.
  platform::Assets::setRoot("/nonexistent-root");
  auto fixture = CharacterDataMap::fromXml(roster(character(R"(name="A" icon="0" spriteSheetName="s")")));
  CharacterDataMap::setInstance(fixture);
  EXPECT_EQ(CharacterDataMap::get_Count(), 1);
  EXPECT_EQ(CharacterDataMap::get_Instance(), fixture.get());
  // Drops the fixture and the false root, so that tests running later in the same process do not
  // inherit them.
  CharacterDataMap::setInstance(nullptr);
  platform::Assets::setRoot("");
}
