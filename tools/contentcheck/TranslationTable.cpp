/*
 * Checks the translation table in stages, each relying on the one before: the raw text, the parse,
 * the shape of the rows, the fixed rows, then each cell of the remaining rows. The function
 * returns early between stages when faults have been found, because the later ones index rows and
 * columns without testing their bounds. The character set each column must keep to is read from
 * the table's own CHARSET row, once that row has been found equal to the expected one.
 */
#include "TranslationTable.h"

#include <map>
#include <set>

#include "../common/Charset.h"
#include "../common/Csv.h"
#include "../common/Files.h"

namespace content {

namespace {

// The rows whose every cell is fixed, by key.
const std::vector<std::vector<std::string>> FIXED_ROWS = {
    {"Localization Keys", "English", "Japanese", "Russian", "Spanish", "Italian", "French", "Portuguese (BR)",
     "German", "Chinese (T)", "Chinese (S)"},
    {"CHARSET", "Latin", "Japanese", "Cyrillic", "Latin", "Latin", "Latin", "Latin", "Latin", "Chinese",
     "Chinese"},
    {"Folder_name", "English", "Japanese", "Russian", "Spanish", "Italian", "French", "Portuguese_BR",
     "German", "Chinese_T", "Chinese_S"},
    {"Language_Name_Tr", "English", "日本語", "Русский", "Español", "Italiano", "Français",
     "Português-Brasil", "Deutsch", "繁體中文", "简体中文"},
    {"Language_Code", "en", "ja", "ru", "es", "it", "fr", "pt", "de", "zh", "zh"},
    {"Country_Code", "US|GB", "JP", "RU", "ES|AR|MX", "IT|CH", "FR", "BR", "DE|CH|AT", "TW|HK|MO", "CN|SG"},
};

// Rows whose English cell is not the key.
const std::set<std::string> ENGLISH_DIFFERS = {"COLON_SPACE", "WORD_SPACE", "Start button", "Swap mode",
                                               "Now press the @ button twice",
                                               // the key the code looks up says "connect to" twice
                                               "Unable to connect to connect to the internet"};

// The hiragana and katakana blocks.
bool isKana(char32_t c) {
  return c >= 0x3040 && c <= 0x30FF;
}
// The main ideograph blocks up to U+9FFF and the compatibility ideographs. Kana lie below this
// range, so Japanese and Chinese text can be told apart.
bool isCjk(char32_t c) {
  return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF);
}
bool isCyrillic(char32_t c) {
  return c >= 0x0400 && c <= 0x04FF;
}

// True for an empty string and for one of spaces alone; a tab counts as text.
bool blank(const std::string& s) {
  return s.find_first_not_of(' ') == std::string::npos;
}

// Counts bytes, which is right for an ASCII character such as "@": UTF-8 never uses such a byte
// inside a longer character.
size_t count(const std::string& s, char c) {
  size_t n = 0;
  for (char x : s) n += x == c;
  return n;
}

}  // namespace

std::vector<std::string> checkTranslationTable(const ManifestEntry& e, const std::string& file) {
  std::vector<std::string> faults;
  auto fault = [&](const std::string& what) { faults.push_back(e.path + ": " + what); };
  const std::string text = readText(file);
  if (text.find('\r') != std::string::npos) fault("line ends must be LF alone");
  if (!text.empty() && text.back() != '\n') fault("the last line has no line end");
  std::vector<std::vector<std::string>> rows;
  try {
    // The decoded text is not used; the call stands inside the try so that an exception from it is
    // reported as a fault and ends the check.
    decodeUtf8(text);
    rows = parseCsv(text);
  } catch (const std::exception& ex) {
    fault(ex.what());
    return faults;
  }
  // The default of 11 is the key column and ten languages.
  const size_t columns = size_t(e.getInt("columns", 11));
  if (e.has("rows") && rows.size() != size_t(e.getInt("rows", 0)))
    fault(std::to_string(rows.size()) + " rows, manifest says " + e.get("rows"));
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].size() != columns)
      fault("row " + std::to_string(i) + " (" + rows[i][0] + ") has " + std::to_string(rows[i].size()) +
            " cells, not " + std::to_string(columns));
  // From here on each row has the same number of cells, so a column index valid for one row is
  // valid for the header and the CHARSET row too. A fault in the line ends also stops the check
  // here.
  if (!faults.empty()) return faults;

  // The header and CHARSET rows stand first; the other fixed rows anywhere.
  std::map<std::string, const std::vector<std::string>*> byKey;
  std::map<std::string, int> seen;
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    auto earlier = byKey.find(row[0]);
    if (earlier != byKey.end() && *earlier->second != row)
      fault("key \"" + row[0] + "\" repeated with other texts (row " + std::to_string(i) + ")");
    // Points into `rows`, which must not change from here on. The latest row of a key replaces the
    // earlier one, so each repeat is compared with the one just before it.
    byKey[row[0]] = &row;
  }
  for (size_t f = 0; f < FIXED_ROWS.size(); ++f) {
    const auto& want = FIXED_ROWS[f];
    // The first two fixed rows are taken by position, the others by key, so a CHARSET row further
    // down does not make up for a wrong row 1.
    const std::vector<std::string>* have = f < 2 ? (f < rows.size() ? &rows[f] : nullptr) : nullptr;
    if (f >= 2) {
      auto it = byKey.find(want[0]);
      if (it != byKey.end()) have = it->second;
    }
    if (!have) {
      fault("no " + want[0] + " row" + (f < 2 ? " at row " + std::to_string(f) : ""));
      continue;
    }
    if (*have != want) fault("the " + want[0] + " row differs from the fixed language rows");
  }
  // Needed before `rows[1]` is read: a table with fewer than two rows has gained a fault above and
  // ends here.
  if (!faults.empty()) return faults;

  const std::vector<std::string>& charsets = rows[1];
  std::set<std::string> fixedKeys;
  for (const auto& r : FIXED_ROWS) fixedKeys.insert(r[0]);
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    const std::string where = "row " + std::to_string(i) + " (\"" + row[0] + "\")";
    // The fixed rows were compared whole, and the rules below do not suit them: the English cell
    // of Folder_name is "English", not its key.
    if (fixedKeys.count(row[0])) continue;
    const std::string& english = row[1];
    if (!ENGLISH_DIFFERS.count(row[0]) && english != row[0])
      fault(where + ": the English text differs from the key");
    const bool underscore = !english.empty() && english.back() == '_';
    // Starts at the English column itself, which meets the first three tests by comparison with
    // itself but can still fail the character set test.
    for (size_t c = 1; c < row.size(); ++c) {
      const std::string& cell = row[c];
      const std::string in = where + " " + rows[0][c];
      // An English text of a single space, for example, lets a translation be empty.
      if (cell.empty() && !blank(english)) fault(in + ": no translation");
      if (count(cell, '@') != count(english, '@')) fault(in + ": \"@\" count differs from the English text");
      if (underscore && (cell.empty() || cell.back() != '_')) fault(in + ": does not end in \"_\"");
      // A flag rather than a fault at once, so a cell full of foreign letters gives one line.
      bool wrongScript = false;
      for (char32_t ch : decodeUtf8(cell)) {
        const std::string& set = charsets[c];
        // The sets are not exclusive: Latin letters pass in every column, and the Japanese column
        // has no test, so it accepts everything.
        if (set == "Latin" && (isCyrillic(ch) || isKana(ch) || isCjk(ch))) wrongScript = true;
        if (set == "Cyrillic" && (isKana(ch) || isCjk(ch))) wrongScript = true;
        if (set == "Chinese" && isKana(ch)) wrongScript = true;
      }
      if (wrongScript) fault(in + ": characters outside the column's character set " + charsets[c]);
    }
  }
  return faults;
}

}  // namespace content
