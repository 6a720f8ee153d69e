/*
 * Tests every character of the roster XML against the tree and the manifest, then the character
 * select order against the names found. The attack names are loaded first because script arguments
 * refer to them, and the order file comes last because it needs the full set of roster names.
 * Within one character, the animations are gathered before the sprite sheet is opened, since their
 * frame numbers decide which cells are looked at. Each finding is added to the caller's list and
 * the walk continues; only a roster that does not parse or lacks its root element ends the run
 * early.
 */
#include "RosterCheck.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "../common/Files.h"
#include "../common/Image.h"

namespace content {

namespace {

const char* const kRoster = "assets/characters/characters.xml";
const char* const kSelectOrder = "assets/ui/Character Select/select_order.txt";
const char* const kAttacks = "assets/attacks/attacks.xml";

// The attributes the roster loader reads; any other attribute is a typo that silently leaves a
// default in place.
const std::set<std::string> kAttributes = {
    "name", "icon", "particleColor", "family", "attackType", "range", "cooldown", "nature", "spriteWidth",
    "spriteHeight", "spriteSheetName", "width", "height", "offsetX", "offsetY", "ghostPng", "ghostWidth",
    "gravity", "walkAccel", "walkSpeed", "jumpPower", "airControlMultiplier", "jumpBoostPower",
    "jumpBoostTime", "airFriction", "groundFriction", "maxSpeed", "bounceVelocity", "bounciness",
    "freefallVelocity", "preAttackDuration", "attackDuration", "stunAttackDuration",
    "turnStunAttackDuration", "cooldownDuration", "attackFunction", "jumpFunction", "jumpSound",
    "jumpSecondSound", "landSound", "skidSound"};
// Names here and in kDecimalAttributes must also stand in kAttributes: run() tests for unknown
// names first, so one missing there would be reported as unknown and its value would not be
// tested. Attributes in neither set are text.
const std::set<std::string> kIntAttributes = {
    "icon", "particleColor", "range", "cooldown", "spriteWidth", "spriteHeight", "width", "height",
    "offsetX", "offsetY", "ghostWidth", "gravity", "walkAccel", "walkSpeed", "jumpPower", "jumpBoostPower",
    "airFriction", "groundFriction", "maxSpeed", "freefallVelocity"};
const std::set<std::string> kDecimalAttributes = {
    "airControlMultiplier", "jumpBoostTime", "bounceVelocity", "bounciness", "preAttackDuration",
    "attackDuration", "stunAttackDuration", "turnStunAttackDuration", "cooldownDuration"};

// Compared letter for letter, case included. An absent family reads as empty text and is reported
// as well.
const std::set<std::string> kFamilies = {"basic", "king size", "hat", "winged"};
const std::set<std::string> kAttackTypes = {"Mobility", "Projectile", "Area", "Ranged", "Summon", "Physical"};
// Each character must have all of these. The one further id that run() accepts is "utility", which
// is optional and therefore not listed.
const std::vector<std::string> kNeededAnimations = {"stand", "dance", "walk", "skid", "leap",
                                                    "freefall", "rise", "fall", "land", "attack",
                                                    "hurt", "squish", "ledge"};

// The arguments each attack script reads ('s' string, 'f' float, 'i' int); all are required.
const std::map<std::string, std::vector<std::pair<std::string, char>>>& attackScripts() {
  // Keys are matched exactly, and their case differs between scripts: glurb_dash reads "xBoost",
  // glurb_stone "xspeed" and glurb_tornado "xSpeed". Copy a key as the script spells it when
  // adding a row.
  static const std::map<std::string, std::vector<std::pair<std::string, char>>> t = {
      {"glurb_punch", {{"attack", 's'}}},
      {"glurb_dash", {{"attack", 's'}, {"xBoost", 'f'}, {"yBoost", 'f'}, {"xAddMode", 'i'}, {"yAddMode", 'i'}}},
      {"glurb_directional",
       {{"forwardAttack", 's'}, {"upAttack", 's'}, {"downAttack", 's'}, {"horizBias", 'f'}}},
      {"glurb_rainbow", {{"attack", 's'}, {"invisiblespark", 's'}, {"sparkamount", 'i'}}},
      {"glurb_explosion", {{"explosion", 's'}, {"smoke", 's'}, {"amount", 'i'}, {"knockbackfactor", 'f'}}},
      {"glurb_blockexpire", {{"attack", 's'}}},
      {"glurb_puddle", {{"attack", 's'}}},
      {"glurb_stone", {{"attackdrop", 's'}, {"attackdust", 's'}, {"yspeed", 'f'}, {"xspeed", 'f'}}},
      {"king_stomp", {{"attackdrop", 's'}, {"attackball", 's'}, {"risespeed", 'f'}, {"fallspeed", 'f'}}},
      {"glurb_tornado", {{"attack", 's'}, {"xSpeed", 'f'}, {"ySpeed", 'f'}, {"xSpeedMax", 'f'}}},
      {"glurb_loop", {{"attack", 's'}, {"speed", 'f'}, {"startspeed", 'f'}}},
      {"glurb_uppercut",
       {{"attack1", 's'}, {"xSpeed", 'f'}, {"ySpeed", 'f'}, {"xAdditive", 'i'}, {"yAdditive", 'i'}}},
      {"glurb_beetle", {{"attack", 's'}, {"xspeed", 'f'}, {"yspeed", 'f'}}},
      {"glurb_tele",
       {{"ghost", 's'}, {"beam", 's'}, {"distance", 'i'}, {"beamcount", 'i'}, {"segmentwidth", 'i'}}},
      {"glurb_shroom", {{"attack", 's'}, {"ySpeed", 'f'}, {"emitRate", 'f'}}},
      {"glurb_beam", {{"attack", 's'}, {"emitRate", 'f'}, {"freeze", 'i'}}},
      {"glurb_spike", {{"attack", 's'}}},
      {"glurb_jarcollide", {{"attack", 's'}, {"jar", 's'}}},
      {"glurb_stockpile",
       {{"attack", 's'}, {"stockattack", 's'}, {"smallbag", 's'}, {"smallbag_atk", 's'}, {"medbag", 's'},
        {"medbag_atk", 's'}, {"largebag", 's'}, {"largebag_atk", 's'}, {"stocktime", 'f'}, {"repeattime", 'f'},
        {"radians", 'f'}, {"stockmax", 'i'}}},
      {"glurb_bouncecharge",
       {{"attack", 's'}, {"downAttack", 's'}, {"bounceAttack", 's'}, {"xSpeed", 'f'}, {"ySpeed", 'f'},
        {"bounceSpeed", 'f'}}},
      {"glurb_bunnyhop",
       {{"attack", 's'}, {"xSpeed", 'f'}, {"ySpeed", 'f'}, {"xAdditive", 'i'}, {"yAdditive", 'i'},
        {"maxBounces", 'i'}}},
      {"glurb_lightning", {{"lightning", 's'}, {"explosion", 's'}, {"sparkle", 's'}, {"hitwait", 'f'}}},
  };
  return t;
}

// The arguments each jump script reads.
const std::map<std::string, std::vector<std::pair<std::string, char>>>& jumpScripts() {
  // These keys are looked up among the jumpArg elements, so the jumpPower here is separate from
  // the character attribute of the same name.
  static const std::map<std::string, std::vector<std::pair<std::string, char>>> t = {
      {"jump", {{"jumpPower", 'f'}, {"extraJumps", 'i'}, {"boostTime", 'f'}}},
      {"bounce", {{"jumpPower", 'f'}, {"bouncePower", 'f'}, {"bounceMinTime", 'f'}}},
      {"flutter",
       {{"jumpPower", 'f'}, {"boostTime", 'f'}, {"flutterStart", 'f'}, {"flutterEnd", 'f'}, {"flutterPower", 'f'}}},
      {"hover", {{"jumpPower", 'f'}, {"boostTime", 'f'}, {"hoverStart", 'f'}, {"hoverEnd", 'f'}}},
  };
  return t;
}

// The whole text is an integer as the loader reads it ("0x" hex, or an optional sign and digits).
bool wholeInt(const std::string& s) {
  // Tests the form and not the size. "-12" and "0x1F" pass; "12px" fails because the conversion
  // stops at the p, and a bare "0x" fails because it is read as decimal and stops at the x.
  if (s.empty()) return false;
  char* end = nullptr;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
    std::strtoll(s.c_str() + 2, &end, 16);
  else
    std::strtoll(s.c_str(), &end, 10);
  // Both halves are needed: the first rejects trailing text, the second rejects text from which no
  // number was read.
  return *end == '\0' && end != s.c_str();
}

// Same rule as wholeInt for decimals: "1.5" passes, "1.5s" and empty text do not.
bool wholeDecimal(const std::string& s) {
  if (s.empty()) return false;
  char* end = nullptr;
  std::strtod(s.c_str(), &end);
  return *end == '\0' && end != s.c_str();
}

struct Entry {
  std::string name;
  std::vector<std::string>* faults;
  void fault(const std::string& what) const { faults->push_back(std::string(kRoster) + ": " + name + ": " + what); }
};

}  // namespace

void RosterCheck::run(std::vector<std::string>& faults) {
  if (!_manifest.find(kRoster)) return;
  auto inTree = [&](const std::string& rel) { return std::filesystem::exists(_tree + "/" + rel); };
  // A file the roster names must be a file of the manifest, unless it is still pending.
  auto listed = [&](const std::string& rel) { return _manifest.find(rel) != nullptr || _pending.count(rel) != 0; };
  // For faults of the file as a whole, which belong to no single character.
  auto top = [&](const std::string& what) { faults.push_back(std::string(kRoster) + ": " + what); };

  pugi::xml_document doc;
  auto res = doc.load_file((_tree + "/" + kRoster).c_str());
  if (!res) return top(std::string("bad XML: ") + res.description());
  pugi::xml_node root = doc.child("characters");
  if (!root) return top("no characters element");

  std::set<std::string> definitions;
  // When the attack file is not listed or not on disk, the tests of attack names are skipped as a
  // whole, as every name would otherwise look undefined.
  bool haveAttacks = _manifest.find(kAttacks) && inTree(kAttacks);
  if (haveAttacks) {
    pugi::xml_document atk;
    // A file that is there but does not parse leaves the set empty with haveAttacks still true, so
    // every attack named by a character is then reported as lacking.
    if (atk.load_file((_tree + "/" + kAttacks).c_str()))
      for (pugi::xml_node a : atk.child("attacks").children("attack")) definitions.insert(a.attribute("name").value());
  }

  std::set<std::string> names;
  int index = 0;
  for (pugi::xml_node c : root.children("character")) {
    Entry e{c.attribute("name").value(), &faults};
    if (e.name.empty()) e.name = "entry " + std::to_string(index);
    if (!c.attribute("name")) e.fault("has no name");
    if (!names.insert(e.name).second) e.fault("the name is used twice");
    // The fallback of -1 matches no index, so a missing icon is reported too. The third character,
    // for instance, must have icon 2.
    if (c.attribute("icon").as_int(-1) != index) e.fault("icon is not the roster index " + std::to_string(index));

    for (pugi::xml_attribute a : c.attributes()) {
      std::string k = a.name(), v = a.value();
      if (!kAttributes.count(k))
        e.fault("unknown attribute " + k + " (the loader ignores it)");
      else if (kIntAttributes.count(k) && !wholeInt(v))
        e.fault(k + "=\"" + v + "\" is not a whole integer");
      else if (kDecimalAttributes.count(k) && !wholeDecimal(v))
        e.fault(k + "=\"" + v + "\" is not a number");
    }
    if (!kFamilies.count(c.attribute("family").value()))
      e.fault("family \"" + std::string(c.attribute("family").value()) + "\" is none of the four families");
    if (!kAttackTypes.count(c.attribute("attackType").value()))
      e.fault("attackType \"" + std::string(c.attribute("attackType").value()) + "\" is not a known kind");

    // Absent values take defaults that fit together: 2 + 10 = 12 lies within a frame of 14.
    // Setting only offsetX to 5 gives 5 + 10 = 15 and is reported.
    int sw = c.attribute("spriteWidth").as_int(14), sh = c.attribute("spriteHeight").as_int(14);
    int bx = c.attribute("offsetX").as_int(2), by = c.attribute("offsetY").as_int(2);
    int bw = c.attribute("width").as_int(10), bh = c.attribute("height").as_int(10);
    if (bx < 0 || by < 0 || bx + bw > sw || by + bh > sh) e.fault("hit box lies outside the sprite frame");

    // Script arguments: every key the scripts read, with its type; well-formed values.
    auto checkArgs = [&](const char* element, const std::string& script,
                         const std::map<std::string, std::vector<std::pair<std::string, char>>>& table,
                         const char* what) {
      auto it = table.find(script);
      // With no row to compare against, the arguments of an unknown script are not examined at
      // all.
      if (it == table.end()) return e.fault(std::string(what) + " \"" + script + "\" does not exist");
      std::map<std::string, std::pair<std::string, std::string>> args;  // key -> (type, value)
      for (pugi::xml_node a : c.children(element)) {
        std::string key = a.attribute("key").value(), type = a.attribute("type").value(),
                    value = a.attribute("value").value();
        if (!a.attribute("key") || !a.attribute("value") || !a.attribute("type"))
          e.fault(std::string(element) + " lacks key, value or type");
        else if (type != "int" && type != "float" && type != "string")
          e.fault(std::string(element) + " " + key + " has the unknown type \"" + type + "\"");
        else if ((type == "int" && !wholeInt(value)) || (type == "float" && !wholeDecimal(value)))
          e.fault(std::string(element) + " " + key + ": \"" + value + "\" is not a whole " + type);
        // Stored even if a fault was just reported, so that the loop below does not also call the
        // key missing. If a key is repeated, the last one counts.
        args[key] = {type, value};
      }
      for (const auto& [key, kind] : it->second) {
        // Translates the table's letter into the text expected in the type attribute. The match is
        // exact, so an "int" is not accepted where the script reads a "float".
        const char* want = kind == 's' ? "string" : kind == 'f' ? "float" : "int";
        auto a = args.find(key);
        if (a == args.end())
          e.fault(script + " reads " + element + " \"" + key + "\", which the entry lacks");
        else if (a->second.first != want)
          e.fault(element + std::string(" \"") + key + "\" has the type " + a->second.first + ", " + script +
                  " reads " + want);
      }
      // Runs over the arguments given and not the script's row, so every atkArg of type "string"
      // must name a defined attack, including one the script does not read. Jump arguments are
      // left out because their strings are not looked up as attacks.
      if (haveAttacks && std::string(element) == "atkArg") {
        for (const auto& [key, tv] : args)
          if (tv.first == "string" && !definitions.count(tv.second))
            e.fault("atkArg " + key + " names the attack \"" + tv.second + "\", which " + kAttacks + " lacks");
        // The spike script throws the fixed definition "glurbbit" before its own attack.
        if (script == "glurb_spike" && !definitions.count("glurbbit"))
          e.fault(std::string("glurb_spike throws the attack \"glurbbit\", which ") + kAttacks + " lacks");
      }
    };
    checkArgs("atkArg", c.attribute("attackFunction").as_string("glurb_punch"), attackScripts(), "attack script");
    // The default "glurb" has no row in jumpScripts(), so a character without a jumpFunction is
    // reported as naming a script that does not exist.
    checkArgs("jumpArg", c.attribute("jumpFunction").as_string("glurb"), jumpScripts(), "jump script");

    // Sounds.
    auto sound = [&](const std::string& n, const std::string& what) {
      // The roster gives bare names: "flutter" is looked up as assets/Sound/wav/flutter.wav.
      std::string p = "assets/Sound/wav/" + n + ".wav";
      if (!listed(p)) e.fault(what + " \"" + n + "\" is not a sound of the tree (" + p + ")");
    };
    for (pugi::xml_node s : c.children("sound")) {
      if (!s.attribute("key") || !s.attribute("name")) e.fault("a sound lacks key or name");
      sound(s.attribute("name").value(), std::string("sound ") + s.attribute("key").value());
    }
    // The defaults of these four are looked up as well, so a character that sets none of them
    // still needs the four default sounds to be listed or pending.
    sound(c.attribute("jumpSound").as_string("normal_jump"), "jumpSound");
    sound(c.attribute("jumpSecondSound").as_string("flutter"), "jumpSecondSound");
    sound(c.attribute("landSound").as_string("normal_land"), "landSound");
    sound(c.attribute("skidSound").as_string("normal_scooch"), "skidSound");

    // Ghost sheet: square frames of ghostWidth; the ghosts play frames 3 to 8.
    std::string ghost = std::string("assets/characters/") + c.attribute("ghostPng").as_string("ghost_neutral.png");
    int gw = c.attribute("ghostWidth").as_int(12);
    if (const ManifestEntry* g = _manifest.find(ghost)) {
      int fw = 0, fh = 0;
      // The sizes are compared only after getSize has succeeded. This sheet is judged by its
      // manifest entry alone; its pixels are not read here. Frame 8 is the ninth when counting
      // from 0, hence the minimum of 9 below.
      if (!g->getSize("frame", fw, fh) || fw != gw || fh != gw)
        e.fault(ghost + " is not declared with frame=" + std::to_string(gw) + "x" + std::to_string(gw));
      else if (g->getInt("frames", 0) < 9)
        e.fault(ghost + " must declare frames= of at least 9");
    } else if (!_pending.count(ghost)) {
      e.fault("ghost sheet " + ghost + " is not a file of the tree");
    }

    // Animations.
    std::map<std::string, std::vector<int>> anims;
    for (pugi::xml_node a : c.children("animation")) {
      std::string id = a.attribute("id").value();
      std::vector<int> frames;
      for (pugi::xml_node f : a.children("frame")) {
        if (!wholeInt(f.attribute("id").value())) e.fault("animation " + id + " has a frame without a number");
        // A frame without a readable number is kept as 0, so an animation made up of such frames
        // does not count as empty.
        frames.push_back(f.attribute("id").as_int());
      }
      if (frames.empty()) e.fault("animation " + id + " has no frames");
      // The form is tested first because as_int would accept the leading digits of a text such as
      // "8fps".
      if (!wholeInt(a.attribute("speed").value()) || a.attribute("speed").as_int() <= 0)
        e.fault("animation " + id + " needs a positive whole speed");
      if (id != "utility" &&
          std::find(kNeededAnimations.begin(), kNeededAnimations.end(), id) == kNeededAnimations.end())
        e.fault("misnamed animation \"" + id + "\"");
      if (anims.count(id)) e.fault("animation " + id + " is given twice");
      // For an animation given twice the later frames replace the earlier ones, and only they are
      // tested against the sheet.
      anims[id] = frames;
    }
    // A misspelt id therefore gives two faults: the misnamed one above and the one it leaves
    // missing here.
    for (const auto& id : kNeededAnimations)
      if (!anims.count(id)) e.fault("lacks the animation " + id);

    // The sheet: declared at the entry's frame size; every frame played lies on it and shows something.
    std::string sheet = c.attribute("spriteSheetName").value();
    if (sheet.empty()) {
      e.fault("has no spriteSheetName");
    } else if (const ManifestEntry* s = _manifest.find(sheet)) {
      int fw = 0, fh = 0;
      // The sheet is opened only if its declared frame size agrees with the entry, since the cell
      // arithmetic below relies on that size.
      if (!s->getSize("frame", fw, fh) || fw != sw || fh != sh) {
        e.fault(sheet + " is not declared with frame=" + std::to_string(sw) + "x" + std::to_string(sh));
      } else if (inTree(sheet)) {
        try {
          Image img = Image::readPng(_tree + "/" + sheet);
          // Cells are counted row by row. A 70x28 sheet with frames of 14x14 has 5 columns and 10
          // cells; frame 7 is row 1, column 2, covering x 28 to 41 and y 14 to 27.
          int cols = img.width() / sw, cells = cols * (img.height() / sh);
          // Holds only the frames that failed. A bad frame shared by several animations is
          // reported once, under the first of them in alphabetical order, while a good one is
          // simply scanned again.
          std::set<int> reported;
          for (const auto& [id, frames] : anims)
            for (int f : frames) {
              if (reported.count(f)) continue;
              // Must stay ahead of the divisions by cols: a sheet narrower than one frame has 0
              // columns and 0 cells, so every frame number is turned away here.
              if (f < 0 || f >= cells) {
                e.fault("animation " + id + " plays frame " + std::to_string(f) + ", but " + sheet + " holds " +
                        std::to_string(cells));
                reported.insert(f);
                continue;
              }
              bool any = false;
              for (int y = (f / cols) * sh; y < (f / cols + 1) * sh && !any; ++y)
                for (int x = (f % cols) * sw; x < (f % cols + 1) * sw && !any; ++x) any = alphaOf(img.get(x, y)) != 0;
              if (!any) {
                e.fault("animation " + id + " plays frame " + std::to_string(f) + ", which is empty on " + sheet);
                reported.insert(f);
              }
            }
        } catch (const std::exception& ex) {
          e.fault(sheet + ": " + ex.what());
        }
      }
    } else if (!_pending.count(sheet)) {
      e.fault("sprite sheet " + sheet + " is not a file of the tree");
    }
    // Reached for every character, as nothing above skips the rest of the loop body. A continue
    // added there would shift the icon expected of all later characters.
    ++index;
  }
  if (index == 0) top("holds no character");

  // The character select screen fills its 32 slots from the order file, one roster name a line.
  if (_manifest.find(kSelectOrder) && inTree(kSelectOrder)) {
    auto lines = split(readText(_tree + "/" + kSelectOrder), '\n');
    if (!lines.empty() && lines.back().empty()) lines.pop_back();  // the last line's LF
    int slot = 0;
    for (auto& l : lines) {
      // Files with CRLF line ends leave a carriage return on each line, which would keep the name
      // from matching.
      if (!l.empty() && l.back() == '\r') l.pop_back();
      // Lines after the 32nd are ignored without a fault.
      if (slot >= 32) break;
      if (!names.count(l))
        faults.push_back(std::string(kSelectOrder) + ": line " + std::to_string(slot + 1) + " \"" + l +
                         "\" is not a roster name");
      // Counts lines and not valid names, so an unknown name or a blank line in the middle still
      // fills a slot. A file of 30 lines is reported below as naming 30.
      ++slot;
    }
    if (slot < 32)
      faults.push_back(std::string(kSelectOrder) + ": names " + std::to_string(slot) + " glurbs, the grid has 32 slots");
  }
}

}  // namespace content
