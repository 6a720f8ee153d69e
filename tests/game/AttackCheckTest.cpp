// The load-time checks of the roster against the attack scripts and the attack file: unknown
// scripts, missing or wrong-typed arguments and definitions that do not exist are refused with the
// entry and key named.
#include <gtest/gtest.h>

#include "core/Error.h"
#include "game/AttackDataMap.h"
#include "game/AttackFunctions.h"
#include "game/CharacterDataMap.h"
#include "game/GlurbHarness.h"

namespace {

// A roster of one entry with the script and the argument elements.
pm::Ref<CharacterDataMap> roster(const std::string& script, const std::string& atkArgs) {
  // The script name and argument elements are spliced in as raw XML, so a row can leave out,
  // repeat or mistype an argument freely. The animations come from the harness, which leaves the
  // attack part as the only thing that varies between rows.
  return CharacterDataMap::fromXml(R"(<characters><character name="Test" icon="0" spriteSheetName="assets/characters/GlurbNeutralSheet.png"
      width="10" height="7" attackFunction=")" + script + R"(" jumpFunction="none">)" + atkArgs +
                                   glurbharness::animations() + "</character></characters>");
}

// Gives the text of the refusal, or an empty string when the roster is accepted, so accepted and
// refused rows share one comparison. The temporary roster lives until the check has returned, and
// the text is copied out before the exception goes away.
std::string checkError(const std::string& script, const std::string& atkArgs, const AttackDataMap& attacks) {
  try {
    AttackFunctions::checkRoster(*roster(script, atkArgs), attacks);
  } catch (const pm::Error& e) {
    return e.what();
  }
  return "";
}

TEST(AttackCheckTest, TheRosterMustNameKnownScriptsWithEveryArgumentAndDefinition) {
  auto attacks = AttackDataMap::fromXml(R"(<attacks><attack name="hit" spriteSheet="s.png"/>
      <attack name="glurbbit" spriteSheet="s.png"/></attacks>)");
  // This table lacks glurbbit, which glurb_spike needs although no argument of the roster names
  // it.
  auto noBit = AttackDataMap::fromXml(R"(<attacks><attack name="hit" spriteSheet="s.png"/></attacks>)");
  const std::string hit = R"(<atkArg key="attack" value="hit" type="string"/>)";
  // Ends before yAddMode, so each dash row adds its own version of that key: absent, a float where
  // an int is needed, or correct.
  const std::string dash = hit + R"(<atkArg key="xBoost" value="250" type="float"/><atkArg key="yBoost" value="0" type="float"/>
      <atkArg key="xAddMode" value="0" type="int"/>)";
  // A row borrows its table by plain pointer; attacks and noBit own the tables and stay in scope
  // until the loop is done.
  struct Case {
    std::string script, args;
    const AttackDataMap* table;
    std::string error;
  } cases[] = {
      {"glurb_punch", hit, attacks.get(), ""},
      {"glurb_punchy", hit, attacks.get(), "attack function does not exist: glurb_punchy (character Test)"},
      {"glurb_punch", "", attacks.get(), "missing attack arg in character: Test, with key: attack (the glurb_punch attack reads it)"},
      {"glurb_punch", R"(<atkArg key="attack" value="3" type="int"/>)", attacks.get(),
       "attack arg of the wrong type in character: Test, with key: attack (needs string)"},
      {"glurb_punch", R"(<atkArg key="attack" value="miss" type="string"/>)", attacks.get(),
       "attack definition does not exist: miss (character Test)"},
      {"glurb_dash", dash, attacks.get(), "missing attack arg in character: Test, with key: yAddMode (the glurb_dash attack reads it)"},
      {"glurb_dash", dash + R"(<atkArg key="yAddMode" value="0" type="float"/>)", attacks.get(),
       "attack arg of the wrong type in character: Test, with key: yAddMode (needs int)"},
      {"glurb_dash", dash + R"(<atkArg key="yAddMode" value="0" type="int"/>)", attacks.get(), ""},
      {"glurb_spike", hit, attacks.get(), ""},
      {"glurb_spike", hit, noBit.get(), "attack definition does not exist: glurbbit (character Test)"},
      {"glurb_jarcollide",
       hit + R"(<atkArg key="jar" value="hit" type="string"/><atkArg key="attack1" value="hit" type="string"/>
          <atkArg key="attack2" value="gone" type="string"/><atkArg key="attack4" value="gone" type="string"/>)",
       attacks.get(), "attack definition does not exist: gone (character Test)"},
      {"glurb_jarcollide", hit + R"(<atkArg key="jar" value="hit" type="string"/><atkArg key="attack3" value="gone" type="string"/>)",
       attacks.get(), ""},  // attack3 without attack2 is never read
  };
  // The script and arguments are printed on a failure, as the rows have no names of their own.
  for (const Case& c : cases) EXPECT_EQ(checkError(c.script, c.args, *c.table), c.error) << c.script << c.args;
}

// Guards against a script that can be called but has no argument list, since the roster check
// could then not ask for its keys. A new built-in script has to be added here by hand to be
// covered.
TEST(AttackCheckTest, EveryBuiltInScriptHasItsArgumentList) {
  const char* scripts[] = {"glurb_punch",   "glurb_dash",       "glurb_directional", "glurb_rainbow",     "glurb_explosion",
                           "glurb_blockexpire", "glurb_puddle", "glurb_stone",       "king_stomp",        "glurb_tornado",
                           "glurb_loop",    "glurb_uppercut",   "glurb_beetle",      "glurb_tele",        "glurb_shroom",
                           "glurb_beam",    "glurb_spike",      "glurb_jarcollide",  "glurb_stockpile",   "glurb_bouncecharge",
                           "glurb_bunnyhop", "glurb_lightning"};
  for (const char* s : scripts) {
    EXPECT_TRUE(AttackFunctions::exists(s)) << s;
    EXPECT_FALSE(AttackFunctions::keysOf(s).empty()) << s;
  }
  // An unknown name gives an empty list rather than an error, which is why the loop above can take
  // a non-empty list as proof of an entry.
  EXPECT_TRUE(AttackFunctions::keysOf("glurb_bouncy").empty());
}

}  // namespace
