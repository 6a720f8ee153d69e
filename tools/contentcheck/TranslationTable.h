// The translation table check of contentcheck (manifest key table=translations).
#pragma once

#include <string>
#include <vector>

#include "../common/Manifest.h"

namespace content {

// Checks the CSV translation table at `file` and returns one line per fault:
// - UTF-8, LF line ends, well-formed quoting; `rows=N` records (when given) of `columns=N` cells;
// - the fixed rows: the header (language names), CHARSET, Folder_name, Language_Name_Tr,
//   Language_Code and Country_Code, cell for cell;
// - every other row: the English cell equals the key (except the rows whose English text is given
//   apart: COLON_SPACE, WORD_SPACE, "Start button", "Swap mode", "Now press the @ button twice");
//   no empty translation where the English text is not blank; as many "@" as the English text; a
//   translation of an English text ending in "_" ends in "_" too; a repeated key repeats its texts;
// - each column stays in its character set: no Cyrillic, kana or CJK in a Latin column, no kana or
//   CJK in the Cyrillic one, no kana in a Chinese one.
std::vector<std::string> checkTranslationTable(const ManifestEntry& e, const std::string& file);

}  // namespace content
