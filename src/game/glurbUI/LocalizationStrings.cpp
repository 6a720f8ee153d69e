/*
 * Holds one parsed table in static members and answers lookups by key and language column. The
 * table has to be loaded before a language is chosen: languageCount is 0 until then, so
 * set_language turns every index into 0. Detection and the reading of saved options both end in
 * set_language, which keeps the index within the header's languages. Rows can differ in length, so
 * the accessors check the index again against the list they read.
 */
#include "game/glurbUI/LocalizationStrings.h"

#include <cctype>

#include "core/Error.h"
#include "core/Numbers.h"
#include "core/Trace.h"
#include "core/Utf8.h"
#include "pebblemint/util/PmStringUtil.h"
#include "platform/assets/Assets.h"
#include "platform/csv/Csv.h"
#include "platform/system/Capabilities.h"
#include "platform/xml/Xml.h"

namespace {

std::string lower(std::string s) {
  // The cast matters: a byte above 127 may be a negative char, for which std::tolower is
  // undefined.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

void LocalizationStrings::readLanguageData() {
  // languageNames doubles as the loaded mark, so further calls do nothing until unload clears it.
  if (languageNames) return;
  std::optional<std::string> text = platform::Assets::getText(TABLE_PATH);
  if (!text) throw pm::Error(std::string("The localization table ") + TABLE_PATH + " is missing");
  loadTable(*text);
}

void LocalizationStrings::loadTable(std::string_view csvText) {
  std::vector<std::vector<std::string>> rows = platform::parseCsv(csvText);
  // Checked before any member is assigned, so a table refused here leaves the previous one in
  // place.
  if (rows.size() < 2 || rows[0].size() < 2)
    throw pm::Error("The localization table has no header and character-set rows");
  languageNames = std::vector<std::string>(rows[0].begin() + 1, rows[0].end());
  characterSets = std::vector<std::string>(rows[1].begin() + 1, rows[1].end());
  strings.emplace();
  for (const auto& r : rows) {
    if (r.empty()) continue;
    (*strings)[r[0]] = std::vector<std::string>(r.begin() + 1, r.end());
  }
  languageCount = static_cast<int32_t>(languageNames->size());
}

void LocalizationStrings::unload() {
  language = 0;
  languageCount = 0;
  languageNames.reset();
  autoDetected = false;
  characterSets.reset();
  strings.reset();
}

// The pointer leads into the map itself and must not be kept across loadTable or unload.
const std::vector<std::string>* LocalizationStrings::row(const std::string& key) {
  if (!strings) return nullptr;
  auto it = strings->find(key);
  return it == strings->end() ? nullptr : &it->second;
}

std::string LocalizationStrings::getTranslation(const std::string& key) {
  const std::vector<std::string>* r = row(key);
  if (r && language >= 0 && static_cast<size_t>(language) < r->size()) return (*r)[language];
  return "NO TL:" + key;
}

// autoDetected is left alone. A caller replacing a detected language by a chosen one has to clear
// it, or the options are saved with auto "true" and the next load detects again.
int32_t LocalizationStrings::set_language(int32_t value) {
  language = (value < 0 || value >= languageCount) ? 0 : value;
  PM_TRACE("Setting language to " + languageName() + " (index " + std::to_string(value) + ")");
  return language;
}

std::string LocalizationStrings::languageName() {
  if (!languageNames || language < 0 || static_cast<size_t>(language) >= languageNames->size()) return "";
  return (*languageNames)[language];
}

std::string LocalizationStrings::characterSet() {
  if (!characterSets || language < 0 || static_cast<size_t>(language) >= characterSets->size()) return "";
  return (*characterSets)[language];
}

std::string LocalizationStrings::DetectCharacterSet(std::string_view text) {
  char32_t highest = 0;
  bool kana = false;
  for (size_t i = 0; i < text.size();) {
    char32_t c = pm::utf8Next(text, i);
    // The replacement character lies above 0x4E00, so counting it would make damaged Latin text
    // read as Chinese.
    if (c == 0xFFFD) continue;  // a malformed byte belongs to no script
    if (c > highest) highest = c;
    if (c >= 0x3040 && c <= 0x30FF) kana = true;
  }
  // Tested from the highest range down, so one letter of a higher script outweighs all the Latin
  // ones. Kanji alone gives Chinese; a single kana beside it gives Japanese.
  if (highest >= 0x4E00) return kana ? "Japanese" : "Chinese";
  if (highest >= 0x3040) return "Japanese";
  if (highest >= 0x0400) return "Cyrillic";
  return "Latin";
}

void LocalizationStrings::autoDetectLanguage() {
  autoDetectLanguageFrom(platform::Capabilities::language());
}

void LocalizationStrings::autoDetectLanguageFrom(std::string code) {
  autoDetected = true;
  // With hyphens gone, "pt-BR" and "ptBR" are the same four characters. A longer form such as
  // "zh-Hant-TW" becomes eight and falls through to the default at the end.
  std::erase(code, '-');
  const std::vector<std::string> none;
  const std::vector<std::string>* codes = row("Language_Code");
  const std::vector<std::string>* countries = row("Country_Code");
  // A missing row acts as an empty one: without codes the result is language 0, without countries
  // the match rests on the code alone.
  if (!codes) codes = &none;
  if (!countries) countries = &none;
  const size_t length = pm::utf8Length(code);

  if (length == 2) {
    const std::string wanted = lower(code);
    // With no country to go by, the first language with this code wins, unlike the last one in the
    // four-letter case.
    for (size_t i = 0; i < codes->size(); ++i) {
      if ((*codes)[i] == wanted) {
        set_language(static_cast<int32_t>(i));
        PM_TRACE("Language set to " + languageName() + " (detected imprecisely from " + code + ")");
        return;
      }
    }
    set_language(0);
    PM_TRACE("No supported lanugage found for code " + code + ", defaulting to " + languageName());
    return;
  }

  if (length == 4) {
    const std::string lang = lower(pm::utf8Substr(code, 0, 2));
    const std::string country = upper(pm::utf8Substr(code, 2, 2));
    // The first language of that code whose countries hold the country wins; without one, the last
    // language of that code. The language is set once, with one trace line.
    int32_t codeMatch = -1;
    for (size_t i = 0; i < codes->size(); ++i) {
      if (lower((*codes)[i]) != lang) continue;
      codeMatch = static_cast<int32_t>(i);
      // The country row may be shorter than the code row; such a language has no countries and can
      // match by code only.
      const std::string entries = i < countries->size() ? (*countries)[i] : std::string();
      // For "ptBR" and a cell "PT|BR", the second entry matches and ends the search.
      for (const std::string& entry : PmStringUtil::split(entries, '|')) {
        if (upper(entry) != country) continue;
        set_language(static_cast<int32_t>(i));
        PM_TRACE("Language set to " + languageName() + " (exact math for " + code + ")");
        return;
      }
    }
    if (codeMatch >= 0) {
      set_language(codeMatch);
      PM_TRACE("Exact match not found for " + code + ", setting to " + languageName());
    } else {
      set_language(0);
      PM_TRACE("No supported lanugage found for code " + code + ", defaulting to " + languageName());
    }
    return;
  }

  set_language(0);
  PM_TRACE("Unrecognized language code format: " + code + ", defaulting to " + languageName());
}

void LocalizationStrings::SaveLocaleOptions(const pm::Ref<platform::XmlNode>& document) {
  pm::Ref<platform::XmlNode> element = platform::Xml::createElement("LocaleOptions");
  // The saved value is a column index, so reordering the table's languages changes what existing
  // options files mean.
  element->set("val", std::to_string(language));
  element->set("auto", autoDetected ? "true" : "false");
  document->addChild(element);
}

void LocalizationStrings::LoadLocaleOptions(const pm::Ref<platform::XmlNode>& node) {
  pm::Ref<platform::XmlNode> element;
  if (node && node->kind() == platform::XmlNodeKind::Document)
    element = node->firstElement("LocaleOptions");
  else if (node && node->isElement() && node->name() == "LocaleOptions")
    element = node;
  if (!element) {
    autoDetectLanguage();
    return;
  }
  // The saved index is ignored here, so a detected language follows a later change of the system
  // locale.
  if (element->get("auto") == std::optional<std::string>("true")) {
    autoDetectLanguage();
    return;
  }
  // A missing or unreadable number counts as 0, and set_language catches an index the table no
  // longer has.
  set_language(pm::parseInt(element->get("val").value_or("")).value_or(0));
}
