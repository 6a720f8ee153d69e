// fuzz/targets/translations.cpp — the translation table (assets/localization.csv): the text
// through the table reader, then every key looked up in every language the table names, with the
// language's own name and character set.
#include "core/Error.h"
#include "fuzz/FuzzTarget.h"
#include "game/glurbUI/LocalizationStrings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietTraces();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LocalizationStrings::unload();
  try {
    LocalizationStrings::loadTable(fuzz::text(data, size));
    std::vector<std::string> keys;
    for (const auto& [key, cells] : *LocalizationStrings::strings) keys.push_back(key);
    const int32_t languages = static_cast<int32_t>(LocalizationStrings::languageNames->size());
    for (int32_t l = 0; l < languages && l < 16; ++l) {
      LocalizationStrings::language = l;
      for (const auto& key : keys) (void)LocalizationStrings::getTranslation(key);
      (void)LocalizationStrings::languageName();
      (void)LocalizationStrings::characterSet();
    }
  } catch (const pm::Error&) {
  }
  LocalizationStrings::unload();
  return 0;
}
