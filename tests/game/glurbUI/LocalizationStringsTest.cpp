// The translation table: lookups, language choice by index, by locale and by the options file,
// character-set detection, and the shipped table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "TestDirs.h"
#include "core/Error.h"
#include "core/Trace.h"
#include "core/TraceCapture.h"
#include "core/Utf8.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "platform/assets/Assets.h"
#include "platform/csv/Csv.h"
#include "platform/fs/FileSystem.h"
#include "platform/system/Capabilities.h"
#include "platform/xml/Xml.h"

namespace {

// The language rows of the shipped table and a few texts, one of them quoted.
const char* const TABLE =
    "Localization Keys,English,Japanese,Russian,Spanish,Italian,French,Portuguese (BR),German,Chinese (T),"
    "Chinese (S)\n"
    "CHARSET,Latin,Japanese,Cyrillic,Latin,Latin,Latin,Latin,Latin,Chinese,Chinese\n"
    "Folder_name,English,Japanese,Russian,Spanish,Italian,French,Portuguese_BR,German,Chinese_T,Chinese_S\n"
    "Language_Code,en,ja,ru,es,it,fr,pt,de,zh,zh\n"
    "Country_Code,US|GB,JP,RU,ES|AR|MX,IT|CH,FR,BR,DE|CH|AT,TW|HK|MO,CN|SG\n"
    "WORD_SPACE, , , , , , , , ,,\n"
    "Back,Back,戻る,Назад,Atrás,Indietro,Retour,Voltar,Zurück,返回,返回\n"
    "\"Players \"\"X\"\" & \"\"Y\"\" win!\",\"Players \"\"X\"\" & \"\"Y\"\" win!\",a,b,c,d,e,f,g,h,i\n"
    "Tutorial,Tutorial,1,2,3,4,5,6,7,8,9\n"
    "Tutorial,Tutorial,x1,x2,x3,x4,x5,x6,x7,x8,x9\n"
    "Short,Short\n";

// The translation state is static, so each test drops whatever table is loaded and starts from the
// small one above. Unloading again afterwards keeps the small table from reaching tests that read
// the shipped one.
class Localization : public ::testing::Test {
 protected:
  void SetUp() override {
    LocalizationStrings::unload();
    LocalizationStrings::loadTable(TABLE);
  }
  void TearDown() override { LocalizationStrings::unload(); }
  static std::string tr(const std::string& key) { return LocalizationStrings::getTranslation(key); }
};

TEST_F(Localization, LooksKeysUpInTheCurrentLanguage) {
  // The header has eleven cells; the first heads the key column, which leaves ten languages.
  EXPECT_EQ(LocalizationStrings::languageCount, 10);
  EXPECT_EQ(tr("Back"), "Back");
  // Languages count from 0 after the key column: 0 is English, 1 Japanese, 2 Russian.
  LocalizationStrings::set_language(2);
  EXPECT_EQ(tr("Back"), "Назад");
  EXPECT_EQ(tr("Folder_name"), "Russian");
  EXPECT_EQ(tr("Localization Keys"), "Russian");  // the header row is a row too
  // The name comes from the header row, not from Folder_name: the two agree for Russian, but index
  // 6 is "Portuguese (BR)" in one and "Portuguese_BR" in the other.
  EXPECT_EQ(LocalizationStrings::languageName(), "Russian");
  EXPECT_EQ(LocalizationStrings::characterSet(), "Cyrillic");
  EXPECT_EQ(tr("Players \"X\" & \"Y\" win!"), "b");  // quoted key with doubled quotes
  EXPECT_EQ(tr("Tutorial"), "x2");                   // a repeated key keeps the later row
}

// A failed lookup gives the key back behind "NO TL:" instead of throwing, so the gap can be seen
// on screen. An empty cell is not a failure: it reads as an empty text.
TEST_F(Localization, MissingKeysAndCellsReadAsNoTranslation) {
  EXPECT_EQ(tr("Lost connection"), "NO TL:Lost connection");
  EXPECT_EQ(tr(""), "NO TL:");
  LocalizationStrings::set_language(1);
  EXPECT_EQ(tr("WORD_SPACE"), " ");
  // WORD_SPACE holds a space for languages 0 to 7 and an empty cell for 8 and 9. The row "Short"
  // stops after English, so there language 8 has no cell at all and gets the marked key.
  LocalizationStrings::set_language(8);
  EXPECT_EQ(tr("WORD_SPACE"), "");
  EXPECT_EQ(tr("Short"), "NO TL:Short");  // a row without a cell for this language
}

TEST_F(Localization, OutOfRangeLanguageSelectsEnglishAndTracesTheRequestedIndex) {
  struct Case {
    int32_t requested;
    int32_t chosen;
    std::string trace;
  };
  // 10 is the first index past the end, -1 the one before the start, and 9 the last valid one. The
  // trace joins the language chosen with the index requested, so a refused index can still be read
  // in the log.
  for (const Case& c : std::vector<Case>{{10, 0, "Setting language to English (index 10)"},
                                         {-1, 0, "Setting language to English (index -1)"},
                                         {9, 9, "Setting language to Chinese (S) (index 9)"}}) {
    // A new capture for each case, so the single line expected below is this call's own.
    coretest::TraceCapture traces;
    EXPECT_EQ(LocalizationStrings::set_language(c.requested), c.chosen);
    EXPECT_EQ(LocalizationStrings::language, c.chosen);
    ASSERT_EQ(traces.lines().size(), 1u);
    EXPECT_EQ(traces.lines()[0], c.trace);
  }
}

// Cells are held by language index, so writing cell 0 marks the English text; a second read of the
// file would wipe the mark out.
TEST_F(Localization, ReadLanguageDataReadsOnce) {
  // The table is loaded already: the file is not read again, and nothing is replaced.
  (*LocalizationStrings::strings)["Back"][0] = "changed";
  LocalizationStrings::readLanguageData();
  EXPECT_EQ(tr("Back"), "changed");
}

// A header that names a language is not enough: without the rows that describe the languages, such
// as CHARSET and Language_Code, the table is refused.
TEST_F(Localization, TableWithoutLanguageRowsIsAnError) {
  EXPECT_THROW(LocalizationStrings::loadTable(""), pm::Error);
  EXPECT_THROW(LocalizationStrings::loadTable("Localization Keys,English\n"), pm::Error);
}

// No fixture here: the set is worked out from the text alone, with no table loaded for it.
TEST(LocalizationCharacterSet, DetectsTheSetATextNeeds) {
  struct Case {
    const char* text;
    const char* set;
  };
  // One kana letter anywhere makes a text Japanese, whether it stands before or after the kanji.
  // Kanji alone count as Chinese, so a Japanese word written without kana is reported as Chinese.
  for (const Case& c : std::vector<Case>{{"日カ", "Japanese"},  // kanji and katakana
                                         {"カ日", "Japanese"},
                                         {"ひらがな", "Japanese"},
                                         {"日本", "Chinese"},  // kanji alone
                                         {"简体中文", "Chinese"},
                                         {"Борис", "Cyrillic"},
                                         {"Zoë", "Latin"},
                                         {"A", "Latin"},
                                         {"", "Latin"},
                                         {"A\xFF", "Latin"}}) {  // a stray byte is not a script
    EXPECT_EQ(LocalizationStrings::DetectCharacterSet(c.text), c.set) << c.text;
  }
}

TEST_F(Localization, LanguageFromLocaleCodes) {
  struct Case {
    const char* code;
    const char* language;
    std::vector<std::string> traces;  // after each "Setting language to" line
  };
  // A bare code takes the first column with that language, so zh gives Chinese (T). With a
  // country, language and country must both match: CH is listed for Italian and German, and de
  // picks German. If only the language matches, the result is still that language, but for zh-US
  // it is the later Chinese column, not the first. The country is compared without regard to case,
  // and the traces show the code without its hyphen. An underscore is not an accepted separator.
  const std::vector<Case> cases = {
      {"en", "English", {"Language set to English (detected imprecisely from en)"}},
      {"EN", "English", {"Language set to English (detected imprecisely from EN)"}},
      {"zh", "Chinese (T)", {"Language set to Chinese (T) (detected imprecisely from zh)"}},
      {"zh-CN", "Chinese (S)", {"Language set to Chinese (S) (exact math for zhCN)"}},
      {"zh-TW", "Chinese (T)", {"Language set to Chinese (T) (exact math for zhTW)"}},
      {"zh-US", "Chinese (S)", {"Exact match not found for zhUS, setting to Chinese (S)"}},
      {"es-CO", "Spanish", {"Exact match not found for esCO, setting to Spanish"}},
      {"pt-BR", "Portuguese (BR)", {"Language set to Portuguese (BR) (exact math for ptBR)"}},
      {"pt-PT", "Portuguese (BR)", {"Exact match not found for ptPT, setting to Portuguese (BR)"}},
      {"de-ch", "German", {"Language set to German (exact math for dech)"}},
      {"xx", "English", {"No supported lanugage found for code xx, defaulting to English"}},
      {"xx-YY", "English", {"No supported lanugage found for code xxYY, defaulting to English"}},
      {"en_US", "English", {"Unrecognized language code format: en_US, defaulting to English"}},
      {"", "English", {"Unrecognized language code format: , defaulting to English"}},
  };
  for (const Case& c : cases) {
    // Starting from Spanish makes a fallback to English a visible change. The es-CO case ends
    // where it began, so there the trace is what shows that a choice was made.
    LocalizationStrings::set_language(3);
    LocalizationStrings::autoDetected = false;
    coretest::TraceCapture traces;
    LocalizationStrings::autoDetectLanguageFrom(c.code);
    EXPECT_EQ(LocalizationStrings::languageName(), c.language) << c.code;
    EXPECT_TRUE(LocalizationStrings::autoDetected);
    // Lines from set_language are left out here and counted apart below, so the case table lists
    // just what the detection itself reports.
    std::vector<std::string> notes;
    for (const std::string& line : traces.lines())
      if (line.rfind("Setting language to ", 0) != 0) notes.push_back(line);
    EXPECT_EQ(notes, c.traces) << c.code;
    // The language is set once: no passing language shows in the log.
    EXPECT_EQ(traces.lines().size() - notes.size(), 1u) << c.code;
  }
}

TEST_F(Localization, LanguageFromTheSystemLocale) {
  const char* saved = std::getenv("LC_ALL");
  // setenv may replace the storage that getenv points into, so the value is copied before the
  // first change. Afterwards the pointer serves only to tell whether the variable was set.
  std::string keep = saved ? saved : "";
  // LC_ALL overrides LANG and the other LC_ variables, so the result does not depend on the locale
  // of the machine running the test.
  setenv("LC_ALL", "pt_BR.UTF-8", 1);
  LocalizationStrings::autoDetectLanguage();
  EXPECT_EQ(LocalizationStrings::languageName(), "Portuguese (BR)");
  // The "C" locale names no language, which ends in English.
  setenv("LC_ALL", "C", 1);
  LocalizationStrings::autoDetectLanguage();
  EXPECT_EQ(LocalizationStrings::languageName(), "English");
  // A variable that was not set is removed again, since an empty LC_ALL is not the same as none.
  // Failed EXPECT checks do not leave the test, so this line is still reached after them.
  if (saved)
    setenv("LC_ALL", keep.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

TEST_F(Localization, OptionsElementRoundTripAndFallbacks) {
  const char* saved = std::getenv("LC_ALL");
  std::string keep = saved ? saved : "";
  // Russian stands for detection in the cases below: it differs from each saved language and from
  // the English fallback, so the result tells which path was taken.
  setenv("LC_ALL", "ru_RU.UTF-8", 1);
  struct Case {
    const char* xml;
    const char* language;
    bool detected;
  };
  // Three outcomes: a usable val selects that language, a bad val selects English, and auto="true"
  // or no LocaleOptions element starts detection. Only the exact word "true" counts, so "TRUE" and
  // a left out auto both keep val. Digits are read up to the first other character, so "7x" is 7,
  // German; "abc", a missing val and numbers beyond the table end at English.
  for (const Case& c : std::vector<Case>{
           {"<LocaleOptions val=\"3\" auto=\"false\"/>", "Spanish", false},
           {"<LocaleOptions val=\"3\" auto=\"true\"/>", "Russian", true},
           {"<LocaleOptions val=\"3\" auto=\"TRUE\"/>", "Spanish", false},
           {"<LocaleOptions val=\"abc\" auto=\"false\"/>", "English", false},
           {"<LocaleOptions auto=\"false\"/>", "English", false},
           {"<LocaleOptions val=\"7x\"/>", "German", false},
           {"<LocaleOptions val=\"42\"/>", "English", false},
           {"<LocaleOptions val=\"99999999999999\"/>", "English", false},
           {"<Other val=\"3\"/>", "Russian", true},
           {"", "Russian", true},
       }) {
    // French is the expected result of no case, so each load has to change the language to pass.
    LocalizationStrings::set_language(5);
    LocalizationStrings::autoDetected = false;
    LocalizationStrings::LoadLocaleOptions(platform::Xml::parse(c.xml));
    EXPECT_EQ(LocalizationStrings::languageName(), c.language) << c.xml;
    EXPECT_EQ(LocalizationStrings::autoDetected, c.detected) << c.xml;
  }
  // An element given directly, and an element of another name.
  LocalizationStrings::autoDetected = false;
  LocalizationStrings::LoadLocaleOptions(platform::Xml::parse("<LocaleOptions val=\"4\"/>")->firstElement());
  EXPECT_EQ(LocalizationStrings::languageName(), "Italian");
  // An element of another name is treated like a missing one: its val of 4 is ignored and the
  // locale decides.
  LocalizationStrings::LoadLocaleOptions(platform::Xml::parse("<ModeOptions val=\"4\"/>")->firstElement());
  EXPECT_EQ(LocalizationStrings::languageName(), "Russian");
  LocalizationStrings::LoadLocaleOptions(nullptr);
  EXPECT_EQ(LocalizationStrings::languageName(), "Russian");

  // Saving writes val then auto; reading it back gives the same language.
  LocalizationStrings::set_language(6);
  // The detections above left this flag set. It is written out as auto, and with auto="true" the
  // reload below would pick Russian from the locale instead of index 6.
  LocalizationStrings::autoDetected = false;
  pm::Ref<platform::XmlNode> doc = platform::Xml::createDocument();
  LocalizationStrings::SaveLocaleOptions(doc);
  EXPECT_EQ(platform::Xml::printCompact(*doc), "<LocaleOptions val=\"6\" auto=\"false\"/>");
  // Moves away from index 6, so the last check can pass only if the reload brings it back.
  LocalizationStrings::set_language(0);
  LocalizationStrings::LoadLocaleOptions(platform::Xml::parse(platform::Xml::printCompact(*doc)));
  EXPECT_EQ(LocalizationStrings::language, 6);

  if (saved)
    setenv("LC_ALL", keep.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

}  // namespace

namespace {

// The shipped table, read from the asset tree as the game reads it.
class ShippedTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // The root is kept before it is replaced, because TearDown has to put it back for tests that
    // follow.
    root_ = platform::Assets::root();
    platform::Assets::setRoot(GLURB_SOURCE_DIR);
    // Must come before the read: readLanguageData does nothing while a table is loaded, and an
    // earlier test's table would be checked instead.
    LocalizationStrings::unload();
    LocalizationStrings::readLanguageData();
  }
  void TearDown() override {
    LocalizationStrings::unload();
    // Back to the root in force before (an empty override when it was the working directory).
    platform::Assets::setRoot(root_ == platform::FileSystem::currentDirectory() ? "" : root_);
  }

 private:
  std::string root_;
};

TEST_F(ShippedTable, HasTheTenLanguagesAndTheirRows) {
  ASSERT_EQ(LocalizationStrings::languageCount, 10);
  // The order of this list is the language index used throughout, so moving a column in the table
  // would change the meaning of saved val numbers.
  EXPECT_EQ(*LocalizationStrings::characterSets,
            (std::vector<std::string>{"Latin", "Japanese", "Cyrillic", "Latin", "Latin", "Latin", "Latin",
                                      "Latin", "Chinese", "Chinese"}));
  const std::vector<std::string> names = {"English",  "日本語",           "Русский", "Español",  "Italiano",
                                          "Français", "Português-Brasil", "Deutsch", "繁體中文", "简体中文"};
  for (int i = 0; i < 10; ++i) {
    LocalizationStrings::set_language(i);
    EXPECT_EQ(LocalizationStrings::getTranslation("Language_Name_Tr"), names[i]);
    // Japanese (1) and both Chinese columns (8 and 9) put no space between words, and their
    // full-width colon takes none after it.
    const bool cjk = i == 1 || i >= 8;
    EXPECT_EQ(LocalizationStrings::getTranslation("WORD_SPACE"), cjk ? "" : " ");
    EXPECT_EQ(LocalizationStrings::getTranslation("COLON_SPACE"), cjk ? "：" : ": ");
  }
}

TEST_F(ShippedTable, EveryTextTheProgramShowsHasARowInEveryLanguage) {
  // Popover messages and list arrows that had no row, and a few ordinary rows.
  for (const char* key :
       {"Lost connection to server", "Lost connection to server.",
        "Unable to relist this server, new players will not be able to join", "Unable to register game.",
        "Waiting for players...", "<", ">", "Are you sure you want to leave this lobby?",
        "You have been kicked from the server", "This server has been shut down", "Connection to server lost",
        "Unable to connect to connect to the internet", "Some games are not listed", "Tutorial", "Player @ Wins!",
        "Players \"X\" & \"Y\" win!"}) {
    for (int i = 0; i < 10; ++i) {
      LocalizationStrings::set_language(i);
      std::string text = LocalizationStrings::getTranslation(key);
      // rfind with position 0 looks only at the start of the text, so a result of 0 means the
      // lookup failed. An empty cell carries no such mark and needs the separate check below.
      EXPECT_NE(text.rfind("NO TL:", 0), 0u) << key << " in " << LocalizationStrings::languageName();
      EXPECT_FALSE(text.empty()) << key;
    }
  }
  LocalizationStrings::set_language(0);
  EXPECT_EQ(LocalizationStrings::getTranslation("<"), "<");  // the narrow list arrows stay narrow
  EXPECT_EQ(LocalizationStrings::getTranslation("Start button"), "Start");
  EXPECT_EQ(LocalizationStrings::getTranslation("Swap mode"), "Swap");
  // The key doubles its words; the text shown does not.
  EXPECT_EQ(LocalizationStrings::getTranslation("Unable to connect to connect to the internet"),
            "Unable to connect to the internet.");
  // The @ comes back as it stands in the table: the lookup does not fill it in, which is left to
  // the caller.
  EXPECT_EQ(LocalizationStrings::getTranslation("Now press the @ button twice"),
            "Now press the \"@\" button twice");
  LocalizationStrings::set_language(6);
  EXPECT_EQ(LocalizationStrings::getTranslation("Back"), "Voltar");
}

// Latin and Cyrillic capitals in lower case, other characters as they are.
std::string lowerCaseLetters(const std::string& text) {
  // Decoded first because a Cyrillic letter takes two bytes in UTF-8, while the ranges below are
  // code points.
  std::u32string letters = pm::utf8Decode(text);
  for (char32_t& c : letters) {
    // Capitals and small letters lie a fixed distance apart in each range: A 0x41 becomes 0x61, А
    // 0x410 becomes 0x430, and Ё 0x401 becomes 0x451. Accented Latin capitals are in none of the
    // ranges and stay capitals.
    if (c >= U'A' && c <= U'Z') c += 0x20;
    else if (c >= 0x410 && c <= 0x42F) c += 0x20;
    else if (c >= 0x400 && c <= 0x40F) c += 0x50;
  }
  return pm::utf8Encode(letters);
}

// The pad's Start button has one name in each language wherever a text names it: the pause, the
// game over and the binding editor show the row "Start button"; the join screen's line and the
// tutorial's last line (its picture is drawn from content/localization/tutorial.csv) say the same
// word, in their sentence's case as the English "Press start" does. The name is no word for
// playing (the main menu's Start, French "Jouer", is one).
TEST_F(ShippedTable, TheStartButtonHasOneNameInEveryLanguage) {
  const std::string tutorialTable = std::string(GLURB_SOURCE_DIR) + "/content/localization/tutorial.csv";
  const auto tutorial = platform::parseCsv(platform::FileSystem::readAllText(tutorialTable));
  // Points into tutorial, which must stay alive and unchanged while the row is used.
  const std::vector<std::string>* back = nullptr;
  for (const auto& row : tutorial)
    if (!row.empty() && row[0] == "Tutorial back") back = &row;
  // Eleven cells are the key and ten languages, which keeps the index i + 1 below in range. ASSERT
  // ends the test here, before a missing row could be dereferenced.
  ASSERT_TRUE(back && back->size() == 11u);
  for (int i = 0; i < 10; ++i) {
    LocalizationStrings::set_language(i);
    // Both sides are lowered before comparing, so "Start" is found in "Press start when everyone
    // is ready".
    const std::string name = lowerCaseLetters(LocalizationStrings::getTranslation("Start button"));
    EXPECT_NE(name, lowerCaseLetters(LocalizationStrings::getTranslation("Play")));
    for (const std::string& line :
         {LocalizationStrings::getTranslation("Press start when everyone is ready"), (*back)[size_t(i) + 1]})
      EXPECT_NE(lowerCaseLetters(line).find(name), std::string::npos)
          << line << " does not say " << name << " (" << LocalizationStrings::languageName() << ")";
  }
  LocalizationStrings::set_language(0);
}

TEST_F(ShippedTable, PlaceholdersSurviveTranslation) {
  for (const auto& [key, cells] : *LocalizationStrings::strings) {
    const std::string& english = cells[0];
    // English sets the number of placeholders. Only the count is compared, so a translation may
    // move its @ to where its grammar wants it.
    const size_t ats = std::count(english.begin(), english.end(), '@');
    // Runs over the cells the row really has, so a short row is checked only as far as it goes.
    for (size_t i = 1; i < cells.size(); ++i) {
      EXPECT_EQ(size_t(std::count(cells[i].begin(), cells[i].end(), '@')), ats) << key << " column " << i;
      // A text that ends in an underscore in English must end in one in the other languages too.
      if (!english.empty() && english.back() == '_') {
        EXPECT_EQ(cells[i].back(), '_') << key << " column " << i;
      }
    }
  }
}

TEST_F(ShippedTable, ThePortugueseLocaleSelectsBrazilianPortuguese) {
  // The locale is first turned into a code the detection accepts; as the en_US case shows, a form
  // with an underscore would fall back to English.
  LocalizationStrings::autoDetectLanguageFrom(platform::Capabilities::languageOfLocale("pt_BR.UTF-8"));
  EXPECT_EQ(LocalizationStrings::languageName(), "Portuguese (BR)");
  EXPECT_EQ(LocalizationStrings::getTranslation("Options"), "Opções");
}

}  // namespace
