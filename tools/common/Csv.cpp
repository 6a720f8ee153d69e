#include "Csv.h"

#include <stdexcept>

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
  if (n == 0) return rows;
  for (;;) {
    // One field.
    cell.clear();
    if (i < n && text[i] == '"') {
      const int startLine = line;
      ++i;
      for (;;) {
        if (i >= n) {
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
      while (i < n && text[i] != ',' && text[i] != '\n' &&
             !(text[i] == '\r' && i + 1 < n && text[i + 1] == '\n')) {
        if (text[i] == '"') fail("quote inside an unquoted field");
        cell += text[i++];
      }
    }
    row.push_back(cell);
    if (i < n && text[i] == ',') {
      ++i;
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

}  // namespace content
