#pragma once
// The stage soak: for every kind of stage action, a stage text that runs it at the work bound
// (StageLimits::kMaxFrameWork, 1,024 things) every frame: a repeater of delay 0 whose one event
// holds the action more times than a frame may run, beside what the action needs (a template to
// spawn, a named object to fire, a slot machine to spin, a sun). The stage viewer's fixture stage
// (tests/game/glurbLevel/stages/meadow) has the pictures it names. Shared by the soak test
// (StageSoakTest.cpp) and the 20,000-frame benchmark (bench/stage_soak.cpp).
#include <string>
#include <vector>

namespace stagesoak {

struct SoakCase {
  const char* kind = "";  // the action's element name
  std::string action;   // one action element, repeated in the repeater's event
  std::string besides;  // elements of the stage beside the repeater
  int copies = 1100;    // how many times the event holds it: more than a frame may run
};

inline std::string soakRepeat(const std::string& piece, int n) {
  std::string out;
  out.reserve(piece.size() * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

// The `level` element of a case: a floor, the case's elements and the repeater, its sprite
// holding a named motion (`m`, a track) and an animation for the motion and animation actions.
inline std::string soakLevel(const SoakCase& c) {
  return "<level><box x=\"0\" y=\"140\" width=\"320\" height=\"44\" image=\"ground.png\"/>"
         "<spawn x=\"30\" y=\"140\" width=\"120\"/>" +
         c.besides +
         "<repeater id=\"rep\" x=\"100\" y=\"40\" delay=\"0\" randomness=\"0\">"
         "<graphic src=\"sun.png\" width=\"32\" height=\"32\"><animation name=\"a\" frames=\"0-5\" frameRate=\"8\"/></graphic>"
         "<motion id=\"m\" type=\"track\" loop=\"pingpong\" speed=\"20\"><track x=\"0\" y=\"0\"/><track x=\"0\" y=\"30\"/></motion>"
         "<event id=\"r\">" +
         soakRepeat(c.action, c.copies) + "</event></repeater></level>";
}

// Every action kind the stage reader knows, each at the work bound.
inline std::vector<SoakCase> soakCases() {
  const std::string setframe = "<setframe frame=\"1\"/>";
  const std::string target =
      "<sprite id=\"k\" x=\"10\" y=\"10\" image=\"lamp.png\"><event id=\"go\">" + setframe + "</event></sprite>";
  const std::string sun =
      "<sprite id=\"k\" x=\"268\" y=\"10\"><graphic src=\"sun.png\" width=\"32\" height=\"32\">"
      "<animation name=\"mild\" frames=\"0,1\" frameRate=\"2\"/><animation name=\"excited\" frames=\"4,5\" frameRate=\"8\"/>"
      "</graphic><event id=\"go\"><glurbsun/></event></sprite>";
  const std::string machine =
      "<slotMachine id=\"k\" x=\"10\" y=\"60\" reelSpacing=\"6\" iconSpacing=\"2\" height=\"23\" spritesheet=\"sun.png\" "
      "iconWidth=\"8\" iconHeight=\"8\" reelPattern=\"0,1,2\" iconChances=\"1,1,1\" clickSound=\"\" stopSound=\"\" "
      "reels=\"3\" icons=\"3\" matchChance=\"0.5\" prizes=\"p\"><event id=\"go\"><slotspin/></event></slotMachine>";
  const std::string templates =
      "<prefabs><sprite prefabid=\"t\" image=\"lamp.png\"/>"
      "<sprite prefabid=\"gone\" image=\"lamp.png\"><event id=\"e\" instant=\"true\"><wait time=\"0\"><destroy/></wait></event></sprite>"
      "</prefabs>";
  return {
      {"achievement", "<achievement achievementID=\"2\"/>", ""},
      {"addmotion", "<addmotion><motion type=\"oneShot\" xVelocity=\"0\" yVelocity=\"1\" duration=\"1\"/></addmotion>", ""},
      {"cooldown", "<cooldown time=\"1\">" + setframe + "</cooldown>", ""},
      {"destroy", "<spawnprefab id=\"gone\" x=\"1\" y=\"1\"/>", templates},
      {"group", "<group>" + setframe + "</group>", ""},
      {"multi", "<multi delay=\"0.5\" repetitions=\"2\">" + setframe + "</multi>", ""},
      {"namedtrigger", "<namedtrigger target=\"k\" targetEvent=\"go\"/>", target},
      {"picker", "<picker>" + setframe + setframe + "</picker>", ""},
      {"playanim", "<playanim name=\"a\"><onframe frame=\"2\">" + setframe + "</onframe></playanim>", ""},
      {"randomanimprogress", "<randomanimprogress/>", ""},
      {"randommulti", "<randommulti range=\"0-3\">" + setframe + "</randommulti>", ""},
      {"randomwait", "<randomwait range=\"0.5-2\">" + setframe + "</randomwait>", ""},
      {"resetmotion", "<resetmotion id=\"m\"/>", ""},
      {"reversemotion", "<reversemotion id=\"m\"/>", ""},
      {"setframe", setframe, ""},
      {"glurbsun", "<namedtrigger target=\"k\" targetEvent=\"go\"/>", sun},
      {"slotspin", "<namedtrigger target=\"k\" targetEvent=\"go\"/>", machine},
      {"sound", "<sound src=\"none.ogg\"/>", ""},
      {"spawnprefab", "<spawnprefab id=\"t\" x=\"1\" y=\"1\"/>", templates},
      {"spawnprefab of an unknown template of a 100 KB id",
       "<randommulti range=\"1100-1100\"><spawnprefab id=\"" + std::string(100 * 1024, 'u') + "\" x=\"1\" y=\"1\"/></randommulti>", "", 1},
      {"spawnprefab of an unknown template of a 1-character id", "<spawnprefab id=\"u\" x=\"1\" y=\"1\"/>", ""},
      {"startmotion", "<startmotion id=\"m\"/>", ""},
      {"stopmotion", "<stopmotion id=\"nothing\"/>", ""},
      {"ticktock", "<ticktock>" + setframe + "<stopmotion id=\"x\"/></ticktock>", ""},
      {"triggerevent", "<triggerevent id=\"none\"/>", ""},
      {"wait", "<wait time=\"1\">" + setframe + "</wait>", ""},
  };
}

}  // namespace stagesoak
