/*
 * Pins down how CSV text is split into rows of cells, by comparing whole parsed tables with
 * expected ones. Malformed quoting is covered too: it yields cells instead of an error.
 */
#include "platform/csv/Csv.h"

#include <gtest/gtest.h>

using platform::parseCsv;
using Rows = std::vector<std::vector<std::string>>;

// A final line break ends the last row without adding another, but a blank line in between is a
// row with one empty cell. Quotes have meaning only at the start of a cell.
TEST(Csv, QuotingCases) {
  struct Case {
    const char* name;
    std::string text;
    Rows rows;
  };
  const Case cases[] = {
      {"empty text", "", {}},
      {"one cell", "a", {{"a"}}},
      {"simple rows", "a,b,c\n1,2,3\n", {{"a", "b", "c"}, {"1", "2", "3"}}},
      {"no final line break", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
      {"crlf", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"quoted comma", "\"a,b\",c\n", {{"a,b", "c"}}},
      {"doubled quotes", "\"say \"\"hi\"\"\",x\n", {{"say \"hi\"", "x"}}},
      {"quoted line break", "\"line1\nline2\",x\ny,z\n", {{"line1\nline2", "x"}, {"y", "z"}}},
      {"quoted crlf kept", "\"a\r\nb\"\n", {{"a\r\nb"}}},
      {"empty cells", ",,\n", {{"", "", ""}}},
      {"trailing separator at end", "a,", {{"a", ""}}},
      {"empty quoted", "\"\",x\n", {{"", "x"}}},
      {"blank line inside", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
      {"not trimmed", " a , b \n", {{" a ", " b "}}},
      {"utf8 passes", "\xE4\xB8\xAD\xE6\x96\x87,\xD0\x9F\xD1\x80\xD0\xB8\n",
       {{"\xE4\xB8\xAD\xE6\x96\x87", "\xD0\x9F\xD1\x80\xD0\xB8"}}},
      {"quote inside unquoted cell", "a\"b,c\n", {{"a\"b", "c"}}},
      {"text after closing quote kept", "\"a\"b,c\n", {{"ab", "c"}}},
      {"unterminated quote runs to end", "\"abc,d\ne", {{"abc,d\ne"}}},
      {"lone cr is data", "a\rb,c\n", {{"a\rb", "c"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(parseCsv(c.text), c.rows) << c.name;
}

TEST(Csv, OtherSeparatorAndQuote) {
  EXPECT_EQ(parseCsv("'a;b';c\n", ';', '\''), (Rows{{"a;b", "c"}}));
}

TEST(Csv, WideTableKeepsCellCounts) {
  std::string text;
  for (int r = 0; r < 221; ++r) {
    for (int c = 0; c < 11; ++c) {
      // The separator goes before each cell but the first, so no empty twelfth cell arises.
      // Splitting at the quoted commas as well would give 22 cells per row.
      if (c) text += ',';
      text.append("\"r").append(std::to_string(r)).append(",c").append(std::to_string(c)).append("\"");
    }
    text += "\n";
  }
  auto rows = parseCsv(text);
  ASSERT_EQ(rows.size(), 221u);
  for (auto& row : rows) ASSERT_EQ(row.size(), 11u);
  EXPECT_EQ(rows[220][10], "r220,c10");
}
