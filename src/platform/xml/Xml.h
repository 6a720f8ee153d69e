#pragma once
// XML text in and out.
//
// Parsing (pugixml underneath) accepts several top-level elements side by side, the empty text
// (a document without elements), an optional declaration, comments, CDATA, and text between
// elements. The standard entities and numeric character references are decoded; a "&" that begins
// no known entity stays a literal "&". No DTD is processed and no external entity is ever read.
// Text that is not well-formed raises pm::Error with a message.
//
// Printers (both escape attribute values as & -> &amp;, < -> &lt;, > -> &gt;, " -> &quot;,
// ' -> &#039;, tab -> &#9;, LF -> &#10;, CR -> &#13;, and text as &, <, > and CR -> &#13;; U+FEFF
// prints as &#xFEFF; in both, so every value reads back exactly as it was):
// - printPretty: no declaration, one node per line, one tab per nesting level, every line ended by
//   one LF; a childless element ends with "/>" right after its last attribute; an element with
//   children ends its first line with ">" and closes with "</name>" on a line of its own. Empty
//   text nodes print nothing (an element whose only children are empty texts prints as
//   childless); other text, comments and CDATA print on their own line at the child's indent.
// - printCompact: the same markup with no indentation and no line feeds.
// A document prints its children one after the other.
#include <string>
#include <string_view>

#include "core/Ref.h"
#include "platform/xml/XmlNode.h"

namespace platform {

class Xml {
 public:
  static pm::Ref<XmlNode> parse(std::string_view utf8);
  static pm::Ref<XmlNode> createDocument();
  static pm::Ref<XmlNode> createElement(const std::string& name);

  static std::string printPretty(const XmlNode& node);
  static std::string printCompact(const XmlNode& node);

  static std::string escapeAttribute(std::string_view value);
  static std::string escapeText(std::string_view value);
};

}  // namespace platform
