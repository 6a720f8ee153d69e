#pragma once
// Comma-separated text (RFC 4180).
//
// - Fields are separated by `separator`; records end at LF or CRLF.
// - A field that starts with `quote` is quoted: it may hold separators, line breaks and doubled
//   quotes (which stand for one quote); it ends at the next single quote.
// - Bytes pass through unchanged (UTF-8 stays UTF-8); cells are not trimmed.
// - A line break at the very end of the text yields no extra row; an empty text yields no rows; an
//   empty line inside the text is a row with one empty cell.
// - Lenient on bad input, never an error: text after a closing quote is kept as part of the cell,
//   and a quote left open runs to the end of the text.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::vector<std::vector<std::string>> parseCsv(std::string_view text, char separator = ',', char quote = '"');

}  // namespace platform
