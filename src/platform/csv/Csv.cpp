#include "platform/csv/Csv.h"

namespace platform {

std::vector<std::vector<std::string>> parseCsv(std::string_view text, char separator, char quote) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string cell;
  size_t i = 0;
  const size_t n = text.size();
  bool rowOpen = false;  // something of the current row has been read

  auto endCell = [&] {
    row.push_back(std::move(cell));
    cell.clear();
  };
  auto endRow = [&] {
    endCell();
    rows.push_back(std::move(row));
    row.clear();
    rowOpen = false;
  };
  // Whether a line break starts at i; sets its length.
  auto lineBreak = [&](size_t at, size_t& len) {
    if (text[at] == '\n') {
      len = 1;
      return true;
    }
    if (text[at] == '\r' && at + 1 < n && text[at + 1] == '\n') {
      len = 2;
      return true;
    }
    return false;
  };

  while (i < n) {
    rowOpen = true;
    // One cell starts at i.
    if (text[i] == quote) {
      ++i;
      while (i < n) {
        if (text[i] == quote) {
          if (i + 1 < n && text[i + 1] == quote) {
            cell.push_back(quote);
            i += 2;
          } else {
            ++i;
            break;
          }
        } else {
          cell.push_back(text[i++]);
        }
      }
    }
    // Unquoted cell, or what follows a closing quote, up to the separator or the line end.
    size_t len = 0;
    while (i < n && text[i] != separator && !lineBreak(i, len)) cell.push_back(text[i++]);
    if (i >= n) break;
    if (text[i] == separator) {
      ++i;
      endCell();
      if (i >= n) {  // a trailing separator ends with an empty cell
        endRow();
        return rows;
      }
      continue;
    }
    i += len;
    endRow();
  }
  if (rowOpen) endRow();
  return rows;
}

}  // namespace platform
