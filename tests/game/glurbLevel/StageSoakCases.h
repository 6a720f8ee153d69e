#pragma once
// The stage soak: for every kind of stage action, a stage text that runs it at the work bound
// (StageLimits::kMaxFrameWork, 1,024 things) every frame: a repeater of delay 0 whose one event
// holds the action more times than a frame may run, beside what the action needs (a template to
// spawn, a named object to fire, a slot machine to spin, a sun). The stage viewer's fixture stage
// (tests/game/glurbLevel/stages/meadow) has the pictures and the sound (chime.wav) it names.
// Shared by the soak test (StageSoakTest.cpp) and the 20,000-frame benchmark
// (bench/stage_soak.cpp).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound/WavFile.h"

namespace stagesoak {

struct SoakCase {
  const char* kind = "";  // the action's element name
  std::string action;   // one action element, repeated in the repeater's event
  std::string besides;  // elements of the stage beside the repeater
  int copies = 1100;    // how many times the event holds it: more than a frame may run
  // Its delays reach the bound of the delays waiting at once (they wait longer than the run), and
  // that bound holds them (the cut is traced once).
  bool delaysBound = false;
  // Its destroyed template instances keep their events for delays that outlast them, and with
  // them their share of the stage's budget: the stage's build bound holds them (the spawns that
  // would pass it are left out meanwhile, traced once).
  bool keptBound = false;
};

// The samples of a 16-bit WAV recording (the mixer's) louder than 500: what a listener hears.
inline int64_t loudSamples(const std::vector<uint8_t>& wav) {
  int64_t n = 0;
  for (size_t at = platform::WavFile::HEADER_BYTES; at + 1 < wav.size(); at += 2) {
    const auto v = static_cast<int16_t>(uint16_t(wav[at]) | uint16_t(wav[at + 1]) << 8);
    if (v > 500 || v < -500) ++n;
  }
  return n;
}

// The sound of the fixture stage the cases play (0.4 s).
inline const char* soakSound() { return "chime.wav"; }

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
      {"sound of a file of the stage", std::string("<sound src=\"") + soakSound() + "\"/>", ""},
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

// A template (group `t`) holding `inner`, destroyed the frame after it is made, spawned by the
// repeater at the work bound every frame: what each element kind a template may hold makes goes
// with its instance. `besides`: more of the stage (another template, a sun's signal).
inline SoakCase templateCase(const char* kind, const std::string& inner, const std::string& besides = "",
                             bool delaysBound = false, bool keptBound = false) {
  return {kind, "<spawnprefab id=\"t\" x=\"1\" y=\"1\"/>",
          "<prefabs><group prefabid=\"t\">" + inner +
              "<event id=\"life\" instant=\"true\"><wait time=\"0\"><destroy/></wait></event></group>" + besides +
              "</prefabs>",
          1100, delaysBound, keptBound};
}

// Every element kind a template may hold (and each kind of motion, a name, an effect, a timer, a
// sound and a signal listener of what it holds), each in a template spawned and destroyed at the
// work bound every frame. What an instance made goes with it; the delays its events started run
// when they are due (delays longer than the run wait on at the bound of delays waiting) and the
// sounds they played are heard to their end.
inline std::vector<SoakCase> templateCases() {
  const std::string lamp = "image=\"lamp.png\"";
  const std::string track =
      "<motion type=\"track\" loop=\"pingpong\" speed=\"20\"><track x=\"0\" y=\"0\"/><track x=\"0\" y=\"30\"/></motion>";
  std::string nested = "<sprite x=\"1\" y=\"1\" " + lamp + "/>";
  for (int i = 0; i < 8; ++i) nested = "<group x=\"1\" y=\"1\">" + track + nested + "</group>";
  return {
      templateCase("sprite", "<sprite x=\"1\" y=\"1\" " + lamp + "/>"),
      templateCase("a named sprite", "<sprite id=\"n\" x=\"1\" y=\"1\" " + lamp + "/>"),
      templateCase("box", "<box x=\"1\" y=\"1\" width=\"4\" height=\"4\"/>"),
      templateCase("platform", "<platform x=\"1\" y=\"1\" width=\"4\"/>"),
      templateCase("spawn", "<spawn x=\"1\" y=\"1\" width=\"4\"/>"),
      templateCase("trigger", "<trigger x=\"1\" y=\"1\" width=\"4\" height=\"4\" onchar=\"x\"/>"),
      templateCase("hazard", "<hazard x=\"1\" y=\"1\" width=\"4\" height=\"4\" type=\"knockback\" amount=\"1\"/>"),
      templateCase("repeater",
                   "<repeater delay=\"0\" randomness=\"0\"><event id=\"r\"><setframe frame=\"1\"/></event></repeater>"),
      templateCase("group", "<group x=\"1\" y=\"1\"><sprite x=\"1\" y=\"1\" " + lamp + "/></group>"),
      templateCase("a foreground group", "<group foreground=\"true\"><sprite x=\"1\" y=\"1\" " + lamp + "/></group>"),
      templateCase("an empty foreground group", "<group foreground=\"true\"/>"),
      templateCase("a group drawn later", "<group renderoffset=\"1\"/>"),
      templateCase("slotMachine",
                   "<slotMachine x=\"10\" y=\"60\" reelSpacing=\"6\" iconSpacing=\"2\" height=\"23\" spritesheet=\"sun.png\" "
                   "iconWidth=\"8\" iconHeight=\"8\" reelPattern=\"0,1,2\" iconChances=\"1,1,1\" clickSound=\"\" "
                   "stopSound=\"\" reels=\"3\" icons=\"3\" matchChance=\"0.5\" prizes=\"p\"/>"),
      templateCase("ambientParticles",
                   "<ambientParticles count=\"4\" sprite=\"firefly.png\" variants=\"4\" frames=\"0\" spriteWidth=\"7\" "
                   "spriteHeight=\"7\" frameRate=\"1\" boundsX=\"0\" boundsY=\"80\" boundsWidth=\"320\" "
                   "boundsHeight=\"50\" acceleration=\"25\" maxVelocity=\"25\" flicker=\"\"/>"),
      templateCase("prefab", "<prefab id=\"inner\" x=\"1\" y=\"1\"/>",
                   "<sprite prefabid=\"inner\" " + lamp + "><motion type=\"circle\" radius=\"6\" speed=\"0.05\" start=\"90\"/></sprite>"),
      templateCase("a sprite on a track", "<sprite x=\"1\" y=\"1\" " + lamp + ">" + track + "</sprite>"),
      templateCase("a group on a track", track + "<sprite x=\"1\" y=\"1\" " + lamp + "/>"),
      templateCase("groups 8 deep, each on a track", nested),
      templateCase("each other motion",
                   "<sprite x=\"1\" y=\"1\" " + lamp + "><motion type=\"circle\" radius=\"6\" speed=\"0.05\" start=\"90\"/>"
                   "<motion type=\"oneShot\" xVelocity=\"1\" yVelocity=\"0\" duration=\"10\"/>"
                   "<motion type=\"gravityVelocity\" gravity=\"200\" yVelocity=\"-60\" xRandom=\"30\"/>"
                   "<motion type=\"disappear\"/></sprite>"),
      templateCase("effect", "<sprite x=\"1\" y=\"1\" " + lamp + "><effect type=\"flicker\" speed=\"3\"/></sprite>"),
      templateCase("an event's timers",
                   "<event id=\"w\" instant=\"true\"><wait time=\"100\"><setframe frame=\"1\"/></wait>"
                   "<cooldown time=\"100\"><setframe frame=\"1\"/></cooldown></event>",
                   "", true, true),
      templateCase("an event's sound",
                   std::string("<event id=\"s\" instant=\"true\"><sound src=\"") + soakSound() + "\"/></event>"),
      templateCase("an event's sound and delay",
                   std::string("<event id=\"s\" instant=\"true\"><sound src=\"") + soakSound() +
                       "\"/><wait time=\"0.2\"><setframe frame=\"1\"/></wait></event>",
                   "", false, true),
      // (The sun's memory of a knock-out, 5 s, runs on after its instance.)
      templateCase("a sun", "<sprite x=\"1\" y=\"1\"><event id=\"s\" instant=\"true\"><glurbsun/></event></sprite>", "",
                   true),
  };
}

}  // namespace stagesoak
