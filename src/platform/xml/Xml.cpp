/*
 * Converts between UTF-8 XML and a tree of XmlNode objects. Xml::parse() lets pugixml build a
 * temporary document, which copyChildren() then copies recursively. Both printing methods run the
 * recursive print(), with or without line breaks and tabs, and it passes text and attribute values
 * through escape() so that parsing can restore them.
 */
#include "platform/xml/Xml.h"

#include <pugixml.hpp>

#include "core/Error.h"

namespace platform {

namespace {

// Documents nest no deeper than this: deeper ones are refused rather than copied (and later freed)
// by recursion that could exhaust the stack.
constexpr int kMaxDepth = 512;

// The document's own call has depth 0 and each element's call is one deeper, so 512 nested
// elements pass and the 513th throws, even if it is empty.
void copyChildren(const pugi::xml_node& from, XmlNode& to, int depth) {
  if (depth > kMaxDepth)
    throw pm::Error("XML parse error: elements nested deeper than " + std::to_string(kMaxDepth) + " levels");
  for (pugi::xml_node c = from.first_child(); c; c = c.next_sibling()) {
    pm::Ref<XmlNode> n;
    switch (c.type()) {
      case pugi::node_element: {
        n = pm::make<XmlNode>(XmlNodeKind::Element, c.name());
        for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute()) n->set(a.name(), a.value());
        copyChildren(c, *n, depth + 1);
        break;
      }
      case pugi::node_pcdata:
        n = pm::make<XmlNode>(XmlNodeKind::Text, c.value());
        break;
      case pugi::node_cdata:
        n = pm::make<XmlNode>(XmlNodeKind::CData, c.value());
        break;
      case pugi::node_comment:
        n = pm::make<XmlNode>(XmlNodeKind::Comment, c.value());
        break;
      default:  // declarations, doctypes and processing instructions are not kept
        break;
    }
    // Still null for the kinds that are not kept, which are skipped together with their content.
    if (n) to.addChild(n);
  }
}

// Must agree with the Text case in print(): an element holding just an empty text then prints as
// "<a/>", not as an open and a close tag with nothing between.
bool printsSomething(const XmlNode& n) { return !(n.kind() == XmlNodeKind::Text && n.value().empty()); }

bool hasPrintedChildren(const XmlNode& n) {
  for (const auto& c : n.children())
    if (printsSomething(*c)) return true;
  return false;
}

// Pretty printing puts text on its own line too: an element a holding "hi" prints as "<a>", a tab
// and "hi", then "</a>". Read back, that text includes the added white space, so exact text needs
// the compact form.
void print(const XmlNode& n, std::string& out, bool pretty, int depth) {
  auto indent = [&] {
    if (pretty) out.append(static_cast<size_t>(depth), '\t');
  };
  auto endLine = [&] {
    if (pretty) out.push_back('\n');
  };
  switch (n.kind()) {
    case XmlNodeKind::Document:
      // Passes depth on unchanged, so top-level nodes are not indented.
      for (const auto& c : n.children()) print(*c, out, pretty, depth);
      return;
    case XmlNodeKind::Text:
      if (n.value().empty()) return;
      indent();
      out += Xml::escapeText(n.value());
      endLine();
      return;
    case XmlNodeKind::CData:
      indent();
      out += "<![CDATA[" + n.value() + "]]>";
      endLine();
      return;
    case XmlNodeKind::Comment:
      indent();
      out += "<!--" + n.value() + "-->";
      endLine();
      return;
    case XmlNodeKind::Element:
      break;
  }
  indent();
  out += '<';
  out += n.name();
  for (const auto& a : n.attributes()) {
    out += ' ';
    out += a.first;
    out += "=\"";
    out += Xml::escapeAttribute(a.second);
    out += '"';
  }
  if (!hasPrintedChildren(n)) {
    out += "/>";
    endLine();
    return;
  }
  out += '>';
  endLine();
  for (const auto& c : n.children()) print(*c, out, pretty, depth + 1);
  indent();
  out += "</" + n.name() + ">";
  endLine();
}

}  // namespace

pm::Ref<XmlNode> Xml::parse(std::string_view utf8) {
  if (utf8.size() >= 3 && utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  auto doc = createDocument();
  // Comes after the byte order mark is removed, so input holding nothing else also gives an empty
  // document.
  if (utf8.empty()) return doc;
  pugi::xml_document pdoc;
  // parse_fragment accepts text at the top level and input without a root element; comments are
  // dropped by pugixml unless asked for.
  const unsigned flags = pugi::parse_default | pugi::parse_comments | pugi::parse_fragment;
  pugi::xml_parse_result r = pdoc.load_buffer(utf8.data(), utf8.size(), flags, pugi::encoding_utf8);
  if (!r) {
    // The offset counts bytes from after a removed byte order mark.
    throw pm::Error(std::string("XML parse error: ") + r.description() + " at offset " +
                    std::to_string(static_cast<long long>(r.offset)));
  }
  copyChildren(pdoc, *doc, 0);
  return doc;
}

pm::Ref<XmlNode> Xml::createDocument() { return pm::make<XmlNode>(XmlNodeKind::Document); }

pm::Ref<XmlNode> Xml::createElement(const std::string& name) { return pm::make<XmlNode>(XmlNodeKind::Element, name); }

std::string Xml::printPretty(const XmlNode& node) {
  std::string out;
  print(node, out, true, 0);
  return out;
}

std::string Xml::printCompact(const XmlNode& node) {
  std::string out;
  print(node, out, false, 0);
  return out;
}

namespace {

// Characters the reader would not give back as written are printed as character references: in
// attribute values tab, line feed and carriage return (read back as blanks), in text carriage
// return (read back as a line feed or dropped), and U+FEFF anywhere (dropped when it leads the
// document).
std::string escape(std::string_view value, bool attribute) {
  static const std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    // Here continue goes on to the next byte, while break falls through to the checks below. Bytes
    // of multi-byte UTF-8 characters match no case and are copied as they are.
    switch (c) {
      case '&': out += "&amp;"; continue;
      case '<': out += "&lt;"; continue;
      // XML forbids "]]>" in plain text, and escaping each '>' rules it out.
      case '>': out += "&gt;"; continue;
      case '\r': out += "&#13;"; continue;
      default: break;
    }
    if (attribute) {
      switch (c) {
        case '"': out += "&quot;"; continue;
        case '\'': out += "&#039;"; continue;
        case '\t': out += "&#9;"; continue;
        case '\n': out += "&#10;"; continue;
        default: break;
      }
    }
    // Near the end substr() gives fewer than three bytes, which simply do not match.
    if (value.substr(i, 3) == kByteOrderMark) {
      out += "&#xFEFF;";
      // Skips two of the mark's three bytes; the loop's own step skips the third.
      i += 2;
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace

std::string Xml::escapeAttribute(std::string_view value) { return escape(value, true); }

std::string Xml::escapeText(std::string_view value) { return escape(value, false); }

}  // namespace platform
