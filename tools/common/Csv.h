// Comma-separated text (RFC 4180) for the content tools: fields separated by ',', records ended by
// LF or CRLF, a field that starts with '"' is quoted (separators, line breaks and doubled quotes
// inside). Strict: text after a closing quote, or a quote left open, is an error.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace content {

// Throws std::runtime_error ("line N: ...") on malformed quoting. A line break at the very end of
// the text yields no extra record.
std::vector<std::vector<std::string>> parseCsv(const std::string& text);

// Every printable character (code 32 and up) of the named columns of a table whose first record
// names its columns: the glyphs a font drawing those columns must hold. Throws when a column is
// not in the header or the table is empty or malformed.
std::set<char32_t> csvColumnCharacters(const std::string& text, const std::vector<std::string>& columns);

}  // namespace content
