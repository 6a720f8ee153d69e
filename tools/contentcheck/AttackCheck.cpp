/*
 * Tests the attack XML in two passes: the first gathers the attack names, so an event may refer to
 * an attack defined further down, and the second takes each attack through its attributes, sprite
 * frames, grabs and events. The tables at the top say which attributes and event elements are
 * known and how their text is read, while readInt and readFloat give the numbers that the range
 * tests compare. Findings are appended to the caller's list as text and checking goes on, so one
 * run can report many. A file that does not parse or has no attacks element ends the run early.
 */
#include "AttackCheck.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "../common/Image.h"

namespace content {

namespace {

const char* const kAttacks = "assets/attacks/attacks.xml";

// The attributes the loader reads, by kind ('i' integer, 'f' float, 'b' boolean, 's' text).
const std::map<std::string, char>& attackAttributes() {
  // Only the kinds 'b' and 'f' lead to a test of the value in run(). For 'i' any text reads as
  // some number, 0 at worst, and 's' is taken as it stands, so a wrong value there shows up only
  // through the later range, sheet or name tests.
  static const std::map<std::string, char> t = {
      {"name", 's'}, {"spriteSheet", 's'}, {"spriteWidth", 'i'}, {"animSpeed", 'i'}, {"width", 'i'},
      {"height", 'i'}, {"offsetX", 'i'}, {"offsetY", 'i'}, {"isLethal", 'b'}, {"isAttachedToParent", 'b'},
      {"characterIsParent", 'b'}, {"inheritsVelocity", 'b'}, {"collides", 'b'}, {"slides", 'b'}, {"dies", 'b'},
      {"friction", 'f'}, {"elasticity", 'f'}, {"characterOffsetX", 'i'}, {"characterOffsetY", 'i'},
      {"lifeTime", 'f'}, {"knockBackX", 'f'}, {"knockBackY", 'f'}, {"knockBackCooldown", 'f'},
      {"knockBackSelf", 'b'}, {"stunTime", 'f'}, {"interruptTime", 'f'}, {"gravity", 'i'}, {"velocityX", 'i'},
      {"velocityY", 'i'}, {"offsetEnemyOnHit", 'b'}, {"offsetEnemyX", 'f'}, {"offsetEnemyY", 'f'},
      {"isSolid", 'b'}, {"immovable", 'b'}};
  return t;
}

// The event elements the loader builds and their required attributes, with their kinds.
const std::map<std::string, std::vector<std::pair<std::string, char>>>& eventElements() {
  // Kind 'a' is text that must name a defined attack. In every row that has one it stands first,
  // and run() looks at the first pair alone to tell whether an event spawns attacks, so keep it in
  // front when adding or reordering attributes.
  static const std::map<std::string, std::vector<std::pair<std::string, char>>> t = {
      {"attackEvent", {{"attack", 'a'}}},
      {"attackPosEvent", {{"attack", 'a'}, {"xOffset", 'f'}, {"yOffset", 'f'}}},
      {"attackRandomEvent",
       {{"attack", 'a'}, {"xOffset", 'f'}, {"yOffset", 'f'}, {"xRandomness", 'f'}, {"yRandomness", 'f'}}},
      {"attackLineEvent",
       {{"attack", 'a'}, {"count", 'i'}, {"xStart", 'f'}, {"yStart", 'f'}, {"xLine", 'f'}, {"yLine", 'f'},
        {"useVelocity", 'b'}}},
      {"attackAreaEvent",
       {{"attack", 'a'}, {"count", 'i'}, {"xOffset", 'f'}, {"yOffset", 'f'}, {"xRandomness", 'f'},
        {"yRandomness", 'f'}}},
      {"attackVelChangeEvent", {{"xVelocity", 'f'}, {"yVelocity", 'f'}, {"xRandomness", 'f'}, {"yRandomness", 'f'}}},
      {"teleportEvent", {{"stun", 'f'}, {"turnStun", 'f'}, {"offsetX", 'f'}, {"offsetY", 'f'}}},
      {"attackLifeRandom", {{"randomness", 'f'}}},
      {"particleEvent",
       {{"number", 'i'}, {"lifetime", 'f'}, {"color", 'i'}, {"size", 'i'}, {"xMode", 'i'}, {"yMode", 'i'},
        {"xInherit", 'b'}, {"yInherit", 'b'}, {"xRandomness", 'f'}, {"yRandomness", 'f'}, {"xVelocity", 'f'},
        {"yVelocity", 'f'}, {"gravity", 'f'}}},
      {"screenshakeEvent", {{"duration", 'f'}, {"intensity", 'f'}}},
      {"soundEvent", {{"sound", 's'}}},
  };
  return t;
}

const char* const kLists[] = {"startEvents", "tickEvents", "collideEvents", "deathEvents", "expireEvents"};

// Integers as the loader reads them: leading blanks and sign, digits up to the first other
// character; "0x" hex. A text without a leading number reads as 0.
long readInt(const std::string& s) {
  // The prefix is skipped by hand because strtol in base 10 would stop at the x: "0x1F" gives 31,
  // "12px" gives 12 and "px" gives 0. A signed "-0x10" does not match the prefix test and reads as
  // 0.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) return std::strtol(s.c_str() + 2, nullptr, 16);
  return std::strtol(s.c_str(), nullptr, 10);
}

// Floats as the loader reads them; NaN when the text has no leading number.
double readFloat(const std::string& s) {
  char* end = nullptr;
  // Trailing text is ignored, so "1.5s" reads as 1.5. When nothing was converted, end still points
  // at the start of the text, which tells "abc" apart from a real 0.
  double v = std::strtod(s.c_str(), &end);
  return end == s.c_str() ? std::nan("") : v;
}

}  // namespace

void AttackCheck::run(std::vector<std::string>& faults) {
  // Without a manifest entry or a file on disk there is nothing to compare, so the check ends
  // without adding a fault.
  if (!_manifest.find(kAttacks) || !std::filesystem::exists(_tree + "/" + kAttacks)) return;
  auto top = [&](const std::string& what) { faults.push_back(std::string(kAttacks) + ": " + what); };

  pugi::xml_document doc;
  auto res = doc.load_file((_tree + "/" + kAttacks).c_str());
  if (!res) return top(std::string("bad XML: ") + res.description());
  pugi::xml_node root = doc.child("attacks");
  if (!root) return top("no attacks element");

  std::set<std::string> names;
  // Must be finished before the main loop starts, since the events of an early attack may name a
  // later one.
  for (pugi::xml_node a : root.children("attack")) names.insert(a.attribute("name").value());

  // Keyed by path and shared by all attacks, so a sheet used by several is read once. A read that
  // throws stores no image, so each further attack using that sheet tries again and reports the
  // error under its own name.
  std::map<std::string, Image> sheets;  // decoded once
  std::set<std::string> seen;
  int index = 0;
  for (pugi::xml_node a : root.children("attack")) {
    std::string name = a.attribute("name").value();
    if (name.empty()) name = "attack " + std::to_string(index);
    auto fault = [&](const std::string& what) { top(name + ": " + what); };
    ++index;
    if (!a.attribute("name")) fault("has no name (the load fails)");
    if (!seen.insert(name).second) fault("the name is defined twice");

    // Attributes: known names with values the loader accepts.
    for (pugi::xml_attribute at : a.attributes()) {
      std::string k = at.name(), v = at.value();
      auto it = attackAttributes().find(k);
      if (it == attackAttributes().end()) {
        // The shipped definitions spell the interrupt attribute "interruptTimer" on a few attacks;
        // the loader ignores it, and those attacks keep an interrupt time of 0.
        if (k != "interruptTimer") fault("unknown attribute " + k + " (the loader ignores it)");
      } else if (it->second == 'b' && v != "true" && v != "false") {
        fault(k + "=\"" + v + "\" is not exactly true or false (the load fails)");
      } else if (it->second == 'f' && std::isnan(readFloat(v))) {
        fault(k + "=\"" + v + "\" has no leading number (it reads as NaN)");
      }
    }
    // Each absent attribute takes a default (8, 1, 6, 6 and 1) that passes the tests below, so
    // only values actually written in the file can fail them.
    int sw = a.attribute("spriteWidth") ? int(readInt(a.attribute("spriteWidth").value())) : 8;
    int speed = a.attribute("animSpeed") ? int(readInt(a.attribute("animSpeed").value())) : 1;
    int bw = a.attribute("width") ? int(readInt(a.attribute("width").value())) : 6;
    int bh = a.attribute("height") ? int(readInt(a.attribute("height").value())) : 6;
    double life = a.attribute("lifeTime") ? readFloat(a.attribute("lifeTime").value()) : 1;
    if (sw <= 0) fault("spriteWidth must be positive");
    if (speed <= 0) fault("animSpeed must be positive");
    if (bw <= 0 || bh <= 0) fault("the hit box must have a positive width and height");
    // Written as a negated comparison so that NaN, for which every comparison is false, is
    // reported along with zero and negative values.
    if (!(life > 0)) fault("lifeTime must be positive");

    // The sheet and the frames played from it.
    std::vector<int> frames;
    for (pugi::xml_node f : a.children("frame")) {
      if (!f.attribute("id")) fault("a frame has no id (the load fails)");
      // A frame without an id is still added, as frame 0, because its empty text reads as 0.
      frames.push_back(int(readInt(f.attribute("id").value())));
    }
    // An attack that lists no frames is checked as if it played frame 0, so its sheet must still
    // show something there.
    if (frames.empty()) frames.push_back(0);
    std::string sheet = a.attribute("spriteSheet").value();
    if (!a.attribute("spriteSheet")) {
      fault("has no spriteSheet (the load fails)");
    } else if (!_manifest.find(sheet)) {
      // A sheet that is still pending is accepted here without looking at its pixels.
      if (!_pending.count(sheet)) fault("sprite sheet " + sheet + " is not a file of the tree");
    } else if (sw > 0 && std::filesystem::exists(_tree + "/" + sheet)) {
      try {
        if (!sheets.count(sheet)) sheets[sheet] = Image::readPng(_tree + "/" + sheet);
        const Image& img = sheets[sheet];
        if (img.width() % sw != 0 || img.height() % sw != 0)
          fault(sheet + " (" + std::to_string(img.width()) + "x" + std::to_string(img.height()) +
                ") is not cut into whole frames of " + std::to_string(sw));
        // Frames are numbered row by row from the top left. A 64x32 sheet with a spriteWidth of 16
        // has 4 columns and 8 cells; frame 5 is then row 1, column 1, which covers x 16 to 31 and
        // y 16 to 31.
        int cols = img.width() / sw, cells = cols * (img.height() / sw);
        std::set<int> reported;
        for (int f : frames) {
          // An animation may repeat a frame; each number is tested once per attack.
          if (!reported.insert(f).second) continue;
          // This test has to come before the divisions by cols below. A sheet narrower than one
          // frame gives 0 columns and 0 cells, so every frame ends here and none reaches them.
          if (f < 0 || f >= cells) {
            fault("plays frame " + std::to_string(f) + ", but " + sheet + " holds " + std::to_string(cells));
            continue;
          }
          // One pixel with non-zero alpha is enough, and both loops stop as soon as it is found.
          bool any = false;
          for (int y = (f / cols) * sw; y < (f / cols + 1) * sw && !any; ++y)
            for (int x = (f % cols) * sw; x < (f % cols + 1) * sw && !any; ++x) any = alphaOf(img.get(x, y)) != 0;
          if (!any) fault("plays frame " + std::to_string(f) + ", which is empty on " + sheet);
        }
      } catch (const std::exception& ex) {
        fault(sheet + ": " + ex.what());
      }
    }

    // Grab commands: all attributes; a grabbing attack gives no knock-back (grabbed glurbs are never pushed).
    bool grabs = false;
    for (pugi::xml_node g : a.children("grab")) {
      grabs = true;
      for (const char* k : {"xSpeed", "ySpeed", "time", "xAccel", "yAccel", "xMode", "yMode", "flips"})
        if (!g.attribute(k)) fault(std::string("a grab lacks ") + k + " (the load fails)");
      if (g.attribute("time") && !(readFloat(g.attribute("time").value()) > 0)) fault("a grab needs a positive time");
    }
    // A missing knock-back reads as "0" and passes. Text without a leading number becomes NaN,
    // which differs from 0 and so counts as knock-back.
    if (grabs && (readFloat(a.attribute("knockBackX").as_string("0")) != 0 ||
                  readFloat(a.attribute("knockBackY").as_string("0")) != 0))
      fault("grabs and gives knock-back");

    // Events.
    for (const char* list : kLists) {
      pugi::xml_node l = a.child(list);
      if (!l) continue;
      for (pugi::xml_node ev = l.first_child(); ev; ev = ev.next_sibling()) {
        // Text between the elements is also a sibling node and must not be taken for an event.
        if (ev.type() != pugi::node_element) continue;
        std::string el = ev.name();
        auto what = std::string(list) + " " + el;
        auto it = eventElements().find(el);
        if (it == eventElements().end()) {
          fault(what + " is no event the loader builds (it adds nothing)");
          continue;
        }
        // Cleared when a required attribute is missing. The limits further down are then skipped,
        // as the absent value would read as 0 or NaN and be reported a second time.
        bool complete = true;
        for (const auto& [k, kind] : it->second) {
          pugi::xml_attribute at = ev.attribute(k.c_str());
          if (!at) {
            fault(what + " lacks " + k + " (the load fails)");
            complete = false;
            continue;
          }
          std::string v = at.value();
          if (kind == 'a' && !names.count(v)) fault(what + " names the attack \"" + v + "\", which is not defined");
          if (kind == 'b' && v != "true" && v != "false") fault(what + " " + k + "=\"" + v + "\" is not exactly true or false");
          if (kind == 'f' && std::isnan(readFloat(v))) fault(what + " " + k + "=\"" + v + "\" has no leading number");
        }
        if (!complete) continue;
        bool spawns = it->second.front().second == 'a';
        if (spawns && std::string(list) == "tickEvents")
          fault(what + " spawns from a tick (a dying attack could be handed to itself)");
        if (el == "attackLineEvent" || el == "attackAreaEvent") {
          // A count without a leading number reads as 0 and is caught by the lower limit.
          long n = readInt(ev.attribute("count").value());
          if (n < 1 || n > 12) fault(what + " spawns " + std::to_string(n) + " attacks (1 to 12)");
        }
        // Anything but the exact text "false" is reported, so a misspelt boolean gets this fault
        // as well as the one from the kind test.
        if (el == "attackLineEvent" && std::string(ev.attribute("useVelocity").value()) != "false")
          fault(what + " sets useVelocity, whose velocity rule is not defined");
        if (el == "particleEvent") {
          long n = readInt(ev.attribute("number").value()), size = readInt(ev.attribute("size").value());
          if (n < 1 || n > 30) fault(what + " makes " + std::to_string(n) + " particles (1 to 30)");
          if (size < 0 || size > 4) fault(what + " has the particle size " + std::to_string(size) + " (0 to 4)");
          if (!(readFloat(ev.attribute("lifetime").value()) > 0)) fault(what + " needs a positive lifetime");
        }
        if (el == "soundEvent") {
          std::string p = std::string("assets/Sound/wav/") + ev.attribute("sound").value() + ".wav";
          if (!_manifest.find(p) && !_pending.count(p)) fault(what + " plays " + p + ", which is not a sound of the tree");
        }
      }
    }
  }
  if (index == 0) top("holds no attack");
}

}  // namespace content
