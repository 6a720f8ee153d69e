// The options files: defaults per mode, the shared records, the byte-exact texts of both files,
// round trips, the lenient value forms, damaged and hostile files (nothing lost, nothing raised),
// values brought into range, and writes that fail.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/TraceCapture.h"
#include "game/GlurbOptions.h"
#include "game/GlurbSound.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/networking/Networking.h"
#include "game/states/optionMenu/AVOptionPage.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/UserData.h"
#include "platform/xml/Xml.h"

namespace {

// Columns after the key are the languages, so language 0 is English and language 1 is Japanese.
// The tests switch to 1 and back to 0, so both columns must stay, in this order.
const char* const OPTIONS_TABLE =
    "Localization Keys,English,Japanese\n"
    "CHARSET,Latin,Japanese\n"
    "Folder_name,English,Japanese\n"
    "Language_Code,en,ja\n"
    "Country_Code,US|GB,JP\n";

// Gives each test its own user folder and puts the static settings back to known values. Options,
// volumes, the window factor and the language live in statics that outlast a test, so they are
// reset both before it and after it; otherwise a result would depend on which test ran earlier.
class OptionsFiles : public ::testing::Test {
 protected:
  std::string dir;
  // GlurbOptions holds only a pointer to this object, so TearDown clears that pointer before the
  // fixture, and this member with it, is destroyed.
  Networking net;
  // Optional so that capture can start at the end of SetUp and stop at the start of TearDown: the
  // resets on either side leave no lines for a test to find.
  std::optional<coretest::TraceCapture> traces;  // while a test runs

  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/glurb-options-XXXXXX";
    dir = mkdtemp(tmpl);
    platform::UserData::setDirectory(dir);
    GlurbOptions::network = &net;
    GlurbOptions::reset();
    GlurbSound::resetSettings();
    AVOptionPage::Resolution = 3;
    LocalizationStrings::unload();
    LocalizationStrings::loadTable(OPTIONS_TABLE);
    LocalizationStrings::set_language(0);
    // Cleared so that a test which later finds it true knows that its own load did the detecting.
    LocalizationStrings::autoDetected = false;
    traces.emplace();
  }
  void TearDown() override {
    traces.reset();
    GlurbOptions::network = nullptr;
    GlurbOptions::reset();
    GlurbSound::resetSettings();
    AVOptionPage::Resolution = 3;
    LocalizationStrings::unload();
    platform::UserData::setDirectory("");
    std::system(("rm -rf '" + dir + "'").c_str());
  }

  // Where a file lands on disk. The constants in GlurbOptions are the game's paths, which
  // FileSystem maps into the user folder; stat and the log checks need the real path.
  std::string userFile(const std::string& name) { return dir + "/options/" + name; }
  void writeOptions(const std::string& text) {
    platform::FileSystem::writeAllText(GlurbOptions::OPTIONS_PATH, text);
  }
  void writeVideo(const std::string& text) { platform::FileSystem::writeAllText(GlurbOptions::VIDEO_PATH, text); }
  std::string read(const std::string& path) { return platform::FileSystem::readAllText(path); }
  // True if some line traced since SetUp contains the text. Lines add up over a test, so a check
  // that something was not traced has to come before the step that does trace it.
  bool traced(const std::string& part) {
    for (const auto& t : traces->lines())
      if (t.find(part) != std::string::npos) return true;
    return false;
  }
  // The expected line for a mode whose record still has its defaults; only the stock differs from
  // mode to mode. The tab, the attribute order and the newline all count, as the whole file is
  // compared as one string.
  static std::string modeLine(const std::string& mode, int stock) {
    return "\t<" + mode + " Match=\"Stock\" Stock=\"" + std::to_string(stock) +
           "\" Time=\"90\" Draft=\"true\" Subset=\"All\" Gravity=\"1\" Friction=\"1\" Speed=\"1\" FinalFever=\"0\" "
           "BigHeadMode=\"false\"/>\n";
  }
  // What follows the modes when nothing else was changed: language 0, the default player name and
  // full volumes. A NetworkSettings element would appear only with changed values, so there is
  // none here.
  static std::string tail() {
    return "<LocaleOptions val=\"0\" auto=\"false\"/>\n"
           "<NetplayOptions playername=\"GlurbPlayer\"/>\n"
           "<AudioOptions MasterVolume=\"1\" MasterMute=\"false\" MusicVolume=\"1\" MusicMute=\"false\" "
           "SoundVolume=\"1\" SoundMute=\"false\"/>\n";
  }

 private:
};

TEST_F(OptionsFiles, DefaultsPerModeAndTheStoredRecordIsShared) {
  // Indexed by enumIndex, so the order is that of GameMode: Elimination, Shuffle, Swap,
  // MonoBattle, GlurbRush. A mode added to the enum needs an entry here too, or the loop reads
  // past the end.
  const int stocks[] = {6, 0, 12, 0, 0};
  for (GameMode mode : pm::enumValues<GameMode>()) {
    auto o = GlurbOptions::GetOptions(mode);
    EXPECT_EQ(o->Stock, stocks[pm::enumIndex(mode)]) << pm::enumName(mode);
    EXPECT_EQ(o->Match, MatchType::Stock);
    EXPECT_EQ(o->Time, 90);
    EXPECT_TRUE(o->Draft);
    EXPECT_EQ(o->Subset.kind, GlurbSubsetKind::All);
    EXPECT_EQ(o->Gravity, 1.0);
    EXPECT_EQ(o->Friction, 1.0);
    EXPECT_EQ(o->Speed, 1.0);
    EXPECT_EQ(o->FinalFever, 0);
    EXPECT_FALSE(o->BigHeadMode);
  }
  auto a = GlurbOptions::GetOptions(GameMode::Swap);
  a->Stock = 40;
  // Compares addresses, not contents: callers get the stored record itself, so a write through one
  // handle shows in the next call without any save.
  EXPECT_EQ(GlurbOptions::GetOptions(GameMode::Swap).get(), a.get());
  EXPECT_EQ(GlurbOptions::GetOptions(GameMode::Swap)->Stock, 40);
  // A plain record is all zero; a clone is equal and separate.
  auto plain = pm::make<GlurbOptions>();
  EXPECT_EQ(plain->Stock, 0);
  EXPECT_EQ(plain->Gravity, 0);
  EXPECT_FALSE(plain->Draft);
  auto c = a->clone();
  EXPECT_NE(c.get(), a.get());
  EXPECT_EQ(c->Stock, 40);
}

TEST_F(OptionsFiles, TheOptionsFileIsByteExactInModeOrder) {
  // Stored out of order: written in mode order.
  for (GameMode m : {GameMode::GlurbRush, GameMode::Swap, GameMode::Elimination, GameMode::MonoBattle,
                     GameMode::Shuffle})
    GlurbOptions::GetOptions(m);
  // One call writes both files, which is why the video file can be checked below without a call to
  // SaveVideoOptions.
  ASSERT_TRUE(GlurbOptions::SaveOptionsFile());
  EXPECT_EQ(read(GlurbOptions::OPTIONS_PATH),
            "<ModeOptions>\n" + modeLine("Elimination", 6) + modeLine("Shuffle", 0) + modeLine("Swap", 12) +
                modeLine("MonoBattle", 0) + modeLine("GlurbRush", 0) + "</ModeOptions>\n" + tail());
  // Unlike the options file, this one ends without a newline. The 3 is the factor set in SetUp.
  EXPECT_EQ(read(GlurbOptions::VIDEO_PATH), "<VideoOptions resolution=\"3\" fullscreen=\"false\"/>");
  // Written into the player's folder.
  struct stat st;
  EXPECT_EQ(stat(userFile("options.xml").c_str(), &st), 0);
}

TEST_F(OptionsFiles, WithNoStoredModeTheModeElementIsShort) {
  // optionsText builds the text without writing it. No GetOptions call may come first, because
  // asking for a mode stores a record for it and the element would no longer be empty.
  EXPECT_EQ(GlurbOptions::optionsText(), "<ModeOptions/>\n" + tail());
}

TEST_F(OptionsFiles, EveryFieldRoundTrips) {
  // Each value set below differs from its default. A field left at its default would pass even if
  // the save or the load dropped it.
  auto o = GlurbOptions::GetOptions(GameMode::MonoBattle);
  o->Match = MatchType::Time;
  o->Stock = 37;
  o->Time = 870;
  o->Draft = false;
  o->Subset = GlurbSubset(GlurbSubsetKind::Wing);
  o->Gravity = 1.5;
  o->Friction = 2.5;
  o->Speed = 0.5;
  o->FinalFever = 7;
  o->BigHeadMode = true;
  GlurbSound::set_MasterVolume(0.37);
  GlurbSound::set_MusicMute(true);
  LocalizationStrings::set_language(1);
  // Ampersand, quotes and less-than have a meaning in XML, so the name survives only if it is
  // escaped on writing and unescaped on reading.
  net.SessionName = "Ann & \"Bo\" <3 'x'";
  AVOptionPage::Resolution = 5;
  ASSERT_TRUE(GlurbOptions::SaveOptionsFile());

  // Wipes what the save left in memory, so that the values checked below can only come from the
  // file.
  GlurbOptions::reset();
  GlurbSound::resetSettings();
  LocalizationStrings::set_language(0);
  net.SessionName = "";
  AVOptionPage::Resolution = 3;
  GlurbOptions::LoadOptionsFile();
  auto r = GlurbOptions::GetOptions(GameMode::MonoBattle);
  EXPECT_EQ(r->Match, MatchType::Time);
  EXPECT_EQ(r->Stock, 37);
  EXPECT_EQ(r->Time, 870);
  EXPECT_FALSE(r->Draft);
  EXPECT_EQ(r->Subset.kind, GlurbSubsetKind::Wing);
  EXPECT_EQ(r->Gravity, 1.5);
  EXPECT_EQ(r->Friction, 2.5);
  EXPECT_EQ(r->Speed, 0.5);
  EXPECT_EQ(r->FinalFever, 7);
  EXPECT_TRUE(r->BigHeadMode);
  EXPECT_EQ(GlurbOptions::_options.size(), 1u);  // modes the file does not name get no entry
  EXPECT_DOUBLE_EQ(GlurbSound::get_MasterVolume(), 0.37);
  EXPECT_TRUE(GlurbSound::get_MusicMute());
  EXPECT_EQ(LocalizationStrings::language, 1);
  EXPECT_EQ(net.SessionName, "Ann & \"Bo\" <3 'x'");
  // The call returns the stored factor and also puts it into AVOptionPage::Resolution, which was
  // set back to 3 above.
  const auto video = GlurbOptions::LoadVideoOptions();
  EXPECT_EQ(video.resolution, 5);
  EXPECT_EQ(AVOptionPage::Resolution, 5);
  EXPECT_FALSE(video.fullscreen);
}

TEST_F(OptionsFiles, LenientValueFormsAndTheLastElementWins) {
  writeOptions(
      "<ModeOptions>\n"
      "<Elimination Match=\"Stock\" Stock=\"abc\" Time=\"0x3C\" Draft=\"TRUE\" Subset=\"Hat\" Friction=\"2.5xyz\" "
      "Speed=\"1\" FinalFever=\" -4\" BigHeadMode=\"true\"/>\n"
      "<Swap Match=\"Time\" Stock=\"3\" Time=\"95\" Draft=\"true\" Subset=\"All\" Gravity=\"1\" Friction=\"1\" "
      "Speed=\"1\"/>\n"
      "<Swap Match=\"Stock\" Stock=\"12abc\" Time=\"899\" Draft=\"true\" Subset=\"Big\" Gravity=\"1\" "
      "Friction=\"1\" Speed=\"1\"/>\n"
      "</ModeOptions>\n");
  GlurbOptions::LoadOptionsFile();
  auto e = GlurbOptions::GetOptions(GameMode::Elimination);
  // "abc" has no leading number and reads as 0, while "12abc" in Swap below gives 12: digits count
  // up to the first character that does not fit.
  EXPECT_EQ(e->Stock, 0);
  // Hexadecimal is accepted: 0x3C is 3 x 16 + 12 = 60, which lies inside the allowed 30 to 900 and
  // so is kept.
  EXPECT_EQ(e->Time, 60);
  // Only the lower-case word counts as true, so "TRUE" turns off a setting whose default is on.
  EXPECT_FALSE(e->Draft);
  EXPECT_EQ(e->Subset.kind, GlurbSubsetKind::Hat);
  EXPECT_EQ(e->Gravity, 1.0);  // missing: not-a-number, which becomes 1
  EXPECT_EQ(e->Friction, 2.5);
  EXPECT_EQ(e->FinalFever, -4);
  EXPECT_TRUE(e->BigHeadMode);
  auto s = GlurbOptions::GetOptions(GameMode::Swap);
  // Swap appears twice in the file. The second element replaces the first, so the stock is 12 and
  // not 3, and the match type is Stock and not Time.
  EXPECT_EQ(s->Match, MatchType::Stock);
  EXPECT_EQ(s->Stock, 12);
  EXPECT_EQ(s->Time, 899);  // off the page's grid but in range: kept
  EXPECT_EQ(s->Subset.kind, GlurbSubsetKind::Big);
}

// The limits are 0 to 99 for the stock, 30 to 900 for the time and 0.5 to 5 for gravity. Text is
// turned into a number first and limited after that: an empty Time reads as 0 and rises to 30. An
// empty or "nan" gravity is not a number and becomes 1, whereas "0" is one and becomes 0.5.
TEST_F(OptionsFiles, ValuesOutOfRangeAreBroughtIntoIt) {
  struct Case {
    const char* attrs;
    int stock, time;
    double gravity;
  } cases[] = {
      {"Stock=\"150\" Time=\"5\" Gravity=\"nan\"", 99, 30, 1.0},
      {"Stock=\"-3\" Time=\"100000\" Gravity=\"0\"", 0, 900, 0.5},
      {"Stock=\"0x7fffffff\" Time=\"-90\" Gravity=\"1e308\"", 99, 30, 5.0},
      {"Stock=\"99\" Time=\"900\" Gravity=\"-7.5\"", 99, 900, 0.5},
      {"Stock=\"\" Time=\"\" Gravity=\"\"", 0, 30, 1.0},
  };
  for (const auto& c : cases) {
    // Drops the record of the case before, so that a load which stored nothing would show the
    // defaults and not the last case's values.
    GlurbOptions::reset();
    writeOptions(std::string("<ModeOptions><Shuffle Match=\"Stock\" Subset=\"All\" Friction=\"1\" Speed=\"1\" ") +
                 c.attrs + "/></ModeOptions>");
    GlurbOptions::LoadOptionsFile();
    auto o = GlurbOptions::GetOptions(GameMode::Shuffle);
    EXPECT_EQ(o->Stock, c.stock) << c.attrs;
    EXPECT_EQ(o->Time, c.time) << c.attrs;
    EXPECT_EQ(o->Gravity, c.gravity) << c.attrs;
  }
}

TEST_F(OptionsFiles, AMissingOrEmptyFileDetectsTheLanguageAndChangesNothingElse) {
  // Not the default of 1, so a load that reset the volumes would be noticed.
  GlurbSound::set_SoundVolume(0.25);
  GlurbOptions::LoadOptionsFile();
  EXPECT_TRUE(LocalizationStrings::autoDetected);
  EXPECT_TRUE(GlurbOptions::_options.empty());
  EXPECT_DOUBLE_EQ(GlurbSound::get_SoundVolume(), 0.25);
  // The first load set the flag; without this line the check for the empty file would pass
  // whatever the second load did.
  LocalizationStrings::autoDetected = false;
  writeOptions("");
  GlurbOptions::LoadOptionsFile();
  EXPECT_TRUE(LocalizationStrings::autoDetected);
  EXPECT_TRUE(GlurbOptions::_options.empty());
  EXPECT_DOUBLE_EQ(GlurbSound::get_SoundVolume(), 0.25);
}

TEST_F(OptionsFiles, AFileThatDoesNotParseIsKeptAndTheDefaultsServe) {
  // The Elimination tag is never closed, so the parse fails as a whole and even the readable Stock
  // of 9 is not taken over.
  const std::string bad = "<ModeOptions><Elimination Stock=\"9\"</ModeOptions>";
  writeOptions(bad);
  GlurbOptions::LoadOptionsFile();
  EXPECT_TRUE(GlurbOptions::_options.empty());
  EXPECT_TRUE(LocalizationStrings::autoDetected);
  EXPECT_TRUE(traced("is not valid XML"));
  // The log names the files where the player finds them.
  EXPECT_TRUE(traced(userFile("options.xml") + " is not valid XML"));
  EXPECT_TRUE(traced(userFile("options.xml") + " kept as " + userFile("options.xml.unreadable")));
  EXPECT_FALSE(traced("assets/options"));
  EXPECT_EQ(read(std::string(GlurbOptions::OPTIONS_PATH) + ".unreadable"), bad);
  // The next save replaces the bad file and keeps the copy.
  ASSERT_TRUE(GlurbOptions::SaveOptionsFile());
  // rfind with position 0 tests for a prefix: the new file starts with an empty mode element,
  // since the failed load stored no modes.
  EXPECT_EQ(read(GlurbOptions::OPTIONS_PATH).rfind("<ModeOptions/>\n<LocaleOptions ", 0), 0u);
  EXPECT_EQ(read(std::string(GlurbOptions::OPTIONS_PATH) + ".unreadable"), bad);
}

// Four of the five modes are refused one by one: Deathmatch is no mode, Swap has "stock" in lower
// case, Shuffle asks for the subset Custom and GlurbRush has no Subset. The elements after them
// still take effect.
TEST_F(OptionsFiles, BadModeElementsAreSkippedAndTheRestIsRead) {
  const std::string text =
      "<ModeOptions>\n"
      "<Elimination Match=\"Stock\" Stock=\"7\" Time=\"90\" Subset=\"All\" Gravity=\"1\" Friction=\"1\" Speed=\"1\"/>\n"
      "<Deathmatch Match=\"Stock\" Stock=\"1\" Subset=\"All\"/>\n"
      "<Swap Match=\"stock\" Stock=\"1\" Subset=\"All\"/>\n"
      "<Shuffle Match=\"Time\" Stock=\"1\" Subset=\"Custom\"/>\n"
      "<GlurbRush Match=\"Time\" Stock=\"1\"/>\n"
      "</ModeOptions>\n"
      "<LocaleOptions val=\"1\" auto=\"false\"/>\n"
      "<AudioOptions MasterVolume=\"0.5\" MasterMute=\"true\" MusicVolume=\"0.25\" MusicMute=\"false\" "
      "SoundVolume=\"7\" SoundMute=\"True\"/>\n";
  writeOptions(text);
  GlurbOptions::LoadOptionsFile();
  // Has to come before GetOptions, which would add a record for a missing mode and hide a failed
  // load.
  ASSERT_EQ(GlurbOptions::_options.size(), 1u);
  // 7 is from the file; the default for this mode would be 6.
  EXPECT_EQ(GlurbOptions::GetOptions(GameMode::Elimination)->Stock, 7);
  EXPECT_TRUE(traced("skipped Deathmatch"));
  EXPECT_TRUE(traced("\"stock\""));
  EXPECT_TRUE(traced("skipped GlurbRush"));
  EXPECT_EQ(LocalizationStrings::language, 1);
  EXPECT_DOUBLE_EQ(GlurbSound::get_MasterVolume(), 0.5);
  EXPECT_TRUE(GlurbSound::get_MasterMute());
  EXPECT_DOUBLE_EQ(GlurbSound::get_MusicVolume(), 0.25);
  // The file says 7, which is limited to the top volume of 1.
  EXPECT_DOUBLE_EQ(GlurbSound::get_SoundVolume(), 1);
  EXPECT_FALSE(GlurbSound::get_SoundMute());
  // The file parsed, yet it is copied: the next save writes only the stored modes, so the skipped
  // elements would otherwise be gone.
  EXPECT_EQ(read(std::string(GlurbOptions::OPTIONS_PATH) + ".unreadable"), text);
}

TEST_F(OptionsFiles, VideoOptionsAsReadAndWhenUnusable) {
  EXPECT_EQ(GlurbOptions::LoadVideoOptions().resolution, 3);  // no file
  struct Case {
    const char* text;
    int resolution;
    bool fullscreen;
  } cases[] = {
      {"<VideoOptions resolution=\"4\" fullscreen=\"true\"/>", 4, true},
      {"<VideoOptions fullscreen=\"True\" resolution=\"1\"/>", 1, false},
      {"<VideoOptions resolution=\"7\" fullscreen=\"false\"/>", 7, false},
      {"<VideoOptions resolution=\"0\" fullscreen=\"true\"/>", 3, true},
      {"<VideoOptions resolution=\"-2\" fullscreen=\"false\"/>", 3, false},
      {"<VideoOptions resolution=\"huge\" fullscreen=\"false\"/>", 3, false},
      {"<VideoOptions resolution=\"100000000\" fullscreen=\"false\"/>", 3, false},
      {"<Video resolution=\"5\"/>", 3, false},
      {"<VideoOptions resolution=", 3, false},
  };
  for (const auto& c : cases) {
    // 2 is neither the fallback of 3 nor a factor expected from any case, so finding it afterwards
    // means that the load did not touch it.
    AVOptionPage::Resolution = 2;
    writeVideo(c.text);
    const auto v = GlurbOptions::LoadVideoOptions();
    // A resolution that cannot be used gives 3, and fullscreen is judged apart from it: "0" with
    // fullscreen "true" yields 3 and true.
    EXPECT_EQ(v.resolution, c.resolution) << c.text;
    EXPECT_EQ(v.fullscreen, c.fullscreen) << c.text;
    // A file without a usable element leaves the factor alone.
    const bool element = std::string(c.text).rfind("<VideoOptions resolution=\"", 0) == 0 ||
                         std::string(c.text).rfind("<VideoOptions fullscreen", 0) == 0;
    // A VideoOptions element with a bad number still sets the factor, to 3. With another element
    // name, or with the text cut off before the quote as in the last case, it stays 2.
    EXPECT_EQ(AVOptionPage::Resolution, element ? c.resolution : 2) << c.text;
  }
  EXPECT_TRUE(platform::FileSystem::exists(std::string(GlurbOptions::VIDEO_PATH) + ".unreadable"));
}

TEST_F(OptionsFiles, AStoredSizeTooLargeForThisScreenIsSavedBackUntilTheFactorIsStepped) {
  // The window opened at factor 3 because the stored 5 did not fit this screen (as GameMain does).
  writeVideo("<VideoOptions resolution=\"5\" fullscreen=\"false\"/>");
  EXPECT_EQ(GlurbOptions::LoadVideoOptions().resolution, 5);
  // Set by hand after the load, because loading clears StoredResolution and sets Resolution to 5.
  // While it is not 0, it is saved in place of the factor in use.
  AVOptionPage::StoredResolution = 5;
  AVOptionPage::Resolution = 3;
  ASSERT_TRUE(GlurbOptions::SaveVideoOptions());
  EXPECT_EQ(read(GlurbOptions::VIDEO_PATH), "<VideoOptions resolution=\"5\" fullscreen=\"false\"/>");
  // A step is the player's choice: from then on the factor shown is the one saved.
  AVOptionPage::stepResolution(false);
  // The step went down from 3 to 2 and cleared the stored factor, so the save below writes 2 and
  // not 5.
  EXPECT_EQ(AVOptionPage::StoredResolution, 0);
  ASSERT_TRUE(GlurbOptions::SaveVideoOptions());
  EXPECT_EQ(read(GlurbOptions::VIDEO_PATH), "<VideoOptions resolution=\"2\" fullscreen=\"false\"/>");
  // Reading the file again forgets the stored factor.
  AVOptionPage::StoredResolution = 5;
  GlurbOptions::LoadVideoOptions();
  EXPECT_EQ(AVOptionPage::StoredResolution, 0);
}

TEST_F(OptionsFiles, AFailedWriteIsReportedAndTracedWithoutRaising) {
  // The player's options folder cannot be made: a file stands in its place.
  std::system(("touch '" + dir + "/options'").c_str());
  EXPECT_FALSE(GlurbOptions::SaveOptionsFile());
  EXPECT_TRUE(traced("The options could not be saved"));
  // Must stay ahead of the SaveVideoOptions call, which traces this very text.
  EXPECT_FALSE(traced("video options could not be saved"));  // not tried after options.xml failed
  EXPECT_FALSE(GlurbOptions::SaveVideoOptions());
  EXPECT_TRUE(traced("The video options could not be saved"));
}

TEST_F(OptionsFiles, NetworkSettingsAreCarriedOnlyWhenChanged) {
  EXPECT_EQ(GlurbOptions::optionsText().find("NetworkSettings"), std::string::npos);
  net.settings.webHost = "games.example.org";
  net.settings.rendezvousAttempts = 5;
  net.settings.connectWait = 1.5;
  const std::string text = GlurbOptions::optionsText();
  // Just the three changed fields are written, so the others follow the program's defaults when
  // the file is loaded again.
  EXPECT_NE(text.find("<NetworkSettings webHost=\"games.example.org\" rendezvousAttempts=\"5\" connectWait=\"1.5\"/>\n"),
            std::string::npos)
      << text;
  ASSERT_TRUE(GlurbOptions::SaveOptionsFile());
  net.settings = NetworkingSettings();
  GlurbOptions::LoadOptionsFile();
  EXPECT_EQ(net.settings.webHost, "games.example.org");
  EXPECT_EQ(net.settings.rendezvousAttempts, 5);
  EXPECT_EQ(net.settings.connectWait, 1.5);
  // Unusable values keep what was there, with a trace; the address file is never taken.
  net.settings = NetworkingSettings();
  writeOptions(
      "<NetworkSettings webHost=\"a b\" webPath=\"server\" webPort=\"70000\" webTimeout=\"nan\" requestWord=\"\" "
      "answerWord=\"OK\nX\" rendezvousWait=\"-1\" rendezvousAttempts=\"0\" connectWait=\"1000\" connectTries=\"x\" "
      "listTimeout=\"0\" addressFile=\"/etc/passwd\"/>");
  GlurbOptions::LoadOptionsFile();
  // The settings were set back just before this load, so "what was there" equals a fresh record.
  // Each field is compared because each attribute is judged by itself; 70000, for one, is above
  // the highest port, 65535.
  const NetworkingSettings defaults;
  EXPECT_EQ(net.settings.webHost, defaults.webHost);
  EXPECT_EQ(net.settings.webPath, defaults.webPath);
  EXPECT_EQ(net.settings.webPort, defaults.webPort);
  EXPECT_EQ(net.settings.webTimeout, defaults.webTimeout);
  EXPECT_EQ(net.settings.requestWord, defaults.requestWord);
  EXPECT_EQ(net.settings.answerWord, defaults.answerWord);
  EXPECT_EQ(net.settings.rendezvousWait, defaults.rendezvousWait);
  EXPECT_EQ(net.settings.rendezvousAttempts, defaults.rendezvousAttempts);
  EXPECT_EQ(net.settings.connectWait, defaults.connectWait);
  EXPECT_EQ(net.settings.connectTries, defaults.connectTries);
  EXPECT_EQ(net.settings.listTimeout, defaults.listTimeout);
  EXPECT_EQ(net.settings.addressFile, defaults.addressFile);
  EXPECT_TRUE(traced("Network setting webPort \"70000\" is unusable"));
}

// Runs without the fixture, so it resets the static volumes itself, at the start for its own
// checks and at the end for whatever test follows.
TEST(GlurbSoundVolumes, SettersClampAndMutesKeepTheVolumes) {
  GlurbSound::resetSettings();
  // The setters return the value they stored, after limiting it to 0 to 1: 1.7 gives 1 and -0.2
  // gives 0. Not-a-number has no nearest limit and becomes full volume.
  EXPECT_EQ(GlurbSound::set_SoundVolume(1.7), 1.0);
  EXPECT_EQ(GlurbSound::set_MusicVolume(-0.2), 0.0);
  EXPECT_EQ(GlurbSound::set_MasterVolume(std::nan("")), 1.0);
  GlurbSound::set_MasterMute(true);
  // Muting is a separate flag and leaves the volume as it was, so unmuting needs no remembered
  // value. The saved element likewise has MasterVolume 1 beside MasterMute true.
  EXPECT_EQ(GlurbSound::get_SoundVolume(), 1.0);
  auto doc = platform::Xml::createDocument();
  GlurbSound::SaveAudioOptions(*doc);
  EXPECT_EQ(platform::Xml::printCompact(*doc),
            "<AudioOptions MasterVolume=\"1\" MasterMute=\"true\" MusicVolume=\"0\" MusicMute=\"false\" "
            "SoundVolume=\"1\" SoundMute=\"false\"/>");
  GlurbSound::resetSettings();
}

}  // namespace
