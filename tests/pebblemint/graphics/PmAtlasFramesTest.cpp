/*
 * Checks the readers that turn a sheet image and a description into a collection of atlas frames,
 * then the search by border, bordered copies and destruction. Most tests are tables whose rows
 * give a description and the frames it should produce, compared field by field through one shared
 * helper. A graphic keeps the collection first read for it and hands it back whatever description
 * comes later, so each row needs a graphic of its own. The remaining tests follow a collection
 * through its life: filed with its graphic, found by border, inset into a new collection, and gone
 * once it or the graphic is destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "GraphicsTestSupport.h"
#include "core/Error.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/frames/PmAtlasFrames.h"
#include "pebblemint/graphics/frames/PmFrame.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/system/GraphicVirtualInput.h"
#include "pebblemint/system/PmAssets.h"
#include "pebblemint/system/VirtualInputData.h"
#include "platform/json/Json.h"

namespace {

// What one frame of a collection should hold.
struct ExpectedFrame {
  // No value means the frame has no name, which is not the same as a frame named "".
  std::optional<std::string> name;
  double x, y, w, h;
  // Rotated regions read 90 from LibGDX and -90 from the other formats that have rotation.
  int32_t angle;
  // Size of the image before trimming; the offset below is where the trimmed part sits inside it.
  // Formats without trimming data use the region size here, except TexturePacker JSON, which then
  // reads 0.
  double sourceW, sourceH;
  double offsetX, offsetY;
  // The flips default to false so that only the Sparrow row about them has to spell them out.
  bool flipX = false;
  bool flipY = false;
};

// Builds the text shown when a comparison fails. A null frame is named as such, but a frame that
// was destroyed must not be passed, since its rectangle is read without a check.
std::string describe(PmFrame* f) {
  if (!f) return "null";
  return (f->name ? "\"" + *f->name + "\"" : std::string("(no name)")) + " rect " +
         std::to_string(f->frame->x) + "," + std::to_string(f->frame->y) + "," +
         std::to_string(f->frame->width) + "," + std::to_string(f->frame->height) + " angle " +
         std::to_string(f->angle) + " source " + std::to_string(f->sourceSize->x) + "," +
         std::to_string(f->sourceSize->y) + " offset " + std::to_string(f->offset->x) + "," +
         std::to_string(f->offset->y) + (f->flipX ? " flipX" : "") + (f->flipY ? " flipY" : "");
}

// Compares a whole collection, order included. The ASSERT lines leave only this function, so a
// caller's loop goes on to its next row after a failure; the label is what tells the rows apart.
void expectFrames(PmFramesCollection* frames, const std::vector<ExpectedFrame>& expected, const std::string& label) {
  ASSERT_NE(frames, nullptr) << label;
  // The count must match first, otherwise the loop could ask for an index beyond the collection.
  ASSERT_EQ(frames->get_numFrames(), static_cast<int32_t>(expected.size())) << label;
  for (size_t i = 0; i < expected.size(); ++i) {
    const ExpectedFrame& s = expected[i];
    PmFrame* f = frames->getByIndex(static_cast<int32_t>(i));
    std::string where = label + " frame " + std::to_string(i) + ": " + describe(f);
    EXPECT_EQ(f->name, s.name) << where;
    // Numbers are compared exactly, so rows should use values that a double holds without
    // rounding, such as 2.25 or 30.
    EXPECT_EQ(f->frame->x, s.x) << where;
    EXPECT_EQ(f->frame->y, s.y) << where;
    EXPECT_EQ(f->frame->width, s.w) << where;
    EXPECT_EQ(f->frame->height, s.h) << where;
    EXPECT_EQ(f->angle, s.angle) << where;
    EXPECT_EQ(f->sourceSize->x, s.sourceW) << where;
    EXPECT_EQ(f->sourceSize->y, s.sourceH) << where;
    EXPECT_EQ(f->offset->x, s.offsetX) << where;
    EXPECT_EQ(f->offset->y, s.offsetY) << where;
    EXPECT_EQ(f->flipX, s.flipX) << where;
    EXPECT_EQ(f->flipY, s.flipY) << where;
    // A named frame must be the same object by name and by index. Unnamed frames can be reached by
    // index only, so the lookup is left out for them.
    if (s.name) {
      EXPECT_EQ(frames->getByName(*s.name), f) << where;
    }
  }
}

using Reader = std::function<pm::Ref<PmAtlasFrames>(const pm::Dynamic&, const std::optional<std::string>&)>;

// Pairs a reader with a label for failure messages, so tests can run the same checks over all the
// formats.
struct NamedReader {
  const char* name;
  Reader read;
};

// Gives the five readers one common signature. The JSON reader takes its description as a dynamic
// value, so its entry is wrapped: text becomes a dynamic string and an absent description becomes
// a null value, not an empty string.
const std::vector<NamedReader>& readers() {
  static const std::vector<NamedReader> list = {
      {"TexturePacker JSON",
       [](const pm::Dynamic& s, const std::optional<std::string>& d) {
         return PmAtlasFrames::fromTexturePackerJson(s, d ? pm::Dynamic(*d) : pm::Dynamic());
       }},
      {"TexturePacker XML", PmAtlasFrames::fromTexturePackerXml},
      {"Sparrow", PmAtlasFrames::fromSparrow},
      {"LibGDX", PmAtlasFrames::fromLibGdx},
      {"SpriteSheetPacker", PmAtlasFrames::fromSpriteSheetPacker},
  };
  return list;
}

// Four header lines without the optional size line. The reader has to see "repeat:" on the fourth
// line to know that regions start on the fifth; the variant below puts size second and pushes them
// to the sixth.
const std::string kLibGdxHeader = "sheet.png\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: none\n";
const std::string kLibGdxHeaderWithSize =
    "sheet.png\nsize: 64, 64\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: none\n";

// Writes one region as seven lines: name, rotate, xy, size, orig, offset, index. The order matters
// more than the keys, because the reader goes by position, and the closing line break lets regions
// be joined directly.
std::string libGdxRegion(const std::string& name, bool rotate, const std::string& xy, const std::string& size,
                         const std::string& orig, const std::string& offset) {
  return name + "\n  rotate: " + (rotate ? "true" : "false") + "\n  xy: " + xy + "\n  size: " + size +
         "\n  orig: " + orig + "\n  offset: " + offset + "\n  index: -1\n";
}

class PmAtlasFramesTest : public GraphicsTest {
 protected:
  // Asks for a unique graphic. Without that, sheets of equal size would be one cached record, and
  // the second row of a table would get the first row's collection back. Regions in the tables lie
  // inside 64 x 64 unless a row is about something else, so clamping does not disturb them.
  pm::Ref<PmGraphic> sheet(int w = 64, int h = 64) { return PmG::bitmap->create(w, h, 0xFFFFFFFFu, true); }
  // Counts the collections filed as atlases. It gives 0 for an empty list too, so it cannot tell
  // that from no list at all.
  size_t atlasLists(PmGraphic* g) { return g->getFramesCollections(PmFrameCollectionType::ATLAS).size(); }
};

}  // namespace

TEST_F(PmAtlasFramesTest, EveryReaderReturnsTheCollectionAGraphicAlreadyHas) {
  auto g = sheet();
  auto first = PmAtlasFrames::fromSpriteSheetPacker(pm::Dynamic(g), std::string("hero = 1 2 3 4"));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->type, PmFrameCollectionType::ATLAS);
  EXPECT_EQ(g->get_atlasFrames(), first.get());
  // The broken JSON and XML would raise errors if they were parsed, and a null description would
  // give null. Getting the first collection back shows that the readers look for it before they
  // touch the description.
  const std::vector<std::optional<std::string>> descriptions = {
      std::nullopt, std::string("other = 5 5 5 5"), std::string("{not json"), std::string("<bad")};
  for (const auto& reader : readers()) {
    for (const auto& d : descriptions) {
      auto again = reader.read(pm::Dynamic(g), d);
      EXPECT_EQ(again, first) << reader.name << " " << d.value_or("null");
    }
  }
  // None of the later descriptions may have added a frame such as "other" to the collection.
  expectFrames(first.get(), {{"hero", 1, 2, 3, 4, 0, 3, 4, 0, 0}}, "unchanged");
  EXPECT_EQ(atlasLists(g.get()), 1u);
  // The same image by its cache key is the same graphic.
  EXPECT_EQ(PmAtlasFrames::fromLibGdx(pm::Dynamic(PmG::bitmap->add(g)), std::nullopt), first);
}

TEST_F(PmAtlasFramesTest, NoGraphicOrNoDescriptionGivesNull) {
  const pm::Dynamic missing("assets/no/such/image.png");
  for (const auto& reader : readers()) {
    auto g = sheet();
    const pm::Dynamic source(g);
    // A null description must return before a collection is made. Bad text is different: there the
    // collection is made first and stays with the graphic.
    EXPECT_EQ(reader.read(source, std::nullopt), nullptr) << reader.name;
    EXPECT_EQ(atlasLists(g.get()), 0u) << reader.name;
    // This text is no valid JSON or XML, so a null result without an error also shows that the
    // image is looked up before the description is parsed.
    EXPECT_EQ(reader.read(missing, std::string("a = 1 2 3 4")), nullptr) << reader.name;
  }
  // Repeats the check for JSON with a description that does parse, leaving the image as the only
  // reason for null.
  EXPECT_EQ(PmAtlasFrames::fromTexturePackerJson(pm::Dynamic("assets/no/such/image.png"), pm::Dynamic("{}")),
            nullptr);
}

TEST_F(PmAtlasFramesTest, ReadsFromAnAssetByIdOrFromAnImageAsset) {
  // The description as an asset id: the engine's virtual-input table.
  auto g = sheet(400, 200);
  // The sheet is made 400 x 200 because the table's regions reach x = 398 and y = 183, which a
  // default sheet could not hold.
  auto frames = PmAtlasFrames::fromSpriteSheetPacker(pm::Dynamic(g), std::string(VirtualInputData::ASSET_ID));
  ASSERT_TRUE(frames);
  EXPECT_EQ(frames->get_numFrames(), 11);
  // The image as an asset id: the button image (80 x 60) clamps the region.
  auto button =
      PmAtlasFrames::fromSpriteSheetPacker(pm::Dynamic(kButtonImage), std::string("big = 70 50 20 20"));
  ASSERT_TRUE(button);
  // The region runs past both edges: 70 + 20 = 90 against a width of 80, and 50 + 20 = 70 against
  // a height of 60. Each side is cut to 10, while the source size keeps the 20 x 20 that was asked
  // for.
  expectFrames(button.get(), {{"big", 70, 50, 10, 10, 0, 20, 20, 0, 0}}, "clamped");
  // The reader caches the image under its id, so adding the id again leads to the same graphic and
  // its collection.
  EXPECT_EQ(PmG::bitmap->add(kButtonImage)->get_atlasFrames(), button.get());
  // Text that looks like an id but names no asset (here a very long one) is read as the text.
  auto other = sheet();
  const std::string longName = "assets/" + std::string(100000, 'a');
  auto text = PmAtlasFrames::fromSpriteSheetPacker(pm::Dynamic(other), longName + " = 1 2 3 4");
  expectFrames(text.get(), {{longName, 1, 2, 3, 4, 0, 3, 4, 0, 0}}, "long text");
  auto dots = sheet();
  auto outside =
      PmAtlasFrames::fromSpriteSheetPacker(pm::Dynamic(dots), std::string("assets/../CMakeLists.txt"));
  // An id that climbs out of its folder is not opened. Its text is read as a line without an
  // equals sign, giving one frame of zeros, so the file's contents cannot appear here.
  expectFrames(outside.get(), {{"assets/../CMakeLists.txt", 0, 0, 0, 0, 0, 0, 0, 0, 0}}, "refused id");
}

TEST_F(PmAtlasFramesTest, SpriteSheetPackerLines) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<ExpectedFrame> frames;
  };
  // The text is trimmed as a whole and then split into lines, so blank lines at the ends vanish
  // but one in the middle becomes a frame named "". Numbers are split at single blanks: "1  2 3 4"
  // gives 1, an empty field, 2, 3 and a leftover 4, hence x 1, y 0, width 2, height 3. Of "2x" the
  // leading 2 counts, and "0x10" is read as hexadecimal 16.
  const std::vector<Case> cases = {
      {"one line", "hero = 1 2 3 4", {{"hero", 1, 2, 3, 4, 0, 3, 4, 0, 0}}},
      {"blanks around and CR LF ends",
       "  \r\nhero = 1 2 3 4\r\nfoe=5 6 7 8  \r\n\r\n",
       {{"hero", 1, 2, 3, 4, 0, 3, 4, 0, 0}, {"foe", 5, 6, 7, 8, 0, 7, 8, 0, 0}}},
      {"two blanks shift the fields", "hero = 1  2 3 4", {{"hero", 1, 0, 2, 3, 0, 2, 3, 0, 0}}},
      {"missing numbers read 0", "hero = 9", {{"hero", 9, 0, 0, 0, 0, 0, 0, 0, 0}}},
      {"numbers that are not numbers read 0",
       "hero = a 2x 0x10 -1",
       {{"hero", 0, 2, 16, -1, 0, 16, -1, 0, 0}}},
      {"a line without an equals sign", "  lonely line  ", {{"lonely line", 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
      {"an empty description", "", {{"", 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
      {"the first of a name stays",
       "a = 1 1 1 1\na = 2 2 2 2\nb = 3 3 3 3",
       {{"a", 1, 1, 1, 1, 0, 1, 1, 0, 0}, {"b", 3, 3, 3, 3, 0, 3, 3, 0, 0}}},
      {"a blank line inside makes a frame named \"\"",
       "a = 1 1 1 1\n\nb = 3 3 3 3",
       {{"a", 1, 1, 1, 1, 0, 1, 1, 0, 0}, {"", 0, 0, 0, 0, 0, 0, 0, 0, 0}, {"b", 3, 3, 3, 3, 0, 3, 3, 0, 0}}},
  };
  for (const auto& c : cases) {
    auto g = sheet();
    // The temporary reference lives until the whole call ends, so the raw pointer stays valid
    // inside the helper.
    expectFrames(PmAtlasFrames::fromSpriteSheetPacker(pm::Dynamic(g), c.text).get(), c.frames, c.name);
  }
}

TEST_F(PmAtlasFramesTest, LibGdxHeadersAndRegions) {
  const std::string hero = libGdxRegion("hero", false, "1, 2", "10, 20", "12, 24", "1, 2");
  // The region keeps its packed size 10 x 20, while orig becomes the source size and offset the
  // frame's offset.
  const ExpectedFrame heroFrame{"hero", 1, 2, 10, 20, 0, 12, 24, 1, 2};
  struct Case {
    const char* name;
    std::string text;
    std::vector<ExpectedFrame> frames;
  };
  // After the header the lines are taken in groups of seven, and an incomplete group is dropped:
  // 13 lines are one region and 6 ignored lines. A rotated region has its sides swapped, so size
  // 10, 20 becomes a 20 x 10 rectangle at angle 90, with orig left as 12 x 24. The keys may be any
  // text, since only the position of a line and the numbers after its colon count.
  const std::vector<Case> cases = {
      {"four header lines (repeat: on the fourth)", kLibGdxHeader + hero, {heroFrame}},
      {"five header lines (with size:)", kLibGdxHeaderWithSize + hero, {heroFrame}},
      {"fewer than four lines", "sheet.png\nformat: RGBA8888\nfilter: Nearest,Nearest", {}},
      {"only the header", kLibGdxHeader, {}},
      {"empty text", "", {}},
      {"13 lines after the header: the last 6 are ignored",
       kLibGdxHeader + hero + "foe\n  rotate: false\n  xy: 1, 1\n  size: 1, 1\n  orig: 1, 1\n  offset: 0, 0",
       {heroFrame}},
      {"rotated region",
       kLibGdxHeader + libGdxRegion("spin", true, "2, 3", "10, 20", "12, 24", "1, 2"),
       {{"spin", 2, 3, 20, 10, 90, 12, 24, 1, 2}}},
      {"rotate: is true when the line holds true anywhere",
       kLibGdxHeader + "spin\n  rotate: untrue\n  xy: 2, 3\n  size: 10, 20\n  orig: 12, 24\n  offset: 1, 2\n "
                       " index: -1\n",
       {{"spin", 2, 3, 20, 10, 90, 12, 24, 1, 2}}},
      {"CR LF line ends keep the CR in the name",
       "sheet.png\r\nformat: RGBA8888\r\nfilter: Nearest,Nearest\r\nrepeat: none\r\nhero\r\n  rotate: "
       "false\r\n"
       "  xy: 1, 2\r\n  size: 10, 20\r\n  orig: 12, 24\r\n  offset: 1, 2\r\n  index: -1\r\n",
       {{"hero\r", 1, 2, 10, 20, 0, 12, 24, 1, 2}}},
      {"keys play no part, names are not trimmed",
       kLibGdxHeader + "  padded \nrotate false\na: 4,5\nb: 6,7\nc: 8,9\nd: 1,1\nx\n",
       {{"  padded ", 4, 5, 6, 7, 0, 8, 9, 1, 1}}},
      {"two regions",
       kLibGdxHeader + hero + libGdxRegion("foe", false, "30, 30", "4, 4", "4, 4", "0, 0"),
       {heroFrame, {"foe", 30, 30, 4, 4, 0, 4, 4, 0, 0}}},
  };
  for (const auto& c : cases) {
    auto g = sheet();
    expectFrames(PmAtlasFrames::fromLibGdx(pm::Dynamic(g), c.text).get(), c.frames, c.name);
  }
}

TEST_F(PmAtlasFramesTest, GetDimensions) {
  struct Case {
    const char* line;
    int32_t first, second;
  };
  // The first number lies between the colon and the first comma, the second after that comma.
  // Without a colon the first part starts at the beginning, so "no colon 5" reads 0 while 6 is
  // still found. In "a,b: 1, 2" the comma comes before the colon, and neither part starts with a
  // number. Values wrap to 32 bits: 99999999999 minus 23 times 4294967296 is 1215752191.
  const Case cases[] = {
      {"  xy: 2, 3", 2, 3},
      {"size:10,20", 10, 20},
      {"orig: 0x10, -4 px", 16, -4},
      {"offset: a, b", 0, 0},
      {"xy: 7", 7, 0},
      {"no colon 5, 6", 0, 6},
      {"", 0, 0},
      {"a,b: 1, 2", 0, 0},
      {"k: 99999999999, 1", 1215752191, 1},
  };
  for (const auto& c : cases) {
    // Starts at -1, a value no row expects, so an element that was not written shows up as a
    // failure.
    std::vector<int32_t> size(2, -1);
    std::vector<int32_t>& result = PmAtlasFrames::getDimensions(c.line, size);
    // The result is the caller's own vector, filled in place, not a copy.
    EXPECT_EQ(&result, &size) << c.line;
    EXPECT_EQ(size[0], c.first) << c.line;
    EXPECT_EQ(size[1], c.second) << c.line;
  }
  // A vector that is too short must grow to two elements instead of being written past its end.
  std::vector<int32_t> empty;
  EXPECT_EQ(PmAtlasFrames::getDimensions("k: 4, 5", empty), (std::vector<int32_t>{4, 5}));
}

TEST_F(PmAtlasFramesTest, TexturePackerJson) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<ExpectedFrame> frames;
  };
  // The members shared by most rows: a 30 x 40 region of an image that was 32 x 44 before
  // trimming, sitting at 1, 2 inside it.
  const std::string entry =
      R"("frame": {"x": 4, "y": 5, "w": 30, "h": 40}, "sourceSize": {"w": 32, "h": 44}, "spriteSourceSize": {"x": 1, "y": 2, "w": 30, "h": 40})";
  // A rotated entry swaps the sides of its rectangle, 30 x 40 to 40 x 30, and leaves the source
  // size alone. In the object form "zed" must come before "abe", which a map sorted by key would
  // turn round. Repeated names keep the first entry, but unnamed entries do not count as repeats
  // of each other, so an empty object, a number and a string give three frames. A document without
  // usable frames still gives a collection, an empty one.
  const std::vector<Case> cases = {
      {"array form",
       R"({"frames": [{"filename": "hero", )" + entry + R"(}]})",
       {{"hero", 4, 5, 30, 40, 0, 32, 44, 1, 2}}},
      {"rotated entry",
       R"({"frames": [{"filename": "hero", "rotated": true, )" + entry + R"(}]})",
       {{"hero", 4, 5, 40, 30, -90, 32, 44, 1, 2}}},
      {"rotated must be the boolean true",
       R"({"frames": [{"filename": "hero", "rotated": 1, )" + entry + R"(}]})",
       {{"hero", 4, 5, 30, 40, 0, 32, 44, 1, 2}}},
      {"object form in document order",
       R"({"meta": {}, "frames": {"zed": {)" + entry +
           R"(}, "abe": {"frame": {"x": 0, "y": 0, "w": 2, "h": 2}}}})",
       {{"zed", 4, 5, 30, 40, 0, 32, 44, 1, 2}, {"abe", 0, 0, 2, 2, 0, 0, 0, 0, 0}}},
      {"filename of another kind becomes text, a missing one no name",
       R"({"frames": [{"filename": 7, "frame": {"w": 1, "h": 1}}, {"frame": {"w": 2, "h": 2}}, {"filename": null}]})",
       {{"7", 0, 0, 1, 1, 0, 0, 0, 0, 0},
        {std::nullopt, 0, 0, 2, 2, 0, 0, 0, 0, 0},
        {std::nullopt, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
      {"an entry without members reads zeros",
       R"({"frames": [{}, 5, "text"]})",
       {{std::nullopt, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {std::nullopt, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {std::nullopt, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
      {"numbers that are not numbers read 0",
       R"({"frames": {"a": {"frame": {"x": "4", "y": true, "w": 2.5, "h": null}}}})",
       {{"a", 0, 0, 2.5, 0, 0, 0, 0, 0, 0}}},
      {"the first of a name stays",
       R"({"frames": [{"filename": "a", "frame": {"w": 1, "h": 1}}, {"filename": "a", "frame": {"w": 2, "h": 2}}]})",
       {{"a", 0, 0, 1, 1, 0, 0, 0, 0, 0}}},
      {"no frames member", R"({"meta": {"image": "sheet.png"}})", {}},
      {"frames of another kind", R"({"frames": 3})", {}},
      {"a document that is an array", R"([{"frames": []}])", {}},
      {"a document that is a number", "42", {}},
  };
  for (const auto& c : cases) {
    auto g = sheet();
    expectFrames(PmAtlasFrames::fromTexturePackerJson(pm::Dynamic(g), pm::Dynamic(c.text)).get(), c.frames,
                 c.name);
  }
}

TEST_F(PmAtlasFramesTest, TexturePackerJsonTakesAParsedDocument) {
  auto g = sheet();
  pm::Dynamic doc =
      platform::Json::parse(R"({"frames": {"a": {"frame": {"x": 1, "y": 2, "w": 3, "h": 4}}}})");
  // The document is already parsed, so the reader must walk it as it is and not try to parse it as
  // text.
  auto frames = PmAtlasFrames::fromTexturePackerJson(pm::Dynamic(g), doc);
  expectFrames(frames.get(), {{"a", 1, 2, 3, 4, 0, 0, 0, 0, 0}}, "parsed");
  // Any value that is not text is taken as the document; one that is not an object reads nothing.
  auto other = sheet();
  EXPECT_EQ(PmAtlasFrames::fromTexturePackerJson(pm::Dynamic(other), pm::Dynamic(5))->get_numFrames(), 0);
}

TEST_F(PmAtlasFramesTest, TexturePackerHelperAddsOneEntry) {
  auto g = sheet();
  // Made by hand, without a reader, so the helper's effect can be seen entry by entry.
  auto frames = pm::make<PmAtlasFrames>(g.get());
  pm::Dynamic entry =
      platform::Json::parse(R"({"rotated": true, "frame": {"x": 4, "y": 5, "w": 30, "h": 40}})");
  PmAtlasFrames::texturePackerHelper(std::string("e"), entry, frames.get());
  // A null entry still adds a frame, unnamed and all zeros, just as an entry without members does.
  // With a null collection, on the next line, there is nowhere to add to and the call does
  // nothing, so two frames are expected in all.
  PmAtlasFrames::texturePackerHelper(std::nullopt, pm::Dynamic(), frames.get());
  PmAtlasFrames::texturePackerHelper(std::string("x"), entry, nullptr);
  expectFrames(frames.get(),
               {{"e", 4, 5, 40, 30, -90, 0, 0, 0, 0}, {std::nullopt, 0, 0, 0, 0, 0, 0, 0, 0, 0}}, "helper");
}

TEST_F(PmAtlasFramesTest, TexturePackerXml) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<ExpectedFrame> frames;
  };
  // Having oX or oY marks a sprite as trimmed, and from then on the source size comes from oW and
  // oH even if they are absent: with oY alone it reads 0 x 0, not 3 x 4. Only r="y" means rotated,
  // and unlike in the JSON form the rectangle is not swapped, so 3 x 9 stays 3 x 9 at -90. Element
  // names play no part below the root, while comments and text between elements are passed over.
  const std::vector<Case> cases = {
      {"untrimmed sprite",
       R"(<TextureAtlas imagePath="s.png"><sprite n="a" x="1" y="2" w="3" h="4"/></TextureAtlas>)",
       {{"a", 1, 2, 3, 4, 0, 3, 4, 0, 0}}},
      {"trimmed sprite",
       R"(<Atlas><sprite n="a" x="1" y="2" w="3" h="4" oX="5" oY="6" oW="7" oH="8"/></Atlas>)",
       {{"a", 1, 2, 3, 4, 0, 7, 8, 5, 6}}},
      {"oY alone marks a trimmed sprite; the missing parts read 0",
       R"(<Atlas><sprite n="a" x="1" y="2" w="3" h="4" oY="6"/></Atlas>)",
       {{"a", 1, 2, 3, 4, 0, 0, 0, 0, 6}}},
      {"r=\"y\" keeps the rectangle and gives -90",
       R"(<Atlas><sprite n="a" x="1" y="2" w="3" h="9" r="y"/></Atlas>)",
       {{"a", 1, 2, 3, 9, -90, 3, 9, 0, 0}}},
      {"r=\"true\" is not rotated",
       R"(<Atlas><sprite n="a" x="1" y="2" w="3" h="9" r="true"/></Atlas>)",
       {{"a", 1, 2, 3, 9, 0, 3, 9, 0, 0}}},
      {"any child element, no name, bad numbers read 0",
       R"(<Atlas><!-- c --><thing x="0x4" y=" 5px" w="" h="z"/>text<other n="b"/></Atlas>)",
       {{std::nullopt, 4, 5, 0, 0, 0, 0, 0, 0, 0}, {"b", 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
      {"only the first root element is read",
       R"(<?xml version="1.0"?><A><s n="a" w="1" h="1"/></A><B><s n="b" w="1" h="1"/></B>)",
       {{"a", 0, 0, 1, 1, 0, 1, 1, 0, 0}}},
      {"no root element", "<!-- only a comment -->", {}},
      {"empty text", "", {}},
  };
  for (const auto& c : cases) {
    auto g = sheet();
    expectFrames(PmAtlasFrames::fromTexturePackerXml(pm::Dynamic(g), c.text).get(), c.frames, c.name);
  }
}

TEST_F(PmAtlasFramesTest, Sparrow) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<ExpectedFrame> frames;
  };
  // The format stores the trim offset with the opposite sign, so frameX -3 becomes an offset of 3.
  // A rotated region keeps its rectangle; only when it is untrimmed is the source size swapped, 10
  // x 20 to 20 x 10, since trimmed entries state their frame size themselves. Positions may have
  // fractions and exponents, as in 2.25px or 3e1. Unlike the TexturePacker XML reader, this one
  // looks at element names and takes only SubTexture.
  const std::vector<Case> cases = {
      {"untrimmed",
       R"(<TextureAtlas><SubTexture name="a" x="1" y="2" width="10" height="20"/></TextureAtlas>)",
       {{"a", 1, 2, 10, 20, 0, 10, 20, 0, 0}}},
      {"trimmed",
       R"(<TextureAtlas><SubTexture name="a" x="1" y="2" width="10" height="20" frameX="-3" frameY="-2" frameWidth="40" frameHeight="50"/></TextureAtlas>)",
       {{"a", 1, 2, 10, 20, 0, 40, 50, 3, 2}}},
      {"rotated untrimmed swaps the source size",
       R"(<TextureAtlas><SubTexture name="a" x="1" y="2" width="10" height="20" rotated="true"/></TextureAtlas>)",
       {{"a", 1, 2, 10, 20, -90, 20, 10, 0, 0}}},
      {"rotated trimmed keeps the frame size",
       R"(<TextureAtlas><SubTexture name="a" x="1" y="2" width="10" height="20" rotated="true" frameX="0" frameY="-1" frameWidth="11" frameHeight="22"/></TextureAtlas>)",
       {{"a", 1, 2, 10, 20, -90, 11, 22, 0, 1}}},
      {"rotated must be exactly true, flips too",
       R"(<TextureAtlas><SubTexture name="a" x="0" y="0" width="4" height="4" rotated="yes" flipX="true" flipY="True"/></TextureAtlas>)",
       {{"a", 0, 0, 4, 4, 0, 4, 4, 0, 0, true, false}}},
      {"decimal rectangle",
       R"(<TextureAtlas><SubTexture name="a" x=" 1.5" y="2.25px" width="3e1" height="4"/></TextureAtlas>)",
       {{"a", 1.5, 2.25, 30, 4, 0, 30, 4, 0, 0}}},
      {"an x without a number is not a number: clamped to 0, and the width with it",
       R"(<TextureAtlas><SubTexture name="a" x="left" y="2" width="10" height="20"/></TextureAtlas>)",
       {{"a", 0, 2, 0, 20, 0, 10, 20, 0, 0}}},
      {"other children are skipped",
       R"(<TextureAtlas><Other name="x" x="1" y="1" width="1" height="1"/><SubTexture name="a" x="1" y="2" width="3" height="4"/></TextureAtlas>)",
       {{"a", 1, 2, 3, 4, 0, 3, 4, 0, 0}}},
      {"no root element", "", {}},
  };
  for (const auto& c : cases) {
    auto g = sheet();
    expectFrames(PmAtlasFrames::fromSparrow(pm::Dynamic(g), c.text).get(), c.frames, c.name);
  }
}

TEST_F(PmAtlasFramesTest, BadDescriptionsRaiseAndKeepWhatWasRead) {
  // A bad description, a piece of the error text it should raise, and how many frames the
  // graphic's collection holds afterwards.
  struct Case {
    const char* name;
    std::function<void(const pm::Dynamic&)> read;
    std::string messagePart;
    int32_t framesKept;
  };
  const std::string subTexture = R"(<SubTexture name="a" x="1" y="2" width="3" height="4"/>)";
  // The counts show how far each reader got. Text that does not parse leaves an empty collection,
  // because the collection is made before parsing. In the row with the nameless SubTexture the
  // good entry before it is kept and the one after it is not reached, which gives 1.
  const std::vector<Case> cases = {
      {"JSON that does not parse",
       [](const pm::Dynamic& s) { PmAtlasFrames::fromTexturePackerJson(s, pm::Dynamic("{\"frames\": [")); },
       "JSON parse error", 0},
      {"TexturePacker XML that does not parse",
       [](const pm::Dynamic& s) {
         PmAtlasFrames::fromTexturePackerXml(s, std::string("<A><s n=\"a\"></A>"));
       },
       "XML parse error", 0},
      {"Sparrow XML that does not parse",
       [](const pm::Dynamic& s) { PmAtlasFrames::fromSparrow(s, std::string("<TextureAtlas>")); },
       "XML parse error", 0},
      {"SubTexture without a name",
       [&](const pm::Dynamic& s) {
         // Captures by reference, which holds because the table and the shared text live in the
         // same test body.
         PmAtlasFrames::fromSparrow(
             s,
             "<T>" + subTexture + R"(<SubTexture x="1" y="2" width="3" height="4"/>)" + subTexture + "</T>");
       },
       "SubTexture has no attribute \"name\"", 1},
      {"SubTexture without a height",
       [](const pm::Dynamic& s) {
         PmAtlasFrames::fromSparrow(s, R"(<T><SubTexture name="a" x="1" y="2" width="3"/></T>)");
       },
       "\"height\"", 0},
      {"trimmed SubTexture without frameHeight",
       [](const pm::Dynamic& s) {
         PmAtlasFrames::fromSparrow(
             s,
             R"(<T><SubTexture name="a" x="1" y="2" width="3" height="4" frameX="0" frameY="0" frameWidth="3"/></T>)");
       },
       "\"frameHeight\"", 0},
  };
  for (const auto& c : cases) {
    auto g = sheet();
    try {
      c.read(pm::Dynamic(g));
      ADD_FAILURE() << c.name << ": no error";
    } catch (const pm::Error& e) {
      // Only part of the message is compared, so the rest of its wording may change.
      EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << c.name << ": " << e.what();
    }
    // The collection made before the error stays with the graphic; later reads return it.
    PmAtlasFrames* kept = g->get_atlasFrames();
    ASSERT_NE(kept, nullptr) << c.name;
    EXPECT_EQ(kept->get_numFrames(), c.framesKept) << c.name;
    // Valid text does not repair the graphic: the reader finds the kept collection and returns it
    // without adding "b". To read again, the kept collection has to be destroyed first, as the
    // test of findFrame shows.
    EXPECT_EQ(PmAtlasFrames::fromSpriteSheetPacker(pm::Dynamic(g), std::string("b = 1 1 1 1")).get(), kept)
        << c.name;
  }
}

TEST_F(PmAtlasFramesTest, FindFrameByBorder) {
  auto g = sheet();
  EXPECT_EQ(PmAtlasFrames::findFrame(g.get()), nullptr);
  // Looking for a collection is not free of effects: the search itself creates the list for this
  // type, even when it finds nothing.
  EXPECT_TRUE(g->frameCollections->count(PmFrameCollectionType::ATLAS));  // an empty list is left
  EXPECT_EQ(atlasLists(g.get()), 0u);
  auto plain = pm::make<PmAtlasFrames>(g.get());
  // Constructing a collection files it with its graphic, so both can be found below without a
  // further call.
  auto one = pm::make<PmAtlasFrames>(g.get(), PmPoint::get(1, 1));
  struct Case {
    double x, y;
    PmAtlasFrames* found;
  };
  // Borders match within a small tolerance: 0.00000005 off is still equal, 0.0000002 off is not. A
  // value that is not a number matches nothing, and an omitted border counts as 0, 0.
  const Case cases[] = {
      {0, 0, plain.get()}, {1, 1, one.get()},       {1.00000005, 1, one.get()}, {1, 0.99999995, one.get()},
      {1.001, 1, nullptr}, {1, 1.0000002, nullptr}, {std::nan(""), 1, nullptr}, {-0.00000005, 0, plain.get()},
  };
  for (const auto& c : cases) {
    PmPoint* border = PmPoint::get(c.x, c.y);
    EXPECT_EQ(PmAtlasFrames::findFrame(g.get(), border), c.found) << c.x << "," << c.y;
    EXPECT_FALSE(border->_inPool);  // the caller's point
    border->put();
  }
  PmPoint* weak = PmPoint::weak(1, 1);
  // The weak point is given up to the call, so it must not be used as a border again after this
  // line.
  EXPECT_EQ(PmAtlasFrames::findFrame(g.get(), weak), one.get());
  EXPECT_TRUE(weak->_inPool);  // a weak point goes back to its pool
  EXPECT_EQ(PmAtlasFrames::findFrame(nullptr), nullptr);
  // The graphic's default collection is the one without a border, even though a bordered one is
  // filed beside it.
  EXPECT_EQ(g->get_atlasFrames(), plain.get());
  // A destroyed collection is never found again.
  plain->destroy();
  EXPECT_EQ(PmAtlasFrames::findFrame(g.get()), nullptr);
  EXPECT_EQ(g->get_atlasFrames(), nullptr);
  auto fresh = PmAtlasFrames::fromSpriteSheetPacker(pm::Dynamic(g), std::string("a = 1 1 1 1"));
  // The test still holds the destroyed collection, so the new one cannot have its address and the
  // comparison is reliable.
  EXPECT_NE(fresh, plain);
  EXPECT_EQ(g->get_atlasFrames(), fresh.get());
}

TEST_F(PmAtlasFramesTest, AddBorder) {
  auto g = sheet();
  auto frames =
      PmAtlasFrames::fromSpriteSheetPacker(pm::Dynamic(g), std::string("a = 0 0 10 10\nb = 20 20 6 4"));
  PmPoint* one = PmPoint::get(1, 1);
  auto bordered = frames->addBorder(one);
  ASSERT_TRUE(bordered);
  // addBorder returns the general collection type; the cast shows that an atlas yields another
  // atlas and gives access to its border.
  auto* atlas = dynamic_cast<PmAtlasFrames*>(bordered.get());
  ASSERT_NE(atlas, nullptr);
  EXPECT_NE(atlas, frames.get());
  EXPECT_EQ(atlas->border->x, 1);
  EXPECT_EQ(atlas->border->y, 1);
  // The caller puts its point back into the pool later, where it may be reused for other values.
  // Sharing it would let the collection's border change with it.
  EXPECT_NE(atlas->border, one);  // a point of its own
  EXPECT_EQ(atlas->parent.get(), g.get());
  // A border takes its width from both sides: "a" goes from 10 x 10 at 0, 0 to 8 x 8 at 1, 1, and
  // "b" from 6 x 4 to 4 x 2. The source size shrinks in the same way.
  expectFrames(atlas, {{"a", 1, 1, 8, 8, 0, 8, 8, 0, 0}, {"b", 21, 21, 4, 2, 0, 4, 2, 0, 0}}, "inset by 1");
  // The same request gives the same collection; the graphic files both.
  EXPECT_EQ(frames->addBorder(one), bordered);
  // Two lists entries remain after the repeated request, the plain collection and the bordered
  // one, so nothing was built twice.
  EXPECT_EQ(atlasLists(g.get()), 2u);
  EXPECT_EQ(PmAtlasFrames::findFrame(g.get(), one), atlas);
  EXPECT_EQ(g->get_atlasFrames(), frames.get());
  // From the bordered collection, a further border adds up: (1, 1) + (1, 1), frames inset by 1 more.
  auto twice = atlas->addBorder(one);
  auto* twiceAtlas = dynamic_cast<PmAtlasFrames*>(twice.get());
  ASSERT_NE(twiceAtlas, nullptr);
  // The border is the total from the plain atlas, while the frames shrink from their bordered
  // size: "a" moves from x 1 to 2 and its width goes from 8 to 6.
  EXPECT_EQ(twiceAtlas->border->x, 2);
  EXPECT_EQ(twiceAtlas->getByName("a")->frame->x, 2);
  EXPECT_EQ(twiceAtlas->getByName("a")->frame->width, 6);
  // Adding no border finds the collection itself.
  PmPoint* zero = PmPoint::get(0, 0);
  // The search is for the sum, (1, 1) + (0, 0), which is the border this collection is already
  // filed under.
  EXPECT_EQ(atlas->addBorder(zero).get(), atlas);
  zero->put();
  one->put();
  // A destroyed collection makes nothing.
  frames->destroy();
  // A new point is needed, as the earlier one has been given back to the pool.
  PmPoint* again = PmPoint::get(1, 1);
  // The graphic still has a collection with border 1, 1, yet the destroyed one must not hand it
  // out.
  EXPECT_EQ(frames->addBorder(again), nullptr);
  again->put();
}

TEST_F(PmAtlasFramesTest, DestroyingTheGraphicDestroysItsCollections) {
  auto g = sheet();
  auto frames = PmAtlasFrames::fromSpriteSheetPacker(pm::Dynamic(g), std::string("a = 0 0 10 10"));
  PmPoint* one = PmPoint::get(1, 1);
  auto bordered = frames->addBorder(one);
  one->put();
  // The references above keep the collection objects in memory, so their cleared fields can be
  // read after the graphic has destroyed them.
  g->destroy();
  EXPECT_EQ(frames->frames, nullptr);
  EXPECT_EQ(bordered->frames, nullptr);
  // The type is cleared along with the frames, which marks the collection as destroyed.
  EXPECT_EQ(frames->type, std::nullopt);
}

TEST_F(PmAtlasFramesTest, VirtualInputFrames) {
  auto frames = PmAssets::getVirtualInputFrames();
  ASSERT_TRUE(frames);
  // Asks for the graphic by class after the frames were read, and must meet the same cached
  // record, filed under the dotted class name.
  auto graphic = PmGraphic::fromClass(&GraphicVirtualInput::staticClass());
  ASSERT_TRUE(graphic);
  EXPECT_EQ(graphic->key, std::optional<std::string>("pebblemint.system.GraphicVirtualInput"));
  // The sheet is just large enough for the table: "x" ends at 266 + 132 = 398 and "down" at 138 +
  // 45 = 183. A smaller image would make the regions be clamped and fail the list below.
  EXPECT_EQ(graphic->width, 399);
  EXPECT_EQ(graphic->height, 183);
  EXPECT_EQ(frames->parent.get(), graphic.get());
  EXPECT_EQ(graphic->get_atlasFrames(), frames.get());
  expectFrames(frames.get(),
               {{"base", 266, 46, 84, 84, 0, 84, 84, 0, 0},
                {"thumb", 266, 131, 52, 52, 0, 52, 52, 0, 0},
                {"a", 0, 0, 132, 45, 0, 132, 45, 0, 0},
                {"b", 0, 46, 132, 45, 0, 132, 45, 0, 0},
                {"c", 0, 92, 132, 45, 0, 132, 45, 0, 0},
                {"down", 0, 138, 132, 45, 0, 132, 45, 0, 0},
                {"left", 133, 0, 132, 45, 0, 132, 45, 0, 0},
                {"right", 133, 46, 132, 45, 0, 132, 45, 0, 0},
                {"up", 133, 92, 132, 45, 0, 132, 45, 0, 0},
                {"x", 266, 0, 132, 45, 0, 132, 45, 0, 0},
                {"y", 133, 138, 132, 45, 0, 132, 45, 0, 0}},
               "virtual input");
  // Read once: later calls return the same collection.
  EXPECT_EQ(PmAssets::getVirtualInputFrames(), frames);
  // Neither the image nor the table may have been reported as not found while loading.
  EXPECT_TRUE(traces->lines().empty());
}
