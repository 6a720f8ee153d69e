// Binding sets: reading controller elements, the shipped default file, and saving a pad set into
// the user's binding file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TestDirs.h"
#include "core/Error.h"
#include "game/glurbInput/AxisMapping.h"
#include "game/glurbInput/ButtonMapping.h"
#include "game/glurbInput/InputBindDat.h"
#include "game/glurbInput/KeyMapping.h"
#include "game/glurbInput/MultiButtonMapping.h"
#include "pebblemint/input/keyboard/PmKey.h"
#include "platform/assets/Assets.h"
#include "platform/fs/FileSystem.h"
#include "platform/xml/Xml.h"
#include "platform/xml/XmlNode.h"

using platform::FileSystem;

namespace {

// Builds a set from the first controller element of the text; later ones are ignored. Faults in
// the element come out of the InputBindDat constructor as pm::Error, which errorOf relies on.
pm::Ref<InputBindDat> readSet(const std::string& xml) {
  auto doc = platform::Xml::parse(xml);
  auto controllers = InputBindDat::controllers(*doc);
  if (controllers.empty()) throw pm::Error("no controller");
  return pm::make<InputBindDat>(controllers.front());
}

// Gives the message of the pm::Error that reading throws, or an empty string if the set reads
// well, so an unexpected success fails the comparison in the caller. Other kinds of exception pass
// through.
std::string errorOf(const std::string& xml) {
  try {
    readSet(xml);
  } catch (const pm::Error& e) {
    return e.what();
  }
  return "";
}

// Keeps the order of the list, so comparing labels also checks the order of the bindings. A label
// does not show a dead zone or a chord delay; the tests look at those through a cast to the
// mapping's own type.
std::vector<std::string> labels(const InputBindDat::MappingList& list) {
  std::vector<std::string> out;
  for (const auto& m : list) out.push_back(m->toString());
  return out;
}

}  // namespace

TEST(InputBindDat, ShippedDefaultsKeepTheirNamesIdsAndGivenSets) {
  platform::Assets::setRoot(GLURB_SOURCE_DIR);
  auto text = platform::Assets::getText("assets/controllers/defaultbindings.xml");
  // The root is put back before the first ASSERT, which could otherwise leave the test early with
  // the root still set for later tests in the process.
  platform::Assets::setRoot("");
  ASSERT_TRUE(text);
  // Searching backwards from position 0 can only match at the very start, so this asks whether the
  // text begins with the declaration.
  EXPECT_EQ(text->rfind("<?xml", 0), 0u);
  auto doc = platform::Xml::parse(*text);
  auto controllers = InputBindDat::controllers(*doc);
  // The file may grow behind the 33 known sets, but these must exist, since the code below picks
  // controllers by index up to 24.
  ASSERT_GE(controllers.size(), 33u);
  struct Row {
    const char *name, *type;
    int icon;
    const char *vendor, *product;
  };
  // Rows are matched by position, so moving a set in the shipped file fails here even if its
  // contents stay the same. The order matters because several sets share the same ids and the
  // earlier one is chosen.
  const Row rows[33] = {
      {"arrow & . / keys", "key", 1, "", ""}, {"WASD & QE keys", "key", 8, "", ""},
      {"Cyborg Graphite", "pad", 6, "06A3", "0471"}, {"DJ Turntable", "pad", 7, "12BA", "0140"},
      {"USB SNES", "pad", 2, "0079", "0011"}, {"USB NES", "pad", 3, "0079", "0011"},
      {"Hyperkin Genesis", "pad", 29, "0079", "0011"}, {"Buffalo Famicom", "pad", 11, "0411", "00C6"},
      {"Buffalo Super Famicom", "pad", 13, "0583", "2060"}, {"Xbox One", "pad", 30, "045e", "02ff"},
      {"Xbox 360", "pad", 4, "045e", "028e"}, {"Xbox 360", "pad", 4, "045e", "028e"},
      {"MadCatz Xbox 360", "pad", 62, "1bad", "f016"}, {"PowerA Xbox 360", "pad", 62, "24c6", "531a"},
      {"Logitech F310", "pad", 10, "046d", "c21d"}, {"Logitech F310", "pad", 10, "046d", "c216"},
      {"Guitar Hero X-Plorer", "pad", 38, "1430", "4748"}, {"Retrolink N64", "pad", 12, "0079", "0006"},
      {"Dreamcast", "pad", 27, "0E8F", "3013"}, {"DC Fishing Rod", "pad", 28, "0E8F", "3013"},
      {"Genesis", "pad", 49, "0079", "1824"}, {"Genesis Arcade Stick", "pad", 50, "0079", "1824"},
      {"Gamecube", "pad", 14, "0079", "1843"}, {"Wavebird", "pad", 31, "0079", "1843"},
      {"DK Bongos", "pad", 42, "0079", "1843"}, {"Wiimote", "pad", 32, "057E", "0306,0330"},
      {"Wii Wheel", "pad", 35, "057e", "0306,0330"}, {"Switch Pro Controller", "pad", 44, "057e", "2009"},
      {"8Bitdo SNES", "pad", 2, "2820", "0009"}, {"Super Famicom", "pad", 0, "1292", "5366"},
      {"DualShock 2", "pad", 15, "0810", "0001"}, {"DualShock 4", "pad", 5, "054c", "09cc"},
      {"RC Flight Sim", "pad", 6, "1781", "0E57"},
  };
  for (size_t i = 0; i < controllers.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i + 1));
    const auto& c = *controllers[i];
    // The constructor throws on a missing attribute or an unknown mapping type, so building the
    // set checks its elements, also for sets after row 33.
    auto set = pm::make<InputBindDat>(controllers[i]);  // every set reads
    if (i < 33) {
      EXPECT_EQ(*c.get("name"), rows[i].name);
      EXPECT_EQ(*c.get("type"), rows[i].type);
      EXPECT_EQ(*c.get("icon"), std::to_string(rows[i].icon));
      auto usb = c.elements("usbdata");
      if (std::string(rows[i].type) == "pad") {
        // Stops the test before usb[0] is read if the element is missing.
        ASSERT_EQ(usb.size(), 1u);
        // These are the raw attributes in the letter case of the file, such as "057E" in one row
        // and "057e" in the next. The set itself keeps its vendor keys in lower case.
        EXPECT_EQ(*usb[0]->get("vendor"), rows[i].vendor);
        EXPECT_EQ(*usb[0]->get("product"), rows[i].product);
      } else {
        EXPECT_TRUE(usb.empty());
      }
    }
    // Every key names a key of the engine's table; every pad set maps all eight buttons.
    for (int b = 0; b < 8; ++b) {
      for (const auto& m : *set->getBindingList(b))
        if (m->getType() == "key") {
          // The label of a key mapping is the bare key name, so it can be looked up in the
          // engine's table; a negative answer fails the check.
          EXPECT_GE(PmKey::fromString(m->toString()), 0) << m->toString();
        }
      EXPECT_FALSE(set->getBindingList(b)->empty()) << pm::enumName(static_cast<GlurbInputButton>(b));
    }
  }
  // Indexes count from 0 while the trace above counts rows from 1, so this is row 1.
  auto arrows = pm::make<InputBindDat>(controllers[0]);
  // Bindings to one button stay in the order of their elements in the file.
  EXPECT_EQ(labels(arrows->jumpBinds), (std::vector<std::string>{"SLASH", "SPACE", "Z"}));
  EXPECT_EQ(labels(arrows->attackBinds), (std::vector<std::string>{"PERIOD", "X"}));
  EXPECT_EQ(labels(arrows->swapBinds), (std::vector<std::string>{"COMMA", "C"}));
  EXPECT_EQ(labels(arrows->startBinds), (std::vector<std::string>{"M", "ENTER"}));
  EXPECT_EQ(labels(arrows->leftBinds), (std::vector<std::string>{"LEFT"}));
  EXPECT_EQ(labels(arrows->rightBinds), (std::vector<std::string>{"RIGHT"}));
  EXPECT_EQ(labels(arrows->upBinds), (std::vector<std::string>{"UP"}));
  EXPECT_EQ(labels(arrows->downBinds), (std::vector<std::string>{"DOWN"}));
  auto wasd = pm::make<InputBindDat>(controllers[1]);
  const std::vector<std::string> order{"jump", "attack", "swap", "start", "left", "right", "up", "down"};
  const std::vector<std::string> keys{"Q", "E", "R", "T", "A", "D", "W", "S"};
  // Here the elements themselves are compared, not the finished set, because the set sorts
  // mappings into lists by button and no longer shows the order of the buttons in the file.
  auto children = controllers[1]->elements();
  ASSERT_EQ(children.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(children[i]->name(), order[i]);
    EXPECT_EQ(*children[i]->get("id"), keys[i]);
  }
  // Index 24 is row 25, DK Bongos, which uses chords and a negative dead zone.
  auto bongos = pm::make<InputBindDat>(controllers[24]);
  EXPECT_EQ(labels(bongos->jumpBinds), (std::vector<std::string>{"#1+2"}));
  EXPECT_EQ(static_cast<MultiButtonMapping&>(*bongos->jumpBinds[0]).delay(), 3);
  EXPECT_EQ(labels(bongos->swapBinds), (std::vector<std::string>{"#0+3"}));
  auto& attack = static_cast<AxisMapping&>(*bongos->attackBinds.at(0));
  EXPECT_EQ(attack.axis, 4);
  EXPECT_EQ(attack.direction, 1);
  // With direction 1 and this dead zone the axis already counts as held at rest, because 0 lies
  // above -0.5. The exact comparison works because -0.5 has an exact binary form.
  EXPECT_EQ(attack.deadzone, -0.5);
  EXPECT_EQ(labels(bongos->startBinds), (std::vector<std::string>{"# 9"}));
  EXPECT_EQ(labels(bongos->upBinds), (std::vector<std::string>{"# 0"}));
  EXPECT_EQ(labels(bongos->downBinds), (std::vector<std::string>{"# 3"}));
  EXPECT_EQ(labels(bongos->leftBinds), (std::vector<std::string>{"# 2"}));
  EXPECT_EQ(labels(bongos->rightBinds), (std::vector<std::string>{"# 1"}));
  EXPECT_EQ(bongos->vendors.at("0079"), (std::vector<std::string>{"1843"}));
}

TEST(InputBindDat, VendorsAndProductsMatchWithoutLetterCase) {
  auto wii = readSet(R"(<data><controller name="W" icon="1" type="pad">
      <usbdata vendor="057E" product="0306,0330"/></controller></data>)");
  // The vendor key is lowered from "057E" to "057e", and the comma list becomes two separate
  // products.
  EXPECT_EQ(wii->vendors.at("057e"), (std::vector<std::string>{"0306", "0330"}));
  EXPECT_TRUE(wii->fitsPad("057e", "0330"));
  EXPECT_FALSE(wii->fitsPad("057e", "0331"));
  // One element for each case: "any" alone, "any" after another product, and a product that merely
  // starts with those letters.
  auto any = readSet(R"(<data><controller name="A" icon="1" type="pad"><usbdata vendor="045e" product="ANY"/>
      <usbdata vendor="054c" product="09cc,any"/><usbdata vendor="046d" product="anyx"/></controller></data>)");
  EXPECT_TRUE(any->fitsPad("045e", "1234"));   // "any" first, in any letter case
  EXPECT_FALSE(any->fitsPad("054c", "1234"));  // "any" later fits nothing special
  EXPECT_TRUE(any->fitsPad("054c", "09cc"));
  EXPECT_FALSE(any->fitsPad("046d", "1234"));  // only begins with the letters
  EXPECT_TRUE(any->fitsPad("046d", "anyx"));
}

TEST(InputBindDat, FaultyElementsFailWithTheirMessages) {
  // Each text below has a single fault, so the message can come from that fault only. The
  // attributes named in the messages are required even when the rest of the element is sound.
  EXPECT_EQ(errorOf(R"(<data><controller name="a" type="pad"/></data>)"), "controller is missing attribute icon");
  EXPECT_EQ(errorOf(R"(<data><controller name="a" icon="1" type="pad"><jump type="button"/></controller></data>)"),
            "jump is missing attribute id");
  EXPECT_EQ(errorOf(R"(<data><controller name="a" icon="1" type="pad"><up type="wheel"/></controller></data>)"),
            "invalid controller mapping type: wheel");
  EXPECT_EQ(errorOf(R"(<data><controller name="a" icon="1" type="pad"><usbdata vendor="1"/></controller></data>)"),
            "usbdata is missing attribute product");
}

TEST(InputBindDat, MappingsReadLenientNumbersAndChordDelays) {
  // Numbers are read as far as they make sense: "0x1f" gives 31, " -3" gives -3, "0.25abc" gives
  // 0.25, and "x" and "seven" give 0. The element named other belongs to no button and is passed
  // over without an error.
  auto set = readSet(R"(<?xml version="1.0"?><data><controller name="n" icon="0x1f" type="pad">
      <jump type="multibutton" ids="1 2"/><jump type="multibutton" ids="1 x" delay="5"/>
      <left type="axis" id=" -3" direction="-1" deadzone="0.25abc"/>
      <up type="hat" isX="false" direction="1"/><down type="hat" isX="TRUE" direction="-1"/>
      <start type="button" id="seven"/><other type="button" id="1"/></controller></data>)");
  EXPECT_EQ(set->icon, 31);
  // The second id of "1 x" is no number and reads as 0, hence "#1+0"; the chord is kept.
  EXPECT_EQ(labels(set->jumpBinds), (std::vector<std::string>{"#1+2", "#1+0"}));
  // Without a delay attribute a chord gets 3 steps.
  EXPECT_EQ(static_cast<MultiButtonMapping&>(*set->jumpBinds[0]).delay(), 3);
  EXPECT_EQ(static_cast<MultiButtonMapping&>(*set->jumpBinds[1]).delay(), 5);
  auto& left = static_cast<AxisMapping&>(*set->leftBinds.at(0));
  EXPECT_EQ(left.axis, -3);
  EXPECT_EQ(left.deadzone, 0.25);
  EXPECT_EQ(labels(set->upBinds), (std::vector<std::string>{"`"}));
  EXPECT_EQ(labels(set->downBinds), (std::vector<std::string>{"^"}));  // only "true" is the horizontal axis
  EXPECT_EQ(labels(set->startBinds), (std::vector<std::string>{"# 0"}));
  // A controller without children is a valid set: its eight lists exist and are empty, while a
  // button number outside 0 to 7 gives a null pointer instead of a list.
  auto empty = readSet(R"(<data><controller name="e" icon="2" type="pad"/></data>)");
  for (int b = 0; b < 8; ++b) EXPECT_TRUE(empty->getBindingList(b)->empty());
  EXPECT_EQ(empty->getBindingList(8), nullptr);
  EXPECT_EQ(empty->getBindingList(-1), nullptr);
}

TEST(InputBindDat, AddMappingPutsTheNewestFirst) {
  auto set = readSet(R"(<data><controller name="n" icon="1" type="pad"><jump type="button" id="0"/></controller></data>)");
  set->addMapping(pm::make<ButtonMapping>(5), GlurbInputButton::Jump);
  set->addMapping(pm::make<ButtonMapping>(6), GlurbInputButton::Jump);
  // Each mapping is put in front of the list: 0, then 5 before 0, then 6 before both.
  EXPECT_EQ(labels(set->jumpBinds), (std::vector<std::string>{"# 6", "# 5", "# 0"}));
  auto unknown = InputBindDat::UnknownPad();
  EXPECT_EQ(unknown->name, "UNMAPPED");
  EXPECT_EQ(unknown->icon, 9);
  EXPECT_EQ(unknown->type, "pad");
  EXPECT_TRUE(unknown->vendors.empty());
}

// Points the static path of the user's binding file into a folder of the test's own and puts the
// old path back afterwards. Without this saveToFile would write into the real file, and later
// tests in the process would inherit the changed path.
class SaveToFile : public ::testing::Test {
 protected:
  std::string dir, file, saved;
  void SetUp() override {
    // One folder per test: CTest runs the tests of this fixture side by side.
    dir = glurbTestOwnFolder("bindings_save_test");
    // Clearing the folder first removes what a broken-off earlier run may have left. The tests
    // rely on the file being absent until they write it.
    std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str());
    file = dir + "/custombindings.xml";
    saved = InputBindDat::customBindingsFile;
    InputBindDat::customBindingsFile = file;
  }
  void TearDown() override {
    InputBindDat::customBindingsFile = saved;
    std::system(("rm -rf '" + dir + "'").c_str());  // the test's folder goes with it
  }

  // A pad set with axis and button mappings, which saveToFile can describe. The two up bindings
  // stand apart, with jump between them, so the saved text can show that bindings are grouped by
  // button. The name is pasted into the XML unescaped and must not hold quotes or markup.
  static pm::Ref<InputBindDat> padSet(const std::string& name) {
    return readSet(R"(<data><controller name=")" + name + R"(" icon="4" type="pad">
        <usbdata vendor="057e" product="0306,0330"/>
        <up type="axis" id="1" direction="-1" deadzone="0.5"/><jump type="button" id="0"/>
        <up type="button" id="12"/><left type="axis" id="0" direction="-1" deadzone="1"/></controller></data>)");
  }
  // Names of the controllers in file order. The file is parsed anew each time, so a saved file
  // that is not readable fails here too.
  std::vector<std::string> namesInFile() {
    std::vector<std::string> out;
    auto doc = platform::Xml::parse(FileSystem::readAllText(file));
    for (const auto& c : InputBindDat::controllers(*doc)) out.push_back(*c->get("name"));
    return out;
  }
};

TEST_F(SaveToFile, AMissingFileBecomesADataDocumentThatReadsBack) {
  EXPECT_TRUE(padSet("mine")->saveToFile());
  const std::string text = FileSystem::readAllText(file);
  // The whole text is compared, so indentation and attribute order count. Buttons follow a fixed
  // order, jump before up before left, whatever order the source used; the two up bindings keep
  // theirs. A dead zone of 1 is written "1", without decimals.
  EXPECT_EQ(text,
            "<data>\n"
            "\t<controller name=\"mine\" icon=\"4\" type=\"pad\">\n"
            "\t\t<usbdata vendor=\"057e\" product=\"0306,0330\"/>\n"
            "\t\t<jump type=\"button\" id=\"0\"/>\n"
            "\t\t<up type=\"axis\" id=\"1\" direction=\"-1\" deadzone=\"0.5\"/>\n"
            "\t\t<up type=\"button\" id=\"12\"/>\n"
            "\t\t<left type=\"axis\" id=\"0\" direction=\"-1\" deadzone=\"1\"/>\n"
            "\t</controller>\n"
            "</data>\n");
  // Reading the saved text again has to give the same products and the same order of bindings.
  auto back = readSet(text);
  EXPECT_EQ(back->vendors.at("057e"), (std::vector<std::string>{"0306", "0330"}));
  EXPECT_EQ(labels(back->upBinds), (std::vector<std::string>{"{ 1", "# 12"}));
}

TEST_F(SaveToFile, TheNewestSetComesFirstSoThatItWinsAtTheNextStart) {
  // The file is laid out as a user might edit it by hand, with two-space indentation and comments
  // both outside and inside the data element, to see what a rewrite keeps.
  FileSystem::writeAllText(file, "<?xml version=\"1.0\"?>\n<!-- mine -->\n<data>\n  <!-- sets -->\n"
                                 "  <controller name=\"old\" icon=\"1\" type=\"pad\"/>\n</data>\n");
  padSet("new")->saveToFile();
  // A pad takes the first set that fits it, so a new set put behind an older one for the same pad
  // would not be used.
  EXPECT_EQ(namesInFile(), (std::vector<std::string>{"new", "old"}));
  padSet("newer")->saveToFile();
  EXPECT_EQ(namesInFile(), (std::vector<std::string>{"newer", "new", "old"}));
  const std::string text = FileSystem::readAllText(file);
  EXPECT_NE(text.find("<!-- mine -->"), std::string::npos);
  // New sets go in after the comment that opens the data element and before the first controller.
  EXPECT_LT(text.find("<!-- sets -->"), text.find("newer"));
  EXPECT_EQ(text.find("\n\n"), std::string::npos);  // the old indentation does not pile up
}

TEST_F(SaveToFile, AFileWithoutDataGetsOne) {
  // This text can be parsed but holds no data element. It is therefore extended and keeps its
  // content, and is not put aside as an unreadable file is.
  FileSystem::writeAllText(file, "<other/>");
  padSet("mine")->saveToFile();
  EXPECT_EQ(namesInFile(), (std::vector<std::string>{"mine"}));
  EXPECT_NE(FileSystem::readAllText(file).find("<other/>"), std::string::npos);
}

TEST_F(SaveToFile, AnUnreadableFileIsKeptBesideTheNewOne) {
  // The controller tag is never closed, so parsing fails and the sets in the file cannot be
  // carried over. The save still succeeds by starting a new file.
  const std::string broken = "<data><controller name=\"x\"</data>";
  FileSystem::writeAllText(file, broken);
  padSet("first")->saveToFile();
  EXPECT_EQ(namesInFile(), (std::vector<std::string>{"first"}));
  // The copy holds the old text unchanged, so the user can still repair it by hand.
  EXPECT_EQ(FileSystem::readAllText(file + ".unreadable"), broken);
  FileSystem::writeAllText(file, "<data><");
  // The file breaks a second time while the first copy is still there, so the new copy has to take
  // the next name, with -2 at the end.
  padSet("second")->saveToFile();
  EXPECT_EQ(FileSystem::readAllText(file + ".unreadable"), broken);  // an earlier copy stays
  EXPECT_EQ(FileSystem::readAllText(file + ".unreadable-2"), "<data><");
}

TEST_F(SaveToFile, ASetTheFileCannotDescribeLeavesTheFileAsItWas) {
  padSet("kept")->saveToFile();
  const std::string before = FileSystem::readAllText(file);
  auto keys = padSet("keys");
  // padSet makes only bindings that can be saved; the added key mapping is the single one that
  // cannot.
  keys->addMapping(pm::make<KeyMapping>("Z"), GlurbInputButton::Start);
  try {
    keys->saveToFile();
    // Reached only if saveToFile returns normally; without it a missing exception would pass
    // unnoticed.
    FAIL() << "saved a key mapping";
  } catch (const pm::Error& e) {
    EXPECT_STREQ(e.what(), "tried to save invalid mapping type: key");
  }
  // The refusal has to come before anything is written, otherwise the set saved as "kept" would be
  // damaged or lost.
  EXPECT_EQ(FileSystem::readAllText(file), before);
  auto chord = padSet("chord");
  // Chords can be read from a binding file but not saved to one.
  chord->addMapping(pm::make<MultiButtonMapping>(std::vector<int>{1, 2}, 3), GlurbInputButton::Swap);
  EXPECT_THROW(chord->saveToFile(), pm::Error);
  // Checked before the save as well, so that the last check really speaks about what the failed
  // save did.
  EXPECT_FALSE(FileSystem::exists(dir + "/missing.xml"));
  InputBindDat::customBindingsFile = dir + "/missing.xml";
  EXPECT_THROW(chord->saveToFile(), pm::Error);
  EXPECT_FALSE(FileSystem::exists(dir + "/missing.xml"));  // not even created empty
}
