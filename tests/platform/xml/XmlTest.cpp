/*
 * These tests drive the XML layer only through its public calls, in two directions. Reading tests
 * pass text to Xml::parse and inspect the Document node it returns. Printing tests build a tree
 * with createElement, set and addChild, or parse one, then compare the printed text byte for byte.
 * Input or tree changes that must be refused are expected to raise pm::Error. Each test builds its
 * own documents, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "core/Error.h"
#include "platform/xml/Xml.h"

using platform::Xml;
using platform::XmlNode;
using platform::XmlNodeKind;

namespace {
// Keeps order and duplicates, so a single comparison checks how many nodes came back, which ones
// and in what sequence.
std::vector<std::string> names(const std::vector<pm::Ref<XmlNode>>& nodes) {
  std::vector<std::string> out;
  for (auto& n : nodes) out.push_back(n->name());
  return out;
}
}  // namespace

// None of these inputs may raise. A document may hold no element or several, and elements() passes
// over the declaration, comments and loose text beside them.
TEST(XmlParse, LeniencyCases) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> topLevel;
  };
  const Case cases[] = {
      {"empty text", "", {}},
      {"only blanks", "  \n\t", {}},
      {"several top-level elements", "<a/><b x=\"1\"/>\n<a/>", {"a", "b", "a"}},
      {"declaration and comments", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- c --><root/>", {"root"}},
      {"text between elements", "<a/>some text<b/>", {"a", "b"}},
      {"byte order mark", "\xEF\xBB\xBF<a/>", {"a"}},
      {"doctype ignored", "<!DOCTYPE a [<!ENTITY x \"boom\">]><a v=\"1\"/>", {"a"}},
  };
  for (const auto& c : cases) {
    auto doc = Xml::parse(c.text);
    // ASSERT rather than EXPECT, because the next lines dereference doc.
    ASSERT_TRUE(doc) << c.name;
    EXPECT_EQ(doc->kind(), XmlNodeKind::Document) << c.name;
    EXPECT_EQ(names(doc->elements()), c.topLevel) << c.name;
  }
}

// Named, decimal and hexadecimal references are decoded: &#x41; is 65, "A", and &#66; is "B". An
// ampersand that starts no known reference stays as written instead of raising, and raw UTF-8
// bytes pass through unchanged.
TEST(XmlParse, EntitiesAndBareAmpersand) {
  struct Case {
    std::string attr;
    std::string decoded;
  };
  const Case cases[] = {
      {"A &amp; B", "A & B"},         {"&lt;&gt;&quot;&apos;", "<>\"'"},
      {"it&#039;s", "it's"},          {"&#x41;&#66;", "AB"},
      {"Keys & Pad", "Keys & Pad"},   {"&", "&"},
      {"&unknown; x", "&unknown; x"}, {"\xD0\x9F\xE4\xB8\xAD", "\xD0\x9F\xE4\xB8\xAD"},
  };
  for (const auto& c : cases) {
    // The row is pasted between double quotes, so a row that needs a quote has to spell it &quot;.
    auto doc = Xml::parse("<Set name=\"" + c.attr + "\"/>");
    EXPECT_EQ(doc->firstElement("Set")->get("name"), c.decoded) << c.attr;
  }
}

// The doctype is skipped, so its declaration defines nothing: the reference stays as the three
// characters &x; and the named file's content never reaches the value.
TEST(XmlParse, UndefinedEntityIsNotExpanded) {
  auto doc = Xml::parse("<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a v=\"&x;\"/>");
  EXPECT_EQ(doc->firstElement("a")->get("v"), "&x;");
}

TEST(XmlParse, MalformedRaises) {
  // In order: an element left open, a wrong end tag, an unterminated value, an end tag with no
  // start, an unquoted value, and a second < where a name belongs.
  for (const char* bad : {"<a>", "<a></b>", "<a x=\"1/>", "</a>", "<a x=1/>", "<<a/>"}) {
    EXPECT_THROW(Xml::parse(bad), pm::Error) << bad;
  }
  try {
    Xml::parse("<a><b></a>");
    FAIL();
  } catch (const pm::Error& e) {
    EXPECT_NE(std::string(e.what()).find("XML"), std::string::npos);
  }
}

TEST(XmlParse, DeepNestingIsRefusedNotACrash) {
  // nested(2) gives <a><a></a></a>. The text is well formed at every depth, so only the depth can
  // be the cause of an error.
  auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<a>";
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text;
  };
  EXPECT_NO_THROW(Xml::parse(nested(500)));
  // 500 levels pass under the limit of 512 and 600 do not. 300000 must give the same error, so the
  // limit has to act while parsing descends, before the depth can exhaust the call stack.
  for (int depth : {600, 300000}) {
    try {
      Xml::parse(nested(depth));
      ADD_FAILURE() << depth;
    } catch (const pm::Error& e) {
      EXPECT_NE(std::string(e.what()).find("nested deeper than 512"), std::string::npos) << e.what();
    }
  }
}

TEST(XmlAccess, ElementsAttributesAndNames) {
  auto doc = Xml::parse(
      "<Level><!-- comment -->text<Platform x=\"1\" empty=\"\"/><Spawn/><platform/><Platform x=\"2\"/></Level>"
      "<Level id=\"second\"/>");
  auto level = doc->firstElement("Level");
  ASSERT_TRUE(level);
  // Only the second Level carries an id, so this also shows that firstElement returned the first
  // one.
  EXPECT_FALSE(level->has("id"));
  EXPECT_EQ(doc->elements("Level").size(), 2u);
  EXPECT_EQ(doc->elements("Level")[1]->get("id"), "second");
  // Only direct child elements are listed, in document order, and names are case-sensitive:
  // Platform and platform are different.
  EXPECT_EQ(names(level->elements()), (std::vector<std::string>{"Platform", "Spawn", "platform", "Platform"}));
  EXPECT_EQ(level->elements("Platform").size(), 2u);
  auto p = level->firstElement("Platform");
  EXPECT_EQ(p->get("x"), "1");
  EXPECT_EQ(p->get("empty"), "");
  // An absent attribute gives nullopt while an empty one gives "", so callers can tell the two
  // apart.
  EXPECT_EQ(p->get("missing"), std::nullopt);
  EXPECT_TRUE(level->hasElement("Spawn"));
  EXPECT_FALSE(level->hasElement("spawn"));
  EXPECT_EQ(level->firstElement()->name(), "Platform");
  EXPECT_EQ(doc->firstElement()->name(), "Level");
  // children() counts every node kind: one comment, one text and four elements.
  EXPECT_EQ(level->children().size(), 6u);
  EXPECT_EQ(level->children()[0]->kind(), XmlNodeKind::Comment);
  EXPECT_EQ(level->children()[1]->kind(), XmlNodeKind::Text);
  // Setting an existing attribute keeps its place, and a new one goes to the end, hence x, empty,
  // id below.
  p->set("x", "5");
  p->set("id", "7");
  EXPECT_EQ(Xml::printCompact(*p), "<Platform x=\"5\" empty=\"\" id=\"7\"/>");
}

// Fixes the pretty format: one tab per level, a line feed after each element, attributes in the
// order they were set, childless elements self-closed, and no XML declaration.
TEST(XmlPrint, OptionsFileByteExact) {
  auto doc = Xml::createDocument();
  auto modes = Xml::createElement("ModeOptions");
  const std::pair<const char*, const char*> stock[] = {
      {"Elimination", "6"}, {"Shuffle", "0"}, {"Swap", "12"}, {"MonoBattle", "6"}, {"GlurbRush", "6"}};
  for (auto [mode, s] : stock) {
    auto e = Xml::createElement(mode);
    for (auto [k, v] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Match", "Stock"}, {"Stock", s}, {"Time", "90"}, {"Draft", "true"}, {"Subset", "All"},
             {"Gravity", "1"}, {"Friction", "1"}, {"Speed", "1"}, {"FinalFever", "0"}, {"BigHeadMode", "false"}})
      e->set(k, v);
    modes->addChild(e);
  }
  doc->addChild(modes);
  auto locale = Xml::createElement("LocaleOptions");
  locale->set("val", "0");
  locale->set("auto", "true");
  doc->addChild(locale);
  auto net = Xml::createElement("NetplayOptions");
  net->set("playername", "GlurbPlayer");
  doc->addChild(net);
  auto audio = Xml::createElement("AudioOptions");
  for (auto k : {"MasterVolume", "MasterMute", "MusicVolume", "MusicMute", "SoundVolume", "SoundMute"})
    audio->set(k, std::string(k).find("Mute") != std::string::npos ? "false" : "1");
  doc->addChild(audio);

  std::string expected = "<ModeOptions>\n";
  for (auto [mode, s] : stock)
    expected += std::string("\t<") + mode + " Match=\"Stock\" Stock=\"" + s +
                "\" Time=\"90\" Draft=\"true\" Subset=\"All\" Gravity=\"1\" Friction=\"1\" Speed=\"1\" "
                "FinalFever=\"0\" BigHeadMode=\"false\"/>\n";
  expected +=
      "</ModeOptions>\n"
      "<LocaleOptions val=\"0\" auto=\"true\"/>\n"
      "<NetplayOptions playername=\"GlurbPlayer\"/>\n"
      "<AudioOptions MasterVolume=\"1\" MasterMute=\"false\" MusicVolume=\"1\" MusicMute=\"false\" "
      "SoundVolume=\"1\" SoundMute=\"false\"/>\n";
  EXPECT_EQ(Xml::printPretty(*doc), expected);

  // With no stored mode the first element is childless; reading the file back gives the same bytes.
  auto reread = Xml::parse(expected);
  // The line feeds and tabs just parsed must not be added to the printer's own indentation, or the
  // file would grow with each load and save.
  EXPECT_EQ(Xml::printPretty(*reread), expected);
  auto empty = Xml::createDocument();
  empty->addChild(Xml::createElement("ModeOptions"));
  EXPECT_EQ(Xml::printPretty(*empty), "<ModeOptions/>\n");
}

TEST(XmlPrint, CompactVideoOptions) {
  auto e = Xml::createElement("VideoOptions");
  e->set("resolution", "3");
  e->set("fullscreen", "false");
  EXPECT_EQ(Xml::printCompact(*e), "<VideoOptions resolution=\"3\" fullscreen=\"false\"/>");
  // The blank run before <b/> is dropped, but text with visible characters keeps its surrounding
  // blanks, and its ampersand is escaped again.
  auto nested = Xml::parse("<a x=\"1\">\n  <b/>\n  hi &amp; bye\n</a>");
  EXPECT_EQ(Xml::printCompact(*nested), "<a x=\"1\"><b/>\n  hi &amp; bye\n</a>");
}

TEST(XmlPrint, EscapingAndDeepIndent) {
  auto root = Xml::createElement("Bindings");
  auto set = Xml::createElement("Set");
  set->set("name", "Keys & \"Pads\" <1> it's");
  auto key = Xml::createElement("Key");
  key->set("Jump", "SPACE");
  set->addChild(key);
  root->addChild(set);
  // An element can be printed without a Document around it; it starts at depth zero, so Set gets
  // one tab and Key two.
  EXPECT_EQ(Xml::printPretty(*root),
            "<Bindings>\n\t<Set name=\"Keys &amp; &quot;Pads&quot; &lt;1&gt; it&#039;s\">\n\t\t<Key Jump=\"SPACE\"/>\n"
            "\t</Set>\n</Bindings>\n");
}

// Values holding characters the reader would change (tab, line feed and carriage return in
// attributes, carriage return in text, U+FEFF) are printed as character references and read back
// exactly as they were.
TEST(XmlPrint, EveryValueSurvivesARoundTrip) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::vector<std::string> values = {"Tab\there", "two\nlines", "cr\rhere", "crlf\r\nend", bom + "Player",
                                           "in" + bom + "side", " spaced  out ", "\t\n\r", "<&>\"'"};
  for (const auto& v : values) {
    auto root = Xml::createElement("Player");
    root->set("name", v);
    for (bool pretty : {true, false}) {
      const std::string printed = pretty ? Xml::printPretty(*root) : Xml::printCompact(*root);
      auto back = Xml::parse(printed)->firstElement("Player");
      ASSERT_TRUE(back) << printed;
      EXPECT_EQ(back->get("name"), v) << printed;
    }
    // Text, printed compactly (pretty printing indents text) at the start of a document.
    auto doc = Xml::createDocument();
    // The text comes first in the output, where a raw U+FEFF would be taken for a byte order mark
    // and lost.
    doc->addChild(pm::make<XmlNode>(XmlNodeKind::Text, v));
    doc->addChild(Xml::createElement("End"));
    const std::string printed = Xml::printCompact(*doc);
    auto back = Xml::parse(printed);
    ASSERT_FALSE(back->children().empty()) << printed;
    EXPECT_EQ(back->children()[0]->value(), v) << printed;
  }
  auto e = Xml::createElement("a");
  e->set("v", "\t\n\r" + bom);
  // Attributes need tab and line feed escaped because XML readers normalise them to spaces there.
  // Text keeps both raw, as the next check shows.
  EXPECT_EQ(Xml::printCompact(*e), "<a v=\"&#9;&#10;&#13;&#xFEFF;\"/>");
  EXPECT_EQ(Xml::escapeText("\t\n\r" + bom), "\t\n&#13;&#xFEFF;");
}

TEST(XmlPrint, TextWalkThenPrintKeepsCommentsAndCData) {
  auto doc = Xml::parse(
      "<Set name=\"a\">\n  hello\n  <!-- keep me --><Key Jump=\"A\">deep text</Key><![CDATA[raw <x>]]>\n</Set>");
  // Called on the document, it reaches every depth: both "hello" and "deep text" go, which leaves
  // Key childless and so self-closed.
  doc->clearTextNodes();
  EXPECT_EQ(Xml::printPretty(*doc),
            "<Set name=\"a\">\n\t<!-- keep me -->\n\t<Key Jump=\"A\"/>\n\t<![CDATA[raw <x>]]>\n</Set>\n");
}

TEST(XmlTree, AddChildMovesAndRefusesCycles) {
  auto a = Xml::createElement("a");
  auto b = Xml::createElement("b");
  auto c = Xml::createElement("c");
  a->addChild(c);
  b->addChild(c);  // moved
  EXPECT_TRUE(a->children().empty());
  EXPECT_EQ(c->parent(), b.get());
  c->addChild(a);
  // Accepting this would close a loop, and a walk down the tree would never end.
  EXPECT_THROW(a->addChild(b), pm::Error);  // b contains c contains a
  EXPECT_THROW(a->addChild(a), pm::Error);
  // A child outlives its parent safely.
  pm::Ref<XmlNode> orphan = b->firstElement("c");
  // This was the last Ref to b, so the node is destroyed. A child does not keep its parent alive,
  // and its parent link must be cleared rather than left dangling.
  b = nullptr;
  EXPECT_EQ(orphan->parent(), nullptr);
}
