#pragma once
// LocalizationStrings: the program's translation table.
//
// Every menu text is written in the code as its English text (the key) and looked up here in the
// current language. The table comes from assets/localization.csv: row 0 names the languages, row 1
// gives each language's character set (which decides the fonts); every row, these two included, maps
// its first cell to its other cells, one per language in header order; a later row replaces an
// earlier one with the same key. Besides the menu texts the table carries, per language, its image
// folder (`Folder_name`), its own name (`Language_Name_Tr`), its two-letter code (`Language_Code`)
// and its country codes (`Country_Code`, separated by "|"), from which `autoDetectLanguage` picks the
// language of the system locale. A key without a row reads as "NO TL:" followed by the key. "@" in a
// text (and "_" at the end of some award texts) marks where the caller inserts a value after the
// lookup; the lookup itself substitutes nothing.
//
// The class also writes and reads the `LocaleOptions` element of the options file (attributes `val`,
// the language index, and `auto`, whether it was detected). Static members only; main thread only.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Ref.h"
#include "platform/xml/XmlNode.h"

class LocalizationStrings {
 public:
  static constexpr const char* TABLE_PATH = "assets/localization.csv";

  // Index of the current language (a column of the table, 0 = English). Change it with set_language.
  static inline int32_t language = 0;
  // Number of languages (set by readLanguageData).
  static inline int32_t languageCount = 0;
  // The header row without its first cell; nullopt until the table has been read.
  static inline std::optional<std::vector<std::string>> languageNames;
  // True when the current language came from autoDetectLanguage.
  static inline bool autoDetected = false;
  // The CHARSET row without its first cell: "Latin", "Japanese", "Cyrillic" or "Chinese" per language.
  static inline std::optional<std::vector<std::string>> characterSets;
  // Key -> the row's cells after the key (one per language).
  static inline std::optional<std::map<std::string, std::vector<std::string>>> strings;

  // Reads the table from the asset library, once per run. A missing or empty table raises pm::Error.
  static void readLanguageData();
  // Enters the rows of a table given as CSV text (what readLanguageData does with the file's text).
  static void loadTable(std::string_view csvText);
  // Forgets the table and resets every member to its initial value (tests).
  static void unload();

  // The text of `key` in the current language, or "NO TL:" + key when the table has no such row (or
  // the row has no cell for the current language).
  static std::string getTranslation(const std::string& key);

  // Selects a language; an index outside 0..languageCount-1 selects 0. Traces the choice with the
  // requested index. Returns the new language.
  static int32_t set_language(int32_t value);
  // The current language's name from the header row ("" when out of range).
  static std::string languageName();
  // The current language's character set ("" when out of range).
  static std::string characterSet();

  // The character set a text needs, by its code points: "Japanese" (kana, or kanji with kana),
  // "Chinese" (kanji without kana), "Cyrillic" or "Latin" (also for the empty text). Malformed
  // bytes count for no script.
  static std::string DetectCharacterSet(std::string_view text);

  // Chooses the language from the system locale (platform Capabilities::language()).
  static void autoDetectLanguage();
  // The same rule on a given language code ("pt-BR", "en", "zh-TW").
  static void autoDetectLanguageFrom(std::string code);

  // Appends <LocaleOptions val=".." auto=".."/> to `document`.
  static void SaveLocaleOptions(const pm::Ref<platform::XmlNode>& document);
  // Reads the language from the options document (or its LocaleOptions element); falls back to
  // autoDetectLanguage when the element is missing or auto is "true".
  static void LoadLocaleOptions(const pm::Ref<platform::XmlNode>& node);

 private:
  // Index of the row's cell for the current language, when the table has the row and the cell.
  static const std::vector<std::string>* row(const std::string& key);
};
