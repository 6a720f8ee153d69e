/*
 * Parses comma-separated text in one forward scan and collects the characters used in chosen
 * columns. Each turn of the parser's main loop reads one field, then either moves past a comma or
 * closes the record. The column scan runs on the parsed rows, so quoting is already resolved when
 * cells are decoded as UTF-8.
 */
#include "Csv.h"

#include <stdexcept>

#include "Charset.h"

namespace content {

std::vector<std::vector<std::string>> parseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string cell;
  size_t i = 0, n = text.size();
  int line = 1;
  auto fail = [&](const std::string& what) {
    throw std::runtime_error("line " + std::to_string(line) + ": " + what);
  };
  // Empty text has no records, whereas a lone line break gives one record with one empty field.
  if (n == 0) return rows;
  for (;;) {
    // One field.
    cell.clear();
    if (i < n && text[i] == '"') {
      const int startLine = line;
      ++i;
      for (;;) {
        if (i >= n) {
          // Points the error at the line where the quote opened, not at the end of the text.
          line = startLine;
          fail("quote left open");
        }
        if (text[i] == '"') {
          if (i + 1 < n && text[i + 1] == '"') {
            cell += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        if (text[i] == '\n') ++line;
        cell += text[i++];
      }
      if (i < n && text[i] != ',' && text[i] != '\n' &&
          !(text[i] == '\r' && i + 1 < n && text[i + 1] == '\n'))
        fail("text after a closing quote");
    } else {
      // A CR ends the field only when LF follows; a lone CR is kept as data.
      while (i < n && text[i] != ',' && text[i] != '\n' &&
             !(text[i] == '\r' && i + 1 < n && text[i + 1] == '\n')) {
        if (text[i] == '"') fail("quote inside an unquoted field");
        cell += text[i++];
      }
    }
    row.push_back(cell);
    if (i < n && text[i] == ',') {
      ++i;
      // Going round again even at the end of the text makes "a," yield two fields, the second
      // empty.
      continue;
    }
    rows.push_back(row);
    row.clear();
    if (i >= n) break;
    i += text[i] == '\r' ? 2 : 1;
    ++line;
    if (i >= n) break;
  }
  return rows;
}

std::set<char32_t> csvColumnCharacters(const std::string& text, const std::vector<std::string>& columns) {
  auto rows = parseCsv(text);
  if (rows.empty()) throw std::runtime_error("empty table");
  std::set<char32_t> codes;
  for (const auto& name : columns) {
    size_t column = 0;
    while (column < rows[0].size() && rows[0][column] != name) ++column;
    if (column == rows[0].size()) throw std::runtime_error("no column " + name);
    for (size_t r = 1; r < rows.size(); ++r)
      if (column < rows[r].size())
        for (char32_t c : decodeUtf8(rows[r][column]))
          if (c >= 32) codes.insert(c);
  }
  return codes;
}

}  // namespace content
