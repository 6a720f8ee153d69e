/*
 * Parses JSON text with Json::parse and checks the pm::Dynamic it yields: the type and printed
 * form of scalars, the order of object members and which repeated value wins. Malformed or too
 * deeply nested text must raise pm::Error instead of giving a partial value. Table rows are named
 * in the failure output, so a wrong row can be found at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Error.h"
#include "platform/json/Json.h"

using platform::Json;

namespace {
// `v` must be an object. Names come in the order of fields(), so comparing the list checks order
// and count together.
std::vector<std::string> memberNames(const pm::Dynamic& v) {
  std::vector<std::string> out;
  for (auto& f : v.asObject()->fields()) out.push_back(f.first);
  return out;
}
}  // namespace

TEST(JsonParse, ScalarValues) {
  struct Case {
    const char* text;
    pm::Dynamic::Type type;
    std::string printed;
  };
  const Case cases[] = {
      {"null", pm::Dynamic::Type::Null, "null"},
      {"true", pm::Dynamic::Type::Bool, "true"},
      {" false ", pm::Dynamic::Type::Bool, "false"},
      {"42", pm::Dynamic::Type::Int, "42"},
      {"-2147483648", pm::Dynamic::Type::Int, "-2147483648"},
      {"2147483648", pm::Dynamic::Type::Float, "2147483648"},
      {"18446744073709551615", pm::Dynamic::Type::Float, "1.84467440737096e+19"},
      {"1.5", pm::Dynamic::Type::Float, "1.5"},
      {"2.0", pm::Dynamic::Type::Float, "2"},
      {"-1e3", pm::Dynamic::Type::Float, "-1000"},
      {"\"h\\u00e9llo\\n\"", pm::Dynamic::Type::String, "h\xC3\xA9llo\n"},
      {"\"\\ud83d\\ude00\"", pm::Dynamic::Type::String, "\xF0\x9F\x98\x80"},
      {"\xEF\xBB\xBF\"bom\"", pm::Dynamic::Type::String, "bom"},
  };
  for (const auto& c : cases) {
    pm::Dynamic v = Json::parse(c.text);
    EXPECT_EQ(v.type(), c.type) << c.text;
    EXPECT_EQ(v.toString(), c.printed) << c.text;
  }
}

TEST(JsonParse, ObjectsKeepDocumentOrder) {
  pm::Dynamic v = Json::parse(R"({"zeta": 1, "alpha": [1, "two", {"x": null}], "mid": {}, "alpha2": []})");
  ASSERT_TRUE(v.isObject());
  EXPECT_EQ(memberNames(v), (std::vector<std::string>{"zeta", "alpha", "mid", "alpha2"}));
  pm::Dynamic list = v.field("alpha");
  ASSERT_TRUE(list.isArray());
  EXPECT_EQ(list.size(), 3u);
  EXPECT_EQ(list.at(1).asString(), "two");
  // has() tells a member holding null from one that is absent; the null alone would not show it.
  EXPECT_TRUE(list.at(2).asObject()->has("x"));
  EXPECT_TRUE(list.at(2).field("x").isNull());
  EXPECT_TRUE(v.field("mid").isObject());
  EXPECT_TRUE(v.field("mid").asObject()->fields().empty());
  EXPECT_EQ(v.field("alpha2").size(), 0u);
  EXPECT_FALSE(v.asObject()->has("missing"));
}

TEST(JsonParse, RepeatedMemberKeepsFirstPlaceAndLastValue) {
  pm::Dynamic v = Json::parse(R"({"a": 1, "b": 2, "a": 3})");
  EXPECT_EQ(memberNames(v), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(v.field("a").asInt(), 3);
}

TEST(JsonParse, BadTextRaisesAClearError) {
  struct Case {
    const char* name;
    std::string text;
    std::string messageStart;
  };
  // 1e999 is beyond a double and must fail, not become infinity. The nul case gives its length, 7,
  // because a plain C string would end at the nul and leave only "[1,".
  const Case cases[] = {
      {"empty text", "", "JSON parse error: "},
      {"blanks only", "  \n", "JSON parse error: "},
      {"unclosed object", "{\"a\": 1", "JSON parse error: "},
      {"trailing comma", "[1, 2,]", "JSON parse error: "},
      {"bare word", "tru", "JSON parse error: "},
      {"single quotes", "{'a': 1}", "JSON parse error: "},
      {"comment", "// c\n1", "JSON parse error: "},
      {"two values", "1 2", "JSON parse error: "},
      {"number overflow", "1e999", "JSON parse error: "},
      {"bad utf-8 in string", "\"\xFF\"", "JSON parse error: "},
      {"control character in string", "\"a\nb\"", "JSON parse error: "},
      {"lone surrogate", "\"\\ud800\"", "JSON parse error: "},
      {"nul byte", std::string("[1,\0 2]", 7), "JSON parse error: "},
  };
  for (const auto& c : cases) {
    try {
      Json::parse(c.text);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const pm::Error& e) {
      std::string m = e.what();
      // rfind from position 0 can match only at the start, so this is a prefix test.
      EXPECT_EQ(m.rfind(c.messageStart, 0), 0u) << c.name << ": " << m;
      EXPECT_NE(m.find(" at offset "), std::string::npos) << c.name << ": " << m;
      EXPECT_EQ(m.find("[json.exception"), std::string::npos) << c.name << ": " << m;
    }
  }
}

TEST(JsonParse, ErrorNamesWhereTheReaderStopped) {
  try {
    Json::parse("[1, 2, x]");
    FAIL();
  } catch (const pm::Error& e) {
    // The x has index 7 counting from zero; the offset counts the bytes read up to and including
    // it, hence 8.
    EXPECT_NE(std::string(e.what()).find("at offset 8"), std::string::npos) << e.what();
  }
}

TEST(JsonParse, NestingDepthIsLimited) {
  std::string ok = std::string(Json::MAX_DEPTH, '[') + std::string(Json::MAX_DEPTH, ']');
  EXPECT_TRUE(Json::parse(ok).isArray());
  // One level too many tests the exact limit; a million would exhaust the stack of a recursive
  // reader that lacked one.
  for (size_t depth : {Json::MAX_DEPTH + 1, size_t{1000000}}) {
    std::string deep = std::string(depth, '[') + std::string(depth, ']');
    EXPECT_THROW(Json::parse(deep), pm::Error) << depth;
  }
  std::string objects;
  // `<=` opens MAX_DEPTH + 1 objects, matched by as many closing braces, so depth is the only
  // reason to fail.
  for (size_t i = 0; i <= Json::MAX_DEPTH; ++i) objects += "{\"a\":";
  objects += "1" + std::string(Json::MAX_DEPTH + 1, '}');
  EXPECT_THROW(Json::parse(objects), pm::Error);
}
