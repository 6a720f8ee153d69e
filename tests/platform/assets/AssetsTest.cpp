/*
 * Checks the asset library against a small data tree built on disk for each test: which ids
 * resolve, which types an extension answers to, and how text, pictures, sounds, music and fonts
 * are loaded, cached or remembered as failed. The fixture writes good, damaged and linked files
 * and then points Assets at their folder, so tests pass ids relative to that root. Root, cache and
 * font registry are static state shared by the whole process, hence the reset around each test.
 * Comparing object addresses tells a cached answer from a fresh load.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/TraceCapture.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundTestUtil.h"
#include "platform/text/Font.h"

using platform::Assets;
using platform::AssetType;
namespace fs = std::filesystem;

namespace {

// A data tree built in a temporary folder:
//   root/assets/..., root/pebblemint/..., root/secret.txt (outside the data folders)
class AssetsTest : public ::testing::Test {
 protected:
  // The process id in the folder name keeps test processes that run side by side apart. The root
  // is switched once the tree is complete, and the cache and font registry are emptied last, so
  // nothing remembered earlier answers for these files.
  void SetUp() override {
    root = fs::temp_directory_path() / ("glurb-assets-" + std::to_string(::getpid()));
    fs::remove_all(root);
    write("assets/localization.csv", "key,en\n\"a,b\",x\n");
    // The literal is split after the byte order mark because a hex escape takes in all hex digits
    // that follow it: joined, the 1 would belong to the last escape.
    write("assets/ui/Character Select/select_order.txt", "\xEF\xBB\xBF" "1,2,3");
    write("assets/controllers/defaultbindings.xml", "<Set name=\"Keys & Pad\"/>");
    // 4410 frames at 44100 Hz last 0.1 s, the 100 ms the sound test expects. The mono jingle below
    // has 2205 frames at 22050 Hz and so the same length.
    write("assets/Sound/wav/blip.wav", soundtest::wavBytes(44100, 2, 4410));
    write("assets/Sound/broken.ogg", "OggS not really");
    write("assets/img/pic.png", "\x89PNG");
    auto bd = platform::BitmapData::create(3, 2, true, 0x80FF0000);
    bd->setPixel32(2, 1, 0xFF00FF00);
    fs::create_directories(root / "pebblemint/images");
    bd->savePng((root / "pebblemint/images/small.png").string());
    write("assets/Upper.TXT", "upper");
    write("pebblemint/sounds/jingle.wav", soundtest::wavBytes(22050, 1, 2205));
    write("secret.txt", "outside");
    write("other/data.txt", "outside too");
    fs::create_directories(root / "assets/fonts");
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", root / "assets/fonts/Sans.ttf");
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", root / "assets/Sans.ttf");
    // Link targets are relative to the folder holding the link. This one leads out of assets/ to
    // secret.txt and the next to a system folder; the jingle link crosses into pebblemint/, which
    // is a data folder too and therefore allowed.
    fs::create_symlink("../secret.txt", root / "assets/link-out.txt");
    fs::create_symlink("/etc", root / "assets/etc");
    fs::create_symlink("../pebblemint/sounds/jingle.wav", root / "assets/jingle-link.wav");
    fs::create_symlink(".", root / "assets/img/loop1");  // folder loops are walked once
    fs::create_symlink("..", root / "assets/img/loop2");
    Assets::setRoot(root.string());
    Assets::cache.clear();
    platform::Font::clearRegistry();
  }
  // Undoes the shared state before the files go. remove_all deletes symbolic links without
  // following them, so the links to /etc and to the parent folders touch nothing outside the root.
  void TearDown() override {
    Assets::setRoot("");
    Assets::cache.clear();
    platform::Font::clearRegistry();
    fs::remove_all(root);
  }
  template <class Bytes>
  void write(const std::string& rel, const Bytes& bytes) {
    fs::create_directories((root / rel).parent_path());
    std::ofstream out(root / rel, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // A plain literal has no data() or size(), so it is wrapped here. Its text ends at the first
  // zero byte, so content holding one is passed as a std::string with its length.
  void write(const std::string& rel, const char* text) { write(rel, std::string(text)); }
  fs::path root;
};

}  // namespace

// An id must name a file that lies inside assets/ or pebblemint/ once links are followed, spelled
// exactly. ".." is refused even where the path would end inside the data folders, as in
// assets/ui/../localization.csv. The last id holds 23 characters of a valid id, a zero byte and an
// x, 25 in all: cut at the zero like a C string, it would name an existing file.
TEST_F(AssetsTest, IdConfinement) {
  struct Case {
    std::string id;
    bool exists;
  };
  const Case cases[] = {
      {"assets/localization.csv", true},
      {"assets/ui/Character Select/select_order.txt", true},  // blanks and capitals
      {"pebblemint/sounds/jingle.wav", true},
      {"assets/jingle-link.wav", true},      // a link that stays inside the data folders
      {"assets/upper.txt", false},           // case-sensitive
      {"", false},
      {"assets/", false},                    // a folder is not an asset
      {"assets/missing.txt", false},
      {"secret.txt", false},                 // outside the data folders
      {"other/data.txt", false},
      {"assets/../secret.txt", false},       // ".."
      {"assets/ui/../localization.csv", false},
      {"..", false},
      {(fs::absolute(root) / "assets/localization.csv").string(), false},  // absolute
      {"/etc/passwd", false},
      {"assets/link-out.txt", false},        // a link leaving the data folders
      {"assets/etc/passwd", false},
      {"./assets/localization.csv", false},  // names no data folder
      {std::string("assets/localization.csv\0x", 25), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Assets::exists(c.id), c.exists) << c.id;
    EXPECT_EQ(Assets::getText(c.id).has_value(), c.exists) << c.id;
    EXPECT_EQ(Assets::getBytes(c.id).has_value(), c.exists) << c.id;
  }
}

// The type filters by extension, and the file must exist as well. One file can answer to several
// types, as a .wav does to SOUND, MUSIC and BINARY. The extension is matched without regard to
// case (Upper.TXT is text), although the id itself is case-sensitive.
TEST_F(AssetsTest, TypesByExtension) {
  struct Case {
    std::string id;
    AssetType type;
    bool exists;
  };
  const Case cases[] = {
      {"assets/Sound/wav/blip.wav", AssetType::SOUND, true},
      {"assets/Sound/wav/blip.wav", AssetType::MUSIC, true},
      {"assets/Sound/wav/blip.wav", AssetType::TEXT, false},
      {"assets/Sound/wav/blip.wav", AssetType::BINARY, true},
      {"assets/img/pic.png", AssetType::IMAGE, true},
      {"assets/img/pic.png", AssetType::SOUND, false},
      {"assets/fonts/Sans.ttf", AssetType::FONT, true},
      {"assets/localization.csv", AssetType::TEXT, true},
      {"assets/localization.csv", AssetType::IMAGE, false},
      {"assets/Upper.TXT", AssetType::TEXT, true},
      {"assets/missing.wav", AssetType::SOUND, false},
  };
  for (const auto& c : cases) EXPECT_EQ(Assets::exists(c.id, c.type), c.exists) << c.id << " " << pm::enumName(c.type);
}

TEST_F(AssetsTest, TextBytesAndList) {
  EXPECT_EQ(Assets::getText("assets/localization.csv"), "key,en\n\"a,b\",x\n");
  EXPECT_EQ(Assets::getText("assets/ui/Character Select/select_order.txt"), "1,2,3");  // mark dropped
  EXPECT_EQ(Assets::getText("assets/controllers/defaultbindings.xml"), "<Set name=\"Keys & Pad\"/>");
  EXPECT_EQ(Assets::getBytes("assets/img/pic.png")->size(), 4u);
  // A single entry for pic.png also shows that the folder loops add no second name such as
  // assets/img/loop1/pic.png.
  EXPECT_EQ(Assets::list(AssetType::IMAGE),
            (std::vector<std::string>{"assets/img/pic.png", "pebblemint/images/small.png"}));
  // Listing goes by extension and not by content, so broken.ogg is included. The expected order is
  // by byte value, which puts the capital S of Sound before jingle-link.
  auto sounds = Assets::list(AssetType::SOUND);
  EXPECT_EQ(sounds, (std::vector<std::string>{"assets/Sound/broken.ogg", "assets/Sound/wav/blip.wav",
                                              "assets/jingle-link.wav", "pebblemint/sounds/jingle.wav"}));
  auto all = Assets::list();
  for (auto& id : all) EXPECT_TRUE(Assets::exists(id)) << id;
  EXPECT_EQ(std::count(all.begin(), all.end(), "assets/link-out.txt"), 0);
  EXPECT_EQ(std::count(all.begin(), all.end(), "assets/localization.csv"), 1);
}

// s is held throughout, so its address cannot be reused and a different pointer means a new
// object. Passing false loads past the cache, and removeSound makes the next request decode again.
// The failures at the end give null.
TEST_F(AssetsTest, SoundsAreDecodedAndCached) {
  auto s = Assets::getSound("assets/Sound/wav/blip.wav");
  ASSERT_TRUE(s);
  EXPECT_DOUBLE_EQ(s->get_length(), 100.0);
  EXPECT_EQ(Assets::getSound("assets/Sound/wav/blip.wav").get(), s.get());
  EXPECT_NE(Assets::getSound("assets/Sound/wav/blip.wav", false).get(), s.get());
  Assets::cache.removeSound("assets/Sound/wav/blip.wav");
  EXPECT_NE(Assets::getSound("assets/Sound/wav/blip.wav").get(), s.get());
  EXPECT_NEAR(Assets::getSound("pebblemint/sounds/jingle.wav")->get_length(), 100.0, 0.1);
  EXPECT_FALSE(Assets::getSound("assets/Sound/broken.ogg"));
  EXPECT_FALSE(Assets::getSound("assets/missing.ogg"));
  EXPECT_FALSE(Assets::getSound("assets/localization.csv"));
  EXPECT_FALSE(Assets::getSound("assets/../secret.txt"));
  Assets::cache.removeBitmapData("never/loaded.png");  // unknown ids are fine
}

// Music is read for one play and never cached: an Ogg Vorbis file at the mixer's rate stays
// encoded (streamed), anything else decodes whole; unreadable files are remembered as failed.
TEST_F(AssetsTest, MusicIsStreamedAndNeverCached) {
  // These paths are relative, so the test has to run from the repository root; copy_file throws
  // when it finds no source.
  fs::copy_file("tests/platform/sound/fixtures/tone-half-44100-stereo.ogg", root / "assets/Sound/track.ogg");
  fs::copy_file("tests/platform/sound/fixtures/tone-1s-22050-mono.ogg", root / "assets/Sound/slow.ogg");
  auto track = Assets::getMusic("assets/Sound/track.ogg");
  ASSERT_TRUE(track);
  ASSERT_TRUE(track->pcm());
  EXPECT_TRUE(track->pcm()->streamed());
  EXPECT_TRUE(track->pcm()->samples.empty());
  EXPECT_NEAR(track->get_length(), 500.0, 2.0);
  EXPECT_NE(Assets::getMusic("assets/Sound/track.ogg").get(), track.get());
  auto slow = Assets::getMusic("assets/Sound/slow.ogg");  // 22050 Hz: resampled as it plays
  ASSERT_TRUE(slow);
  // The rate does not decide this: the 22050 Hz mono file is streamed like the 44100 Hz stereo
  // one, while the WAV below is decoded whole.
  EXPECT_TRUE(slow->pcm()->streamed());
  EXPECT_NEAR(slow->get_length(), 1000.0, 2.0);
  auto wav = Assets::getMusic("assets/Sound/wav/blip.wav");
  ASSERT_TRUE(wav);
  EXPECT_FALSE(wav->pcm()->streamed());
  EXPECT_TRUE(Assets::cache.sounds.empty());
  EXPECT_FALSE(Assets::getMusic("assets/Sound/broken.ogg"));
  EXPECT_EQ(Assets::cache.failed.count("assets/Sound/broken.ogg"), 1u);
  EXPECT_FALSE(Assets::getMusic("assets/missing.ogg"));
  EXPECT_FALSE(Assets::getMusic("assets/localization.csv"));
  EXPECT_FALSE(Assets::getMusic("assets/../secret.txt"));
}

TEST_F(AssetsTest, FontsRegisterTheirFaceName) {
  // The fixture emptied the registry, so the face is unknown until getFont loads the file. It is
  // then registered under the face name and not under the file name, which is why the copy below
  // yields the same object.
  EXPECT_FALSE(platform::Font::findEmbedded("DejaVu Sans"));
  auto f = Assets::getFont("assets/fonts/Sans.ttf");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->fontName, "DejaVu Sans");
  EXPECT_EQ(f->fontStyle, "regular");
  // A copy of the same file resolves to the one face.
  auto copy = Assets::getFont("assets/Sans.ttf");
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy.get(), f.get());
  EXPECT_EQ(platform::Font::findEmbedded("DejaVu Sans").get(), f.get());
  EXPECT_EQ(platform::Font::enumerateFonts().size(), 1u);
  EXPECT_FALSE(Assets::getFont("assets/localization.csv"));
  EXPECT_FALSE(Assets::getFont("assets/missing.ttf"));
}

TEST_F(AssetsTest, EmbeddedClassRegistry) {
  EXPECT_FALSE(Assets::hasClass("test.Thing"));
  EXPECT_FALSE(Assets::createInstance("test.Thing"));
  // The factory runs for each createInstance, so two calls give two objects. Before registration,
  // createInstance gives null.
  Assets::registerClass("test.Thing", [] { return pm::Ref<pm::Object>(pm::make<platform::Sound>()); });
  EXPECT_TRUE(Assets::hasClass("test.Thing"));
  auto a = Assets::createInstance("test.Thing"), b = Assets::createInstance("test.Thing");
  ASSERT_TRUE(a);
  EXPECT_NE(a.get(), b.get());
  EXPECT_TRUE(platform::Sound::staticClass().isInstance(a.get()));
}

TEST_F(AssetsTest, BitmapsDecodeOrReadAsMissing) {
  auto bd = Assets::getBitmapData("pebblemint/images/small.png", false);
  ASSERT_TRUE(bd);
  EXPECT_EQ(bd->width(), 3);
  EXPECT_EQ(bd->height(), 2);
  EXPECT_EQ(bd->getPixel32(0, 0), 0x80FF0000u);
  EXPECT_EQ(bd->getPixel32(2, 1), 0xFF00FF00u);
  EXPECT_NE(Assets::getBitmapData("pebblemint/images/small.png", false).get(), bd.get());
  auto cached = Assets::getBitmapData("pebblemint/images/small.png");
  EXPECT_EQ(Assets::getBitmapData("pebblemint/images/small.png").get(), cached.get());
  Assets::cache.removeBitmapData("pebblemint/images/small.png");
  EXPECT_NE(Assets::getBitmapData("pebblemint/images/small.png").get(), cached.get());
  EXPECT_FALSE(Assets::getBitmapData("assets/img/pic.png"));  // not decodable: null, no crash
  EXPECT_FALSE(Assets::getBitmapData("assets/img/missing.png"));
  EXPECT_FALSE(Assets::getBitmapData("assets/localization.csv"));
  EXPECT_FALSE(Assets::getBitmapData("/usr/share/pixmaps/debian-logo.png"));
}

// A file that cannot be decoded costs its decoding once: the id is remembered as failed (even
// without caching) until the cache forgets it.
TEST_F(AssetsTest, FailedDecodingIsRemembered) {
  auto goodPng = [&] {
    std::ifstream in(root / "pebblemint/images/small.png", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  write("assets/img/bad.png", std::string("P177777777P111\xff\xff\x00", 17));
  write("assets/Sound/slow.wav", soundtest::wavBytes(1, 1, 6000));  // 1 Hz: refused, not resampled
  EXPECT_FALSE(Assets::getBitmapData("assets/img/bad.png", false));
  EXPECT_FALSE(Assets::getSound("assets/Sound/broken.ogg"));
  EXPECT_FALSE(Assets::getSound("assets/Sound/slow.wav", false));
  // Pictures and sounds share one set of failed ids, and the two loads made with caching off are
  // entered in it as well.
  EXPECT_EQ(Assets::cache.failed,
            (std::set<std::string>{"assets/Sound/broken.ogg", "assets/Sound/slow.wav", "assets/img/bad.png"}));

  // The files are mended on disk: the library still answers from what it remembers...
  write("assets/img/bad.png", goodPng);
  write("assets/Sound/broken.ogg", soundtest::wavBytes(44100, 2, 441));
  write("assets/Sound/slow.wav", soundtest::wavBytes(44100, 2, 441));
  EXPECT_FALSE(Assets::getBitmapData("assets/img/bad.png", false));
  EXPECT_FALSE(Assets::getSound("assets/Sound/broken.ogg", false));
  // ...until the cache forgets the id.
  Assets::cache.removeBitmapData("assets/img/bad.png");
  Assets::cache.removeSound("assets/Sound/broken.ogg");
  EXPECT_TRUE(Assets::getBitmapData("assets/img/bad.png", false));
  EXPECT_TRUE(Assets::getSound("assets/Sound/broken.ogg"));
  // This id was not removed from the cache, so it still counts as failed although its file is good
  // by now. clear() forgets it too.
  EXPECT_FALSE(Assets::getSound("assets/Sound/slow.wav"));
  Assets::cache.clear();
  EXPECT_TRUE(Assets::cache.failed.empty());
  EXPECT_TRUE(Assets::getSound("assets/Sound/slow.wav"));
}

// Sizes are told without reading; a reader given a bound reads nothing of a larger file; a picture
// file over the bound of pictures (a hole of 64 MiB, nothing on disk) is not read, with one line
// naming it, and is remembered as failed.
TEST_F(AssetsTest, FileSizesAreLookedAtBeforeAnythingIsRead) {
  // Created before the first request, so the comparison at the end also shows that the missing
  // files and exceeded bounds before the huge picture trace nothing.
  coretest::TraceCapture t;
  const std::string csv = "assets/localization.csv";
  const auto size = Assets::fileSize(csv);
  ASSERT_TRUE(size);
  EXPECT_EQ(*size, fs::file_size(root / csv));
  EXPECT_FALSE(Assets::fileSize("assets/missing.txt"));
  EXPECT_FALSE(Assets::fileSize("assets/link-out.txt"));  // outside the data folders
  EXPECT_FALSE(Assets::fileSize("assets/img"));           // not a file
  EXPECT_EQ(Assets::getText(csv, *size), Assets::getText(csv));
  // The bound is inclusive: a limit equal to the size reads the file, one byte less refuses it
  // whole instead of cutting it.
  EXPECT_FALSE(Assets::getText(csv, *size - 1));
  EXPECT_EQ(Assets::getBytes(csv, *size)->size(), *size);
  EXPECT_FALSE(Assets::getBytes(csv, *size - 1));

  const std::string huge = "assets/img/huge.png";
  write(huge, std::string("\x89PNG\r\n\x1a\n"));
  // Extends the file without writing its content. The size is 64 * 1024 * 1024 + 1 = 67108865
  // bytes, one more than a picture may have.
  fs::resize_file(root / huge, Assets::kMaxPictureBytes + 1);
  EXPECT_FALSE(Assets::getBitmapData(huge, false));
  EXPECT_FALSE(Assets::pictureBytes(huge));
  // Both refusals above together leave one line, so the second is silent.
  EXPECT_EQ(t.lines(),
            std::vector<std::string>{"Assets: assets/img/huge.png is not read: its file has 67108865 "
                                     "bytes, more than a picture may have (67108864)"});
  EXPECT_TRUE(Assets::cache.failed.count(huge));
}
